#pragma once

#include "generation/generationsettings.h"
#include "generation/logoimage.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <memory>
#include <vector>

struct zint_symbol;

/// One colour of a styled picture: every shape of that colour as one path
/// (non-zero fill rule), so that no seam shows where shapes meet.
struct StyledLayer {
    QPainterPath Path;
    QColor Colour;
};

/// A symbol drawn with a SymbolStyle, as true shapes in module units: x to
/// the right, y down, the picture's top-left corner at (0, 0). It is the
/// picture VectorSymbolFrom makes (margin, quiet zones, border bars, the
/// symbol rotated), with its modules drawn in the style's shapes, and, where
/// the style asks, a frame and a caption round it and a logo on it.
struct StyledSymbol {
    QSizeF Size;          ///< the whole picture in modules, its 1-module margin included
    double ModuleMm = 0.5;
    QColor Background{255, 255, 255};
    bool Transparent = false;
    /// The foreground first, then the finder patterns when they have a colour
    /// of their own. Every path has the winding fill rule.
    std::vector<StyledLayer> Layers;
    /// The logo, drawn last into LogoRect (its aspect kept); null for none.
    std::shared_ptr<const LogoImage> Logo;
    QRectF LogoRect;

    /// The encoded symbol's own module grid (before rotation), what the error
    /// budget reads: SymbolWidth x SymbolRows entries, row-major, 1 where a
    /// module was cleared for the logo and its margin.
    int SymbolWidth = 0;
    int SymbolRows = 0;
    std::vector<std::uint8_t> Cleared;
    int ClearedCount = 0;

    bool IsEmpty() const { return Size.isEmpty(); }
    double WidthMm() const { return Size.width() * ModuleMm; }
    double HeightMm() const { return Size.height() * ModuleMm; }
    /// The cleared modules as a share of all the symbol's modules, 0 to 1.
    double ClearedShare() const
    {
        return SymbolWidth > 0 && SymbolRows > 0 ? double(ClearedCount) / (double(SymbolWidth) * SymbolRows) : 0.0;
    }
};

/// The styled picture of `encoded` (which must have been through
/// ZBarcode_Encode successfully) with `settings`' rotation, colours,
/// ModuleMillimetres, TransparentBackground and Style; `logo` is the loaded
/// Style.LogoFile (null: no logo is drawn, none is cleared). Empty where
/// VectorSymbolFrom gives an empty picture. Needs a QGuiApplication when the
/// style has a caption (fonts).
StyledSymbol StyledSymbolFrom(const zint_symbol &encoded, const GenerationSettings &settings,
                              const std::shared_ptr<const LogoImage> &logo);

/// The symbol modules (`column`, `row`, before rotation) cleared by a logo of
/// `percent` of the symbol's width with the given aspect (width / height) and
/// `margin` modules, for a symbol of `width` x `rows` modules: 1 where
/// cleared. What StyledSymbolFrom clears, without drawing anything, so that
/// a budget can try other sizes.
std::vector<std::uint8_t> LogoClearedModules(int width, int rows, double percent, double aspect, int margin);

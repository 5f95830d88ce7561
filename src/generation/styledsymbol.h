#pragma once

#include "generation/generationsettings.h"
#include "generation/logoimage.h"
#include "vectorsymbol.h"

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
    QColor Foreground{0, 0, 0};
    QColor FinderColour{0, 0, 0};
    /// The pieces the picture is drawn from (StyledLayers joins them into
    /// one path per colour): the styled modules as cells of the module grid
    /// (VectorSymbolFrom's, its finder patterns, cleared modules and border
    /// bars taken out), drawn in Shape at ModuleSize with the grid's cell
    /// (0, 0) at Shift; the rest of the foreground (border bars, frame,
    /// caption) and the finder patterns as paths in picture units.
    VectorSymbol Modules;
    ModuleShape Shape = ModuleShape::Square;
    double ModuleSize = 1.0;
    QPointF Shift;
    QPainterPath Rest;
    QPainterPath Finders;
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

/// The picture's paths, one per colour: the foreground (the modules in their
/// shape, border bars, frame, caption; the finder patterns too when they
/// share its colour), then the finder patterns in their own colour. Every
/// path has the winding fill rule.
std::vector<StyledLayer> StyledLayers(const StyledSymbol &styled);

/// The shape a styled module fills inside its cell, the cell being
/// (0, 0) to (1, 1): for Rounded it depends on which of its neighbours
/// (left, right, up, down) are dark, and the parts that join a neighbour
/// run out past the cell's edge (a painter clipped to the cell draws
/// exactly the module's share of the joined shape).
QPainterPath ModuleCellShape(ModuleShape shape, double size, bool left, bool right, bool up, bool down);

/// The symbol modules (`column`, `row`, before rotation) cleared by a logo of
/// `percent` of the symbol's width with the given aspect (width / height) and
/// `margin` modules, for a symbol of `width` x `rows` modules: 1 where
/// cleared. What StyledSymbolFrom clears, without drawing anything, so that
/// a budget can try other sizes.
std::vector<std::uint8_t> LogoClearedModules(int width, int rows, double percent, double aspect, int margin);

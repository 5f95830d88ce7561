#pragma once

#include "generation/generationsettings.h"

#include <QColor>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <vector>

struct zint_symbol;

/// A symbol's picture as a grid of square modules: what the vector writers
/// draw, at a physical size. It covers the whole picture the program shows
/// for the symbol: the background margin, border bars, whitespace, quiet
/// zones and the symbol itself, already rotated.
struct VectorSymbol {
    int Width = 0;  ///< modules across, >= 0
    int Height = 0; ///< modules down, >= 0
    /// Width * Height entries, row-major from the top-left module: 1 is the
    /// foreground colour, 0 the background.
    std::vector<std::uint8_t> Dark;
    QColor Foreground{0, 0, 0};
    QColor Background{255, 255, 255};
    /// The printed edge of one module in millimetres; the writers need it
    /// finite and > 0.
    double ModuleMm = 0.5;
    /// > 0: the Swiss cross (generation/swisscross.h) covers the centre of
    /// the picture, this many modules across, white border included.
    double CrossModules = 0.0;
    /// How SVG draws the dark modules.
    SvgStyle Svg = SvgStyle::Strokes;
    /// PDF only: the background carried this far past every edge, in
    /// millimetres (GenerationSettings::BleedMillimetres); finite, >= 0.
    double BleedMm = 0.0;

    /// No module at all: nothing to write.
    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    /// False outside the grid, so that the picture reads as surrounded by
    /// background.
    bool IsDark(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < Width && y < Height && Dark[std::size_t(y) * std::size_t(Width) + std::size_t(x)];
    }
    double WidthMm() const { return Width * ModuleMm; }
    double HeightMm() const { return Height * ModuleMm; }
};

/// The background margin round the picture, in modules: the frame the program
/// puts round zint's raster (kFramePixels at kModulePixelsAtScaleOne).
inline constexpr int kVectorMarginModules = kFrameModules;

/// The picture of an encoded QR Code or Micro QR Code, module for module the
/// raster zint's ZBarcode_Buffer makes of it (2 pixels per module at scale 1)
/// inside the program's frame: `encoded` must have been through
/// ZBarcode_Encode successfully (ZBarcode_Buffer may have run since, it does
/// not change the modules). Honoured from the symbol: `output_options`
/// BARCODE_QUIET_ZONES (4 modules for QR Code, 2 for Micro QR Code; none with
/// BARCODE_NO_QUIET_ZONES), BARCODE_BIND (bars above and below) and
/// BARCODE_BOX (bars all round) of `border_width` modules, `whitespace_width`
/// (left and right) and `whitespace_height` (above and below), and the
/// colours `fgcolour` / `bgcolour` ("RRGGBB" or "RRGGBBAA"; the alpha is
/// ignored, as in zint's 24-bit raster). `rotation` is clockwise, applied to
/// everything but the margin.
///
/// ModuleMm is 0.5 in the result; the caller sets it.
/// Returns an empty VectorSymbol for another symbology, a symbol without
/// modules, a negative whitespace or border width, a colour zint would refuse,
/// or a rotation other than 0, 90, 180 or 270.
VectorSymbol VectorSymbolFrom(const zint_symbol &encoded, int rotation);

/// The Width and Height VectorSymbolFrom gives for the same arguments, without
/// building the grid; 0 x 0 where it gives an empty picture for the symbol's
/// layout (a colour it refuses is not checked).
QSize VectorSymbolSize(const zint_symbol &encoded, int rotation);

/// Where module (`column`, `row`) of the encoded symbol (zint's encoded_data,
/// before rotation) lies in the picture VectorSymbolFrom makes for the same
/// arguments: its cell, rotation and margin applied. (-1, -1) where that
/// picture is empty for the symbol's layout.
QPoint VectorSymbolCell(const zint_symbol &encoded, int rotation, int column, int row);

#pragma once

#include "colourmodel.h"
#include "generation/vectorsymbol.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <vector>

// What the SVG, PDF and EPS documents of a module grid share (svgdocument.h,
// pdfdocument.h, epsdocument.h): the refusals, the unit conversion and the
// Swiss cross's rectangles.

inline constexpr double kPointsPerMm = 72.0 / 25.4;

/// Why a picture cannot be written ("the symbol is empty", "the symbol's
/// modules do not fill its grid", "the module size is not positive", "the
/// bleed is negative"); empty when it can.
QString VectorRefusal(const VectorSymbol &s);

/// One filled rectangle of the Swiss cross, in module units.
struct CrossRect {
    QRectF Rect;
    bool Dark;
};

/// The cross's rectangles in painting order; none without a cross. The light
/// ones are painted also on a see-through background: they hide modules.
std::vector<CrossRect> CrossRects(const VectorSymbol &s);

/// The cross for PDF ("... re f") or PostScript ("... rectfill") after each
/// rectangle's "x y w h" in module units, in the picture's colour model.
void AppendCrossFills(QByteArray &out, const VectorSymbol &s, ColourModel colours, ColourSyntax syntax,
                      const char *fillOperator);

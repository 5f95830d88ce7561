#pragma once

#include "exportpicture.h"
#include "generation/vectorsymbol.h"

#include <QByteArray>

// Vector documents of a picture's module grid (ExportPicture::Vector) at its
// physical size: Width x Height modules of ModuleMm millimetres each. The
// dark modules are one path, so no seam can show between modules that share
// an edge, at any zoom. Light modules are a background rectangle of the whole
// picture, left out when the picture is Transparent. No bitmap, no text, no metadata but the producer's name.
// SVG writes colours as 8-bit RGB; PDF and EPS in the picture's Colours model
// (colourmodel.h: "rg" / "g" / "k", "setrgbcolor" / "setgray" /
// "setcmykcolor"), each 8-bit value exact.
//
// The documents need a picture that is not empty, whose Dark holds
// Width * Height entries, and a finite ModuleMm > 0; otherwise they return an
// empty QByteArray.

/// SVG 1.1: width and height in millimetres ("18.5mm"), viewBox in modules
/// ("0 0 37 37"), a <rect> for the background, and the dark modules as one
/// <path> stroked 1 module wide with butt caps and not filled: one absolute
/// move onto the centre line of the first run ("M2 1.5"), then relative
/// moves and h (runs along rows) or v (along columns) in whole modules,
/// whichever of the two is shorter. No <path> when no module is dark.
/// With Svg Outlines instead one filled <path fill="#rrggbb"> (no stroke) of
/// the dark regions' outlines (ModuleOutlines), a subpath each: a move onto
/// its first corner, then "h" / "v" to each further corner; the fill closes
/// each subpath (no "z"), non-zero rule. Moves and steps are relative ("m",
/// "h", "v": from the last corner written) or absolute ("M", "H", "V") where
/// that takes fewer characters; the first move is absolute. No space before
/// a minus sign.
QByteArray SvgDocument(const ExportPicture &picture);

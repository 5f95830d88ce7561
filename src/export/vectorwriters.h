#pragma once

#include "exportpicture.h"
#include "generation/vectorsymbol.h"

#include <QByteArray>
#include <QString>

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

/// PDF and EPS fill one path whose subpaths are the outlines of the dark
/// regions (ModuleOutlines), holes included, non-zero fill rule.

/// PDF 1.4, one page whose MediaBox is the picture in points
/// (1 mm = 72 / 25.4 pt), its content stream Flate-compressed. With a
/// BleedMm > 0 the MediaBox and BleedBox are the picture grown by the bleed
/// on every side, the TrimBox is the picture, and the background (unless
/// Transparent) covers the whole MediaBox.
QByteArray PdfDocument(const ExportPicture &picture);

/// Encapsulated PostScript (EPSF-3.0): %%BoundingBox in whole points
/// (rounded outwards), %%HiResBoundingBox exact, origin at the lower left;
/// "%%Pages: 1" and the one page's "%%Page: 1 1".
QByteArray EpsDocument(const ExportPicture &picture);

// The format table's writers, for a target completed by ExportTargetFor
// (exportformat.h): `picture.Vector`, see-through when `picture.Transparent`,
// through WriteFileSafely: a failure leaves no partial file and an existing
// file keeps its bytes. Failures throw ExportError "Could not write <path>:
// <reason>": the system's reason, or for a picture the documents above
// refuse "the symbol is empty", "the symbol's modules do not fill its grid"
// or "the module size is not positive".
void WriteSVG(const ExportTarget &target, const ExportPicture &picture);
void WritePDF(const ExportTarget &target, const ExportPicture &picture);
void WriteEPS(const ExportTarget &target, const ExportPicture &picture);

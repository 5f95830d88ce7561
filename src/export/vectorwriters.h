#pragma once

#include "exportpicture.h"
#include "vectorsymbol.h"

#include <QByteArray>
#include <QString>

// Vector documents of a symbol's picture at its physical size: Width x Height
// modules of ModuleMm millimetres each. The dark modules are one path, so no
// seam can show between modules that share an edge, at any zoom. Light
// modules are a background rectangle of the whole picture, left out when
// `transparent`. No bitmap, no text, no metadata but the producer's name.
// Colours are written as 8-bit RGB.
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
QByteArray SvgDocument(const VectorSymbol &symbol, bool transparent);

/// PDF and EPS fill one path whose subpaths are the outlines of the dark
/// regions (ModuleOutlines), holes included, non-zero fill rule.

/// PDF 1.4, one page whose MediaBox is the picture in points
/// (1 mm = 72 / 25.4 pt), its content stream Flate-compressed.
QByteArray PdfDocument(const VectorSymbol &symbol, bool transparent);

/// Encapsulated PostScript (EPSF-3.0): %%BoundingBox in whole points
/// (rounded outwards), %%HiResBoundingBox exact, origin at the lower left.
QByteArray EpsDocument(const VectorSymbol &symbol, bool transparent);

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

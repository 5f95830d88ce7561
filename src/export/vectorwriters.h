#pragma once

#include "vectorsymbol.h"

#include <QByteArray>
#include <QString>

// Vector documents of a symbol's picture at its physical size: Width x Height
// modules of ModuleMm millimetres each. The dark modules are one filled path
// whose subpaths are the outlines of the dark regions (ModuleOutlines),
// holes included, non-zero fill rule: modules that share an edge share no
// edge in the path, so no seam can show between them at any zoom. Light
// modules are a background rectangle of the whole picture, left out when
// Transparent. No bitmap, no text, no metadata but the producer's name.
// Colours are written as 8-bit RGB.
//
// The documents need a picture that is not empty, whose Dark holds
// Width * Height entries, and a finite ModuleMm > 0; otherwise they return an
// empty QByteArray.

/// SVG 1.1: width and height in millimetres ("18.5mm"), viewBox in modules
/// ("0 0 37 37"), a <rect> for the background, one <path> with relative
/// h / v commands in whole modules.
QByteArray SvgDocument(const VectorSymbol &symbol);

/// PDF 1.4, one page whose MediaBox is the picture in points
/// (1 mm = 72 / 25.4 pt), its content stream Flate-compressed.
QByteArray PdfDocument(const VectorSymbol &symbol);

/// Encapsulated PostScript (EPSF-3.0): %%BoundingBox in whole points
/// (rounded outwards), %%HiResBoundingBox exact, origin at the lower left.
QByteArray EpsDocument(const VectorSymbol &symbol);

// Writers. Each completes the path as the raster writers do (empty: its
// fallback name in the current folder; no extension: its own appended; any
// other extension is kept) and writes through WriteFileSafely: a failure
// leaves no partial file and an existing file keeps its bytes. Failures throw
// ExportError "Could not write <path>: <reason>": the system's reason, or
// for a picture the documents above refuse "the symbol is empty", "the
// symbol's modules do not fill its grid" or "the module size is not
// positive".

/// "default.svg" / ".svg".
void SaveAsSVG(const QString &path, const VectorSymbol &symbol);
/// "default.pdf" / ".pdf".
void SaveAsPDF(const QString &path, const VectorSymbol &symbol);
/// "default.eps" / ".eps".
void SaveAsEPS(const QString &path, const VectorSymbol &symbol);

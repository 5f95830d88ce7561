#pragma once

#include "exportpicture.h"
#include "generation/vectorsymbol.h"

#include <QByteArray>

// The EPS document of a picture's module grid, as svgdocument.h says of all
// three documents: the dark modules are one filled path whose subpaths are
// the outlines of the dark regions (ModuleOutlines), holes included, with
// the non-zero rule.

/// Encapsulated PostScript (EPSF-3.0): %%BoundingBox in whole points
/// (rounded outwards), %%HiResBoundingBox exact, origin at the lower left;
/// "%%Pages: 1" and the one page's "%%Page: 1 1".
QByteArray EpsDocument(const ExportPicture &picture);

/// The header comments of a one-page EPS file of `widthPt` x `heightPt`
/// points: "%!PS-Adobe-3.0 EPSF-3.0", the creator, %%BoundingBox (whole
/// points, rounded outwards), %%HiResBoundingBox, %%LanguageLevel: 2,
/// %%Pages: 1 and %%EndComments, each line ending in LF.
void AppendEpsComments(QByteArray &ps, double widthPt, double heightPt);

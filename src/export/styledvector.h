#pragma once

#include "exportformat.h"
#include "generation/styledsymbol.h"

#include <QByteArray>
#include <QString>

// Vector documents of a styled symbol at its physical size (Size modules of
// ModuleMm millimetres), drawn as true shapes: one filled path per colour
// (lines and cubic curves, the non-zero rule, in module units scaled once in
// the document's transform), the background as one rectangle unless
// `transparent`, and the logo:
// - SVG embeds the logo file's own bytes (PNG, JPEG or SVG) as a data URI;
// - PDF embeds a JPEG's own bytes (DCTDecode) or the pixels of a PNG
//   (Flate, lossless, its alpha as a soft mask) or of a rendered SVG as an
//   image XObject;
// - EPS (PostScript level 2 has no alpha) draws the logo's pixels over the
//   background colour.
// Each returns an empty QByteArray for an empty picture or a ModuleMm that
// is not finite and > 0.

QByteArray StyledSvgDocument(const StyledSymbol &styled, bool transparent);
QByteArray StyledPdfDocument(const StyledSymbol &styled, bool transparent);
QByteArray StyledEpsDocument(const StyledSymbol &styled, bool transparent);

/// Writes `picture.Styled` (see-through when `picture.Transparent`) to the
/// completed `target` as `format` (SVG, PDF or EPS) through the safe write.
/// Throws ExportError as the other writers do.
void WriteStyledVector(ExportFormat format, const ExportTarget &target, const ExportPicture &picture);

/// The SVG document of `picture` as the SVG export writes it: the styled
/// document for a styled picture, SvgDocument of its grid otherwise. Empty
/// when there is none.
QByteArray PictureSvg(const ExportPicture &picture);

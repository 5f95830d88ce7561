#pragma once

#include <QImage>
#include <QString>
#include <vector>

// Vector files rendered to pixels for the reader: SVG with QtSvg, PDF with
// pdftoppm and EPS with Ghostscript, both run as separate processes when
// installed. Re-entrant: any thread may call these.

/// The vector formats the reader renders.
enum class VectorFileKind { None, Svg, Pdf, Eps };

/// The vector format of the file at `path`, told by its first bytes (a PDF
/// header, a PostScript header naming EPSF, an XML or <svg> start with an
/// <svg element); None for anything else and for a file that cannot be read.
VectorFileKind VectorFileKindOf(const QString &path);

/// One rendering of a vector file: its pages, or the reason there are none.
struct VectorPages {
    std::vector<QImage> Pages;
    QString Error; ///< one sentence for the user; empty when Pages holds the rendering
};

/// Pixels a module the first rendering aims at, where the file says its
/// module size (the program's own SVG, PDF and EPS do): at least 4.
inline constexpr double kVectorModulePixels = 5.0;

/// The renderings of `path` (of `format`, not None) to try, finest last:
/// `attempt` 0 is at kVectorModulePixels a module where the file says its
/// module size, else at 300 dots per inch (SVG: 1,000 pixels along its
/// longer side); each later attempt doubles the resolution. Returns no pages
/// and no error when `attempt` would pass kReadFullSizePixels a page (there
/// is nothing finer to try). A missing renderer or a failed rendering gives
/// no pages and the error.
VectorPages RenderVectorFile(const QString &path, VectorFileKind format, int attempt);

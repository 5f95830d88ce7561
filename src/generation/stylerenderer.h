#pragma once

#include "styledsymbol.h"

#include <QImage>
#include <QRectF>

class QPainter;

/// Paints `styled` into `target` (any unit), scaled to fill it: the
/// background (unless `transparent`), each layer as one filled path, then the
/// logo. The painter's render hints are the caller's.
void PaintStyledSymbol(QPainter &painter, const StyledSymbol &styled, const QRectF &target, bool transparent);

/// The styled picture as the program's framed raster: `pixelsPerModule`
/// pixels a module (zint's for the same zoom) and, as round zint's raster,
/// a margin of 2 pixels in place of the 1-module one. RGB888, the background
/// painted even when `transparent` (the writers make it see-through, as for
/// zint's raster). Shapes are antialiased on an opaque background; on a
/// see-through one they keep hard edges, so that every pixel is either
/// background or ink and nothing shows a halo on the page. `image` keeps
/// its memory when it already has the size (MakeWritableImage). Throws
/// std::bad_alloc when the image cannot be had.
void RenderStyledRaster(QImage &image, const StyledSymbol &styled, double pixelsPerModule, bool transparent);

/*
 * Draws a styled symbol through one shared routine, either into a caller's painter or into a new
 * RGB888 image. Paint scales module units to the target, then draws background, layers and logo in
 * that order, so later ones cover earlier ones. The raster path fills its own background first and
 * tells Paint to leave it out.
 */
#include "stylerenderer.h"

#include <QPainter>
#include <cmath>
#include <new>

namespace {

void Paint(QPainter &painter, const StyledSymbol &styled, const QRectF &target, bool background)
{
    if (styled.IsEmpty() || target.isEmpty())
        return;
    // Paired with restore below, so the caller gets its transform and pen back.
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / styled.Size.width(), target.height() / styled.Size.height());
    painter.setPen(Qt::NoPen);
    if (background)
        painter.fillRect(QRectF(QPointF(0, 0), styled.Size), styled.Background);
    for (const StyledLayer &layer : styled.Layers)
        painter.fillPath(layer.Path, layer.Colour);
    if (styled.Logo)
        styled.Logo->Paint(painter, styled.LogoRect);
    painter.restore();
}

} // namespace

void PaintStyledSymbol(QPainter &painter, const StyledSymbol &styled, const QRectF &target)
{
    Paint(painter, styled, target, !styled.Transparent);
}

QImage RenderStyledRaster(const StyledSymbol &styled, double pixelsPerModule)
{
    // The inside at the module size, 2 pixels of margin round it.
    constexpr double kMarginPixels = 2.0;
    // One module is taken off each side: a size of 23 at 10 pixels gives 21 * 10 + 4 = 214.
    const double inner = styled.Size.width() - 2.0;
    const double innerHeight = styled.Size.height() - 2.0;
    const int width = int(std::lround(inner * pixelsPerModule + 2 * kMarginPixels));
    const int height = int(std::lround(innerHeight * pixelsPerModule + 2 * kMarginPixels));
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        throw std::bad_alloc();
    image.fill(styled.Background);
    QPainter painter(&image);
    // Smoothed edges would mix layer and background colours, so path smoothing is off for a
    // transparent background.
    painter.setRenderHint(QPainter::Antialiasing, !styled.Transparent);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // At 10 pixels per module the shift is -8, which puts module 1 at pixel 2.
    painter.translate(kMarginPixels - pixelsPerModule, kMarginPixels - pixelsPerModule);
    // The fill above is the background.
    Paint(painter, styled, QRectF(QPointF(0, 0), styled.Size * pixelsPerModule), false);
    painter.end();
    return image;
}

/*
 * Prepares what the preview shows: framed images copied and given corner marks, with a
 * checkerboard where asked for, a text placard, and the offset that centres content in a box. The
 * framed image is only read; the drawing goes into the preview. In the see-through path the
 * checkerboard comes before the marks, because it is decided by the framed image's pixels and
 * would paint over marks standing on background.
 */
#include "previewimage.h"

#include "generation/regeneration.h"
#include "generation/transparency.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cstring>

namespace {

void SetBlack(QImage &image, int x, int y)
{
    // Lets strokes run past the edges of images smaller than 4 pixels a side.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    image.setPixel(x, y, 0xFF000000u);
}

// A stroke from (x0, y0) toward (x1, y1), the end point excluded, as a pen of
// width 1 draws it; only horizontal and vertical strokes are needed.
void Stroke(QImage &image, int x0, int y0, int x1, int y1)
{
    // Each step is -1, 0 or 1 per axis. A slanted stroke with unequal legs would miss its end
    // point, and the loop would not stop there.
    const int dx = (x1 > x0) - (x1 < x0);
    const int dy = (y1 > y0) - (y1 < y0);
    for (int x = x0, y = y0; x != x1 || y != y1; x += dx, y += dy)
        SetBlack(image, x, y);
}

} // namespace

void DrawCornerMarks(QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    if (w <= 0 || h <= 0)
        return;
    // The excluded end makes each arm 4 pixels; the two share the corner, hence 4 + 4 - 1 = 7.
    Stroke(image, 0, 0, 0, 4);
    Stroke(image, 0, 0, 4, 0);
    Stroke(image, w - 1, 0, w - 1, 4);
    Stroke(image, w - 1, 0, w - 5, 0);
    Stroke(image, 0, h - 1, 0, h - 5);
    Stroke(image, 0, h - 1, 4, h - 1);
    Stroke(image, w - 1, h - 1, w - 1, h - 5);
    Stroke(image, w - 1, h - 1, w - 5, h - 1);
}

void ShowFramedImage(const QImage &framed, QImage &preview)
{
    if (framed.format() != QImage::Format_RGB888) {
        preview = framed.copy();
    } else {
        MakeWritableImage(preview, framed.size());
        // One copy for the whole buffer, which relies on equal row strides in both images.
        std::memcpy(preview.bits(), framed.constBits(), size_t(framed.sizeInBytes()));
    }
    DrawCornerMarks(preview);
}

void PaintCheckerboard(QImage &preview, const QImage &framed, ColorRef background)
{
    if (preview.size() != framed.size() || preview.format() != QImage::Format_RGB888
        || framed.format() != QImage::Format_RGB888)
        return;
    const Rgb bg = ChannelsOf(background);
    for (int y = 0; y < framed.height(); ++y) {
        const uchar *in = framed.constScanLine(y);
        uchar *out = preview.scanLine(y);
        const bool oddRow = (y / kCheckerSquare) % 2;
        for (int x = 0; x < framed.width(); ++x, in += 3, out += 3) {
            if (!IsBackgroundPixel(in, bg))
                continue;
            // Pixel (8, 0) is dark, its square's column odd and row even; (8, 8) is light, both
            // being odd.
            const bool darkSquare = ((x / kCheckerSquare) % 2) != oddRow;
            std::memset(out, darkSquare ? kCheckerDark : kCheckerLight, 3);
        }
    }
}

void ShowFramedImageSeeThrough(const QImage &framed, QImage &preview, ColorRef background)
{
    const QImage rgb = framed.format() == QImage::Format_RGB888 ? framed : framed.convertToFormat(QImage::Format_RGB888);
    MakeWritableImage(preview, rgb.size());
    if (!rgb.isNull())
        std::memcpy(preview.bits(), rgb.constBits(), size_t(rgb.sizeInBytes()));
    PaintCheckerboard(preview, rgb, background);
    DrawCornerMarks(preview);
}

QImage NoImagePlacard()
{
    static const QString text = QStringLiteral("No image");
    QFont font;
    font.setBold(true);
    font.setPointSize(18);
    const QFontMetrics metrics(font);
    const int tw = metrics.horizontalAdvance(text);
    const int th = metrics.height();
    QImage placard(tw + 20, th + 20, QImage::Format_RGB888);
    placard.fill(Qt::white);
    QPainter painter(&placard);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int x = placard.width() / 2 - tw / 2;
    const int y = placard.height() / 2 - th / 2;
    painter.drawText(QRect(x, y, tw, th), Qt::AlignLeft | Qt::AlignTop, text);
    return placard;
}

QPoint CentredOrigin(QSize box, QSize content)
{
    // Each half is truncated by itself: a box of 4 and content of 3 give 2 - 1 = 1, not (4 - 3) /
    // 2 = 0.
    const int left = box.width() / 2 - content.width() / 2;
    const int top = box.height() / 2 - content.height() / 2;
    return QPoint(left < 0 ? 0 : left, top < 0 ? 0 : top);
}

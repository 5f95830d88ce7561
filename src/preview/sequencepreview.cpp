/*
 * Measures the row of images first, then paints them left to right into one picture, with a strip
 * for the numbers below the tallest.
 */
#include "sequencepreview.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

QImage SequencePreview(const std::vector<QImage> &framed, ColorRef background)
{
    if (framed.empty())
        return QImage();
    const QFont font;
    const QFontMetrics metrics(font);
    const int labelHeight = metrics.height() + 4;
    // Starts one gap short because the loop adds a gap for each image: three of width 100 give -12
    // + 336 = 324.
    int width = -kSequenceGap;
    int height = 0;
    for (const QImage &image : framed) {
        width += image.width() + kSequenceGap;
        height = std::max(height, image.height());
    }
    QImage preview(width, height + labelHeight, QImage::Format_RGB888);
    const QColor paper = ToQColor(background);
    preview.fill(paper);
    QPainter painter(&preview);
    painter.setFont(font);
    // The numbers in black or white, whichever reads on the background.
    painter.setPen(paper.lightness() < 128 ? Qt::white : Qt::black);
    const int count = int(framed.size());
    int x = 0;
    for (int i = 0; i < count; ++i) {
        const QImage &image = framed[size_t(i)];
        painter.drawImage(x, 0, image);
        // Placed below the tallest image, so the numbers line up.
        painter.drawText(QRect(x, height, image.width(), labelHeight), Qt::AlignCenter,
                         QStringLiteral("%1 / %2").arg(i + 1).arg(count));
        x += image.width() + kSequenceGap;
    }
    return preview;
}

/*
 * Builds an RGBA copy of a framed picture, choosing alpha 0 or 255 for each pixel by an exact
 * match with the background colour.
 */
#include "transparency.h"

#include <new>

QImage WithTransparentBackground(const QImage &framed, ColorRef background)
{
    if (framed.isNull())
        return QImage();
    const QImage rgb = framed.format() == QImage::Format_RGB888 ? framed
                                                                 : framed.convertToFormat(QImage::Format_RGB888);
    QImage rgba(rgb.size(), QImage::Format_RGBA8888);
    // A null input has already returned, so a null image here means that the conversion or the
    // allocation failed.
    if (rgb.isNull() || rgba.isNull())
        throw std::bad_alloc();
    const Rgb bg = ChannelsOf(background);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *in = rgb.constScanLine(y);
        uchar *out = rgba.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = IsBackgroundPixel(in, bg) ? 0 : 255;
        }
    }
    return rgba;
}

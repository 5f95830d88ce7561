/*
 * Lays out a 24-bit bitmap as bytes: little-endian fields, the info header and the bottom-up pixel
 * rows, appended to the caller's buffer. Rgb888ForWriting supplies the image format that
 * AppendDibPixels reads. DibRowBytes gives the row length to both the size in the header and the
 * pixel loop, so the two agree.
 */
#include "dib.h"

#include <cmath>

#include "exporterror.h"
#include "safefile.h"

#include <QtEndian>

void AppendLE16(QByteArray &out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void AppendLE32(QByteArray &out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

QImage Rgb888ForWriting(const QImage &image, const QString &path)
{
    if (image.isNull())
        throw ExportError(WriteErrorMessage(path, QStringLiteral("the image is empty")));
    if (image.format() == QImage::Format_RGB888)
        return image;
    // The source is known not to be null here, so a null result means the conversion could not get
    // its memory.
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        throw std::bad_alloc();
    return rgb;
}

namespace {

qint64 DibRowBytes(int width)
{
    // Rounds up to a multiple of 4: width 2 gives 6 + 3 = 9, then 2 * 4 = 8; width 3 gives 12. The
    // 64-bit product keeps a wide row from overflowing int.
    return (qint64(width) * 3 + 3) / 4 * 4;
}

} // namespace

qint64 DibPixelBytes(QSize size)
{
    return DibRowBytes(size.width()) * size.height();
}

void AppendDibInfoHeader(QByteArray &out, QSize size, int dpi)
{
    AppendLE32(out, DibInfoHeaderSize);
    AppendLE32(out, quint32(size.width()));
    AppendLE32(out, quint32(size.height())); // positive: bottom-up
    AppendLE16(out, 1);                      // biPlanes
    AppendLE16(out, 24);                     // biBitCount
    AppendLE32(out, 0);                      // biCompression BI_RGB
    AppendLE32(out, quint32(DibPixelBytes(size)));
    // Dots per inch as dots per metre, rounded: 300 dpi is 11811.
    const quint32 perMetre = quint32(std::lround(dpi / 0.0254));
    AppendLE32(out, perMetre);               // biXPelsPerMeter
    AppendLE32(out, perMetre);               // biYPelsPerMeter
    AppendLE32(out, 0);                      // biClrUsed
    AppendLE32(out, 0);                      // biClrImportant
}

void AppendDibPixels(QByteArray &out, const QImage &rgb)
{
    Q_ASSERT(rgb.format() == QImage::Format_RGB888);
    const int width = rgb.width();
    const qsizetype rowBytes = qsizetype(DibRowBytes(width));
    // An offset stays good across the resize, which may move the buffer; a pointer taken before it
    // would not.
    const qsizetype start = out.size();
    out.resize(start + rowBytes * rgb.height());
    // Every byte is written below except the padding, which must be zero.
    char *row = out.data() + start;
    for (int y = rgb.height() - 1; y >= 0; --y, row += rowBytes) {
        const uchar *src = rgb.constScanLine(y);
        char *dst = row;
        for (int x = 0; x < width; ++x, src += 3, dst += 3) {
            dst[0] = char(src[2]);
            dst[1] = char(src[1]);
            dst[2] = char(src[0]);
        }
        // dst stands just past the last pixel, with zero to three bytes left in the row.
        for (char *end = row + rowBytes; dst < end; ++dst)
            *dst = 0;
    }
}

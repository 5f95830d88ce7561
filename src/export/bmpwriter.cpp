/*
 * Turns a picture into a 24-bit BMP: the framed image is brought to RGB888, which the pixel step
 * needs, then headers and pixels are appended in file order to one buffer.
 */
#include "bmpwriter.h"

#include "dib.h"
#include "exportformat.h"
#include "safefile.h"

namespace {

QByteArray EncodeBmp(const QImage &rgb, int dpi)
{
    constexpr quint32 fileHeaderSize = 14;
    const quint32 pixelOffset = fileHeaderSize + DibInfoHeaderSize;
    // A 3 x 2 image has rows of 12 bytes, so 54 + 24 = 78 bytes.
    const qint64 fileSize = pixelOffset + DibPixelBytes(rgb.size());
    QByteArray out;
    out.reserve(qsizetype(fileSize));
    out.append("BM", 2);
    AppendLE32(out, quint32(fileSize));
    AppendLE32(out, 0); // bfReserved1, bfReserved2
    AppendLE32(out, pixelOffset);
    AppendDibInfoHeader(out, rgb.size(), dpi);
    AppendDibPixels(out, rgb);
    return out;
}

} // namespace

void WriteBMP(const ExportTarget &target, const ExportPicture &picture)
{
    // Encoded whole in memory, then put in place by the safe write.
    WriteFileSafely(target.Path, EncodeBmp(Rgb888ForWriting(picture.Framed, target.Path), picture.Dpi), target.Flush);
}
void SaveAsBMP(const QString &path, const QImage &image) { WriteExport(ExportFormat::BMP, path, ExportPicture{image}); }

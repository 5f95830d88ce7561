#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The 24-bit device-independent bitmap (DIB) that the BMP file and both
// metafile forms carry, and the little-endian fields around it.

void AppendLE16(QByteArray &out, quint16 value);
void AppendLE32(QByteArray &out, quint32 value);

/// `image` as QImage::Format_RGB888, converted when it is in another format.
/// Throws ExportError naming `path` when the image is null (there is nothing
/// to write).
QImage Rgb888ForWriting(const QImage &image, const QString &path);

/// Size of BITMAPINFOHEADER, the only DIB header written.
constexpr int DibInfoHeaderSize = 40;

/// Bytes of the pixel array of a 24-bit DIB of `size`: rows of 3 bytes per
/// pixel, each padded to a multiple of 4.
qint64 DibPixelBytes(QSize size);

/// Appends a BITMAPINFOHEADER for a bottom-up 24-bit BI_RGB DIB of `size`:
/// one plane, no colour table, biSizeImage set, resolution left at 0 (unknown).
void AppendDibInfoHeader(QByteArray &out, QSize size, int dpi = 0);

/// Appends the pixels of `rgb` (Format_RGB888) as that DIB expects them:
/// bottom row first, each pixel blue, green, red, each row zero-padded to 4 bytes.
void AppendDibPixels(QByteArray &out, const QImage &rgb);

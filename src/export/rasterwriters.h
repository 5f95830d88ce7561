#pragma once

#include <QImage>
#include <QString>

// Writers of the framed image. Each completes the path first (empty: its
// fallback name in the current folder; no extension: its own appended), writes
// the whole file beside the target and puts it in place only when complete, so
// a failure leaves no partial file and an existing file keeps its bytes.
// Failures throw ExportError with a message naming the file and the reason.
// `image` may be in any format; it is read as 24-bit RGB.

/// "default.bmp" / ".bmp": "BM", 40-byte BITMAPINFOHEADER, 24 bpp, no compression.
void SaveAsBMP(const QString &path, const QImage &image);
/// "default.jpg" / ".jpg": baseline colour JFIF, quality 100, via libjpeg.
void SaveAsJPG(const QString &path, const QImage &image);
/// "default.png" / ".png": exactly IHDR, IDAT..., IEND; depth 8, colour type 2, via libpng.
void SaveAsPNG(const QString &path, const QImage &image);
/// "default.gif" / ".gif": one image, no transparency, no animation, via giflib.
/// An image of at most 256 colours keeps them exactly.
void SaveAsGIF(const QString &path, const QImage &image);

#pragma once

#include "exportpicture.h"

#include <QImage>
#include <QString>

// Writers of the framed image. Each completes the path first (empty: its
// fallback name in the current folder; no extension: its own appended; any
// other extension is kept, so a JPEG may be written as "qr.png"), encodes the
// whole file in memory and puts it in place only when complete: a failure
// leaves no partial file, and an existing file keeps its bytes.
//
// Failures throw ExportError "Could not write <path>: <reason>", where <path>
// is the completed path and <reason> the system's or the encoder's text: a
// missing folder, a directory at the path, a disk that refuses the data, an
// image the format cannot hold, an empty (null) image.
//
// `image` may be in any format; it is read as 24-bit RGB and never changed.
//
// SaveAsX completes the path through the format table (exportformat.h);
// WriteX is the table's writer and takes the completed target.

/// "default.bmp" / ".bmp": "BM", 14-byte file header, 40-byte BITMAPINFOHEADER,
/// 24 bits per pixel, BI_RGB, rows bottom-up padded to 4 bytes.
void SaveAsBMP(const QString &path, const QImage &image);
void WriteBMP(const ExportTarget &target, const ExportPicture &picture);

/// "default.jpg" / ".jpg": baseline (not progressive) colour JFIF at quality
/// 100, libjpeg's defaults otherwise (YCbCr, 4:2:0, standard Huffman tables).
void SaveAsJPG(const QString &path, const QImage &image);
void WriteJPG(const ExportTarget &target, const ExportPicture &picture);

/// "default.png" / ".png": exactly IHDR, IDAT..., IEND; depth 8, colour type 2,
/// no interlace, no ancillary chunk. WritePNG with `picture.Transparent`:
/// colour type 6 (RGBA) instead, alpha 0 on the background pixels
/// (transparency.h) and 255 elsewhere; nothing else changes.
void SaveAsPNG(const QString &path, const QImage &image);
void WritePNG(const ExportTarget &target, const ExportPicture &picture);

/// "default.gif" / ".gif": one image with a global palette and no extension
/// block (no transparency, no animation). An image of at most 256 colours
/// keeps them exactly, in a palette of the next power of two (at least 2);
/// more colours are reduced to 256 by giflib's median-cut quantiser. Width and
/// height are limited to 65535. WriteGIF with `picture.Transparent` adds one
/// Graphics Control Extension (and so writes GIF89a) that names the
/// background colour's palette entry transparent, no delay, no disposal;
/// the quantiser then gets 255 entries and the background one of its own.
/// An image without background pixels gets no extension.
void SaveAsGIF(const QString &path, const QImage &image);
void WriteGIF(const ExportTarget &target, const ExportPicture &picture);

#pragma once

#include "exportpicture.h"

#include <QImage>
#include <QString>

// One writer of the framed image; rasterwriters.h says what all of them share.

/// "default.bmp" / ".bmp": "BM", 14-byte file header, 40-byte BITMAPINFOHEADER,
/// 24 bits per pixel, BI_RGB, rows bottom-up padded to 4 bytes.
void SaveAsBMP(const QString &path, const QImage &image);
void WriteBMP(const ExportTarget &target, const ExportPicture &picture);

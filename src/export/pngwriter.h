#pragma once

#include "exportpicture.h"

#include <QImage>
#include <QString>

// One writer of the framed image; rasterwriters.h says what all of them share.

/// "default.png" / ".png": exactly IHDR, IDAT, IEND; depth 8, colour type 2,
/// no interlace, no ancillary chunk (pHYs only when `picture.Dpi` is set).
/// WritePNG with `picture.Transparent`: colour type 6 (RGBA) instead, alpha 0
/// on the background pixels (transparency.h) and 255 elsewhere; nothing else
/// changes. With `picture.PngPalette` an image of at most two colours is a
/// 1-bit palette (colour type 3, PLTE, and with Transparent a tRNS entry
/// that makes the background colour see-through); more colours stay as above.
void SaveAsPNG(const QString &path, const QImage &image);
void WritePNG(const ExportTarget &target, const ExportPicture &picture);

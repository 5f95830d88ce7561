#pragma once

#include "exportpicture.h"

#include <QImage>
#include <QString>

// One writer of the framed image; rasterwriters.h says what all of them share.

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

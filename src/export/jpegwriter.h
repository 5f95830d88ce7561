#pragma once

#include "exportpicture.h"

#include <QImage>
#include <QString>

// One writer of the framed image; rasterwriters.h says what all of them share.

/// "default.jpg" / ".jpg": baseline (not progressive) colour JFIF at quality
/// 100, libjpeg's defaults otherwise (YCbCr, 4:2:0, standard Huffman tables).
void SaveAsJPG(const QString &path, const QImage &image);
void WriteJPG(const ExportTarget &target, const ExportPicture &picture);

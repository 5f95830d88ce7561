#pragma once

#include <QImage>
#include <QString>

/// "default.tiff" / ".tif": PackBits RGB TIFF, one strip, 100 pixels per inch,
/// SubfileType 2, PageNumber 1 of 1, PageName "Page 1". Throws ExportError
/// "Could not open <path> for writing." or "Complete or error.".
void SaveAsTIFF(const QString &path, const QImage &image);

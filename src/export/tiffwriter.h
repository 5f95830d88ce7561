#pragma once

#include "exportpicture.h"

#include <QImage>
#include <QString>

/// "default.tiff" / ".tif": PackBits RGB TIFF, 8 bits per sample, one strip,
/// 100 pixels per inch, SubfileType 2, PageNumber 1 of 1, PageName "Page 1".
///
/// libtiff writes a temporary file beside the target, which replaces the
/// target only when complete: a failure leaves no partial file, and an
/// existing file keeps its bytes. Throws ExportError with
/// - "Could not open <path> for writing. (<reason>)" when the file cannot be
///   created (a missing folder, no permission, a directory at the path), with
///   the system's reason in parentheses;
/// - "Complete or error." when libtiff refuses a row;
/// - "Could not write <path>: the file could not be completed" when the disk
///   refuses the data as libtiff finishes the file, and "Could not write
///   <path>: <reason>" when it cannot be put in place or the image is empty.
/// <path> is the completed path. `image` may be in any format; it is never changed.
void SaveAsTIFF(const QString &path, const QImage &image);

/// The format table's writer, for a completed target. With
/// `picture.Transparent` each pixel gets a fourth sample, unassociated alpha
/// (ExtraSamples 2): 0 on the background pixels (transparency.h), 255
/// elsewhere. `picture.Colours` Gray writes one sample a pixel, GrayOf, as
/// Photometric MinIsBlack; CMYK four, CmykOf (colourmodel.h), as Photometric
/// Separated with InkSet CMYK; all else as above.
void WriteTIFF(const ExportTarget &target, const ExportPicture &picture);

#pragma once

#include "exportpicture.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

/// The reference screen's size in pixels and millimetres.
struct ScreenMetrics {
    QSize Pixels;
    QSizeF Millimetres;
};

/// The primary screen's metrics (a 96 dpi fallback when there is no screen).
ScreenMetrics PrimaryScreenMetrics();

/// Frame extent in 0.01 mm for `pixels` across a screen of `screenPixels`
/// over `screenMillimetres`: pixels * mm * 100 / screenPixels, rounded to the
/// nearest integer (halves away from zero) on a 64-bit intermediate.
/// 105 over 1920 px / 508 mm: 2778. 0 when `screenPixels` is not positive.
int FrameExtent(int pixels, int screenMillimetres, int screenPixels);

/// "default.emf" / ".emf": an enhanced metafile with the image drawn once 1:1
/// at (0, 0) as a 24-bit bitmap. `screen` is the reference device: the header
/// states its size, and the frame is W and H pixels of it in 0.01 mm (see
/// FrameExtent). A completed path with the extension ".wmf" (any case) gets a
/// placeable Windows metafile instead: bounding box 0, 0, W, H at 96 units per
/// inch; an image wider or taller than 32767 pixels cannot be one and throws.
/// Written like the raster writers (rasterwriters.h): complete or not at all,
/// failures throw ExportError naming the file and the reason.
void SaveAsEMF(const QString &path, const QImage &image);
void SaveAsEMF(const QString &path, const QImage &image, const ScreenMetrics &screen);

/// The format table's writers of the two forms, for a completed target; the
/// enhanced metafile takes the primary screen as its reference device.
void WriteEMF(const ExportTarget &target, const ExportPicture &picture);
void WriteWMF(const ExportTarget &target, const ExportPicture &picture);

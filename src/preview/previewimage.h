#pragma once

#include "generation/generationsettings.h"

#include <QImage>
#include <QPoint>
#include <QSize>

/// Draws the four corner marks: an L of 7 black pixels in each corner, on the
/// outermost row and column only. On a 4 x 4 image they blacken the outer ring.
void DrawCornerMarks(QImage &image);

/// `preview` becomes a copy of `framed` with corner marks; `framed` stays unmarked.
void ShowFramedImage(const QImage &framed, QImage &preview);

/// The same for a see-through background: the copy shows a checkerboard
/// (PaintCheckerboard) where `framed` has background pixels of
/// `background`, then the corner marks. `preview` is RGB888.
void ShowFramedImageSeeThrough(const QImage &framed, QImage &preview, ColorRef background);

/// Edge of the checkerboard's squares in pixels; they start at the image's
/// top-left corner, light there. The squares are grey: these levels in red,
/// green and blue alike.
inline constexpr int kCheckerSquare = 8;
inline constexpr uchar kCheckerLight = 0xFF;
inline constexpr uchar kCheckerDark = 0xCC;

/// Paints the checkerboard into `preview` (RGB888) on every pixel where
/// `framed` (RGB888, the same size) is a background pixel of `background`
/// (transparency.h); other pixels are left as they are. Nothing happens
/// when the sizes or formats differ.
void PaintCheckerboard(QImage &preview, const QImage &framed, ColorRef background);

/// "No image" in bold 18 point, 10 pixels from the left and top edges, on white.
QImage NoImagePlacard();

/// Where content of `content` size goes inside a box of `box` size: the
/// integer halves subtracted, truncated toward zero, negative offsets clamped
/// to 0. A 50 x 50 image in a 390 x 217 box goes to (170, 83).
QPoint CentredOrigin(QSize box, QSize content);


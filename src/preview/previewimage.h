#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

/// Draws the four corner marks: an L of 7 black pixels in each corner, on the
/// outermost row and column only. On a 4 x 4 image they blacken the outer ring.
void DrawCornerMarks(QImage &image);

/// `preview` becomes a copy of `framed` with corner marks; `framed` stays unmarked.
void ShowFramedImage(const QImage &framed, QImage &preview);

/// "No image" in bold 18 point, 10 pixels from the left and top edges, on white.
QImage NoImagePlacard();

/// Where content of `content` size goes inside a box of `box` size: the
/// integer halves subtracted, truncated toward zero, negative offsets clamped
/// to 0. A 50 x 50 image in a 390 x 217 box goes to (170, 83).
QPoint CentredOrigin(QSize box, QSize content);

/// Zoom bar position (0 top to 200 bottom) to scale factor: n = 200 - position,
/// 1 when that is 0; factor n / 100 as a float. 100 gives exactly 1.0.
float ScaleFromPosition(int position);

inline constexpr int kZoomMinimum = 0;
inline constexpr int kZoomMaximum = 200;
inline constexpr int kZoomNormal = 100;

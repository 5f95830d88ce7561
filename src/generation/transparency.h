#pragma once

#include "generationsettings.h"

#include <QImage>

// The one rule for which pixels of the framed image are background, for the
// transparent formats and the preview's checkerboard: the pixels of exactly
// the background colour, frame included. zint's raster of a QR Code or Micro
// QR Code holds only the foreground and background colours, with no
// smoothing, and the frame is background, so the colour tells each pixel
// apart exactly at every scale, without knowing how zint rounds modules to
// pixels. A foreground chosen equal to the background makes the whole image
// see-through, as it then shows nothing.

/// True when the RGB pixel at `rgb` (three bytes: red, green, blue) is of
/// the colour `background`.
inline bool IsBackgroundPixel(const uchar *rgb, Rgb background)
{
    return rgb[0] == background.Red && rgb[1] == background.Green && rgb[2] == background.Blue;
}

/// `framed` (any format; read as RGB888) as QImage::Format_RGBA8888, not
/// premultiplied: every pixel keeps its colour, alpha 0 on background pixels
/// and 255 elsewhere. A null image gives a null image. Throws std::bad_alloc
/// when memory runs out.
QImage WithTransparentBackground(const QImage &framed, ColorRef background);

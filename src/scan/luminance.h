#pragma once

#include <QColor>
#include <QImage>

// The 8-bit luminance the symbol decoder reads, made from any QImage. Pure
// functions on values: safe on any thread.

/// Luminance 0 to 255 of an opaque colour, by the decoder's own weights
/// (0.299 R + 0.587 G + 0.114 B, rounded), so that it matches the pixels of
/// ToLuminance exactly.
int LumaOf(const QColor &colour);

/// `image` as a Format_Grayscale8 image of LumaOf values, any format in, with
/// transparent pixels composited over white (a symbol on a transparent ground
/// reads as dark on light). With `factor` > 1 each factor x factor block
/// becomes its mean: the result is width / factor by height / factor, the
/// remainder columns and rows dropped. A null image, a factor below 1 or a
/// result of no pixels gives a null image; so does lack of memory.
QImage ToLuminance(const QImage &image, int factor = 1);

/// ToLuminance(image) written into `grey` (Format_Grayscale8) with its
/// top-left pixel at (left, top), the rest of `grey` left as it is. False
/// where it does not fit, for a null image, or on lack of memory.
bool ToLuminanceAt(const QImage &image, QImage &grey, int left, int top);

/// 255 - v for every pixel of a Format_Grayscale8 image: light on dark becomes
/// dark on light.
QImage InvertedLuminance(const QImage &grey);

/// A Format_Grayscale8 image mapped linearly so that luminance `dark` becomes
/// 0 and `light` becomes 255, clamped: full contrast between the two colours of
/// a two-colour image, and its polarity made dark on light whichever of the two
/// is darker. `dark` == `light` gives a null image (nothing to stretch).
QImage StretchedLuminance(const QImage &grey, int dark, int light);

/// WCAG 2 contrast ratio of two opaque colours: (L1 + 0.05) / (L2 + 0.05) of
/// their sRGB relative luminances, lighter over darker. 1 for equal colours,
/// 21 for black and white.
double ContrastRatio(const QColor &a, const QColor &b);

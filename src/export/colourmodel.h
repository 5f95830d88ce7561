#pragma once

#include "generation/generationsettings.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

// The colour models of the print outputs, in 8-bit values: what PDF, EPS,
// TIFF and printing write for an RGB colour.
//
// Gray: the luma of ITU-R BT.601, round(0.299 R + 0.587 G + 0.114 B), so
// that black is 0 and white 255 exactly.
//
// CMYK, the naive conversion with full gray component replacement:
//   K = 255 - max(R, G, B)
//   C = round(255 (max - R) / max), M and Y alike from G and B; 0 when max
//       is 0
// so that black (0, 0, 0) becomes 0 0 0 255 (black ink alone, never a
// four-colour black), any gray is K alone, and white is no ink.
//
// Each value v is written as v / 255 with four decimals: read back and
// multiplied by 255 it rounds to v again, in every model.

struct CmykValues {
    unsigned char Cyan = 0, Magenta = 0, Yellow = 0, Black = 0;
};

unsigned char GrayOf(const QColor &colour);
CmykValues CmykOf(const QColor &colour);

/// The colour as the model draws it, for a QPainter: RGB as it is, Gray as
/// a gray QColor, CMYK as a CMYK QColor of CmykOf's values.
QColor ColourInModel(const QColor &colour, ColourModel model);

/// Where an operator is written.
enum class ColourSyntax { Pdf, PostScript };

/// The fill-colour operator of `colour` in `model`, without a line break:
/// PDF "r g b rg" / "g g" / "c m y k k", PostScript "r g b setrgbcolor" /
/// "g setgray" / "c m y k setcmykcolor"; each value v / 255 with at most
/// four decimals, trailing zeros dropped ("0", "1", "0.2").
QByteArray ColourOperator(const QColor &colour, ColourModel model, ColourSyntax syntax);

/// The command-line and window names of the models: "rgb", "gray", "cmyk".
const char *ColourModelName(ColourModel model);

/// The samples a pixel has in `model`: 3, 1 or 4.
int SamplesOf(ColourModel model);

/// Converts `width` RGB pixels (3 bytes each) into `model`'s samples: RGB
/// copied, one GrayOf byte, or four CmykOf bytes (cyan first). With `alpha`
/// each pixel carries a fourth (RGB) or further byte through unchanged:
/// `rgb` then holds 4 bytes a pixel.
void ConvertRow(const unsigned char *rgb, int width, bool alpha, ColourModel model, unsigned char *out);

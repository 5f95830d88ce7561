/*
 * Converts RGB colours to gray or CMYK, for a painter, for PDF and PostScript operators and for
 * rows of samples. GrayOf and CmykOf hold the arithmetic and the other conversions call them, so a
 * colour gets the same values on each of these paths. No state is kept between calls.
 */
#include "colourmodel.h"

#include <algorithm>
#include <cstdio>

unsigned char GrayOf(const QColor &colour)
{
    const QColor c = colour.toRgb();
    // Integer arithmetic in thousandths, rounded half up: the same value on
    // every machine.
    return (unsigned char)((299 * c.red() + 587 * c.green() + 114 * c.blue() + 500) / 1000);
}

CmykValues CmykOf(const QColor &colour)
{
    const QColor c = colour.toRgb();
    const int r = c.red(), g = c.green(), b = c.blue();
    const int max = std::max({r, g, b});
    CmykValues v;
    v.Black = (unsigned char)(255 - max);
    // Black needs no other ink, and the division by max below would fail: (0, 0, 0) leaves here as
    // 0 0 0 255.
    if (max == 0)
        return v;
    // Adding max / 2 before dividing rounds to nearest. For (200, 100, 50) max is 200: cyan 0,
    // magenta 25600 / 200 = 128, yellow 38350 / 200 = 191, black 55.
    const auto ink = [max](int channel) { return (unsigned char)((255 * (max - channel) + max / 2) / max); };
    v.Cyan = ink(r);
    v.Magenta = ink(g);
    v.Yellow = ink(b);
    return v;
}

QColor ColourInModel(const QColor &colour, ColourModel model)
{
    switch (model) {
    case ColourModel::Gray: {
        const int gray = GrayOf(colour);
        return QColor(gray, gray, gray);
    }
    case ColourModel::Cmyk: {
        const CmykValues v = CmykOf(colour);
        return QColor::fromCmyk(v.Cyan, v.Magenta, v.Yellow, v.Black);
    }
    case ColourModel::Rgb:
        break;
    }
    return colour.toRgb();
}

namespace {

void AppendFraction(QByteArray &out, int value)
{
    char text[16];
    int length = std::snprintf(text, sizeof text, "%.4f", value / 255.0);
    // 51 gives 0.2000 and ends as 0.2; 255 gives 1.0000, leaves this loop as "1." and then loses
    // the point. The loop stops at the point at the latest, so the first 0 of 0.0000 remains.
    while (text[length - 1] == '0')
        --length;
    if (text[length - 1] == '.')
        --length;
    out.append(text, length);
}

QByteArray Values(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values) {
        if (!out.isEmpty())
            out.append(' ');
        AppendFraction(out, value);
    }
    return out;
}

} // namespace

QByteArray ColourOperator(const QColor &colour, ColourModel model, ColourSyntax syntax)
{
    const bool pdf = syntax == ColourSyntax::Pdf;
    switch (model) {
    case ColourModel::Gray:
        return Values({GrayOf(colour)}) + (pdf ? " g" : " setgray");
    case ColourModel::Cmyk: {
        const CmykValues v = CmykOf(colour);
        return Values({v.Cyan, v.Magenta, v.Yellow, v.Black}) + (pdf ? " k" : " setcmykcolor");
    }
    case ColourModel::Rgb:
        break;
    }
    const QColor c = colour.toRgb();
    return Values({c.red(), c.green(), c.blue()}) + (pdf ? " rg" : " setrgbcolor");
}

const char *ColourModelName(ColourModel model)
{
    switch (model) {
    case ColourModel::Gray:
        return "gray";
    case ColourModel::Cmyk:
        return "cmyk";
    case ColourModel::Rgb:
        break;
    }
    return "rgb";
}

int SamplesOf(ColourModel model)
{
    return model == ColourModel::Gray ? 1 : model == ColourModel::Cmyk ? 4 : 3;
}

// `out` needs width times SamplesOf(model) bytes, plus width more with `alpha`. The alpha byte
// follows the converted samples and does not scale them.
void ConvertRow(const unsigned char *rgb, int width, bool alpha, ColourModel model, unsigned char *out)
{
    const int in = alpha ? 4 : 3;
    for (int x = 0; x < width; ++x, rgb += in) {
        const QColor c(rgb[0], rgb[1], rgb[2]);
        switch (model) {
        case ColourModel::Gray:
            *out++ = GrayOf(c);
            break;
        case ColourModel::Cmyk: {
            const CmykValues v = CmykOf(c);
            *out++ = v.Cyan;
            *out++ = v.Magenta;
            *out++ = v.Yellow;
            *out++ = v.Black;
            break;
        }
        case ColourModel::Rgb:
            *out++ = rgb[0];
            *out++ = rgb[1];
            *out++ = rgb[2];
            break;
        }
        if (alpha)
            *out++ = rgb[3];
    }
}

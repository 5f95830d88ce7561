#include "generationsettings.h"

QByteArray ColorText(ColorRef colour)
{
    const auto red = colour & 0xFFu;
    const auto green = (colour >> 8) & 0xFFu;
    const auto blue = (colour >> 16) & 0xFFu;
    return QByteArray::number(red << 16 | green << 8 | blue, 16).rightJustified(6, '0').toUpper();
}

QColor ToQColor(ColorRef colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

ColorRef FromQColor(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return ColorRef(rgb.red()) | ColorRef(rgb.green()) << 8 | ColorRef(rgb.blue()) << 16;
}

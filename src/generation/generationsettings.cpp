#include "generationsettings.h"

Rgb ChannelsOf(ColorRef colour)
{
    return {static_cast<unsigned char>(colour & 0xFFu), static_cast<unsigned char>((colour >> 8) & 0xFFu),
            static_cast<unsigned char>((colour >> 16) & 0xFFu)};
}

QByteArray ColorText(ColorRef colour)
{
    const Rgb c = ChannelsOf(colour);
    return QByteArray::number(uint(c.Red) << 16 | uint(c.Green) << 8 | uint(c.Blue), 16).rightJustified(6, '0').toUpper();
}

QColor ToQColor(ColorRef colour)
{
    const Rgb c = ChannelsOf(colour);
    return QColor(c.Red, c.Green, c.Blue);
}

ColorRef FromQColor(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return ColorRef(rgb.red()) | ColorRef(rgb.green()) << 8 | ColorRef(rgb.blue()) << 16;
}

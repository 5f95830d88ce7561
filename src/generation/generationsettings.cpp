/*
 * Converts colours between the stored 0x00BBGGRR value, hex text and QColor, with ChannelsOf
 * unpacking the bytes for both outgoing conversions while the incoming ones leave the top byte
 * zero.
 */
#include "generationsettings.h"

#include <QRegularExpression>

Rgb ChannelsOf(ColorRef colour)
{
    return {static_cast<unsigned char>(colour & 0xFFu), static_cast<unsigned char>((colour >> 8) & 0xFFu),
            static_cast<unsigned char>((colour >> 16) & 0xFFu)};
}

QByteArray ColorText(ColorRef colour)
{
    const Rgb c = ChannelsOf(colour);
    // Padding keeps leading zeros: 0x0000FF00, pure green, prints as "ff00" and becomes "00FF00".
    return QByteArray::number(uint(c.Red) << 16 | uint(c.Green) << 8 | uint(c.Blue), 16).rightJustified(6, '0').toUpper();
}

std::optional<ColorRef> ColorFromText(QString text)
{
    if (text.startsWith(u'#'))
        text.remove(0, 1);
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!hex.match(text).hasMatch())
        return std::nullopt;
    const uint rgb = text.toUInt(nullptr, 16);
    return ColorRef((rgb >> 16) & 0xFF) | ColorRef((rgb >> 8) & 0xFF) << 8 | ColorRef(rgb & 0xFF) << 16;
}

QColor ToQColor(ColorRef colour)
{
    const Rgb c = ChannelsOf(colour);
    return QColor(c.Red, c.Green, c.Blue);
}

ColorRef FromQColor(const QColor &colour)
{
    // Alpha is dropped: a half-transparent red is stored as 0x000000FF.
    const QColor rgb = colour.toRgb();
    return ColorRef(rgb.red()) | ColorRef(rgb.green()) << 8 | ColorRef(rgb.blue()) << 16;
}

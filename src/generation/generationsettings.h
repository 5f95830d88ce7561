#pragma once

#include <QByteArray>
#include <QColor>
#include <cstdint>

/// A colour as the program stores it: 0x00BBGGRR, red in the low byte.
/// The top byte is ignored wherever a colour is used.
using ColorRef = std::uint32_t;

/// The values that shape every symbol. A plain value type: the encoder
/// adapter reads all of it on every generation and keeps no copy.
struct GenerationSettings {
    int Symbology = 0;                 ///< zint symbology number (97 Micro QR, 58 QR)
    ColorRef BackgroundColor = 0x00FFFFFF;
    ColorRef ForegroundColor = 0x00000000;
    int WhitespaceWidth = 0;           ///< no control edits it
    int BarcodeHeight = 50;            ///< no control edits it
    int BorderKind = 0;                ///< 0 none, 2 top and bottom, 4 all round
    int BorderWidth = 1;               ///< 1 to 10 modules
    int Rotation = 0;                  ///< 0, 90, 180 or 270, clockwise
    float Scale = 1.0f;                ///< 0.01 to 2.00
};

/// Six upper-case hex digits red, green, blue: 0x00336699 gives "996633".
/// The top byte is ignored.
QByteArray ColorText(ColorRef colour);

QColor ToQColor(ColorRef colour);
ColorRef FromQColor(const QColor &colour);

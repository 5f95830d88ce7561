#pragma once

#include <QImage>
#include <QString>

/// What an independent decoder (ZXing-C++) reads from an image.
struct Decoded {
    bool Valid = false;
    QString Format;   ///< "QRCode" or "MicroQRCode"
    QString Text;     ///< the content as UTF-8 text
    QByteArray Bytes; ///< the raw content bytes
    QString EcLevel;  ///< "L", "M", "Q" or "H" as the decoder read it
};

/// Reads a QR Code or Micro QR Code from `image` (any format) with ZXing-C++.
Decoded DecodeSymbol(const QImage &image);

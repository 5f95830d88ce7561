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
    int SequenceIndex = -1; ///< structured append: 0-based place in the sequence; -1 for none
    int SequenceCount = -1; ///< structured append: symbols in the sequence; -1 for none
};

/// Reads a QR Code or Micro QR Code from `image` (any format) with ZXing-C++.
Decoded DecodeSymbol(const QImage &image);

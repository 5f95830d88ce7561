// Copies an image into a padded 8-bit gray buffer, lets ZXing read it, and returns the result in
// Qt types; the define must precede the ZXing include, so that text() gives UTF-8 in a
// std::string.
#define ZX_USE_UTF8 1
#include "decode.h"

#include <ZXing/ReadBarcode.h>

Decoded DecodeSymbol(const QImage &image)
{
    // Upscale small images and add a white margin: decoders want a few pixels
    // per module and a quiet zone around the symbol.
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // Width alone decides: 199 pixels become 796, 200 stay. A null image ends as a blank 40 x 40
    // square and so as not Valid.
    const int factor = gray.width() < 200 ? 4 : 1;
    if (factor > 1)
        gray = gray.scaled(gray.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage padded(gray.width() + 40, gray.height() + 40, QImage::Format_Grayscale8);
    padded.fill(255);
    // Copied row by row, since the two images' scan lines differ in length; offset 20 centres the
    // symbol.
    for (int y = 0; y < gray.height(); ++y)
        memcpy(padded.scanLine(y + 20) + 20, gray.constScanLine(y), size_t(gray.width()));

    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::MicroQRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    // The view only borrows the pixels, so `padded` must outlive the read.
    const ZXing::ImageView view(padded.constBits(), padded.width(), padded.height(),
                                ZXing::ImageFormat::Lum, int(padded.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    Decoded decoded;
    decoded.Valid = result.isValid();
    if (!decoded.Valid)
        return decoded;
    decoded.Format = QString::fromStdString(ZXing::ToString(result.format()));
    decoded.Text = QString::fromStdString(result.text());
    decoded.EcLevel = QString::fromStdString(result.ecLevel());
    decoded.SequenceIndex = result.sequenceIndex();
    decoded.SequenceCount = result.sequenceSize();
    const auto &bytes = result.bytes();
    decoded.Bytes = QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    return decoded;
}

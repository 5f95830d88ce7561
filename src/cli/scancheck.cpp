// Only bytes() is used; the define silences the header's notice about text().
#define ZX_USE_UTF8 1
#include "scancheck.h"

#include <ZXing/ReadBarcode.h>

#include <cstring>

namespace {

/// `image` as 8-bit luminance inside a margin of `margin` light pixels,
/// dark modules dark: a symbol drawn light on dark is inverted, since the
/// reader looks for dark modules only.
QImage Luminance(const QImage &image, int margin)
{
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The framed image's outermost pixels are the background colour.
    const bool lightOnDark = !gray.isNull() && gray.constScanLine(0)[0] < 128;
    if (lightOnDark)
        gray.invertPixels();
    if (margin == 0)
        return gray;
    QImage padded(gray.width() + 2 * margin, gray.height() + 2 * margin, QImage::Format_Grayscale8);
    padded.fill(255);
    for (int y = 0; y < gray.height(); ++y)
        std::memcpy(padded.scanLine(y + margin) + margin, gray.constScanLine(y), size_t(gray.width()));
    return padded;
}

ZXing::Result Read(const QImage &gray, bool pure)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::MicroQRCode);
    hints.setIsPure(pure);
    hints.setTryHarder(!pure);
    hints.setTryRotate(!pure);
    hints.setTryDownscale(false);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    return ZXing::ReadBarcode(view, hints);
}

} // namespace

QString ScanCheckFailure(const QImage &image, Symbology symbology, const QByteArray &bytes)
{
    // A generated image is one clean, upright symbol: the reader's pure mode
    // takes it in a fraction of the general search's time. Borders, rotation
    // or a colour that blurs the pure mode's bounding box fall back to the
    // general search on a margin of quiet zone.
    ZXing::Result result = Read(Luminance(image, 0), true);
    if (!result.isValid())
        result = Read(Luminance(image, 16), false);
    if (!result.isValid())
        return QStringLiteral("scan check: no symbol could be read from the image");
    const ZXing::BarcodeFormat expected =
        symbology == Symbology::MicroQr ? ZXing::BarcodeFormat::MicroQRCode : ZXing::BarcodeFormat::QRCode;
    if (result.format() != expected)
        return QStringLiteral("scan check: the image reads as %1")
            .arg(QString::fromStdString(ZXing::ToString(result.format())));
    const ZXing::ByteArray &read = result.bytes();
    const QByteArray got(reinterpret_cast<const char *>(read.data()), qsizetype(read.size()));
    if (got != bytes)
        return QStringLiteral("scan check: the symbol reads as %1 other bytes (%2)")
            .arg(got.size())
            .arg(QString::fromLatin1(got.left(32).toPercentEncoding()));
    return QString();
}

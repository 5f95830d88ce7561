// ZXing-C++, the first of the module's two decoders.
#define ZX_USE_UTF8 1
#include "readers.h"

#include <ZXing/ReadBarcode.h>
#include <algorithm>

namespace {

ZXing::DecodeHints HintsFor(ZxingSearch search, int maxSymbols)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::MicroQRCode);
    // The quick read is for images the program made: upright, full size, one
    // symbol. The harder search and the rotated and downscaled passes read
    // next to nothing more there (2 of the 295 misses over all QR Code
    // versions and zint scales) and take as long again on a miss.
    const bool thorough = search == ZxingSearch::Thorough;
    hints.setTryHarder(thorough);
    hints.setTryRotate(thorough);
    hints.setTryDownscale(thorough);
    hints.setIsPure(search == ZxingSearch::Pure);
    hints.setMaxNumberOfSymbols(uint8_t(std::clamp(maxSymbols, 1, 255)));
    return hints;
}

} // namespace

std::vector<DecodedSymbol> ReadZxing(const LuminanceView &image, ZxingSearch search, int maxSymbols, bool withText)
{
    const ZXing::ImageView view(image.Pixels, image.Width, image.Height, ZXing::ImageFormat::Lum, image.BytesPerLine);
    std::vector<DecodedSymbol> symbols;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, HintsFor(search, maxSymbols))) {
        if (!result.isValid())
            continue;
        DecodedSymbol symbol;
        symbol.Micro = result.format() == ZXing::BarcodeFormat::MicroQRCode;
        const ZXing::ByteArray &bytes = result.bytes();
        symbol.Bytes.assign(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        if (withText)
            symbol.Text = result.text();
        for (size_t i = 0; i < symbol.Corners.size(); ++i)
            symbol.Corners[i] = {result.position()[int(i)].x, result.position()[int(i)].y};
        symbol.EcLevel = result.ecLevel();
        symbol.InSequence = result.isPartOfSequence();
        if (symbol.InSequence) {
            symbol.SequenceIndex = result.sequenceIndex();
            symbol.SequenceSize = result.sequenceSize();
            symbol.SequenceId = result.sequenceId();
        }
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}


#include "symbolgenerator.h"

#include <cstring>

namespace {

void CopySettings(zint_symbol &s, const GenerationSettings &settings)
{
    s.symbology = settings.Symbology;
    // zint 2.11 takes colours as NUL-terminated hex text in a 10-byte field.
    const QByteArray bg = ColorText(settings.BackgroundColor);
    const QByteArray fg = ColorText(settings.ForegroundColor);
    std::memcpy(s.bgcolour, bg.constData(), size_t(bg.size()) + 1);
    std::memcpy(s.fgcolour, fg.constData(), size_t(fg.size()) + 1);
    s.whitespace_width = settings.WhitespaceWidth;
    s.height = float(settings.BarcodeHeight);
    s.output_options = settings.BorderKind;
    // Bars that touch the symbol make it unreadable: keep a quiet zone between them.
    if (settings.BorderKind == BARCODE_BIND || settings.BorderKind == BARCODE_BOX)
        s.output_options |= BARCODE_QUIET_ZONES;
    s.border_width = settings.BorderWidth;
    s.scale = settings.Scale;
}

void CopyRaster(const zint_symbol &s, QImage &target)
{
    const int width = s.bitmap_width;
    const int height = s.bitmap_height;
    QImage image(width, height, QImage::Format_RGB888);
    if (width > 0 && height > 0 && image.isNull())
        throw std::bad_alloc();
    // zint's raster is tightly packed RGB, the same byte order as Format_RGB888,
    // so each row is one copy.
    const size_t rowBytes = size_t(width) * 3;
    const unsigned char *src = s.bitmap;
    for (int y = 0; y < height; ++y, src += rowBytes)
        std::memcpy(image.scanLine(y), src, rowBytes);
    target = std::move(image);
}

} // namespace

QByteArray EncoderBytes(const QString &text)
{
    return text.toUtf8();
}

bool GenerateSymbol(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QString &text,
                    QImage &target, QString &message)
{
    symbol.reset();
    symbol.reset(ZBarcode_Create());
    if (!symbol)
        throw std::bad_alloc();
    CopySettings(*symbol, settings);

    const QByteArray bytes = EncoderBytes(text);
    const int result = ZBarcode_Encode(symbol.get(),
                                       reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       int(bytes.size()));
    bool ok = result == 0;
    // A raster that zint could not make (only lack of memory, with these
    // settings) is never copied.
    if (ok && ZBarcode_Buffer(symbol.get(), settings.Rotation) >= ZINT_ERROR)
        ok = false;
    if (ok)
        CopyRaster(*symbol, target);
    message = QString::fromLocal8Bit(symbol->errtxt);
    return ok;
}

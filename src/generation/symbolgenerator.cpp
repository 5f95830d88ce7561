#include "symbolgenerator.h"

#include <cstring>
#include <new>
#include <zint.h>

static_assert(int(Symbology::MicroQr) == BARCODE_MICROQR);
static_assert(int(Symbology::QrCode) == BARCODE_QRCODE);
static_assert(int(BorderKind::TopAndBottom) == BARCODE_BIND);
static_assert(int(BorderKind::All) == BARCODE_BOX);

void ZintSymbolDeleter::operator()(zint_symbol *symbol) const
{
    ZBarcode_Delete(symbol);
}

namespace {

int OutputOptions(const GenerationSettings &settings)
{
    int options = int(settings.BorderKind);
    // Bars that touch the symbol make it unreadable: keep a quiet zone between them.
    if (settings.BorderKind != BorderKind::None || settings.QuietZone == QuietZone::Standard)
        options |= BARCODE_QUIET_ZONES;
    return options;
}

void CopySettings(zint_symbol &s, const GenerationSettings &settings)
{
    s.symbology = int(settings.Symbology);
    // zint 2.11 takes colours as NUL-terminated hex text in a 10-byte field.
    const QByteArray bg = ColorText(settings.BackgroundColor);
    const QByteArray fg = ColorText(settings.ForegroundColor);
    std::memcpy(s.bgcolour, bg.constData(), size_t(bg.size()) + 1);
    std::memcpy(s.fgcolour, fg.constData(), size_t(fg.size()) + 1);
    s.whitespace_width = settings.WhitespaceWidth;
    s.height = float(settings.BarcodeHeight);
    s.output_options = OutputOptions(settings);
    s.border_width = settings.BorderWidth;
    s.scale = settings.Scale;
    s.input_mode = DATA_MODE;
    s.option_1 = int(settings.ErrorCorrection);
    s.option_2 = settings.Version;
    // zint takes a fixed mask as its number plus one, in the second byte.
    s.option_3 = settings.Mask >= 0 ? (settings.Mask + 1) << 8 : 0;
    // Micro QR has no ECI: the setting is ignored for it, as the window shows.
    if (settings.CharacterSet == CharacterSet::Utf8Eci && settings.Symbology == Symbology::QrCode)
        s.eci = kEciUtf8;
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

bool ZintAccepted(int zintResult)
{
    return zintResult == 0;
}

QByteArray EncoderBytes(const QString &text)
{
    return text.toUtf8();
}

ZintSymbolPtr PreparedSymbol(const GenerationSettings &settings)
{
    ZintSymbolPtr symbol(ZBarcode_Create());
    if (!symbol)
        throw std::bad_alloc();
    CopySettings(*symbol, settings);
    return symbol;
}

bool GenerateSymbol(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QString &text,
                    QImage &target, QString &message)
{
    symbol.reset();
    symbol = PreparedSymbol(settings);

    const QByteArray bytes = EncoderBytes(text);
    bool ok = ZintAccepted(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       int(bytes.size())));
    // A raster that zint could not make (only lack of memory, with these
    // settings) is never copied.
    ok = ok && ZintAccepted(ZBarcode_Buffer(symbol.get(), settings.Rotation));
    if (ok)
        CopyRaster(*symbol, target);
    message = QString::fromLocal8Bit(symbol->errtxt);
    return ok;
}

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

namespace {

constexpr char16_t kEscapedByteBase = 0xDC00;

bool IsEscapedByte(const QString &text, qsizetype i)
{
    const char16_t unit = text.at(i).unicode();
    return unit >= 0xDC80 && unit <= 0xDCFF && (i == 0 || !text.at(i - 1).isHighSurrogate());
}

// The length of the valid UTF-8 sequence at `p` (1 to 4), or 0 when the bytes
// there are no valid sequence (a stray continuation, an overlong form, a
// surrogate, a code point above U+10FFFF, a cut-off end).
int ValidSequenceLength(const unsigned char *p, qsizetype left)
{
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

} // namespace

QByteArray EncoderBytes(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !IsEscapedByte(text, first))
        ++first;
    if (first == text.size())
        return text.toUtf8();
    // Rare: bytes read from a symbol that were no UTF-8 go back as they were.
    QByteArray bytes = QStringView(text).left(first).toUtf8();
    qsizetype runStart = first;
    for (qsizetype i = first; i <= text.size(); ++i) {
        if (i < text.size() && !IsEscapedByte(text, i))
            continue;
        bytes += QStringView(text).mid(runStart, i - runStart).toUtf8();
        if (i < text.size())
            bytes += char(text.at(i).unicode() - kEscapedByteBase);
        runStart = i + 1;
    }
    return bytes;
}

QString TextForBytes(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int length = ValidSequenceLength(data + i, bytes.size() - i);
        if (length == 0) {
            text += QChar(char16_t(kEscapedByteBase + data[i]));
            ++i;
            continue;
        }
        text += QString::fromUtf8(bytes.constData() + i, length);
        i += length;
    }
    return text;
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
    return GenerateSymbolFromBytes(symbol, settings, EncoderBytes(text), target, message);
}

bool GenerateSymbolFromBytes(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QByteArray &bytes,
                             QImage &target, QString &message)
{
    symbol.reset();
    symbol = PreparedSymbol(settings);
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

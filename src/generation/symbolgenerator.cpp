#include "symbolgenerator.h"

#include "maskchoice.h"
#include "swisscross.h"

#include <QPainter>
#include <cstring>
#include <new>
#include <optional>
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
    s.whitespace_height = settings.WhitespaceHeight;
    s.height = float(settings.BarcodeHeight);
    s.output_options = OutputOptions(settings);
    s.border_width = settings.BorderWidth;
    // zint draws 2 pixels a module at scale 1.
    s.scale = settings.PixelsPerModule > 0 ? float(settings.PixelsPerModule) / 2.0f : settings.Scale;
    s.input_mode = DATA_MODE;
    // A content's rules fill in a level left on Auto; a fixed level that breaks
    // them never gets here (RulesRefusal).
    s.option_1 = int(settings.ErrorCorrection == ErrorCorrection::Auto ? settings.Rules.Level
                                                                        : settings.ErrorCorrection);
    s.option_2 = settings.Version;
    // zint takes a fixed mask as its number plus one, in the second byte.
    s.option_3 = settings.Mask >= 0 ? (settings.Mask + 1) << 8 : 0;
    if (settings.SequenceCount >= 2) {
        s.structapp.index = settings.SequenceIndex;
        s.structapp.count = settings.SequenceCount;
        // zint takes the parity of the whole content as the ID, in digits;
        // without it, it would use the parity of this symbol's part only.
        const QByteArray parity = QByteArray::number(settings.SequenceParity);
        std::memcpy(s.structapp.id, parity.constData(), size_t(parity.size()) + 1);
    }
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

const char *LevelName(ErrorCorrection level)
{
    static const char *const names[] = {"Auto", "L", "M", "Q", "H"};
    return names[int(level)];
}

// The rules a content puts on its symbol, checked before zint runs: the
// settings and the byte count. The message states the rule.
std::optional<QString> RulesRefusal(const GenerationSettings &settings, qsizetype bytes)
{
    const SymbolRules &rules = settings.Rules;
    if (rules.IsEmpty())
        return std::nullopt;
    const QString standard = QString::fromLatin1(rules.Standard);
    if (settings.Symbology != Symbology::QrCode)
        return QStringLiteral("%1 needs a QR Code symbol, not Micro QR.").arg(standard);
    if (rules.Level != ErrorCorrection::Auto && settings.ErrorCorrection != ErrorCorrection::Auto
        && settings.ErrorCorrection != rules.Level)
        return QStringLiteral("%1 needs error correction %2; it is set to %3. Choose %2 or Auto.")
            .arg(standard, QLatin1String(LevelName(rules.Level)), QLatin1String(LevelName(settings.ErrorCorrection)));
    if (rules.MaxVersion > 0 && settings.Version > rules.MaxVersion)
        return QStringLiteral("%1 allows QR Code version %2 at most; it is set to %3. Choose a smaller one or Auto.")
            .arg(standard).arg(rules.MaxVersion).arg(settings.Version);
    if (rules.MaxBytes > 0 && bytes > rules.MaxBytes)
        return QStringLiteral("%1 allows %2 bytes of content at most; this one has %3.")
            .arg(standard).arg(rules.MaxBytes).arg(bytes);
    return std::nullopt;
}

// The same after encoding: the version zint chose on Auto.
std::optional<QString> EncodedRulesRefusal(const GenerationSettings &settings, const zint_symbol &s)
{
    const SymbolRules &rules = settings.Rules;
    const int version = (s.width - 17) / 4;
    if (rules.IsEmpty() || rules.MaxVersion == 0 || version <= rules.MaxVersion)
        return std::nullopt;
    return QStringLiteral("%1 allows QR Code version %2 at most; this content needs version %3.")
        .arg(QString::fromLatin1(rules.Standard)).arg(rules.MaxVersion).arg(version);
}

// The cross over the centre of the raster: the symbol sits in its middle
// whatever the rotation, so only the modules' size in pixels is needed.
void PaintCross(const zint_symbol &s, const GenerationSettings &settings, QImage &raster)
{
    const bool box = s.output_options & BARCODE_BOX;
    const bool bars = box || (s.output_options & BARCODE_BIND);
    const int quiet = (s.output_options & BARCODE_QUIET_ZONES) ? 4 : 0;
    const int across = s.width + 2 * (s.whitespace_width + quiet + (box ? s.border_width : 0));
    const int down = s.rows + 2 * (s.whitespace_height + quiet + (bars ? s.border_width : 0));
    const bool quarter = settings.Rotation == 90 || settings.Rotation == 270;
    const double pixelsPerModule = double(raster.width()) / (quarter ? down : across);
    const double edge = s.width * pixelsPerModule;
    const QPointF centre(raster.width() / 2.0, raster.height() / 2.0);
    const QRectF symbol(centre.x() - edge / 2, centre.y() - edge / 2, edge, edge);
    QPainter painter(&raster);
    PaintSwissCross(painter, SwissCrossIn(SwissCrossBox(symbol)), ToQColor(settings.ForegroundColor),
                    ToQColor(settings.BackgroundColor));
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

namespace {

// Encodes `bytes` into a fresh `symbol`, the payment rules checked before and
// after zint runs; a refusal keeps its own message (zint's errtxt is empty).
bool EncodeBytes(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QByteArray &bytes, QString &message)
{
    symbol.reset();
    symbol = PreparedSymbol(settings);
    if (const auto refusal = RulesRefusal(settings, bytes.size())) {
        message = *refusal;
        return false;
    }
    // A mask left to the encoder is chosen here, the same one zint would
    // choose, at a fraction of the cost (maskchoice.h).
    const bool choosesMask = ChoosesQrMask(settings);
    const int option3 = symbol->option_3;
    if (choosesMask)
        symbol->option_3 = (kProvisionalQrMask + 1) << 8;
    const bool ok = ZintAccepted(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                             int(bytes.size())));
    message = QString::fromLocal8Bit(symbol->errtxt);
    if (choosesMask) {
        symbol->option_3 = option3;
        if (ok)
            ChooseQrMask(*symbol);
    }
    if (ok) {
        if (const auto refusal = EncodedRulesRefusal(settings, *symbol)) {
            message = *refusal;
            return false;
        }
    }
    return ok;
}

} // namespace

bool EncodeSymbol(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QString &text, QString &message)
{
    return EncodeBytes(symbol, settings, EncoderBytes(text), message);
}

bool GenerateSymbol(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QString &text,
                    QImage &target, QString &message)
{
    return GenerateSymbolFromBytes(symbol, settings, EncoderBytes(text), target, message);
}

bool GenerateSymbolFromBytes(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QByteArray &bytes,
                             QImage &target, QString &message)
{
    bool ok = EncodeBytes(symbol, settings, bytes, message);
    if (!ok)
        return false;
    // A raster that zint could not make (only lack of memory, with these
    // settings) is never copied.
    ok = ok && ZintAccepted(ZBarcode_Buffer(symbol.get(), settings.Rotation));
    if (ok) {
        CopyRaster(*symbol, target);
        if (settings.Rules.SwissCross)
            PaintCross(*symbol, settings, target);
    }
    message = QString::fromLocal8Bit(symbol->errtxt);
    return ok;
}

/*
 * Cuts a text's encoder bytes into parts and proves each part by encoding it, so a sequence
 * without an error is one zint has accepted. A fixed count gets one attempt; count 0 tries the
 * whole text first, then ever more symbols until all parts encode. Parity is taken over the uncut
 * bytes, so it is the same in every symbol. The trial symbols are discarded: only texts and
 * settings are returned.
 */
#include "structuredappend.h"

#include "symbolgenerator.h"

#include <QFileInfo>
#include <zint.h>

int SequenceParity(const QByteArray &bytes)
{
    unsigned char parity = 0;
    for (const char b : bytes)
        parity ^= static_cast<unsigned char>(b);
    return parity;
}

std::optional<std::vector<QByteArray>> SplitBytes(const QByteArray &bytes, int count)
{
    if (count < 2 || count > kMaxSequenceSymbols || bytes.size() < count)
        return std::nullopt;
    const auto isContinuation = [&bytes](qsizetype i) {
        return i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
    };
    std::vector<QByteArray> parts;
    qsizetype start = 0;
    for (int i = 1; i <= count; ++i) {
        // Multiplying before dividing spreads the remainder: 10 bytes in 3 parts end at 3, 6 and
        // 10. The last end is the size itself, where isContinuation is false, so no byte is lost.
        qsizetype end = i == count ? bytes.size() : bytes.size() * i / count;
        // Back to the start of a character, at most three bytes; never to an
        // empty part.
        for (int back = 0; back < 3 && end > start + 1 && isContinuation(end); ++back)
            --end;
        parts.push_back(bytes.mid(start, end - start));
        start = end;
    }
    return parts;
}

GenerationSettings SequenceSettings(GenerationSettings settings, int index, int count, const QByteArray &whole)
{
    settings.SequenceIndex = index;
    settings.SequenceCount = count;
    settings.SequenceParity = SequenceParity(whole);
    return settings;
}

namespace {

// Whether zint makes a symbol of `text` with `settings`; its message if not.
QString EncodeError(const QString &text, const GenerationSettings &settings)
{
    ZintSymbolPtr symbol;
    QImage raster;
    QString message;
    // An empty string means success here, so a failure without a message becomes "?" to stay
    // distinguishable.
    return GenerateSymbol(symbol, settings, text, raster, message) ? QString()
                                                                   : (message.isEmpty() ? QStringLiteral("?") : message);
}

SymbolSequence SequenceOf(const QByteArray &bytes, const std::vector<QByteArray> &parts,
                          const GenerationSettings &settings)
{
    SymbolSequence sequence;
    const int count = int(parts.size());
    for (int i = 0; i < count; ++i) {
        sequence.Texts.push_back(TextForBytes(parts[size_t(i)]));
        sequence.Settings.push_back(SequenceSettings(settings, i + 1, count, bytes));
        if (const QString error = EncodeError(sequence.Texts.back(), sequence.Settings.back()); !error.isEmpty()) {
            // The texts and settings gathered so far, the failing part's included, stay in the
            // result: check Error before using them.
            sequence.Error = QStringLiteral("symbol %1 of %2: %3").arg(i + 1).arg(count).arg(error);
            return sequence;
        }
    }
    return sequence;
}

} // namespace

SymbolSequence SplitIntoSequence(const QString &text, const GenerationSettings &settings, int count)
{
    SymbolSequence sequence;
    if (settings.Symbology != Symbology::QrCode) {
        sequence.Error = QStringLiteral("only QR Code symbols can be split into a sequence");
        return sequence;
    }
    const QByteArray bytes = EncoderBytes(text);
    // Any count but 0 is taken literally, so 1 is refused by SplitBytes even when the text fits
    // one symbol.
    if (count != 0) {
        const auto parts = SplitBytes(bytes, count);
        if (!parts) {
            sequence.Error = QStringLiteral("%1 bytes cannot be split into %2 symbols (2 to %3, at least a byte each)")
                                 .arg(bytes.size()).arg(count).arg(kMaxSequenceSymbols);
            return sequence;
        }
        return SequenceOf(bytes, *parts, settings);
    }
    const QString single = EncodeError(text, settings);
    if (single.isEmpty()) {
        sequence.Texts.push_back(text);
        sequence.Settings.push_back(settings);
        return sequence;
    }
    // The fewest symbols that hold it. Each try encodes at most 16 symbols;
    // a sequence of 16 holds about 47 kB.
    for (int n = 2; n <= kMaxSequenceSymbols; ++n) {
        const auto parts = SplitBytes(bytes, n);
        // Fewer bytes than n: every larger n would fail too.
        if (!parts)
            break;
        SymbolSequence tried = SequenceOf(bytes, *parts, settings);
        if (tried.Error.isEmpty())
            return tried;
    }
    // The reason quoted is the one from the single-symbol attempt, not from the last split.
    sequence.Error = QStringLiteral("the text does not fit %1 symbols: %2").arg(kMaxSequenceSymbols).arg(single);
    return sequence;
}

QString SequenceFileName(const QString &path, int index, int count)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = QStringLiteral("-%1of%2").arg(index).arg(count);
    // A dot at position 0 starts a hidden file's name, not an extension: ".png" becomes
    // ".png-1of3", while "a.tar.gz" becomes "a.tar-1of3.gz".
    const QString renamed = dot > 0 ? name.left(dot) + suffix + name.mid(dot) : name + suffix;
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash >= 0 ? path.left(slash + 1) + renamed : renamed;
}

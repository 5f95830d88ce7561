#include "textfile.h"

#include "generation/symbolgenerator.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {

bool StartsWith(const QByteArray &bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char b : mark)
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    return true;
}

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes, bool *valid = nullptr)
{
    // Stateless: a truncated sequence at the end is an error, not held back;
    // ConvertInitialBom: only the mark we tested is dropped, a second one is text.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless |
                                         QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE) {
        // Qt drops a lone byte after the mark and lets unpaired surrogates
        // through; both are malformed text and become U+FFFD, so nothing is
        // silently lost and nothing unencodable reaches the encoder.
        if (bytes.size() == 1)
            text += QChar(QChar::ReplacementCharacter);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            else if (text.at(i).isSurrogate())
                text[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    if (valid)
        *valid = !decoder.hasError();
    return text;
}

} // namespace

QString DecodeWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

QString NormalizeLineBreaks(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            out += u"\r\n";
            if (i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += u"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

QString DecodeTextFile(const QByteArray &bytes)
{
    QString text;
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        text = Decode(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    } else if (StartsWith(bytes, {0xFF, 0xFE})) {
        text = Decode(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    } else if (StartsWith(bytes, {0xFE, 0xFF})) {
        text = Decode(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    } else {
        bool valid = false;
        text = Decode(QStringConverter::Utf8, bytes, &valid);
        if (!valid)
            text = DecodeWindows1252(bytes);
    }
    return NormalizeLineBreaks(text);
}

QString TextLimitMessage(const QString &subject, qint64 size)
{
    // 7089 digits or 2953 bytes: what QR Code version 40-L holds.
    if (size < 0)
        return QStringLiteral("%1 holds more than %2 bytes; the largest symbol holds at most 7089 characters "
                              "(2953 bytes)").arg(subject).arg(kMaxTextFileBytes);
    return QStringLiteral("%1 holds %2 bytes, but the largest symbol holds at most 7089 characters (2953 bytes); "
                          "the limit is %3 bytes").arg(subject).arg(size).arg(kMaxTextFileBytes);
}

Result<> OpenTextFile(QFile &file, const QString &path, TextSource source)
{
    // Looked at before anything is opened: a FIFO would block the window
    // until a writer came.
    const QFileInfo info(path);
    if (info.isDir())
        return Failed{QStringLiteral("it is a folder, not a file")};
    if (source == TextSource::RegularFile && info.exists() && !info.isFile())
        return Failed{QStringLiteral("it is not a regular file")};
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failed{file.errorString()};
    return Done{};
}

Result<> OpenTextInput(QFile &file, const QString &path)
{
    if (path != QLatin1String("-"))
        return OpenTextFile(file, path, TextSource::AnyFile);
    if (!file.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return Failed{file.errorString()};
    return Done{};
}

Result<QString> ReadTextDevice(QIODevice &device, QString *warning, TextDecoding decoding)
{
    // A pipe gives what it has: read until the end or one byte past the limit.
    QByteArray bytes;
    while (bytes.size() <= kMaxTextFileBytes) {
        const QByteArray chunk = device.read(kMaxTextFileBytes + 1 - bytes.size());
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (auto *file = qobject_cast<QFileDevice *>(&device); file && file->error() != QFileDevice::NoError)
        return Failed{file->errorString()};
    if (bytes.size() > kMaxTextFileBytes)
        return Failed{TextLimitMessage(QStringLiteral("the file"), -1)};
    if (decoding == TextDecoding::Bytes)
        return TextForBytes(bytes);
    if (warning && LooksLikeUnmarkedUtf16(bytes))
        *warning = UnmarkedUtf16Warning();
    return DecodeTextFile(bytes);
}

Result<QString> ReadTextFile(const QString &path, TextSource source, QString *warning, TextDecoding decoding)
{
    // A file of gigabytes is refused by its size alone, before it is opened.
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaxTextFileBytes)
        return Failed{TextLimitMessage(QStringLiteral("the file"), info.size())};
    QFile file;
    if (const Result<> opened = OpenTextFile(file, path, source); !opened)
        return Failed{opened.Error()};
    return ReadTextDevice(file, warning, decoding);
}

bool LooksLikeUnmarkedUtf16(const QByteArray &start)
{
    // A sample is enough: text in UTF-16 has a 0 byte in every code unit of
    // Latin script, never anything like it in UTF-8 or Windows-1252.
    const qsizetype size = std::min<qsizetype>(start.size(), 4096) & ~qsizetype(1);
    if (size < 2)
        return false;
    bool evenZero = true, oddZero = true, evenAny = false, oddAny = false;
    for (qsizetype i = 0; i < size; i += 2) {
        evenZero = evenZero && start.at(i) == 0;
        oddZero = oddZero && start.at(i + 1) == 0;
        evenAny = evenAny || start.at(i) != 0;
        oddAny = oddAny || start.at(i + 1) != 0;
    }
    return (oddZero && evenAny) || (evenZero && oddAny);
}

QString UnmarkedUtf16Warning()
{
    return QStringLiteral("warning: every second byte is 0, as in UTF-16 without a byte-order mark; the input is "
                          "read as UTF-8 or Windows-1252 (save it as UTF-8, or as UTF-16 with a mark)");
}


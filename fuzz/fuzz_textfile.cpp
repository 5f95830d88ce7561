// DecodeTextFile with any bytes a file can hold.
//
// Whatever the bytes, the decoded text is well-formed UTF-16 with only CR LF
// line breaks, and no byte of a file without a mark is lost. Each reading is
// checked against a reference written here from the format's definition, not
// from the decoder: valid UTF-8 comes back byte for byte (line breaks aside),
// Windows-1252 maps back to the very bytes, UTF-16 keeps every well-formed
// code unit and has U+FFFD for each malformed part.
#include "text/textfile.h"
#include "fuzzinput.h"

#include <QByteArray>
#include <QString>

namespace {

/// Line breaks of a byte string as CR LF: the reference for the decoder's rule.
QByteArray CrLfBytes(const QByteArray &bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out.append("\r\n");
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            out.append(bytes[i]);
        }
    }
    return out;
}

/// The same for UTF-16 text.
QString CrLfText(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            out.append(u"\r\n");
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

/// Well-formed UTF-8 as RFC 3629 defines it: shortest form, no surrogates,
/// nothing above U+10FFFF, no sequence cut short.
bool IsUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        int length = 0;
        char32_t min = 0, cp = 0;
        if (b < 0x80) { ++i; continue; }
        if (b >= 0xC2 && b <= 0xDF) { length = 2; min = 0x80; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { length = 3; min = 0x800; cp = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { length = 4; min = 0x10000; cp = b & 0x07; }
        else return false;
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

/// The byte Windows-1252 maps to `c`, or -1 when no byte maps to it. The five
/// bytes the code page leaves undefined stand for the C1 control of their value.
int Windows1252Byte(char16_t c)
{
    static const char16_t high[32] = {
        u'\u20AC', 0x81, u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
        u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0x8D, u'\u017D', 0x8F,
        0x90, u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
        u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', 0x9D, u'\u017E', u'\u0178'};
    for (int i = 0; i < 32; ++i)
        if (high[i] == c)
            return 0x80 + i;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    return -1;
}

bool HasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

bool StartsWith(const QByteArray &bytes, const char *mark)
{
    return bytes.startsWith(QByteArray(mark));
}

/// The UTF-16 code units of `body` in the given byte order, each malformed
/// part as U+FFFD: a surrogate without its partner, an odd last byte.
QString Utf16Text(const QByteArray &body, bool bigEndian)
{
    QString text;
    const auto *p = reinterpret_cast<const unsigned char *>(body.constData());
    for (qsizetype i = 0; i + 1 < body.size(); i += 2)
        text.append(QChar(bigEndian ? char16_t(p[i] << 8 | p[i + 1]) : char16_t(p[i + 1] << 8 | p[i])));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    if (body.size() % 2)
        text.append(QChar(QChar::ReplacementCharacter));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = DecodeTextFile(bytes);

    // Every line break is CR LF: no lone CR, no lone LF.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r')
            FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == u'\n', "a CR without its LF");
        if (text[i] == u'\n')
            FUZZ_CHECK(i > 0 && text[i - 1] == u'\r', "an LF without its CR");
    }
    FUZZ_CHECK(NormalizeLineBreaks(text) == text, "normalising the result changed it");
    // Well-formed text whatever the file: the encoder would turn a lone
    // surrogate into "?".
    FUZZ_CHECK(!HasLoneSurrogate(text), "a lone surrogate in the text");

    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        const QByteArray body = bytes.mid(3);
        if (IsUtf8(body))
            FUZZ_CHECK(text.toUtf8() == CrLfBytes(body), "marked UTF-8 did not round-trip");
        else
            FUZZ_CHECK(text.contains(QChar(QChar::ReplacementCharacter)), "malformed UTF-8 left no U+FFFD");
    } else if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        const bool bigEndian = bytes[0] == '\xFE';
        FUZZ_CHECK(text == CrLfText(Utf16Text(bytes.mid(2), bigEndian)), "UTF-16 lost or changed a code unit");
    } else if (IsUtf8(bytes)) {
        FUZZ_CHECK(text.toUtf8() == CrLfBytes(bytes), "unmarked UTF-8 did not round-trip");
    } else {
        // Windows-1252: each character maps back to exactly one byte.
        QByteArray back;
        for (QChar c : text) {
            const int b = Windows1252Byte(c.unicode());
            FUZZ_CHECK(b >= 0, "a character no Windows-1252 byte maps to");
            back.append(char(b));
        }
        FUZZ_CHECK(back == CrLfBytes(bytes), "Windows-1252 lost or changed a byte");
    }
    return 0;
}

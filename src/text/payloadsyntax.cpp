#include "payloadsyntax.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>

// ---------------------------------------------------------------- shared helpers

ComposedPayload Success(QString text) { return {std::move(text), {}}; }
ComposedPayload Failure(QString error) { return {{}, std::move(error)}; }

QString Normalized(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The non-blank lines of a list field: a trailing or doubled Return is not
// an empty phone number.
QStringList ListItems(const QString &value)
{
    QStringList items;
    for (const QString &line : value.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            items << line;
    return items;
}

// Repeated values (TEL, EMAIL) as one list field; empty ones hold nothing.
QString JoinedItems(const QStringList &values)
{
    return ListItems(values.join(QLatin1Char('\n'))).join(QLatin1Char('\n'));
}

bool StartsWith(const QString &text, QLatin1String prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool HasSpaceOrControl(const QString &text)
{
    for (const QChar c : text)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return true;
    return false;
}


// Groups entries by name. Fails on a name outside `single` and `multiple`
// and on a second value of a name in `single`: the form could not show it.
std::optional<Properties> Collect(const Entries &entries, const QStringList &single,
                                  const QStringList &multiple)
{
    Properties properties;
    for (const auto &[name, value] : entries) {
        if (single.contains(name)) {
            if (properties.contains(name))
                return std::nullopt;
        } else if (!multiple.contains(name)) {
            return std::nullopt;
        }
        properties[name] << value;
    }
    return properties;
}

QString First(const Properties &properties, const char *name)
{
    const QStringList values = properties.value(QLatin1String(name));
    return values.isEmpty() ? QString() : values.front();
}

// ---------------------------------------------------------------- value checks

// Digits with the separators people type; a leading '+' makes it an
// international number of at most 15 digits (E.164).
std::optional<QString> PhoneError(const QString &number)
{
    static const QRegularExpression shape(QStringLiteral("^\\+?[0-9 ().-]*$"));
    const qsizetype digits = std::count_if(number.begin(), number.end(),
                                           [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!shape.match(number).hasMatch() || digits == 0)
        return QStringLiteral("A phone number holds digits, spaces and - . ( ), with an optional leading +.");
    if (number.startsWith(QLatin1Char('+')) && digits > 15)
        return QStringLiteral("An international phone number has at most 15 digits.");
    return std::nullopt;
}

QString WithoutSpaces(QString number)
{
    number.remove(QLatin1Char(' '));
    return number;
}

// Deliberately loose: a local part and a domain around the last '@', no
// spaces. Quoted local parts may hold nearly anything, so no more is checked.
std::optional<QString> EmailError(const QString &address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at == address.size() - 1 || HasSpaceOrControl(address))
        return QStringLiteral("An e-mail address looks like name@example.org, without spaces.");
    return std::nullopt;
}

std::optional<QString> FirstError(const QStringList &items,
                                  std::optional<QString> (*check)(const QString &))
{
    for (const QString &item : items)
        if (auto error = check(item))
            return error;
    return std::nullopt;
}

// An address with no scheme gets https://; "host:port" counts as no scheme.
// Only http and https are let through: javascript:, data:, file: and the
// like run or read something on the scanning device.
ComposedPayload WebAddress(const QString &input)
{
    if (HasSpaceOrControl(input))
        return Failure(QStringLiteral("A web address has no spaces; write a space as %20."));
    static const QRegularExpression schemed(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?![0-9])"));
    QString text = input;
    if (text.startsWith(QLatin1String("//"))) {
        text.prepend(QLatin1String("https:"));
    } else if (const auto match = schemed.match(text); match.hasMatch()) {
        const QString scheme = match.captured(1).toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return Failure(QStringLiteral("Only http and https web addresses are allowed."));
    } else {
        text.prepend(QLatin1String("https://"));
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return Failure(QStringLiteral("This is not a web address, such as https://example.org/."));
    return Success(text);
}

// An optional URL inside a contact: checked and completed like a web address.
ComposedPayload OptionalWebAddress(const QString &input)
{
    return input.isEmpty() ? Success({}) : WebAddress(input);
}

// ---------------------------------------------------------------- backslash escapes (WIFI:, MECARD:)

QString EscapeBackslashed(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\' || c == u';' || c == u',' || c == u':' || c == u'"')
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString UnescapeBackslashed(const QString &raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\\' && i + 1 < raw.size())
            ++i;
        out += raw[i];
    }
    return out;
}

// Splits at every `separator` not escaped by a backslash; the pieces keep
// their escapes. nullopt when the text ends inside an escape.
std::optional<QStringList> SplitUnescaped(const QString &text, QChar separator)
{
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            if (i + 1 == text.size())
                return std::nullopt;
            piece += text[i];
            piece += text[++i];
        } else if (text[i] == separator) {
            pieces << piece;
            piece.clear();
        } else {
            piece += text[i];
        }
    }
    pieces << piece;
    return pieces;
}

// "PREFIX:K:v;K:v;;" to its entries. Empty pieces (the closing ";;") are
// skipped; a piece without a key is not this syntax.
std::optional<Entries> ReadBackslashed(const QString &text, QLatin1String prefix)
{
    if (!StartsWith(text, prefix))
        return std::nullopt;
    const auto pieces = SplitUnescaped(text.mid(prefix.size()), QLatin1Char(';'));
    if (!pieces)
        return std::nullopt;
    Entries entries;
    for (const QString &piece : *pieces) {
        if (piece.isEmpty())
            continue;
        const qsizetype colon = piece.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            return std::nullopt;
        entries.emplace_back(piece.left(colon).toUpper(), UnescapeBackslashed(piece.mid(colon + 1)));
    }
    return entries;
}

// ---------------------------------------------------------------- RFC 2426 / RFC 5545 text and lines

QString EscapeText(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\n') {
            out += QLatin1String("\\n");
            continue;
        }
        if (c == u'\\' || c == u';' || c == u',')
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Reads \\ \; \, \n \N; other escaped characters (a "\:" some writers emit)
// stand for themselves. nullopt on a trailing lone backslash.
std::optional<QString> UnescapeText(const QString &raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\') {
            out += raw[i];
            continue;
        }
        if (++i == raw.size())
            return std::nullopt;
        out += (raw[i] == u'n' || raw[i] == u'N') ? QChar(u'\n') : raw[i];
    }
    return out;
}

// A structured value (N, ADR, ORG) split at unescaped ';', each part unescaped.
std::optional<QStringList> TextComponents(const QString &raw)
{
    const auto pieces = SplitUnescaped(raw, QLatin1Char(';'));
    if (!pieces)
        return std::nullopt;
    QStringList parts;
    for (const QString &piece : *pieces) {
        const auto part = UnescapeText(piece);
        if (!part)
            return std::nullopt;
        parts << *part;
    }
    return parts;
}

namespace {

int Utf8Octets(char32_t codePoint)
{
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

} // namespace

// Lines longer than 75 octets are folded (CRLF and one space), between
// characters: a fold inside a UTF-8 sequence would leave readers that decode
// each physical line with broken characters.
QString FoldLine(const QString &line)
{
    constexpr int kMaxOctets = 75;
    QString out;
    out.reserve(line.size() + line.size() / 20);
    int used = 0;
    for (qsizetype i = 0; i < line.size();) {
        const bool pair = line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate();
        const int units = pair ? 2 : 1;
        // A lone surrogate goes out as U+FFFD, three octets.
        const int octets = pair ? 4 : line[i].isSurrogate() ? 3 : Utf8Octets(line[i].unicode());
        if (used + octets > kMaxOctets) {
            out += QLatin1String("\r\n ");
            used = 1;
        }
        out += QStringView(line).mid(i, units);
        used += octets;
        i += units;
    }
    return out;
}

QString ContentLines(const QStringList &lines)
{
    QString out;
    for (const QString &line : lines)
        out += FoldLine(line) + QLatin1String("\r\n");
    return out;
}

// "BEGIN:<kind>" ... "END:<kind>" to the entries between, unfolded. CR LF or
// LF line ends, one final line end optional. A property with parameters
// (TEL;TYPE=CELL, DTSTART;TZID=...) or a group is not readable into the form.
std::optional<Entries> ReadContentLines(const QString &text, const QString &kind)
{
    static const QRegularExpression fold(QStringLiteral("\\r?\\n[ \\t]"));
    static const QRegularExpression lineEnd(QStringLiteral("\\r?\\n"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9-]+$"));
    QString unfolded = text;
    unfolded.remove(fold);
    QStringList lines = unfolded.split(lineEnd);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    if (lines.size() < 2 || lines.front().compare(QLatin1String("BEGIN:") + kind, Qt::CaseInsensitive) != 0 ||
        lines.back().compare(QLatin1String("END:") + kind, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    Entries entries;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(QLatin1Char(':'));
        const QString key = lines[i].left(colon);
        if (colon <= 0 || !name.match(key).hasMatch())
            return std::nullopt;
        entries.emplace_back(key.toUpper(), lines[i].mid(colon + 1));
    }
    return entries;
}

// ---------------------------------------------------------------- percent-encoding (mailto:, geo:)

QString PercentEncoded(const QString &value, const QByteArray &keep)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, keep));
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// Strict: every '%' starts two hex digits and the bytes are UTF-8.
std::optional<QString> PercentDecoded(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '%') {
            out += bytes[i];
            continue;
        }
        const int high = i + 2 < bytes.size() ? HexDigit(bytes[i + 1]) : -1;
        const int low = i + 2 < bytes.size() ? HexDigit(bytes[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        out += char(high * 16 + low);
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder(out);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

// "a=1&b=2" to its decoded items by lower-case name; nullopt on an item
// without '=', a name outside `names`, a repeated name or a bad escape.
std::optional<QMap<QString, QString>> ReadQuery(const QString &query, const QStringList &names)
{
    QMap<QString, QString> items;
    for (const QString &item : query.split(QLatin1Char('&'))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString name = item.left(equals).toLower();
        if (equals < 0 || !names.contains(name) || items.contains(name))
            return std::nullopt;
        const auto value = PercentDecoded(item.mid(equals + 1));
        if (!value)
            return std::nullopt;
        items.insert(name, *value);
    }
    return items;
}

QString V(const PayloadFields &fields, const char *key) { return fields.value(QLatin1String(key)); }
bool IsYes(const PayloadFields &fields, const char *key) { return V(fields, key) == QLatin1String("yes"); }

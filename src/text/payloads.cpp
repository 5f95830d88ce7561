#include "payloads.h"

#include "epcpayload.h"
#include "swissqrbill.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTime>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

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

// A key=value list in the order read, names upper-cased.
using Entries = std::vector<std::pair<QString, QString>>;
// Upper-case name → its values in order.
using Properties = QMap<QString, QStringList>;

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

int Utf8Octets(char32_t codePoint)
{
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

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

QString PercentEncoded(const QString &value, const QByteArray &keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, keep));
}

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

// ---------------------------------------------------------------- Wi-Fi

// WPA and WPA2 share "T:WPA". WPA3-only networks are written as the Wi-Fi
// Alliance's QR format does: T:WPA with the transition-disable bit R:1.
std::optional<QString> WifiPasswordError(const QString &security, const QString &password)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    const qsizetype octets = password.toUtf8().size();
    const bool isHex = hex.match(password).hasMatch();
    if (security == QLatin1String("none")) {
        if (!password.isEmpty())
            return QStringLiteral("A network without security takes no password.");
    } else if (security == QLatin1String("WEP")) {
        if (!(octets == 5 || octets == 13 || (isHex && (octets == 10 || octets == 26))))
            return QStringLiteral("A WEP key has 5 or 13 characters, or 10 or 26 hex digits.");
    } else if (security == QLatin1String("WPA")) {
        if (!((octets >= 8 && octets <= 63) || (isHex && octets == 64)))
            return QStringLiteral("A WPA password has 8 to 63 characters, or 64 hex digits.");
    } else if (password.isEmpty()) {
        return QStringLiteral("A WPA3 network needs a password.");
    }
    return std::nullopt;
}

ComposedPayload ComposeWifi(const PayloadFields &f)
{
    const QString ssid = V(f, "ssid");
    const QString security = V(f, "security");
    const QString password = V(f, "password");
    if (ssid.toUtf8().size() > 32)
        return Failure(QStringLiteral("A network name (SSID) has at most 32 bytes."));
    if (auto error = WifiPasswordError(security, password))
        return Failure(*error);
    QString text = QStringLiteral("WIFI:T:");
    if (security == QLatin1String("none"))
        text += QLatin1String("nopass");
    else if (security == QLatin1String("WEP"))
        text += QLatin1String("WEP");
    else
        text += security == QLatin1String("WPA3") ? QLatin1String("WPA;R:1") : QLatin1String("WPA");
    text += QLatin1String(";S:") + EscapeBackslashed(ssid) + QLatin1Char(';');
    if (!password.isEmpty())
        text += QLatin1String("P:") + EscapeBackslashed(password) + QLatin1Char(';');
    if (IsYes(f, "hidden"))
        text += QLatin1String("H:true;");
    return Success(text + QLatin1Char(';'));
}

// Also reads the spellings other writers use: T:WPA2, T:WPA3 and T:SAE.
std::optional<QString> WifiSecurity(const QString &type, const QString &transitionDisable)
{
    bool ok = true;
    const uint disable = transitionDisable.isEmpty() ? 0 : transitionDisable.toUInt(&ok, 16);
    const QString t = type.toUpper();
    const bool wpa = t == QLatin1String("WPA") || t == QLatin1String("WPA2");
    const bool wpa3 = t == QLatin1String("WPA3") || t == QLatin1String("SAE") || (wpa && disable == 1);
    // Other transition-disable bits (SAE-PK, enterprise, OWE) the form cannot show.
    if (!ok || disable > (wpa ? 1u : 0u))
        return std::nullopt;
    if (wpa3)
        return QStringLiteral("WPA3");
    if (wpa)
        return QStringLiteral("WPA");
    if (t == QLatin1String("WEP"))
        return QStringLiteral("WEP");
    if (t.isEmpty() || t == QLatin1String("NOPASS"))
        return QStringLiteral("none");
    return std::nullopt;
}

std::optional<PayloadFields> ParseWifi(const QString &text)
{
    const auto entries = ReadBackslashed(text, QLatin1String("WIFI:"));
    if (!entries)
        return std::nullopt;
    const auto p = Collect(*entries, {QStringLiteral("T"), QStringLiteral("R"), QStringLiteral("S"),
                                      QStringLiteral("P"), QStringLiteral("H")}, {});
    if (!p)
        return std::nullopt;
    const auto security = WifiSecurity(First(*p, "T"), First(*p, "R"));
    const QString hidden = First(*p, "H").toLower();
    if (!security || !(hidden.isEmpty() || hidden == QLatin1String("true") || hidden == QLatin1String("false")))
        return std::nullopt;
    return PayloadFields{{QStringLiteral("ssid"), First(*p, "S")},
                         {QStringLiteral("security"), *security},
                         {QStringLiteral("password"), First(*p, "P")},
                         {QStringLiteral("hidden"), hidden == QLatin1String("true") ? QStringLiteral("yes")
                                                                                    : QStringLiteral("no")}};
}

// ---------------------------------------------------------------- MeCard

ComposedPayload ComposeMecard(const PayloadFields &f)
{
    const QStringList phones = ListItems(V(f, "phones"));
    const QStringList emails = ListItems(V(f, "emails"));
    if (auto error = FirstError(phones, &PhoneError))
        return Failure(*error);
    if (auto error = FirstError(emails, &EmailError))
        return Failure(*error);
    const ComposedPayload url = OptionalWebAddress(V(f, "url"));
    if (!url.Ok())
        return url;
    QString text = QStringLiteral("MECARD:");
    const auto add = [&text](const char *name, const QString &value) {
        if (!value.isEmpty())
            text += QLatin1String(name) + QLatin1Char(':') + EscapeBackslashed(value) + QLatin1Char(';');
    };
    add("N", V(f, "name"));
    add("ORG", V(f, "org"));
    for (const QString &phone : phones)
        add("TEL", phone);
    for (const QString &email : emails)
        add("EMAIL", email);
    add("ADR", V(f, "address"));
    add("URL", url.Text);
    add("NOTE", V(f, "note"));
    return Success(text + QLatin1Char(';'));
}

std::optional<PayloadFields> ParseMecard(const QString &text)
{
    const auto entries = ReadBackslashed(text, QLatin1String("MECARD:"));
    if (!entries)
        return std::nullopt;
    const auto p = Collect(*entries,
                           {QStringLiteral("N"), QStringLiteral("ORG"), QStringLiteral("ADR"),
                            QStringLiteral("URL"), QStringLiteral("NOTE")},
                           {QStringLiteral("TEL"), QStringLiteral("EMAIL")});
    if (!p)
        return std::nullopt;
    return PayloadFields{{QStringLiteral("name"), First(*p, "N")},
                         {QStringLiteral("org"), First(*p, "ORG")},
                         {QStringLiteral("phones"), JoinedItems(p->value(QStringLiteral("TEL")))},
                         {QStringLiteral("emails"), JoinedItems(p->value(QStringLiteral("EMAIL")))},
                         {QStringLiteral("address"), First(*p, "ADR")},
                         {QStringLiteral("url"), First(*p, "URL")},
                         {QStringLiteral("note"), First(*p, "NOTE")}};
}

// ---------------------------------------------------------------- vCard 3.0

QString FormattedName(const QString &given, const QString &family)
{
    if (given.isEmpty() || family.isEmpty())
        return given + family;
    return given + QLatin1Char(' ') + family;
}

QString Structured(const QStringList &parts)
{
    QStringList escaped;
    for (const QString &part : parts)
        escaped << EscapeText(part);
    return escaped.join(QLatin1Char(';'));
}

ComposedPayload ComposeVcard(const PayloadFields &f)
{
    const QString given = V(f, "given");
    const QString family = V(f, "family");
    if (given.isEmpty() && family.isEmpty())
        return Failure(QStringLiteral("Enter a given name or a family name."));
    const QStringList phones = ListItems(V(f, "phones"));
    const QStringList emails = ListItems(V(f, "emails"));
    if (auto error = FirstError(phones, &PhoneError))
        return Failure(*error);
    if (auto error = FirstError(emails, &EmailError))
        return Failure(*error);
    const ComposedPayload url = OptionalWebAddress(V(f, "url"));
    if (!url.Ok())
        return url;

    QStringList lines{QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0"),
                      QLatin1String("N:") + Structured({family, given, {}, {}, {}}),
                      QLatin1String("FN:") + EscapeText(FormattedName(given, family))};
    if (!V(f, "org").isEmpty())
        lines << QLatin1String("ORG:") + EscapeText(V(f, "org"));
    for (const QString &phone : phones)
        lines << QLatin1String("TEL:") + EscapeText(phone);
    for (const QString &email : emails)
        lines << QLatin1String("EMAIL:") + EscapeText(email);
    const QStringList address{{}, {}, V(f, "street"), V(f, "city"), V(f, "region"), V(f, "postcode"), V(f, "country")};
    if (!address.join(QString()).isEmpty())
        lines << QLatin1String("ADR:") + Structured(address);
    // URL is a uri value, not text: RFC 2426 escapes only text values.
    if (!url.Text.isEmpty())
        lines << QLatin1String("URL:") + url.Text;
    if (!V(f, "note").isEmpty())
        lines << QLatin1String("NOTE:") + EscapeText(V(f, "note"));
    lines << QStringLiteral("END:VCARD");
    return Success(ContentLines(lines));
}

// The components of a structured value, padded to `count`; nullopt when
// there are more, or when a component outside `shown` holds something.
std::optional<QStringList> Components(const QString &raw, int count, const QList<int> &shown)
{
    auto parts = TextComponents(raw);
    if (!parts || parts->size() > count)
        return std::nullopt;
    while (parts->size() < count)
        *parts << QString();
    for (int i = 0; i < count; ++i)
        if (!shown.contains(i) && !(*parts)[i].isEmpty())
            return std::nullopt;
    return parts;
}

// TEL or EMAIL values as one list field, a value a line.
std::optional<QString> TextList(const QStringList &raws)
{
    QStringList items;
    for (const QString &raw : raws) {
        const auto value = UnescapeText(raw);
        if (!value || value->contains(QLatin1Char('\n')))
            return std::nullopt;
        items << *value;
    }
    return JoinedItems(items);
}

std::optional<PayloadFields> ParseVcard(const QString &text)
{
    const auto entries = ReadContentLines(text, QStringLiteral("VCARD"));
    if (!entries)
        return std::nullopt;
    const auto p = Collect(*entries,
                           {QStringLiteral("VERSION"), QStringLiteral("N"), QStringLiteral("FN"), QStringLiteral("ORG"),
                            QStringLiteral("ADR"), QStringLiteral("URL"), QStringLiteral("NOTE")},
                           {QStringLiteral("TEL"), QStringLiteral("EMAIL")});
    if (!p || First(*p, "VERSION") != QLatin1String("3.0"))
        return std::nullopt;
    const auto name = Components(First(*p, "N"), 5, {0, 1});
    const auto formatted = UnescapeText(First(*p, "FN"));
    const auto org = Components(First(*p, "ORG"), 1, {0});
    const auto address = Components(First(*p, "ADR"), 7, {2, 3, 4, 5, 6});
    const auto note = UnescapeText(First(*p, "NOTE"));
    if (!name || !formatted || !org || !address || !note)
        return std::nullopt;
    QString family = (*name)[0];
    QString given = (*name)[1];
    // Without N the whole formatted name goes to the given name; otherwise
    // FN must be what N makes, or the form would lose it.
    if (!p->contains(QStringLiteral("N")))
        given = *formatted;
    else if (p->contains(QStringLiteral("FN")) && *formatted != FormattedName(given, family))
        return std::nullopt;
    const auto phones = TextList(p->value(QStringLiteral("TEL")));
    const auto emails = TextList(p->value(QStringLiteral("EMAIL")));
    if (!phones || !emails)
        return std::nullopt;
    return PayloadFields{{QStringLiteral("given"), given},
                         {QStringLiteral("family"), family},
                         {QStringLiteral("org"), (*org)[0]},
                         {QStringLiteral("phones"), *phones},
                         {QStringLiteral("emails"), *emails},
                         {QStringLiteral("street"), (*address)[2]},
                         {QStringLiteral("city"), (*address)[3]},
                         {QStringLiteral("region"), (*address)[4]},
                         {QStringLiteral("postcode"), (*address)[5]},
                         {QStringLiteral("country"), (*address)[6]},
                         {QStringLiteral("url"), First(*p, "URL")},
                         {QStringLiteral("note"), *note}};
}

// ---------------------------------------------------------------- e-mail (RFC 6068)

ComposedPayload ComposeEmail(const PayloadFields &f)
{
    const QString to = V(f, "to");
    if (auto error = EmailError(to))
        return Failure(*error);
    // Only the '@' between local part and domain stays literal; one inside a
    // quoted local part is %40, as RFC 6068 shows.
    const qsizetype at = to.lastIndexOf(QLatin1Char('@'));
    QString text = QLatin1String("mailto:") + PercentEncoded(to.left(at)) + QLatin1Char('@') +
                   PercentEncoded(to.mid(at + 1));
    QStringList query;
    if (!V(f, "subject").isEmpty())
        query << QLatin1String("subject=") + PercentEncoded(V(f, "subject"));
    // Line breaks in a body are CR LF, %0D%0A.
    if (!V(f, "body").isEmpty())
        query << QLatin1String("body=") +
                     PercentEncoded(QString(V(f, "body")).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    if (!query.isEmpty())
        text += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return Success(text);
}

std::optional<PayloadFields> ParseEmail(const QString &text)
{
    if (!StartsWith(text, QLatin1String("mailto:")) || text.contains(QLatin1Char('#')))
        return std::nullopt;
    const QString rest = text.mid(7);
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    const QString path = rest.left(question);
    // A raw ',' separates addresses: the form holds one.
    if (path.contains(QLatin1Char(',')))
        return std::nullopt;
    const auto to = PercentDecoded(path);
    const auto query = question < 0 ? std::optional<QMap<QString, QString>>(QMap<QString, QString>{})
                                    : ReadQuery(rest.mid(question + 1),
                                                {QStringLiteral("subject"), QStringLiteral("body")});
    if (!to || !query)
        return std::nullopt;
    return PayloadFields{{QStringLiteral("to"), *to},
                         {QStringLiteral("subject"), query->value(QStringLiteral("subject"))},
                         {QStringLiteral("body"), Normalized(query->value(QStringLiteral("body")))}};
}

// ---------------------------------------------------------------- SMS and phone

ComposedPayload ComposeSms(const PayloadFields &f)
{
    if (auto error = PhoneError(V(f, "number")))
        return Failure(*error);
    return Success(QLatin1String("SMSTO:") + WithoutSpaces(V(f, "number")) + QLatin1Char(':') + V(f, "message"));
}

// Everything after the number's colon is the message, colons included.
std::optional<PayloadFields> ParseSms(const QString &text)
{
    if (!StartsWith(text, QLatin1String("SMSTO:")))
        return std::nullopt;
    const QString rest = text.mid(6);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    return PayloadFields{{QStringLiteral("number"), rest.left(colon)},
                         {QStringLiteral("message"), colon < 0 ? QString() : Normalized(rest.mid(colon + 1))}};
}

// A tel: URI has no spaces (RFC 3966 allows only - . ( ) as separators).
ComposedPayload ComposePhone(const PayloadFields &f)
{
    if (auto error = PhoneError(V(f, "number")))
        return Failure(*error);
    return Success(QLatin1String("tel:") + WithoutSpaces(V(f, "number")));
}

// Parameters (;ext=, ;phone-context=) the form cannot show.
std::optional<PayloadFields> ParsePhone(const QString &text)
{
    const QString number = text.mid(4);
    if (!StartsWith(text, QLatin1String("tel:")) || number.contains(QLatin1Char(' ')) || PhoneError(number))
        return std::nullopt;
    return PayloadFields{{QStringLiteral("number"), number}};
}

// ---------------------------------------------------------------- place (RFC 5870)

// Written as typed: RFC 5870 numbers are plain decimals, so what is checked
// here is exactly what goes out.
std::optional<QString> CoordinateError(const QString &value, double limit, const char *what, const char *example)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!number.match(value).hasMatch() || std::abs(value.toDouble()) > limit)
        return QStringLiteral("%1 must be a number from -%2 to %2, such as %3.")
            .arg(QLatin1String(what)).arg(limit).arg(QLatin1String(example));
    return std::nullopt;
}

ComposedPayload ComposeGeo(const PayloadFields &f)
{
    if (auto error = CoordinateError(V(f, "lat"), 90, "Latitude", "52.5163"))
        return Failure(*error);
    if (auto error = CoordinateError(V(f, "lon"), 180, "Longitude", "13.3777"))
        return Failure(*error);
    QString text = QLatin1String("geo:") + V(f, "lat") + QLatin1Char(',') + V(f, "lon");
    if (!V(f, "query").isEmpty())
        text += QLatin1String("?q=") + PercentEncoded(V(f, "query"));
    return Success(text);
}

// An altitude, ;crs= or ;u= the form cannot show.
std::optional<PayloadFields> ParseGeo(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^geo:(-?[0-9]+(?:\\.[0-9]+)?),(-?[0-9]+(?:\\.[0-9]+)?)(?:\\?(.*))?$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const auto match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto query = match.hasCaptured(3) ? ReadQuery(match.captured(3), {QStringLiteral("q")})
                                            : std::optional<QMap<QString, QString>>(QMap<QString, QString>{});
    if (!query)
        return std::nullopt;
    return PayloadFields{{QStringLiteral("lat"), match.captured(1)},
                         {QStringLiteral("lon"), match.captured(2)},
                         {QStringLiteral("query"), query->value(QStringLiteral("q"))}};
}

// ---------------------------------------------------------------- calendar event (RFC 5545)

struct LocalDateTime {
    QDate Date;
    QTime Time;
    bool operator<(const LocalDateTime &other) const
    {
        return Date != other.Date ? Date < other.Date : Time < other.Time;
    }
};

// "2026-12-24 18:00", "2026-12-24T18:00:30" or "20261224T180000". Zone
// markers are not taken here: the event's UTC flag says it for both times.
std::optional<LocalDateTime> ReadDateTime(const QString &text)
{
    static const QRegularExpression typed(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?$"));
    static const QRegularExpression basic(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})T(\\d{2})(\\d{2})(\\d{2})$"));
    auto match = typed.match(text);
    if (!match.hasMatch())
        match = basic.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto n = [&match](int i) { return match.captured(i).toInt(); };
    LocalDateTime value{QDate(n(1), n(2), n(3)), QTime(n(4), n(5), n(6))};
    if (!value.Date.isValid() || !value.Time.isValid())
        return std::nullopt;
    return value;
}

QString TypedDateTime(const LocalDateTime &value)
{
    const QString time = value.Time.toString(value.Time.second() ? QStringLiteral("HH:mm:ss")
                                                                 : QStringLiteral("HH:mm"));
    return value.Date.toString(QStringLiteral("yyyy-MM-dd ")) + time;
}

QString BasicDateTime(const LocalDateTime &value, bool utc)
{
    return value.Date.toString(QStringLiteral("yyyyMMdd")) + value.Time.toString(QStringLiteral("'T'HHmmss")) +
           (utc ? QLatin1String("Z") : QLatin1String(""));
}

ComposedPayload ComposeEvent(const PayloadFields &f)
{
    const auto start = ReadDateTime(V(f, "start"));
    const auto end = ReadDateTime(V(f, "end"));
    const QString format = QStringLiteral("%1 must be a date and time such as 2026-12-24 18:00.");
    if (!start)
        return Failure(format.arg(QLatin1String("Start")));
    if (!V(f, "end").isEmpty() && !end)
        return Failure(format.arg(QLatin1String("End")));
    if (end && *end < *start)
        return Failure(QStringLiteral("The event cannot end before it starts."));
    const bool utc = IsYes(f, "utc");
    QStringList lines{QStringLiteral("BEGIN:VEVENT"), QLatin1String("SUMMARY:") + EscapeText(V(f, "summary")),
                      QLatin1String("DTSTART:") + BasicDateTime(*start, utc)};
    if (end)
        lines << QLatin1String("DTEND:") + BasicDateTime(*end, utc);
    if (!V(f, "location").isEmpty())
        lines << QLatin1String("LOCATION:") + EscapeText(V(f, "location"));
    if (!V(f, "description").isEmpty())
        lines << QLatin1String("DESCRIPTION:") + EscapeText(V(f, "description"));
    lines << QStringLiteral("END:VEVENT");
    return Success(ContentLines(lines));
}

// A DTSTART/DTEND value: basic form, 'Z' or not. Date-only values and
// times in a named zone (parameters) never get here or fail here.
std::optional<std::pair<LocalDateTime, bool>> ReadEventTime(QString value)
{
    const bool utc = value.endsWith(QLatin1Char('Z'));
    if (utc)
        value.chop(1);
    static const QRegularExpression basic(QStringLiteral("^\\d{8}T\\d{6}$"));
    const auto time = basic.match(value).hasMatch() ? ReadDateTime(value) : std::nullopt;
    if (!time)
        return std::nullopt;
    return std::make_pair(*time, utc);
}

std::optional<PayloadFields> ParseEvent(const QString &text)
{
    const auto entries = ReadContentLines(text, QStringLiteral("VEVENT"));
    if (!entries)
        return std::nullopt;
    const auto p = Collect(*entries,
                           {QStringLiteral("SUMMARY"), QStringLiteral("DTSTART"), QStringLiteral("DTEND"),
                            QStringLiteral("LOCATION"), QStringLiteral("DESCRIPTION")}, {});
    if (!p)
        return std::nullopt;
    const auto start = ReadEventTime(First(*p, "DTSTART"));
    const bool hasEnd = p->contains(QStringLiteral("DTEND"));
    const auto end = hasEnd ? ReadEventTime(First(*p, "DTEND")) : std::nullopt;
    const auto summary = UnescapeText(First(*p, "SUMMARY"));
    const auto location = UnescapeText(First(*p, "LOCATION"));
    const auto description = UnescapeText(First(*p, "DESCRIPTION"));
    // Start and end in different kinds of time cannot share one UTC flag.
    if (!start || (hasEnd && (!end || end->second != start->second)) || !summary || !location || !description)
        return std::nullopt;
    return PayloadFields{{QStringLiteral("summary"), *summary},
                         {QStringLiteral("start"), TypedDateTime(start->first)},
                         {QStringLiteral("end"), end ? TypedDateTime(end->first) : QString()},
                         {QStringLiteral("utc"), start->second ? QStringLiteral("yes") : QStringLiteral("no")},
                         {QStringLiteral("location"), *location},
                         {QStringLiteral("description"), *description}};
}

// ---------------------------------------------------------------- web address

ComposedPayload ComposeUrl(const PayloadFields &f)
{
    return WebAddress(V(f, "url"));
}

// Only a complete http(s) address: bare "example.org" is plain text.
std::optional<PayloadFields> ParseUrl(const QString &text)
{
    if (!StartsWith(text, QLatin1String("http://")) && !StartsWith(text, QLatin1String("https://")))
        return std::nullopt;
    const ComposedPayload checked = WebAddress(text);
    if (!checked.Ok() || checked.Text != text)
        return std::nullopt;
    return PayloadFields{{QStringLiteral("url"), text}};
}

// ---------------------------------------------------------------- shared field rules

std::optional<QString> CanonicalChoice(const PayloadField &field, const QString &value)
{
    if (value.isEmpty())
        return field.Choices.front();
    for (const QString &choice : field.Choices)
        if (choice.compare(value, Qt::CaseInsensitive) == 0)
            return choice;
    return std::nullopt;
}

std::optional<QString> CanonicalFlag(const QString &value)
{
    static const QStringList yes{QStringLiteral("yes"), QStringLiteral("true"), QStringLiteral("1")};
    static const QStringList no{QString(), QStringLiteral("no"), QStringLiteral("false"), QStringLiteral("0")};
    if (yes.contains(value, Qt::CaseInsensitive))
        return QStringLiteral("yes");
    if (no.contains(value, Qt::CaseInsensitive))
        return QStringLiteral("no");
    return std::nullopt;
}

// The value as Build expects it, or the error for the user.
ComposedPayload CanonicalValue(const PayloadField &field, const QString &value)
{
    const QString label = PlainLabel(field.Label);
    switch (field.Kind) {
    case FieldKind::Line:
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            return Failure(QStringLiteral("%1 must be one line.").arg(label));
        return Success(value);
    case FieldKind::MultiLine:
        return Success(Normalized(value));
    case FieldKind::Choice:
        if (auto choice = CanonicalChoice(field, value))
            return Success(*choice);
        return Failure(QStringLiteral("%1 must be one of: %2.").arg(label, field.Choices.join(QLatin1String(", "))));
    case FieldKind::Flag:
        if (auto flag = CanonicalFlag(value))
            return Success(*flag);
        return Failure(QStringLiteral("%1 must be yes or no.").arg(label));
    }
    return Failure(label);
}

} // namespace

QString PlainLabel(const char *label)
{
    QString text = QString::fromUtf8(label);
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    text.replace(mnemonic, QStringLiteral("\\1"));
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

const PayloadField *PayloadTemplate::Field(const QString &key) const
{
    for (const PayloadField &field : Fields)
        if (key == QLatin1String(field.Key))
            return &field;
    return nullptr;
}

ComposedPayload PayloadTemplate::Compose(const PayloadFields &fields) const
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (!Field(it.key()))
            return Failure(QStringLiteral("There is no field \"%1\" in %2.").arg(it.key(), QLatin1String(Id)));
    PayloadFields canonical;
    for (const PayloadField &field : Fields) {
        const ComposedPayload value = CanonicalValue(field, fields.value(QLatin1String(field.Key)));
        if (!value.Ok())
            return value;
        if (field.Required && value.Text.isEmpty())
            return Failure(QStringLiteral("%1 is required.").arg(PlainLabel(field.Label)));
        canonical.insert(QLatin1String(field.Key), value.Text);
    }
    return Build(canonical);
}

std::optional<PayloadFields> PayloadTemplate::Parse(const QString &text) const
{
    const auto read = Read(text);
    if (!read)
        return std::nullopt;
    PayloadFields fields;
    for (const PayloadField &field : Fields) {
        const QString value = read->value(QLatin1String(field.Key));
        // A Line editor cannot hold a line break.
        if (field.Kind == FieldKind::Line && (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))))
            return std::nullopt;
        fields.insert(QLatin1String(field.Key), value);
    }
    return fields;
}

const std::vector<PayloadTemplate> &PayloadTemplates()
{
    using K = FieldKind;
    static const std::vector<PayloadTemplate> templates{
        {"wifi", "&Wi-Fi network…",
         {{"ssid", "&Network name (SSID):", K::Line, true, "", {}},
          {"security", "&Security:", K::Choice, false, "", {"WPA", "WPA3", "WEP", "none"}},
          {"password", "&Password:", K::Line, false, "", {}},
          {"hidden", "&Hidden network", K::Flag, false, "", {}}},
         &ComposeWifi, &ParseWifi},
        {"mecard", "&Contact (MeCard)…",
         {{"name", "&Name:", K::Line, true, "", {}},
          {"org", "&Organisation:", K::Line, false, "", {}},
          {"phones", "&Phone numbers (one a line):", K::MultiLine, false, "+49 30 1234567", {}},
          {"emails", "&E-mail addresses (one a line):", K::MultiLine, false, "name@example.org", {}},
          {"address", "&Address:", K::Line, false, "", {}},
          {"url", "&Web address:", K::Line, false, "https://example.org/", {}},
          {"note", "No&te:", K::Line, false, "", {}}},
         &ComposeMecard, &ParseMecard},
        {"vcard", "Contact (&vCard)…",
         {{"given", "&Given name:", K::Line, false, "", {}},
          {"family", "&Family name:", K::Line, false, "", {}},
          {"org", "&Organisation:", K::Line, false, "", {}},
          {"phones", "&Phone numbers (one a line):", K::MultiLine, false, "+49 30 1234567", {}},
          {"emails", "&E-mail addresses (one a line):", K::MultiLine, false, "name@example.org", {}},
          {"street", "&Street:", K::Line, false, "", {}},
          {"city", "&City:", K::Line, false, "", {}},
          {"region", "&Region:", K::Line, false, "", {}},
          {"postcode", "Postco&de:", K::Line, false, "", {}},
          {"country", "Co&untry:", K::Line, false, "", {}},
          {"url", "&Web address:", K::Line, false, "https://example.org/", {}},
          {"note", "No&te:", K::MultiLine, false, "", {}}},
         &ComposeVcard, &ParseVcard},
        {"email", "&E-mail…",
         {{"to", "&To:", K::Line, true, "name@example.org", {}},
          {"subject", "&Subject:", K::Line, false, "", {}},
          {"body", "&Message:", K::MultiLine, false, "", {}}},
         &ComposeEmail, &ParseEmail},
        {"sms", "&SMS…",
         {{"number", "&Number:", K::Line, true, "+49 30 1234567", {}},
          {"message", "&Message:", K::MultiLine, false, "", {}}},
         &ComposeSms, &ParseSms},
        {"phone", "&Phone number…",
         {{"number", "&Number:", K::Line, true, "+49 30 1234567", {}}},
         &ComposePhone, &ParsePhone},
        {"geo", "&Place…",
         {{"lat", "&Latitude:", K::Line, true, "52.5163", {}},
          {"lon", "L&ongitude:", K::Line, true, "13.3777", {}},
          {"query", "&Query (place name):", K::Line, false, "", {}}},
         &ComposeGeo, &ParseGeo},
        {"event", "Calendar e&vent…",
         {{"summary", "&Title:", K::Line, true, "", {}},
          {"start", "&Start:", K::Line, true, "2026-12-24 18:00", {}},
          {"end", "&End:", K::Line, false, "2026-12-24 20:00", {}},
          {"utc", "Times are &UTC", K::Flag, false, "", {}},
          {"location", "&Location:", K::Line, false, "", {}},
          {"description", "&Description:", K::MultiLine, false, "", {}}},
         &ComposeEvent, &ParseEvent},
        {"url", "&Web address…",
         {{"url", "&Address:", K::Line, true, "https://example.org/", {}}},
         &ComposeUrl, &ParseUrl},
        {"epc", "SEPA credit &transfer (EPC)…",
         {{"version", "&Version:", K::Choice, false, "", {"002", "001"}},
          {"charset", "&Character set:", K::Choice, false, "", {"UTF-8", "ISO 8859-1"}},
          {"bic", "&BIC (optional in the EEA with version 002):", K::Line, false, "COBADEFFXXX", {}},
          {"name", "Bene&ficiary:", K::Line, true, "", {}},
          {"iban", "&IBAN:", K::Line, true, "DE89 3704 0044 0532 0130 00", {}},
          {"amount", "&Amount in EUR (optional):", K::Line, false, "12.50", {}},
          {"purpose", "&Purpose code:", K::Line, false, "CHAR", {}},
          {"reference", "Creditor &reference:", K::Line, false, "RF18 5390 0754 7034", {}},
          {"text", "Remittance &text:", K::Line, false, "", {}},
          {"info", "Information for the pa&yer:", K::Line, false, "", {}}},
         &ComposeEpc, &ParseEpc, EpcSymbolRules()},
        {"qrbill", "Swiss &QR-bill…",
         {{"iban", "&IBAN or QR-IBAN:", K::Line, true, "CH44 3199 9123 0008 8901 2", {}},
          {"cr_name", "Creditor &name:", K::Line, true, "", {}},
          {"cr_street", "Creditor street:", K::Line, false, "", {}},
          {"cr_building", "Creditor building number:", K::Line, false, "", {}},
          {"cr_postcode", "Creditor postal code:", K::Line, true, "", {}},
          {"cr_town", "Creditor town:", K::Line, true, "", {}},
          {"cr_country", "Creditor country:", K::Line, true, "CH", {}},
          {"amount", "&Amount (optional):", K::Line, false, "1949.75", {}},
          {"currency", "C&urrency:", K::Choice, false, "", {"CHF", "EUR"}},
          {"db_name", "&Debtor name (optional):", K::Line, false, "", {}},
          {"db_street", "Debtor street:", K::Line, false, "", {}},
          {"db_building", "Debtor building number:", K::Line, false, "", {}},
          {"db_postcode", "Debtor postal code:", K::Line, false, "", {}},
          {"db_town", "Debtor town:", K::Line, false, "", {}},
          {"db_country", "Debtor country:", K::Line, false, "", {}},
          {"reference", "&Reference (QR or RF):", K::Line, false, "21 00000 00003 13947 14300 09017", {}},
          {"message", "&Message:", K::Line, false, "", {}},
          {"billing", "&Bill information:", K::Line, false, "", {}},
          {"alt1", "Alternative scheme &1:", K::Line, false, "", {}},
          {"alt2", "Alternative scheme &2:", K::Line, false, "", {}}},
         &ComposeSwissQrBill, &ParseSwissQrBill, SwissQrBillSymbolRules()},
    };
    return templates;
}

const PayloadTemplate *PayloadTemplateById(const QString &id)
{
    for (const PayloadTemplate &row : PayloadTemplates())
        if (id == QLatin1String(row.Id))
            return &row;
    return nullptr;
}

std::optional<IdentifiedPayload> IdentifyPayload(const QString &text)
{
    for (const PayloadTemplate &row : PayloadTemplates())
        if (auto fields = row.Parse(text))
            return IdentifiedPayload{&row, std::move(*fields)};
    return std::nullopt;
}

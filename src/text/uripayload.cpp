/*
 * Turns the form's fields into the text of mailto:, SMSTO:, tel:, geo: and web address symbols,
 * and reads such text back into the same fields. The composers have their input checked before any
 * text goes out and hand back the message on failure. The parsers work the other way and answer
 * nullopt for text whose content the fields could not hold, so the caller gets either a full set
 * of fields or nothing. Fields travel under FieldKey names in both directions, and the calls share
 * no state beyond constant patterns.
 */
#include "payloadfamilies.h"

#include "payloadkeys.h"
#include "payloadsyntax.h"

#include <QRegularExpression>
#include <cmath>
// ---------------------------------------------------------------- e-mail (RFC 6068)

ComposedPayload ComposeEmail(const PayloadFields &f)
{
    const QString to = V(f, FieldKey::To);
    if (auto error = EmailError(to))
        return Failure(*error);
    // Only the '@' between local part and domain stays literal; one inside a
    // quoted local part is %40, as RFC 6068 shows.
    const qsizetype at = to.lastIndexOf(QLatin1Char('@'));
    // The split needs an '@' in the address, so the check has to come first: with at = -1,
    // left(-1) and mid(0) would both give the whole string and write it twice.
    QString text = QLatin1String("mailto:") + PercentEncoded(to.left(at)) + QLatin1Char('@') +
                   PercentEncoded(to.mid(at + 1));
    // Collected as a list so that '?' and '&' depend on what is filled in: a body alone follows
    // '?' directly, and with neither part the address ends the text.
    QStringList query;
    if (!V(f, FieldKey::Subject).isEmpty())
        query << QLatin1String("subject=") + PercentEncoded(V(f, FieldKey::Subject));
    // Line breaks in a body are CR LF, %0D%0A.
    if (!V(f, FieldKey::Body).isEmpty())
        query << QLatin1String("body=") +
                     PercentEncoded(QString(V(f, FieldKey::Body)).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    if (!query.isEmpty())
        text += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return Success(text);
}

std::optional<PayloadFields> ParseEmail(const QString &text)
{
    if (!StartsWith(text, QLatin1String("mailto:")) || text.contains(QLatin1Char('#')))
        return std::nullopt;
    // 7 is the length of "mailto:".
    const QString rest = text.mid(7);
    // Without a '?' the index is -1 and left(-1) returns all of rest, so the path is then the
    // whole address.
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    const QString path = rest.left(question);
    // A raw ',' separates addresses: the form holds one.
    if (path.contains(QLatin1Char(',')))
        return std::nullopt;
    // Decoded only after the split and the comma test, so an escaped %3F or %2C inside the address
    // is not taken for a separator.
    const auto to = PercentDecoded(path);
    // No '?' gives an empty map, which is a valid result; nullopt is left to mean a query that
    // could not be read. The lookup below uses the literal "subject", so FieldKey::Subject must
    // stay the same word.
    const auto query = question < 0 ? std::optional<QMap<QString, QString>>(QMap<QString, QString>{})
                                    : ReadQuery(rest.mid(question + 1),
                                                {QLatin1String(FieldKey::Subject), QStringLiteral("body")});
    if (!to || !query)
        return std::nullopt;
    // A part missing from the query comes back from value() as an empty string, which is an empty
    // field in the form.
    return PayloadFields{{QLatin1String(FieldKey::To), *to},
                         {QLatin1String(FieldKey::Subject), query->value(QStringLiteral("subject"))},
                         {QLatin1String(FieldKey::Body), Normalized(query->value(QStringLiteral("body")))}};
}

// ---------------------------------------------------------------- SMS and phone

ComposedPayload ComposeSms(const PayloadFields &f)
{
    if (auto error = PhoneError(V(f, FieldKey::Number)))
        return Failure(*error);
    // The message goes in as it is, since the reader ends the number at the first colon: number
    // 123 and message "a:b" give "SMSTO:123:a:b". The colon is written even when the message is
    // empty.
    return Success(QLatin1String("SMSTO:") + WithoutSpaces(V(f, FieldKey::Number)) + QLatin1Char(':') + V(f, FieldKey::Message));
}

// Everything after the number's colon is the message, colons included.
std::optional<PayloadFields> ParseSms(const QString &text)
{
    if (!StartsWith(text, QLatin1String("SMSTO:")))
        return std::nullopt;
    const QString rest = text.mid(6);
    // The first colon splits, so "123:a:b" gives number 123 and message "a:b". With no colon,
    // left(-1) takes the whole rest as the number and the message stays empty.
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    return PayloadFields{{QLatin1String(FieldKey::Number), rest.left(colon)},
                         {QLatin1String(FieldKey::Message), colon < 0 ? QString() : Normalized(rest.mid(colon + 1))}};
}

// A tel: URI has no spaces (RFC 3966 allows only - . ( ) as separators).
ComposedPayload ComposePhone(const PayloadFields &f)
{
    if (auto error = PhoneError(V(f, FieldKey::Number)))
        return Failure(*error);
    return Success(QLatin1String("tel:") + WithoutSpaces(V(f, FieldKey::Number)));
}

// Parameters (;ext=, ;phone-context=) the form cannot show.
std::optional<PayloadFields> ParsePhone(const QString &text)
{
    // Cut before the prefix is tested, which does no harm: a text under four characters gives an
    // empty string, and the result is used only once the prefix has matched.
    const QString number = text.mid(4);
    // A space is refused here because ComposePhone removes spaces, so such a text would not be
    // written back the same.
    if (!StartsWith(text, QLatin1String("tel:")) || number.contains(QLatin1Char(' ')) || PhoneError(number))
        return std::nullopt;
    return PayloadFields{{QLatin1String(FieldKey::Number), number}};
}

namespace {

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

} // namespace

ComposedPayload ComposeGeo(const PayloadFields &f)
{
    if (auto error = CoordinateError(V(f, FieldKey::Lat), 90, "Latitude", "52.5163"))
        return Failure(*error);
    if (auto error = CoordinateError(V(f, FieldKey::Lon), 180, "Longitude", "13.3777"))
        return Failure(*error);
    QString text = QLatin1String("geo:") + V(f, FieldKey::Lat) + QLatin1Char(',') + V(f, FieldKey::Lon);
    // An empty query leaves out "?q=" altogether, and ParseGeo reads that back as an empty field.
    if (!V(f, FieldKey::Query).isEmpty())
        text += QLatin1String("?q=") + PercentEncoded(V(f, FieldKey::Query));
    return Success(text);
}

// An altitude, ;crs= or ;u= the form cannot show.
std::optional<PayloadFields> ParseGeo(const QString &text)
{
    // "geo:52.5,13.4?q=Bern" captures 52.5, 13.4 and "q=Bern". The dot also matches line breaks,
    // so a raw one in the query does not make the whole match fail.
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
    return PayloadFields{{QLatin1String(FieldKey::Lat), match.captured(1)},
                         {QLatin1String(FieldKey::Lon), match.captured(2)},
                         {QLatin1String(FieldKey::Query), query->value(QStringLiteral("q"))}};
}
// ---------------------------------------------------------------- web address

ComposedPayload ComposeUrl(const PayloadFields &f)
{
    return WebAddress(V(f, FieldKey::Url));
}

// Only a complete http(s) address: bare "example.org" is plain text.
std::optional<PayloadFields> ParseUrl(const QString &text)
{
    if (!StartsWith(text, QLatin1String("http://")) && !StartsWith(text, QLatin1String("https://")))
        return std::nullopt;
    // The same function ComposeUrl uses. Text that it would change in any way is refused, so an
    // accepted address is composed again exactly as it was read.
    const ComposedPayload checked = WebAddress(text);
    if (!checked.Ok() || checked.Text != text)
        return std::nullopt;
    return PayloadFields{{QLatin1String(FieldKey::Url), text}};
}

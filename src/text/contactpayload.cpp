/*
 * Turns the contact form's fields into MECARD or vCard 3.0 text, and such text back into fields.
 * Both composers run phones, e-mails and web address through the same check first and return its
 * error before any text is built. Both parsers split the text into entries, collect these by
 * property name and then map them to field keys. They return nullopt instead of a partial result,
 * and the vCard parser also refuses a card whose content the form has no field for.
 */
#include "payloadfamilies.h"

#include "payloadkeys.h"
#include "payloadsyntax.h"
#include "generation/result.h"

namespace {

/// The lists and the web address both kinds of contact carry.
struct ContactItems {
    QStringList Phones;
    QStringList Emails;
    QString Url; ///< checked and completed; empty when none was given
};

/// The first error of the three, phones first.
Result<ContactItems> ReadContactItems(const PayloadFields &f)
{
    // Url starts empty and is set only after its check below, so a failed address never reaches a
    // composer.
    ContactItems items{ListItems(V(f, FieldKey::Phones)), ListItems(V(f, FieldKey::Emails)), {}};
    if (auto error = FirstError(items.Phones, &PhoneError))
        return Failed{*error};
    if (auto error = FirstError(items.Emails, &EmailError))
        return Failed{*error};
    const ComposedPayload url = OptionalWebAddress(V(f, FieldKey::Url));
    if (!url.Ok())
        return Failed{url.Error};
    // The address as OptionalWebAddress returns it, not as typed, is what both composers write.
    items.Url = url.Text;
    return items;
}

} // namespace

// ---------------------------------------------------------------- MeCard

ComposedPayload ComposeMecard(const PayloadFields &f)
{
    const Result<ContactItems> read = ReadContactItems(f);
    if (!read)
        return Failure(read.Error());
    // A reference into `read`, which therefore has to stay a named local for as long as the items
    // are used.
    const ContactItems &items = read.Value();
    QString text = QStringLiteral("MECARD:");
    // Skips empty values, so an unused field leaves no trace; a phone 123 adds "TEL:123;".
    const auto add = [&text](const char *name, const QString &value) {
        if (!value.isEmpty())
            text += QLatin1String(name) + QLatin1Char(':') + EscapeBackslashed(value) + QLatin1Char(';');
    };
    add("N", V(f, FieldKey::Name));
    add("ORG", V(f, FieldKey::Org));
    for (const QString &phone : items.Phones)
        add("TEL", phone);
    for (const QString &email : items.Emails)
        add("EMAIL", email);
    add("ADR", V(f, FieldKey::Address));
    add("URL", items.Url);
    add("NOTE", V(f, FieldKey::Note));
    // Each field has already ended with its own semicolon; this one ends the whole text, so a lone
    // name Ann gives "MECARD:N:Ann;;".
    return Success(text + QLatin1Char(';'));
}

std::optional<PayloadFields> ParseMecard(const QString &text)
{
    const auto entries = ReadBackslashed(text, QLatin1String("MECARD:"));
    if (!entries)
        return std::nullopt;
    // The second list holds the properties that ComposeMecard may write several times; they are
    // read back below as whole lists, the others through First.
    const auto p = Collect(*entries,
                           {QStringLiteral("N"), QStringLiteral("ORG"), QStringLiteral("ADR"),
                            QStringLiteral("URL"), QStringLiteral("NOTE")},
                           {QStringLiteral("TEL"), QStringLiteral("EMAIL")});
    if (!p)
        return std::nullopt;
    // The values go into the fields without further unescaping, unlike in ParseVcard, which
    // unescapes its text values itself.
    return PayloadFields{{QLatin1String(FieldKey::Name), First(*p, "N")},
                         {QLatin1String(FieldKey::Org), First(*p, "ORG")},
                         {QLatin1String(FieldKey::Phones), JoinedItems(p->value(QStringLiteral("TEL")))},
                         {QLatin1String(FieldKey::Emails), JoinedItems(p->value(QStringLiteral("EMAIL")))},
                         {QLatin1String(FieldKey::Address), First(*p, "ADR")},
                         {QLatin1String(FieldKey::Url), First(*p, "URL")},
                         {QLatin1String(FieldKey::Note), First(*p, "NOTE")}};
}

namespace {

// ---------------------------------------------------------------- vCard 3.0

QString FormattedName(const QString &given, const QString &family)
{
    // With one part empty, the sum is just the other part, without a stray space. ParseVcard
    // compares FN with this result, so a change here also changes which cards it accepts.
    if (given.isEmpty() || family.isEmpty())
        return given + family;
    return given + QLatin1Char(' ') + family;
}

QString Structured(const QStringList &parts)
{
    // Parts are escaped one by one before joining; escaping the joined string would treat the
    // separators as content. Empty parts keep their place: Lee, Ann and three empty ones give
    // "Lee;Ann;;;".
    QStringList escaped;
    for (const QString &part : parts)
        escaped << EscapeText(part);
    return escaped.join(QLatin1Char(';'));
}

} // namespace

ComposedPayload ComposeVcard(const PayloadFields &f)
{
    const QString given = V(f, FieldKey::Given);
    const QString family = V(f, FieldKey::Family);
    if (given.isEmpty() && family.isEmpty())
        return Failure(QStringLiteral("Enter a given name or a family name."));
    const Result<ContactItems> read = ReadContactItems(f);
    if (!read)
        return Failure(read.Error());
    const ContactItems &items = read.Value();

    // N has five places, family name first and given name second; the other three have no field in
    // the form. FN carries the same name in reading order, such as "Ann Lee".
    QStringList lines{QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0"),
                      QLatin1String("N:") + Structured({family, given, {}, {}, {}}),
                      QLatin1String("FN:") + EscapeText(FormattedName(given, family))};
    if (!V(f, FieldKey::Org).isEmpty())
        lines << QLatin1String("ORG:") + EscapeText(V(f, FieldKey::Org));
    for (const QString &phone : items.Phones)
        lines << QLatin1String("TEL:") + EscapeText(phone);
    for (const QString &email : items.Emails)
        lines << QLatin1String("EMAIL:") + EscapeText(email);
    // ADR has seven places; the first two, post office box and extended address, stay empty
    // because the form has no field for them. Joining without a separator tests all seven at once,
    // so an empty address writes no line instead of "ADR:;;;;;;".
    const QStringList address{{}, {}, V(f, FieldKey::Street), V(f, FieldKey::City), V(f, FieldKey::Region), V(f, FieldKey::Postcode), V(f, FieldKey::Country)};
    if (!address.join(QString()).isEmpty())
        lines << QLatin1String("ADR:") + Structured(address);
    // URL is a uri value, not text: RFC 2426 escapes only text values.
    if (!items.Url.isEmpty())
        lines << QLatin1String("URL:") + items.Url;
    if (!V(f, FieldKey::Note).isEmpty())
        lines << QLatin1String("NOTE:") + EscapeText(V(f, FieldKey::Note));
    lines << QStringLiteral("END:VCARD");
    return Success(ContentLines(lines));
}

namespace {

// The components of a structured value, padded to `count`; nullopt when
// there are more, or when a component outside `shown` holds something.
std::optional<QStringList> Components(const QString &raw, int count, const QList<int> &shown)
{
    auto parts = TextComponents(raw);
    if (!parts || parts->size() > count)
        return std::nullopt;
    // Padding lets callers index any place below `count` unchecked: "Lee;Ann" with a count of 5
    // gains three empty parts.
    while (parts->size() < count)
        *parts << QString();
    // Refuses what the form cannot show instead of dropping it: in N, "Lee;Ann;Marie" fails
    // because place 2 is filled but not in `shown`.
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
        // A line break inside one value would turn it into two items of the list field, so such a
        // card is refused.
        const auto value = UnescapeText(raw);
        if (!value || value->contains(QLatin1Char('\n')))
            return std::nullopt;
        items << *value;
    }
    return JoinedItems(items);
}

} // namespace

std::optional<PayloadFields> ParseVcard(const QString &text)
{
    const auto entries = ReadContentLines(text, QStringLiteral("VCARD"));
    if (!entries)
        return std::nullopt;
    const auto p = Collect(*entries,
                           {QStringLiteral("VERSION"), QStringLiteral("N"), QStringLiteral("FN"), QStringLiteral("ORG"),
                            QStringLiteral("ADR"), QStringLiteral("URL"), QStringLiteral("NOTE")},
                           {QStringLiteral("TEL"), QStringLiteral("EMAIL")});
    // The test of `p` must come first, since First dereferences it. Any version other than exactly
    // 3.0 is refused.
    if (!p || First(*p, "VERSION") != QLatin1String("3.0"))
        return std::nullopt;
    const auto name = Components(First(*p, "N"), 5, {0, 1});
    const auto formatted = UnescapeText(First(*p, "FN"));
    // A single place only: an organisation with a unit, as in "Firm;Sales", has two components and
    // makes the whole card fail.
    const auto org = Components(First(*p, "ORG"), 1, {0});
    // Places 2 to 6 are street, city, region, postcode and country, the order in which
    // ComposeVcard writes them; anything in place 0 or 1 fails the card.
    const auto address = Components(First(*p, "ADR"), 7, {2, 3, 4, 5, 6});
    const auto note = UnescapeText(First(*p, "NOTE"));
    if (!name || !formatted || !org || !address || !note)
        return std::nullopt;
    // The indexing here and in the returned fields relies on the check above and on the padding
    // done by Components.
    QString family = (*name)[0];
    QString given = (*name)[1];
    // Without N the whole formatted name goes to the given name; otherwise
    // FN must be what N makes, or the form would lose it.
    if (!p->contains(QStringLiteral("N")))
        given = *formatted;
    else if (p->contains(QStringLiteral("FN")) && *formatted != FormattedName(given, family))
        return std::nullopt;
    // A card without TEL or EMAIL gives an empty list here, which is no failure.
    const auto phones = TextList(p->value(QStringLiteral("TEL")));
    const auto emails = TextList(p->value(QStringLiteral("EMAIL")));
    if (!phones || !emails)
        return std::nullopt;
    // URL is passed on raw, without UnescapeText, matching ComposeVcard, which writes it
    // unescaped.
    return PayloadFields{{QLatin1String(FieldKey::Given), given},
                         {QLatin1String(FieldKey::Family), family},
                         {QLatin1String(FieldKey::Org), (*org)[0]},
                         {QLatin1String(FieldKey::Phones), *phones},
                         {QLatin1String(FieldKey::Emails), *emails},
                         {QLatin1String(FieldKey::Street), (*address)[2]},
                         {QLatin1String(FieldKey::City), (*address)[3]},
                         {QLatin1String(FieldKey::Region), (*address)[4]},
                         {QLatin1String(FieldKey::Postcode), (*address)[5]},
                         {QLatin1String(FieldKey::Country), (*address)[6]},
                         {QLatin1String(FieldKey::Url), First(*p, "URL")},
                         {QLatin1String(FieldKey::Note), *note}};
}

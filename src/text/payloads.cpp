/*
 * Turns form fields into payload text and back for a fixed table of content templates, and works
 * out which template a given text belongs to. Each table row pairs its field descriptions with a
 * composer and a reader. Compose and Parse wrap these with the checks common to all rows: Compose
 * brings the input to one canonical form before it calls Build, and Parse checks and completes
 * what Read found. IdentifyPayload runs Parse row by row, so the order of the table decides which
 * template wins. The table is built once and never changes, and the lookups hand out pointers into
 * it.
 */
#include "payloads.h"

#include "epcpayload.h"
#include "payloadfamilies.h"
#include "payloadkeys.h"
#include "payloadsyntax.h"
#include "swissqrbill.h"

#include <QRegularExpression>
#include <utility>

namespace {

// ---------------------------------------------------------------- shared field rules

std::optional<QString> CanonicalChoice(const PayloadField &field, const QString &value)
{
    // Choices must not be empty here, since front() needs an element. An unset field, such as a
    // wifi security left out, becomes the first entry, "WPA", instead of failing as an unknown
    // choice.
    if (value.isEmpty())
        return field.Choices.front();
    // The table's spelling is returned, not the user's: "wpa3" comes back as "WPA3", so composers
    // can compare choices exactly.
    for (const QString &choice : field.Choices)
        if (choice.compare(value, Qt::CaseInsensitive) == 0)
            return choice;
    return std::nullopt;
}

// Compares whole words in any case, without trimming: "TRUE" gives "yes", while " yes" with a
// leading space gives nullopt.
std::optional<QString> CanonicalFlag(const QString &value)
{
    static const QStringList yes{QStringLiteral("yes"), QStringLiteral("true"), QStringLiteral("1")};
    // The empty string stands for an absent flag, which makes "no" the default.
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
    // The result borrows ComposedPayload: on success Text holds one field's canonical value, not a
    // payload. Messages name the field by its plain label, as in "Network name (SSID) must be one
    // line."
    const QString label = PlainLabel(field.Label);
    switch (field.Kind) {
    case FieldKind::Line:
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            return Failure(QStringLiteral("%1 must be one line.").arg(label));
        return Success(value);
    // CR LF and lone CR become LF, so the composers have one kind of line break to split or
    // escape.
    case FieldKind::MultiLine:
        return Success(Normalized(value));
    case FieldKind::Choice:
        if (auto choice = CanonicalChoice(field, value))
            return Success(*choice);
        // Lists the allowed values in table order, for example "Security must be one of: WPA,
        // WPA3, WEP, none."
        return Failure(QStringLiteral("%1 must be one of: %2.").arg(label, field.Choices.join(QLatin1String(", "))));
    case FieldKind::Flag:
        if (auto flag = CanonicalFlag(value))
            return Success(*flag);
        return Failure(QStringLiteral("%1 must be yes or no.").arg(label));
    }
    // Every FieldKind returns inside the switch, so this is reached only by a value outside the
    // enum. A new kind needs its own case above.
    return Failure(label);
}

} // namespace

QString PlainLabel(const char *label)
{
    QString text = QString::fromUtf8(label);
    // The character after '&' is captured and put back, so only the marker goes: "Bene&ficiary:"
    // becomes "Beneficiary:", and "&&" becomes a single '&'.
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    text.replace(mnemonic, QStringLiteral("\\1"));
    // Strips colons and spaces in any mix, but only at the end; one inside the label stays.
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The pointer leads into this template's own Fields, so it holds only as long as this object lives
// and its Fields stay unchanged.
const PayloadField *PayloadTemplate::Field(const QString &key) const
{
    for (const PayloadField &field : Fields)
        if (key == QLatin1String(field.Key))
            return &field;
    return nullptr;
}

ComposedPayload PayloadTemplate::Compose(const PayloadFields &fields) const
{
    // Unknown keys are refused before any value is looked at, so a mistyped key is reported
    // instead of silently ignored. Both texts go into the message in one arg call, so a key that
    // itself contains "%2" is shown as typed.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (!Field(it.key()))
            return Failure(QStringLiteral("There is no field \"%1\" in %2.").arg(it.key(), QLatin1String(Id)));
    // Ends up with an entry for each field of the template, given or not. With only a network name
    // and security "wpa", the wifi composer receives "WPA", an empty password and hidden "no".
    PayloadFields canonical;
    for (const PayloadField &field : Fields) {
        // A key the caller left out reads as an empty string, which then takes the default of its
        // kind. Fields are checked in table order and the first error ends the work.
        const ComposedPayload value = CanonicalValue(field, fields.value(QLatin1String(field.Key)));
        if (!value.Ok())
            return value;
        // Tested on the canonical value, when a Choice or Flag already has its default, so it can
        // only fail for Line and MultiLine fields.
        if (field.Required && value.Text.isEmpty())
            return Failure(QStringLiteral("%1 is required.").arg(PlainLabel(field.Label)));
        canonical.insert(QLatin1String(field.Key), value.Text);
    }
    // Checks that depend on the payload's own syntax, or on several fields together, are left to
    // Build, which can still fail.
    return Build(canonical);
}

std::optional<PayloadFields> PayloadTemplate::Parse(const QString &text) const
{
    // Read decides whether the text is this template's syntax at all.
    const auto read = Read(text);
    if (!read)
        return std::nullopt;
    PayloadFields fields;
    // Walks the template's fields, not the reader's result: keys Read did not set come out empty,
    // and keys outside Fields would be lost. A reader therefore has to refuse text it cannot map
    // to these fields.
    for (const PayloadField &field : Fields) {
        const QString value = read->value(QLatin1String(field.Key));
        // A Line editor cannot hold a line break.
        if (field.Kind == FieldKind::Line && (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))))
            return std::nullopt;
        // Values are passed on as read, so the canonical spelling of flags and choices has to come
        // from Read.
        fields.insert(QLatin1String(field.Key), value);
    }
    return fields;
}

const std::vector<PayloadTemplate> &PayloadTemplates()
{
    using K = FieldKind;
    // Built on the first call and kept until the program ends, so pointers to rows stay valid.
    // Initialisers are positional: Key, Label, Kind, Required, Hint, Choices for a field. The
    // order of rows is both menu order and the order in which texts are tried, and the first entry
    // of each Choices list is its default. Rows without a last initialiser get empty Rules; epc
    // and qrbill supply their own.
    static const std::vector<PayloadTemplate> templates{
        {"wifi", "&Wi-Fi network…",
         {{FieldKey::Ssid, "&Network name (SSID):", K::Line, true, "", {}},
          {FieldKey::Security, "&Security:", K::Choice, false, "", {"WPA", "WPA3", "WEP", "none"}},
          {FieldKey::Password, "&Password:", K::Line, false, "", {}},
          {FieldKey::Hidden, "&Hidden network", K::Flag, false, "", {}}},
         &ComposeWifi, &ParseWifi},
        {"mecard", "&Contact (MeCard)…",
         {{FieldKey::Name, "&Name:", K::Line, true, "", {}},
          {FieldKey::Org, "&Organisation:", K::Line, false, "", {}},
          {FieldKey::Phones, "&Phone numbers (one a line):", K::MultiLine, false, "+49 30 1234567", {}},
          {FieldKey::Emails, "&E-mail addresses (one a line):", K::MultiLine, false, "name@example.org", {}},
          {FieldKey::Address, "&Address:", K::Line, false, "", {}},
          {FieldKey::Url, "&Web address:", K::Line, false, "https://example.org/", {}},
          {FieldKey::Note, "No&te:", K::Line, false, "", {}}},
         &ComposeMecard, &ParseMecard},
        {"vcard", "Contact (&vCard)…",
         {{FieldKey::Given, "&Given name:", K::Line, false, "", {}},
          {FieldKey::Family, "&Family name:", K::Line, false, "", {}},
          {FieldKey::Org, "&Organisation:", K::Line, false, "", {}},
          {FieldKey::Phones, "&Phone numbers (one a line):", K::MultiLine, false, "+49 30 1234567", {}},
          {FieldKey::Emails, "&E-mail addresses (one a line):", K::MultiLine, false, "name@example.org", {}},
          {FieldKey::Street, "&Street:", K::Line, false, "", {}},
          {FieldKey::City, "&City:", K::Line, false, "", {}},
          {FieldKey::Region, "&Region:", K::Line, false, "", {}},
          {FieldKey::Postcode, "Postco&de:", K::Line, false, "", {}},
          {FieldKey::Country, "Co&untry:", K::Line, false, "", {}},
          {FieldKey::Url, "&Web address:", K::Line, false, "https://example.org/", {}},
          {FieldKey::Note, "No&te:", K::MultiLine, false, "", {}}},
         &ComposeVcard, &ParseVcard},
        {"email", "&E-mail…",
         {{FieldKey::To, "&To:", K::Line, true, "name@example.org", {}},
          {FieldKey::Subject, "&Subject:", K::Line, false, "", {}},
          {FieldKey::Body, "&Message:", K::MultiLine, false, "", {}}},
         &ComposeEmail, &ParseEmail},
        {"sms", "&SMS…",
         {{FieldKey::Number, "&Number:", K::Line, true, "+49 30 1234567", {}},
          {FieldKey::Message, "&Message:", K::MultiLine, false, "", {}}},
         &ComposeSms, &ParseSms},
        {"phone", "&Phone number…",
         {{FieldKey::Number, "&Number:", K::Line, true, "+49 30 1234567", {}}},
         &ComposePhone, &ParsePhone},
        {"geo", "&Place…",
         {{FieldKey::Lat, "&Latitude:", K::Line, true, "52.5163", {}},
          {FieldKey::Lon, "L&ongitude:", K::Line, true, "13.3777", {}},
          {FieldKey::Query, "&Query (place name):", K::Line, false, "", {}}},
         &ComposeGeo, &ParseGeo},
        {"event", "Calendar e&vent…",
         {{FieldKey::Summary, "&Title:", K::Line, true, "", {}},
          {FieldKey::Start, "&Start:", K::Line, true, "2026-12-24 18:00", {}},
          {FieldKey::End, "&End:", K::Line, false, "2026-12-24 20:00", {}},
          {FieldKey::Utc, "Times are &UTC", K::Flag, false, "", {}},
          {FieldKey::Location, "&Location:", K::Line, false, "", {}},
          {FieldKey::Description, "&Description:", K::MultiLine, false, "", {}}},
         &ComposeEvent, &ParseEvent},
        {"url", "&Web address…",
         {{FieldKey::Url, "&Address:", K::Line, true, "https://example.org/", {}}},
         &ComposeUrl, &ParseUrl},
        {"epc", "SEPA credit &transfer (EPC)…",
         {{FieldKey::Version, "&Version:", K::Choice, false, "", {"002", "001"}},
          {FieldKey::Charset, "&Character set:", K::Choice, false, "", {"UTF-8", "ISO 8859-1"}},
          {FieldKey::Bic, "&BIC (optional in the EEA with version 002):", K::Line, false, "COBADEFFXXX", {}},
          {FieldKey::Name, "Bene&ficiary:", K::Line, true, "", {}},
          {FieldKey::Iban, "&IBAN:", K::Line, true, "DE89 3704 0044 0532 0130 00", {}},
          {FieldKey::Amount, "&Amount in EUR (optional):", K::Line, false, "12.50", {}},
          {FieldKey::Purpose, "&Purpose code:", K::Line, false, "CHAR", {}},
          {FieldKey::Reference, "Creditor &reference:", K::Line, false, "RF18 5390 0754 7034", {}},
          {FieldKey::Text, "Remittance &text:", K::Line, false, "", {}},
          {FieldKey::Info, "Information for the pa&yer:", K::Line, false, "", {}}},
         &ComposeEpc, &ParseEpc, EpcSymbolRules()},
        {"qrbill", "Swiss &QR-bill…",
         {{FieldKey::Iban, "&IBAN or QR-IBAN:", K::Line, true, "CH44 3199 9123 0008 8901 2", {}},
          {FieldKey::CreditorName, "Creditor &name:", K::Line, true, "", {}},
          {FieldKey::CreditorStreet, "Creditor street:", K::Line, false, "", {}},
          {FieldKey::CreditorBuilding, "Creditor building number:", K::Line, false, "", {}},
          {FieldKey::CreditorPostcode, "Creditor postal code:", K::Line, true, "", {}},
          {FieldKey::CreditorTown, "Creditor town:", K::Line, true, "", {}},
          {FieldKey::CreditorCountry, "Creditor country:", K::Line, true, "CH", {}},
          {FieldKey::Amount, "&Amount (optional):", K::Line, false, "1949.75", {}},
          {FieldKey::Currency, "C&urrency:", K::Choice, false, "", {"CHF", "EUR"}},
          {FieldKey::DebtorName, "&Debtor name (optional):", K::Line, false, "", {}},
          {FieldKey::DebtorStreet, "Debtor street:", K::Line, false, "", {}},
          {FieldKey::DebtorBuilding, "Debtor building number:", K::Line, false, "", {}},
          {FieldKey::DebtorPostcode, "Debtor postal code:", K::Line, false, "", {}},
          {FieldKey::DebtorTown, "Debtor town:", K::Line, false, "", {}},
          {FieldKey::DebtorCountry, "Debtor country:", K::Line, false, "", {}},
          {FieldKey::Reference, "&Reference (QR or RF):", K::Line, false, "21 00000 00003 13947 14300 09017", {}},
          {FieldKey::Message, "&Message:", K::Line, false, "", {}},
          {FieldKey::Billing, "&Bill information:", K::Line, false, "", {}},
          {FieldKey::Alt1, "Alternative scheme &1:", K::Line, false, "", {}},
          {FieldKey::Alt2, "Alternative scheme &2:", K::Line, false, "", {}}},
         &ComposeSwissQrBill, &ParseSwissQrBill, SwissQrBillSymbolRules()},
    };
    return templates;
}

// The comparison is case-sensitive, so "WIFI" finds nothing.
const PayloadTemplate *PayloadTemplateById(const QString &id)
{
    for (const PayloadTemplate &row : PayloadTemplates())
        if (id == QLatin1String(row.Id))
            return &row;
    return nullptr;
}

std::optional<IdentifiedPayload> IdentifyPayload(const QString &text)
{
    // The loop variable has to stay a reference: its address goes into the result and must point
    // at the table row, not at a copy that ends with the loop. The first accepting row wins, with
    // no comparison against later ones.
    for (const PayloadTemplate &row : PayloadTemplates())
        if (auto fields = row.Parse(text))
            return IdentifiedPayload{&row, std::move(*fields)};
    return std::nullopt;
}


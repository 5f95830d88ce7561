#include "swissqrbill.h"

#include "payloadkeys.h"
#include "payloadsyntax.h"
#include "paymentchecks.h"

#include <QRegularExpression>
#include <array>

// References are to the Swiss Implementation Guidelines for the QR-bill,
// version 2.3: section 4.1 (technical data: character set, separators,
// length), the table of data elements in section 4.2 (named by their
// element names: CdtrInf, Cdtr, CcyAmt, UltmtDbtr, RmtInf, AddInf, AltPmtInf)
// and the section on the Swiss QR Code (level, size, the Swiss cross).

namespace {

qsizetype Characters(const QString &value)
{
    return value.toUcs4().size();
}

// 4.1.1: the Latin character set: Basic Latin, Latin-1 Supplement, Latin
// Extended-A, Ș ș Ț ț and the euro sign. Line breaks only as separators.
bool IsAllowed(char32_t c)
{
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0x17F) || (c >= 0x218 && c <= 0x21B) || c == 0x20AC;
}

std::optional<QString> CharacterError(const PayloadFields &fields)
{
    QString refused;
    for (const QString &value : fields)
        for (const char32_t c : value.toUcs4())
            if (!IsAllowed(c) && !refused.contains(QString::fromUcs4(&c, 1)))
                refused += QString::fromUcs4(&c, 1);
    if (refused.isEmpty())
        return std::nullopt;
    QStringList named;
    for (const char32_t c : refused.toUcs4())
        named << (c < 0x20 || c == 0x7F ? QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper()
                                        : QString::fromUcs4(&c, 1));
    return QStringLiteral("The QR-bill allows Latin letters, digits and punctuation only; not allowed: %1.")
        .arg(named.join(QLatin1String(" ")));
}

std::optional<QString> LengthError(const QString &value, qsizetype most, const QString &label)
{
    if (Characters(value) <= most)
        return std::nullopt;
    return QStringLiteral("%1 has at most %2 characters; this one has %3.").arg(label).arg(most).arg(Characters(value));
}

// The keys of one party's address, in the order of the payload's lines.
enum AddressPart { PartName, PartStreet, PartBuilding, PartPostcode, PartTown, PartCountry, kAddressParts };
struct AddressKeys {
    std::array<const char *, kAddressParts> Keys;
    const char *Whose; ///< "creditor's" or "debtor's"
};

bool IsEmptyAddress(const PayloadFields &f, const AddressKeys &a)
{
    for (const char *key : a.Keys)
        if (!V(f, key).isEmpty())
            return false;
    return true;
}

// 4.2, Cdtr / UltmtDbtr: a structured address (AdrTp S): name at most 70,
// street 70, building number 16, postal code 16, town 35 characters, a
// two-letter ISO 3166 country code; name, postal code, town and country
// required.
std::optional<QString> AddressError(const PayloadFields &f, const AddressKeys &a)
{
    const QString whose = QLatin1String(a.Whose);
    const struct {
        AddressPart Part;
        int Most;
        const char *Label;
        bool Required;
    } parts[] = {{PartName, 70, "name", true},         {PartStreet, 70, "street", false},
                 {PartBuilding, 16, "building number", false}, {PartPostcode, 16, "postal code", true},
                 {PartTown, 35, "town", true}};
    for (const auto &part : parts) {
        const QString value = V(f, a.Keys[part.Part]);
        const QString label = QStringLiteral("The %1 %2").arg(whose, QLatin1String(part.Label));
        if (part.Required && value.isEmpty())
            return QStringLiteral("%1 is required.").arg(label);
        if (auto error = LengthError(value, part.Most, label))
            return error;
    }
    static const QRegularExpression country(QStringLiteral("^[A-Z]{2}$"));
    if (!country.match(V(f, a.Keys[PartCountry])).hasMatch())
        return QStringLiteral("The %1 country is a two-letter ISO 3166 code, such as CH.").arg(whose);
    return std::nullopt;
}

QStringList AddressLines(const PayloadFields &f, const AddressKeys &a)
{
    if (IsEmptyAddress(f, a))
        return QStringList(7, QString());
    QStringList lines{QStringLiteral("S")};
    for (const char *key : a.Keys)
        lines << V(f, key);
    return lines;
}

// The IID of a QR-IBAN lies from 30000 to 31999 (4.2, CdtrInf/IBAN).
bool IsQrIban(const QString &iban)
{
    bool ok = false;
    const int iid = iban.mid(4, 5).toInt(&ok);
    return ok && iid >= 30000 && iid <= 31999;
}

const AddressKeys kCreditor{{FieldKey::CreditorName, FieldKey::CreditorStreet, FieldKey::CreditorBuilding,
                             FieldKey::CreditorPostcode, FieldKey::CreditorTown, FieldKey::CreditorCountry},
                            "creditor's"};
const AddressKeys kDebtor{{FieldKey::DebtorName, FieldKey::DebtorStreet, FieldKey::DebtorBuilding,
                           FieldKey::DebtorPostcode, FieldKey::DebtorTown, FieldKey::DebtorCountry},
                          "debtor's"};
constexpr int kElementsToTrailer = 31;

} // namespace

SymbolRules SwissQrBillSymbolRules()
{
    // The Swiss QR Code: error correction level M, never another; 46 x 46 mm
    // without the quiet zone; the Swiss cross of 7 x 7 mm in the centre.
    SymbolRules rules;
    rules.Standard = "A Swiss QR-bill code";
    rules.Level = ErrorCorrection::M;
    rules.SwissCross = true;
    rules.SymbolMm = 46.0;
    return rules;
}

ComposedPayload ComposeSwissQrBill(const PayloadFields &fields)
{
    PayloadFields f = fields;
    const QString iban = CompactCode(V(f, FieldKey::Iban));
    const QString reference = CompactCode(V(f, FieldKey::Reference));
    f[QLatin1String(FieldKey::Iban)] = iban;
    f[QLatin1String(FieldKey::Reference)] = reference;
    if (auto error = CharacterError(f))
        return Failure(*error);

    // CdtrInf/IBAN: 21 characters, CH or LI only.
    if (auto error = IbanError(iban))
        return Failure(*error);
    const QString country = IbanCountry(iban);
    if (country != QLatin1String("CH") && country != QLatin1String("LI"))
        return Failure(QStringLiteral("The QR-bill takes IBANs of Switzerland (CH) and Liechtenstein (LI) only."));
    if (auto error = AddressError(f, kCreditor))
        return Failure(*error);
    // CcyAmt/Amt: optional, 0.01 to 999999999.99, written with two decimals.
    QString amount = V(f, FieldKey::Amount);
    if (!amount.isEmpty()) {
        if (auto error = AmountError(amount, QStringLiteral("The amount")))
            return Failure(*error);
        amount = QString::number(amount.toDouble(), 'f', 2);
    }
    // UltmtDbtr: optional; when given, complete.
    if (!IsEmptyAddress(f, kDebtor))
        if (auto error = AddressError(f, kDebtor))
            return Failure(*error);
    // RmtInf: a QR-IBAN takes a QR reference (QRR) and nothing else; any other
    // IBAN a creditor reference (SCOR) or none (NON).
    QString type = QStringLiteral("NON");
    if (reference.startsWith(QLatin1String("RF"))) {
        type = QStringLiteral("SCOR");
        if (auto error = CreditorReferenceError(reference))
            return Failure(*error);
    } else if (!reference.isEmpty()) {
        type = QStringLiteral("QRR");
        if (auto error = QrReferenceError(reference))
            return Failure(*error);
    }
    if (IsQrIban(iban) && type != QLatin1String("QRR"))
        return Failure(QStringLiteral("A QR-IBAN (IID 30000 to 31999) needs a QR reference of 27 digits."));
    if (!IsQrIban(iban) && type == QLatin1String("QRR"))
        return Failure(QStringLiteral("A QR reference needs a QR-IBAN (IID 30000 to 31999); this IBAN is none."));
    // AddInf: the message and the bill information share 140 characters.
    const QString message = V(f, FieldKey::Message);
    const QString billing = V(f, FieldKey::Billing);
    if (Characters(message) + Characters(billing) > 140)
        return Failure(QStringLiteral("The message and the bill information have at most 140 characters together."));
    // AltPmtInf/AltPmt: at most two, 100 characters each.
    const QString alt1 = V(f, FieldKey::Alt1);
    const QString alt2 = V(f, FieldKey::Alt2);
    for (const QString &alt : {alt1, alt2})
        if (auto error = LengthError(alt, 100, QStringLiteral("An alternative scheme")))
            return Failure(*error);
    if (alt1.isEmpty() && !alt2.isEmpty())
        return Failure(QStringLiteral("Fill the first alternative scheme before the second."));

    QStringList lines{QStringLiteral("SPC"), QStringLiteral("0200"), QStringLiteral("1"), iban};
    lines << AddressLines(f, kCreditor);
    lines << QStringList(7, QString()); // Ultimate creditor: reserved, empty.
    lines << amount << V(f, FieldKey::Currency);
    lines << AddressLines(f, kDebtor);
    lines << type << reference << message << QStringLiteral("EPD");
    // StrdBkgInf and AltPmt after the trailer, left out from the end when empty.
    QStringList tail{billing, alt1, alt2};
    while (!tail.isEmpty() && tail.back().isEmpty())
        tail.removeLast();
    lines << tail;
    // 4.1: elements separated by LF (CR LF is allowed too), none after the last.
    const QString payload = lines.join(QLatin1Char('\n'));
    // 4.1: at most 997 characters.
    if (Characters(payload) > 997)
        return Failure(QStringLiteral("The payload has %1 characters; a QR-bill holds at most 997.")
                           .arg(Characters(payload)));
    return {payload, {}};
}

std::optional<PayloadFields> ParseSwissQrBill(const QString &text)
{
    if (!text.startsWith(QLatin1String("SPC\n")) && !text.startsWith(QLatin1String("SPC\r\n")))
        return std::nullopt;
    // Split by hand: a regular expression refuses texts with bytes that are
    // no UTF-8 (lone surrogates).
    const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    if (lines.size() < kElementsToTrailer || lines.size() > kElementsToTrailer + 3)
        return std::nullopt;
    if (lines[1] != QLatin1String("0200") || lines[2] != QLatin1String("1") || lines[30] != QLatin1String("EPD"))
        return std::nullopt;
    // Combined addresses (K) are no longer accepted since November 2025.
    if (lines[4] != QLatin1String("S"))
        return std::nullopt;
    for (int i = 11; i < 18; ++i)
        if (!lines[i].isEmpty())
            return std::nullopt;
    const bool debtor = lines[20] == QLatin1String("S");
    for (int i = 20; i < 27; ++i)
        if (!debtor && !lines[i].isEmpty())
            return std::nullopt;
    const QString currency = lines[19];
    if (currency != QLatin1String("CHF") && currency != QLatin1String("EUR"))
        return std::nullopt;
    const QString type = lines[27];
    const QString reference = lines[28];
    const bool fits = type == QLatin1String("NON") ? reference.isEmpty()
                    : type == QLatin1String("SCOR") ? reference.startsWith(QLatin1String("RF"))
                    : type == QLatin1String("QRR") ? !reference.isEmpty() && !reference.startsWith(QLatin1String("RF"))
                                                   : false;
    if (!fits)
        return std::nullopt;
    PayloadFields f{{QLatin1String(FieldKey::Iban), lines[3]},
                    {QLatin1String(FieldKey::Amount), lines[18]},
                    {QLatin1String(FieldKey::Currency), currency},
                    {QLatin1String(FieldKey::Reference), reference},
                    {QLatin1String(FieldKey::Message), lines[29]},
                    {QLatin1String(FieldKey::Billing), lines.value(31)},
                    {QLatin1String(FieldKey::Alt1), lines.value(32)},
                    {QLatin1String(FieldKey::Alt2), lines.value(33)}};
    for (int i = 0; i < kAddressParts; ++i) {
        f.insert(QLatin1String(kCreditor.Keys[i]), lines[5 + i]);
        f.insert(QLatin1String(kDebtor.Keys[i]), lines[21 + i]);
    }
    return f;
}

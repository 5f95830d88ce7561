/*
 * Tests payment values from the outside in: a regular expression first settles which characters
 * stand where, and only then do the steps that compute with those characters run. IBANs and
 * creditor references share one checksum routine, QR references use a digit-by-digit one, and a
 * BIC has its shape alone. The first test that fails decides the message, so their order decides
 * what the user reads. Nothing here normalises its input on its own: a caller passes typed text
 * through CompactCode before the checks, as ComposeSwissQrBill does.
 */
#include "paymentchecks.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

struct IbanLength {
    // Two letters and the terminating NUL, so that a row compares as a C string.
    char Country[3];
    int Length;
};

// The SWIFT IBAN registry: each country's IBAN length. Territories that use
// their mother country's code (Åland, the French overseas departments,
// Jersey, ...) are covered by it.
constexpr IbanLength kIbanLengths[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22}, {"BH", 22},
    {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27},
    {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FK", 18}, {"FO", 18}, {"FR", 27},
    {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HN", 28}, {"HR", 21}, {"HU", 28},
    {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28},
    {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22},
    {"MK", 19}, {"MN", 20}, {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23},
    {"PK", 24}, {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24},
    {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28},
    {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
};

int RegistryLength(const QString &country)
{
    const QByteArray code = country.toLatin1();
    for (const IbanLength &row : kIbanLengths)
        if (code == row.Country)
            return row.Length;
    // 0 means the code is not listed; IbanError turns it into its own message before it compares
    // lengths.
    return 0;
}

bool IsAlphanumeric(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Z0-9]*$"));
    return shape.match(text).hasMatch();
}

// ISO 7064 MOD 97-10 as IBANs and ISO 11649 references use it: the first
// four characters moved to the end, letters read as 10 to 35, the whole
// number taken mod 97. Piecewise, so that any length fits.
int Mod97(const QString &code)
{
    const QString rearranged = code.mid(4) + code.left(4);
    int remainder = 0;
    for (const QChar c : rearranged) {
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - u'A' + 10;
        // A letter stands for two decimal digits, so it shifts the remainder by 100 instead of 10.
        // The largest intermediate value is 96 * 100 + 35 = 9635, well within an int. For
        // RF18539007547034 the digits 539007547034 leave 39, R (27) gives 3927 mod 97 = 47, F (15)
        // gives 4715 mod 97 = 59, then 1 gives 9 and 8 gives 98 mod 97 = 1.
        remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
        remainder %= 97;
    }
    return remainder;
}

} // namespace

QString CompactCode(const QString &value)
{
    QString compact = value.toUpper();
    // Only the plain space goes; a tab or no-break space stays and fails the patterns below.
    compact.remove(QLatin1Char(' '));
    return compact;
}

QString IbanCountry(const QString &iban)
{
    return iban.size() >= 2 ? iban.left(2) : QString();
}

bool IsEeaCountry(const QString &country)
{
    static const QStringList eea = QStringLiteral("AT BE BG HR CY CZ DK EE FI FR DE GR HU IE IT LV LT LU MT NL PL PT "
                                                  "RO SK SI ES SE IS LI NO").split(QLatin1Char(' '));
    // An exact, case-sensitive match: "de" is false, and so are CH and GB.
    return eea.contains(country);
}

std::optional<QString> IbanError(const QString &iban)
{
    // ISO 13616-1: country code, check digits, then the basic bank account
    // number of the length the registry fixes for that country.
    static const QRegularExpression shape(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]+$"));
    if (!shape.match(iban).hasMatch())
        return QStringLiteral("An IBAN starts with a country code and two check digits, such as DE89 3704 0044 0532 0130 00.");
    const int length = RegistryLength(IbanCountry(iban));
    if (length == 0)
        return QStringLiteral("No IBAN is issued for the country code %1.").arg(IbanCountry(iban));
    // Compared before the checksum, so a dropped character is reported as a wrong length, not as a
    // mistyped one.
    if (iban.size() != length)
        return QStringLiteral("An IBAN of %1 has %2 characters; this one has %3.").arg(IbanCountry(iban)).arg(length).arg(iban.size());
    if (Mod97(iban) != 1)
        return QStringLiteral("The IBAN's check digits do not match: a character is mistyped.");
    return std::nullopt;
}

std::optional<QString> BicError(const QString &bic)
{
    // ISO 9362: party prefix, country code, party suffix, optional branch.
    static const QRegularExpression shape(QStringLiteral("^[A-Z]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?$"));
    if (!shape.match(bic).hasMatch())
        return QStringLiteral("A BIC has 8 or 11 letters and digits, such as COBADEFFXXX.");
    return std::nullopt;
}

std::optional<QString> CreditorReferenceError(const QString &reference)
{
    // ISO 11649: "RF", two check digits, a reference of up to 21 characters.
    static const QRegularExpression shape(QStringLiteral("^RF[0-9]{2}[A-Z0-9]{1,21}$"));
    if (!shape.match(reference).hasMatch())
        return QStringLiteral("A creditor reference is RF, two check digits and up to 21 letters or digits, "
                              "such as RF18 5390 0754 7034.");
    if (Mod97(reference) != 1)
        return QStringLiteral("The creditor reference's check digits do not match: a character is mistyped.");
    return std::nullopt;
}

int RecursiveMod10(const QString &digits)
{
    // Each digit occurs once in the table, so a single changed digit always changes the final
    // carry.
    static constexpr int kTable[10] = {0, 9, 4, 6, 8, 2, 7, 1, 3, 5};
    int carry = 0;
    for (const QChar c : digits)
        carry = kTable[(carry + c.digitValue()) % 10];
    // The outer % 10 turns 10 into 0 when the carry ends at 0, as it does for empty input. For
    // "12" the carry goes to kTable[1] = 9, then kTable[(9 + 2) % 10] = 9, and the result is 1.
    return (10 - carry) % 10;
}

std::optional<QString> QrReferenceError(const QString &reference)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{27}$"));
    if (!shape.match(reference).hasMatch())
        return QStringLiteral("A QR reference has 27 digits.");
    if (RecursiveMod10(reference.left(26)) != reference.back().digitValue())
        return QStringLiteral("The QR reference's check digit does not match: a digit is mistyped.");
    return std::nullopt;
}

std::optional<QString> AmountError(const QString &amount, const QString &what)
{
    // The upper limit lies in the pattern: at most nine digits before the point. "01", ".5", "1."
    // and an empty text fail, so an optional amount is tested for emptiness by the caller.
    static const QRegularExpression shape(QStringLiteral("^(0|[1-9][0-9]{0,8})(\\.[0-9]{1,2})?$"));
    if (!shape.match(amount).hasMatch())
        return QStringLiteral("%1 is a number with '.' and at most two decimals, such as 1949.75, "
                              "up to 999999999.99.").arg(what);
    // With at most two decimals the next value below 0.01 is zero, so this refuses just 0, 0.0 and
    // 0.00; the tolerance is far smaller than that gap.
    if (amount.toDouble() < 0.01 - 1e-9)
        return QStringLiteral("%1 must be at least 0.01.").arg(what);
    return std::nullopt;
}

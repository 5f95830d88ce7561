#include "epcpayload.h"

#include "payloadkeys.h"
#include "payloadsyntax.h"
#include "paymentchecks.h"
#include "generation/symbolgenerator.h"

#include <QRegularExpression>

// References are to EPC069-12 ("Quick Response Code: Guidelines to Enable
// Data Capture for the Initiation of a SEPA Credit Transfer"): its section 2
// (2D code guidelines: symbol, level, character sets) and its table of data
// elements, named by the SCT rulebook's attributes AT-nn.

namespace {

const QString kLatin1 = QStringLiteral("ISO 8859-1");

qsizetype Characters(const QString &value)
{
    return value.toUcs4().size();
}

// Section 2 (character sets): with ISO 8859-1 only its characters can be
// written.
std::optional<QString> CharacterSetError(const QString &value, const QString &label)
{
    QString missing;
    for (const char32_t c : value.toUcs4())
        if (c > 0xFF && !missing.contains(QString::fromUcs4(&c, 1)))
            missing += QString::fromUcs4(&c, 1);
    if (missing.isEmpty())
        return std::nullopt;
    return QStringLiteral("%1 holds characters ISO 8859-1 lacks (%2): choose UTF-8.").arg(label, missing);
}

std::optional<QString> LengthError(const QString &value, qsizetype most, const QString &label)
{
    if (Characters(value) <= most)
        return std::nullopt;
    return QStringLiteral("%1 has at most %2 characters; this one has %3.").arg(label).arg(most).arg(Characters(value));
}

} // namespace

SymbolRules EpcSymbolRules()
{
    // Section 2 (2D code guidelines): QR Code, error correction level M,
    // version 13 at most, which holds 331 bytes at level M.
    SymbolRules rules;
    rules.Standard = "A SEPA credit transfer code (EPC069-12)";
    rules.Level = ErrorCorrection::M;
    rules.MaxVersion = 13;
    rules.MaxBytes = 331;
    return rules;
}

ComposedPayload ComposeEpc(const PayloadFields &f)
{
    const QString version = V(f, FieldKey::Version);
    const bool latin1 = V(f, FieldKey::Charset) == kLatin1;
    const QString bic = CompactCode(V(f, FieldKey::Bic));
    const QString iban = CompactCode(V(f, FieldKey::Iban));
    const QString name = V(f, FieldKey::Name);
    const QString amount = V(f, FieldKey::Amount);
    const QString purpose = V(f, FieldKey::Purpose);
    const QString reference = CompactCode(V(f, FieldKey::Reference));
    const QString text = V(f, FieldKey::Text);
    const QString info = V(f, FieldKey::Info);

    // AT-20, the beneficiary's IBAN.
    if (auto error = IbanError(iban))
        return Failure(*error);
    // AT-23, the BIC of the beneficiary's bank: required in version 001;
    // version 002 may leave it out inside the EEA only.
    if (bic.isEmpty() && version == QLatin1String("001"))
        return Failure(QStringLiteral("Version 001 needs the BIC; choose version 002 to leave it out."));
    if (bic.isEmpty() && !IsEeaCountry(IbanCountry(iban)))
        return Failure(QStringLiteral("An IBAN outside the EEA (%1) needs the BIC.").arg(IbanCountry(iban)));
    if (!bic.isEmpty())
        if (auto error = BicError(bic))
            return Failure(*error);
    // AT-21, the beneficiary's name: at most 70 characters.
    if (auto error = LengthError(name, 70, QStringLiteral("The beneficiary's name")))
        return Failure(*error);
    // AT-04, the amount in euro: 0.01 to 999999999.99, '.' as decimal
    // separator, at most two decimals. Optional (the 2024 edition keeps it so):
    // the payer then types it.
    if (!amount.isEmpty())
        if (auto error = AmountError(amount, QStringLiteral("The amount")))
            return Failure(*error);
    // AT-44, the purpose: a four-letter ISO 20022 purpose code.
    static const QRegularExpression purposeShape(QStringLiteral("^[A-Z]{4}$"));
    if (!purpose.isEmpty() && !purposeShape.match(purpose).hasMatch())
        return Failure(QStringLiteral("The purpose is a code of four capital letters, such as CHAR or GDDS."));
    // AT-05, the remittance information: structured (an ISO 11649 creditor
    // reference, at most 35 characters) or unstructured (at most 140
    // characters), never both.
    if (!reference.isEmpty() && !text.isEmpty())
        return Failure(QStringLiteral("Give either the creditor reference or the remittance text, not both."));
    if (!reference.isEmpty())
        if (auto error = CreditorReferenceError(reference))
            return Failure(*error);
    if (auto error = LengthError(text, 140, QStringLiteral("The remittance text")))
        return Failure(*error);
    // The beneficiary-to-originator information: at most 70 characters.
    if (auto error = LengthError(info, 70, QStringLiteral("The information for the payer")))
        return Failure(*error);
    if (latin1) {
        const std::pair<QString, const char *> free[] = {
            {name, "The beneficiary's name"}, {text, "The remittance text"}, {info, "The information for the payer"}};
        for (const auto &[value, label] : free)
            if (auto error = CharacterSetError(value, QLatin1String(label)))
                return Failure(*error);
    }

    // Data elements: one element a line, LF here (the
    // guidelines allow LF or CR LF), none after the last element present.
    QStringList lines{QStringLiteral("BCD"), version, latin1 ? QStringLiteral("2") : QStringLiteral("1"),
                      QStringLiteral("SCT"), bic, name, iban,
                      amount.isEmpty() ? QString() : QLatin1String("EUR") + amount, purpose, reference, text, info};
    while (lines.back().isEmpty())
        lines.removeLast();
    const QString joined = lines.join(QLatin1Char('\n'));
    const QByteArray bytes = latin1 ? joined.toLatin1() : joined.toUtf8();
    // Section 2: 331 bytes at most, what version 13 holds at level M.
    if (bytes.size() > 331)
        return Failure(QStringLiteral("The payload has %1 bytes; a SEPA credit transfer code holds at most 331.")
                           .arg(bytes.size()));
    // ISO 8859-1 bytes above 0x7F are no UTF-8: the text carries them as the
    // editor does bytes read from a symbol.
    return {latin1 ? TextForBytes(bytes) : joined, {}};
}

std::optional<PayloadFields> ParseEpc(const QString &text)
{
    if (!text.startsWith(QLatin1String("BCD\n")) && !text.startsWith(QLatin1String("BCD\r\n")))
        return std::nullopt;
    // Split by hand: the text may hold bytes that are no UTF-8 (as lone
    // surrogates), which a regular expression refuses to look at.
    const auto split = [](QString payload) {
        QStringList lines = payload.replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
        // Some writers end the last element with a line break too.
        if (lines.size() > 7 && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    };
    QStringList lines = split(text);
    if (lines.size() < 7 || lines.size() > 12 || lines[3] != QLatin1String("SCT"))
        return std::nullopt;
    const QString version = lines[1];
    const QString charset = lines[2];
    if ((version != QLatin1String("001") && version != QLatin1String("002"))
        || (charset != QLatin1String("1") && charset != QLatin1String("2")))
        return std::nullopt;
    if (charset == QLatin1String("2"))
        lines = split(QString::fromLatin1(EncoderBytes(text)));
    while (lines.size() < 12)
        lines << QString();
    QString amount = lines[7];
    if (!amount.isEmpty()) {
        if (!amount.startsWith(QLatin1String("EUR")))
            return std::nullopt;
        amount = amount.mid(3);
    }
    return PayloadFields{{QLatin1String(FieldKey::Version), version},
                         {QLatin1String(FieldKey::Charset), charset == QLatin1String("2") ? kLatin1 : QStringLiteral("UTF-8")},
                         {QLatin1String(FieldKey::Bic), lines[4]},
                         {QLatin1String(FieldKey::Name), lines[5]},
                         {QLatin1String(FieldKey::Iban), lines[6]},
                         {QLatin1String(FieldKey::Amount), amount},
                         {QLatin1String(FieldKey::Purpose), lines[8]},
                         {QLatin1String(FieldKey::Reference), lines[9]},
                         {QLatin1String(FieldKey::Text), lines[10]},
                         {QLatin1String(FieldKey::Info), lines[11]}};
}

#pragma once

#include <QString>
#include <optional>

// Checks shared by the payment payloads (SEPA credit transfer, Swiss
// QR-bill). Each returns one sentence for the user when the value is wrong,
// nullopt when it is right. Values are taken as the payload carries them:
// upper case, no spaces (see CompactCode).

/// `value` upper-cased with its spaces removed: the form people type an
/// IBAN or a reference in ("ch44 3199 9123 ...") to the form a payload holds.
QString CompactCode(const QString &value);

/// An IBAN (ISO 13616): two letters of a country the IBAN registry lists,
/// two check digits, letters and digits only, exactly that country's length,
/// and the mod-97 check (the number read from the rearranged IBAN, letters
/// as 10 to 35, leaves 1).
std::optional<QString> IbanError(const QString &iban);

/// The IBAN's country code ("DE"); empty when it has none.
QString IbanCountry(const QString &iban);

/// True for a country of the European Economic Area by its ISO 3166 code.
bool IsEeaCountry(const QString &country);

/// A BIC (ISO 9362): four letters (the institution), two letters (the
/// country), two letters or digits (the location), and optionally three
/// letters or digits (the branch): 8 or 11 characters.
std::optional<QString> BicError(const QString &bic);

/// An ISO 11649 creditor reference: "RF", two check digits and 1 to 21
/// letters or digits (5 to 25 characters), whose mod-97 check leaves 1.
std::optional<QString> CreditorReferenceError(const QString &reference);

/// A Swiss QR reference: 27 digits whose last is the recursive mod-10 check
/// digit of the first 26.
std::optional<QString> QrReferenceError(const QString &reference);

/// The recursive mod-10 check digit of `digits` (digits only, may be empty).
int RecursiveMod10(const QString &digits);

/// An amount as a payment payload writes it: digits, optionally '.' and one or
/// two decimals, no sign, no leading zero before another digit, at least
/// 0.01 and at most 999999999.99. `what` names the field in the message.
std::optional<QString> AmountError(const QString &amount, const QString &what);

/*
 * Writes and reads the "WIFI:" text that lets a device join a network. The security words none,
 * WEP, WPA and WPA3 link both directions: composing checks the password against the word and then
 * maps it to a T entry, and parsing maps T back to the word. WPA3 is written as T:WPA plus R:1, so
 * T and R have to be read together. Change one mapping only along with the other, or a composed
 * text no longer reads back as the same fields.
 */
#include "payloadfamilies.h"

#include "payloadkeys.h"
#include "payloadsyntax.h"

#include <QRegularExpression>

// ---------------------------------------------------------------- Wi-Fi

namespace {

// WPA and WPA2 share "T:WPA". WPA3-only networks are written as the Wi-Fi
// Alliance's QR format does: T:WPA with the transition-disable bit R:1.
std::optional<QString> WifiPasswordError(const QString &security, const QString &password)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    // Lengths count UTF-8 bytes, not letters: four "é" are 8 octets and meet the WPA minimum.
    const qsizetype octets = password.toUtf8().size();
    const bool isHex = hex.match(password).hasMatch();
    if (security == QLatin1String("none")) {
        if (!password.isEmpty())
            return QStringLiteral("A network without security takes no password.");
    } else if (security == QLatin1String("WEP")) {
        // Lengths 5 and 13 take any bytes, 10 and 26 only hex digits: "abcdef0123" passes,
        // "abcdefghij" does not.
        if (!(octets == 5 || octets == 13 || (isHex && (octets == 10 || octets == 26))))
            return QStringLiteral("A WEP key has 5 or 13 characters, or 10 or 26 hex digits.");
    } else if (security == QLatin1String("WPA")) {
        // 64 is one past the longest passphrase and stands for a key written in hex, so 64 times
        // "a" passes and 64 times "g" is refused.
        if (!((octets >= 8 && octets <= 63) || (isHex && octets == 64)))
            return QStringLiteral("A WPA password has 8 to 63 characters, or 64 hex digits.");
    } else if (password.isEmpty()) {
        // Reached for every word not named above, not just WPA3; no length is checked here.
        return QStringLiteral("A WPA3 network needs a password.");
    }
    return std::nullopt;
}

} // namespace

ComposedPayload ComposeWifi(const PayloadFields &f)
{
    const QString ssid = V(f, FieldKey::Ssid);
    const QString security = V(f, FieldKey::Security);
    const QString password = V(f, FieldKey::Password);
    // Bytes again: 16 two-byte letters fit, 17 are refused.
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
    // The leading ';' closes whichever entry came before, T or R, which is why the branches above
    // leave it off. For WPA3 and the name Home the text is now "WIFI:T:WPA;R:1;S:Home;".
    text += QLatin1String(";S:") + EscapeBackslashed(ssid) + QLatin1Char(';');
    if (!password.isEmpty())
        text += QLatin1String("P:") + EscapeBackslashed(password) + QLatin1Char(';');
    // Written only for a hidden network; ParseWifi takes a missing H as "no".
    if (IsYes(f, FieldKey::Hidden))
        text += QLatin1String("H:true;");
    // Each entry has already brought its own ';', so this one makes the closing ";;".
    return Success(text + QLatin1Char(';'));
}

namespace {

// Also reads the spellings other writers use: T:WPA2, T:WPA3 and T:SAE.
std::optional<QString> WifiSecurity(const QString &type, const QString &transitionDisable)
{
    bool ok = true;
    // Read as hex. No R counts as 0 with ok still true; a value that is not hex also gives 0 but
    // clears ok, so ok must be tested before the result is trusted.
    const uint disable = transitionDisable.isEmpty() ? 0 : transitionDisable.toUInt(&ok, 16);
    const QString t = type.toUpper();
    const bool wpa = t == QLatin1String("WPA") || t == QLatin1String("WPA2");
    // T:WPA with R:1 is WPA3, and with R:0 or no R plain WPA. The check below allows 1 only beside
    // WPA or WPA2, so R:3, or R:1 beside WEP, ends in nullopt.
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
    // A missing T means an open network, the same as T:nopass.
    if (t.isEmpty() || t == QLatin1String("NOPASS"))
        return QStringLiteral("none");
    return std::nullopt;
}

} // namespace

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
    // Lower-cased first, so "TRUE" counts as true; other words such as "yes" make the whole text
    // unreadable instead of being taken as false.
    const QString hidden = First(*p, "H").toLower();
    if (!security || !(hidden.isEmpty() || hidden == QLatin1String("true") || hidden == QLatin1String("false")))
        return std::nullopt;
    return PayloadFields{{QLatin1String(FieldKey::Ssid), First(*p, "S")},
                         {QLatin1String(FieldKey::Security), *security},
                         {QLatin1String(FieldKey::Password), First(*p, "P")},
                         {QLatin1String(FieldKey::Hidden), hidden == QLatin1String("true") ? QStringLiteral("yes")
                                                                                    : QStringLiteral("no")}};
}

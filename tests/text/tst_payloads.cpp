// Content templates: composed payloads go through a real symbol (zint in,
// ZXing-C++ out) and parse back to the fields they came from; the URI ones
// are read by QUrl as well.
#include "decode.h"
#include "generation/symbolgenerator.h"
#include "generation/symbologycatalogue.h"
#include "text/payloads.h"

#include <QStringDecoder>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

// An unknown id is a mistake in a test table and not a failing row, so it ends the whole run.
// Callers may use the reference without a check.
const PayloadTemplate &Row(const QString &id)
{
    const PayloadTemplate *row = PayloadTemplateById(id);
    if (!row)
        qFatal("no template %s", qPrintable(id));
    return *row;
}

// `given` with every other key of the template at its canonical empty value.
PayloadFields Complete(const PayloadTemplate &row, const PayloadFields &given)
{
    PayloadFields fields;
    // The loop runs over the template's fields, so the result has exactly the template's keys, and
    // a key in `given` that the template lacks is dropped. Given only ssid and password, the wifi
    // row gains its first choice as security and "no" as hidden.
    for (const PayloadField &field : row.Fields) {
        const QString key = QLatin1String(field.Key);
        QString fallback;
        if (field.Kind == FieldKind::Flag)
            fallback = QStringLiteral("no");
        else if (field.Kind == FieldKind::Choice)
            fallback = field.Choices.front();
        // The fallback serves only for a missing key. A key given with an empty value keeps it.
        fields.insert(key, given.value(key, fallback));
    }
    return fields;
}

// Eleven characters, of which five (quote, semicolon, backslash, colon, comma) get a backslash in
// a WIFI text, so one copy grows to 16.
const QString kHostile = QStringLiteral(R"(a"b;c\d:e,f)");
// Needs 2, 3 and 4 octets per character in UTF-8, surrogate pairs in QString, and joiners that
// must survive. It takes 28 octets, so it still fits the 32 allowed for an SSID.
const QString kEmoji = QString::fromUtf8("Caf\u00e9 \U0001F600\U0001F469\u200D\U0001F469\u200D\U0001F467");
// Nothing but characters with a meaning in some format, single, doubled, and with a backslash at
// both ends. Its 16 characters also fit the 8 to 63 of a WPA password.
const QString kEveryEscape = QStringLiteral(R"(\;,:"\\;;,,::""\)");

QString Long(const QString &unit, int count) { return unit.repeated(count); }

} // namespace

// Each slot has a _data() slot that fills its table. Between them they check both directions:
// fields to text, text to fields, and what each direction must refuse.
class TestPayloads : public QObject {
    Q_OBJECT

private slots:
    void roundTripThroughSymbol_data();
    void roundTripThroughSymbol();
    void exactText_data();
    void exactText();
    void composeRefuses_data();
    void composeRefuses();
    void readsOtherWritersForms_data();
    void readsOtherWritersForms();
    void leavesUnknownTextAlone_data();
    void leavesUnknownTextAlone();
    void foldsAt75Octets_data();
    void foldsAt75Octets();
};

void TestPayloads::roundTripThroughSymbol_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<PayloadFields>("fields");
    const auto row = [](const char *name, const char *id, const PayloadFields &fields) {
        QTest::newRow(name) << QString::fromLatin1(id) << fields;
    };
    row("wifi hostile", "wifi", {{"ssid", kHostile}, {"password", kEveryEscape}});
    // A final backslash left unescaped would escape the semicolon that closes the field, and the
    // password would run into the network name.
    row("wifi ssid ends in backslash", "wifi", {{"ssid", "net\\"}, {"password", "pass\\word\\"}});
    // The values imitate the format itself. They come back whole only if the parser splits at
    // unescaped semicolons and colons alone.
    row("wifi keys inside values", "wifi", {{"ssid", "S:x;P:y;;"}, {"password", "T:WEP;H:true;;"}});
    row("wifi emoji wpa3 hidden", "wifi",
        {{"ssid", kEmoji}, {"security", "WPA3"}, {"password", kEmoji}, {"hidden", "yes"}});
    // The password has 1100 characters, 1600 once escaped, far over the limit of 63 that holds for
    // WPA. WPA3 is not bound by it.
    row("wifi wpa3 long password", "wifi", {{"ssid", "x"}, {"security", "WPA3"}, {"password", Long(kHostile, 100)}});
    // The password is 13 characters long, a valid WEP key length. It has to be counted before
    // escaping, which makes it longer.
    row("wifi wep hostile", "wifi", {{"ssid", "w"}, {"security", "WEP"}, {"password", R"(a;b\c:d,e"f;g)"}});
    // The password is 64 characters, one over the passphrase limit, and is accepted because all of
    // them are hex digits. composeRefuses_data() has the counterpart with 64 times "g".
    row("wifi wpa 64 hex", "wifi", {{"ssid", "h"}, {"password", Long("0aF9", 16)}});
    // The SSID is a single space and must be neither trimmed nor taken for missing.
    row("wifi open hidden", "wifi", {{"ssid", " "}, {"security", "none"}, {"hidden", "yes"}});
    // Phones and emails hold one entry per line. Each becomes a property of its own, and reading
    // has to join them again in the same order.
    row("mecard hostile", "mecard",
        {{"name", kHostile}, {"org", kEveryEscape}, {"phones", "+49 (30) 123-4\n555.1"},
         {"emails", "\"a;b,c\"@example.org\nx:y@example.org"}, {"address", kHostile},
         {"url", "https://example.org/a;b,c:d?e=%22f%22&g"}, {"note", kEveryEscape}});
    row("mecard emoji only name", "mecard", {{"name", kEmoji}});
    row("mecard long note", "mecard", {{"name", "n\\"}, {"note", Long(kHostile, 80)}});
    // The note holds a real line break as well as a backslash followed by the letter n. Both must
    // come back as what they were, so the backslash has to be escaped before or together with the
    // breaks.
    row("vcard hostile", "vcard",
        {{"given", kHostile}, {"family", "O'Neil, \"Bob\"; Jr\\"}, {"org", kEveryEscape},
         {"phones", "+1 555 0100\n(030) 1234"}, {"emails", "a,b;c@example.org"}, {"street", kHostile},
         {"city", "K\u00f8benhavn"}, {"region", ";"}, {"postcode", ","}, {"country", "\\"},
         {"url", "https://example.org/a,b;c"}, {"note", "line 1\nline;2,\\n\n\nlast"}});
    // The full name then consists of the family name alone, and reading must put it back into
    // family. Only a card without N fills given from FN, as a row of readsOtherWritersForms_data()
    // shows.
    row("vcard family only", "vcard", {{"family", kEmoji}});
    // Long enough to be folded many times, with most fold positions near characters of several
    // octets.
    row("vcard long multibyte note", "vcard", {{"given", "x"}, {"note", Long(kEmoji + "\u20ac;\n", 40)}});
    // The subject holds the characters that divide a URI (&, =, ?, #) and a literal percent sign
    // and plus, which must not be decoded as an escape or a space.
    row("email hostile", "email",
        {{"to", "\"a@b;c,d\"@example.org"}, {"subject", "50% off & more = ?#+" + kHostile},
         {"body", "line 1\nline 2 & =?#%+\n\n" + kEmoji}});
    row("email address only", "email", {{"to", "first.last+tag@example.org"}});
    row("email long body", "email", {{"to", "a@example.org"}, {"body", Long(kHostile + "\n", 80)}});
    // Only the colon right after the number separates. The colons inside the message belong to it.
    row("sms hostile", "sms", {{"number", "+49(30)123-4"}, {"message", kHostile + "\n::" + kEmoji}});
    row("sms empty message", "sms", {{"number", "110"}});
    row("sms long", "sms", {{"number", "5551234"}, {"message", Long(kEveryEscape, 60)}});
    row("phone international", "phone", {{"number", "+1-(555).0100"}});
    row("phone local", "phone", {{"number", "110"}});
    row("geo hostile query", "geo",
        {{"lat", "52.5163"}, {"lon", "-13.3777"}, {"query", kHostile + " & =?#%+" + kEmoji}});
    // The limits themselves are allowed, and "180.000000" must come back as typed and not as a
    // number written anew.
    row("geo poles", "geo", {{"lat", "-90"}, {"lon", "180.000000"}});
    row("geo long query", "geo", {{"lat", "0"}, {"lon", "0"}, {"query", Long(kHostile, 100)}});
    row("event hostile", "event",
        {{"summary", kHostile}, {"start", "2026-12-24 18:00"}, {"end", "2026-12-24 20:30:15"},
         {"location", kEmoji}, {"description", "a;b,c\\d\n\n:e\"f"}});
    // 29 February exists in 2024, so the date check has to know leap years.
    row("event utc no end", "event", {{"summary", "x"}, {"start", "2024-02-29 00:00:01"}, {"utc", "yes"}});
    // An event may end at the moment it starts. Only an earlier end is refused.
    row("event same start and end", "event",
        {{"summary", ","}, {"start", "2026-01-01 00:00"}, {"end", "2026-01-01 00:00"}});
    row("event long description", "event",
        {{"summary", "x"}, {"start", "2026-12-24 18:00"}, {"description", Long(kEmoji + kHostile, 30)}});
    // Escapes already in the address must stay as they are: a second encoding would turn %22 into
    // %2522.
    row("url with escapes", "url", {{"url", "https://example.org/a;b,c:d?q=%22x%22&y=%20#frag"}});
    row("url ipv6 and port", "url", {{"url", "http://[::1]:8080/"}});
    row("url unicode", "url", {{"url", "https://\u4f8b\u3048.jp/\u30d1\u30b9?\U0001F600"}});
    row("url long", "url", {{"url", "https://example.org/" + Long("a", 1500)}});
}

void TestPayloads::roundTripThroughSymbol()
{
    QFETCH(QString, id);
    QFETCH(PayloadFields, fields);
    const PayloadTemplate &row = Row(id);
    // The composed text is drawn as a QR symbol, decoded, identified and compared with the fields
    // it began from. A failed check returns at once, so the first one to fail tells which stage is
    // wrong.
    const ComposedPayload composed = row.Compose(fields);
    QVERIFY2(composed.Ok(), qPrintable(composed.Error));

    ZintSymbolPtr symbol = NullSymbol();
    GenerationSettings settings;
    settings.Symbology = Symbology::QrCode;
    QImage image;
    QString message;
    QVERIFY2(GenerateSymbol(symbol, settings, composed.Text, image, message), qPrintable(message));
    const Decoded decoded = DecodeSymbol(image);
    QVERIFY(decoded.Valid);
    const QString read = QString::fromUtf8(decoded.Bytes);
    // Separates the symbol from the parser: past this line the text is known to be intact, and a
    // later failure lies in IdentifyPayload().
    QCOMPARE(read, composed.Text);

    const auto identified = IdentifyPayload(read);
    QVERIFY(identified);
    // The template is found from the text alone, so this also shows that no other template claims
    // it.
    QCOMPARE(identified->Template->Id, row.Id);
    const PayloadFields expected = Complete(row, fields);
    // The key lists must be equal, so a field that is missing or too many fails even if it is
    // empty.
    QCOMPARE(identified->Fields.keys(), expected.keys());
    for (const QString &key : expected.keys())
        QCOMPARE(identified->Fields.value(key), expected.value(key));

    // An independent reader of the URI forms.
    const QUrl url(read, QUrl::StrictMode);
    // Built for each row but looked at only for email, phone and geo. StrictMode above keeps QUrl
    // from repairing a badly encoded text, which would hide the mistake.
    const QUrlQuery query(url);
    if (id == QLatin1String("email")) {
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(QUrl::FullyDecoded), fields.value("to"));
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded), fields.value("subject"));
        // The field holds "\n", while a mailto body carries each break as %0D%0A. value() returns
        // a copy, so the replacement does not touch `fields`.
        QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded),
                 fields.value("body").replace("\n", "\r\n"));
    } else if (id == QLatin1String("phone")) {
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("tel"));
        // The path equals the typed number because the phone rows here have no spaces. Compose
        // drops spaces, as the phone row of exactText_data() shows.
        QCOMPARE(url.path(), fields.value("number"));
    } else if (id == QLatin1String("geo")) {
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("geo"));
        QCOMPARE(url.path(), fields.value("lat") + ',' + fields.value("lon"));
        // Without a query the text has no q item. queryItemValue() then gives an empty string,
        // which equals the missing field.
        QCOMPARE(query.queryItemValue("q", QUrl::FullyDecoded), fields.value("query"));
    }
}

// A round trip cannot notice a mistake that writer and parser share, so these rows fix the text
// itself, with its property order, escapes and line ends.
void TestPayloads::exactText_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<PayloadFields>("fields");
    QTest::addColumn<QString>("text");
    QTest::newRow("wifi escapes") << "wifi" << PayloadFields{{"ssid", R"(a;b,c:d"e\f)"}, {"password", "pass word"}}
                                  << R"(WIFI:T:WPA;S:a\;b\,c\:d\"e\\f;P:pass word;;)";
    // Choices and flags are accepted in any case here. WPA3 is written as T:WPA with R:1 added,
    // not as a type of its own.
    QTest::newRow("wifi wpa3 hidden")
        << "wifi" << PayloadFields{{"ssid", "x"}, {"security", "wpa3"}, {"password", "s"}, {"hidden", "TRUE"}}
        << "WIFI:T:WPA;R:1;S:x;P:s;H:true;;";
    // An open network gets no P field at all, not an empty one.
    QTest::newRow("wifi open") << "wifi" << PayloadFields{{"ssid", "Guest"}, {"security", "none"}}
                               << "WIFI:T:nopass;S:Guest;;";
    QTest::newRow("mecard") << "mecard"
                            << PayloadFields{{"name", "Doe, John"}, {"phones", "+1 555\n\n  \n+1 556\n"},
                                             {"emails", "j@example.org"}, {"url", "example.org"}}
                            << R"(MECARD:N:Doe\, John;TEL:+1 555;TEL:+1 556;EMAIL:j@example.org;URL:https\://example.org;;)";
    // The "\r\n" in the note becomes a single \n escape. FN is put together as given name, then
    // family name, while N has the family name first.
    QTest::newRow("vcard") << "vcard"
                           << PayloadFields{{"given", "John"}, {"family", "Doe; Jr"}, {"city", "Oslo"},
                                            {"note", "a\r\nb,c\\"}}
                           << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe\\; Jr;John;;;\r\nFN:John Doe\\; Jr\r\n"
                              "ADR:;;;Oslo;;;\r\nNOTE:a\\nb\\,c\\\\\r\nEND:VCARD\r\n";
    // The @ inside the quotes is written as %40 and the last one stays bare, so the address is
    // divided at its last @.
    QTest::newRow("email") << "email"
                           << PayloadFields{{"to", "\"a@b\"@example.org"}, {"subject", "Hi & bye"}, {"body", "l1\nl2"}}
                           << "mailto:%22a%40b%22@example.org?subject=Hi%20%26%20bye&body=l1%0D%0Al2";
    // The number loses its spaces. The message is not escaped, colon included, since it simply
    // runs to the end of the text.
    QTest::newRow("sms") << "sms" << PayloadFields{{"number", "+49 30 123"}, {"message", "Hi:there"}}
                         << "SMSTO:+4930123:Hi:there";
    QTest::newRow("phone") << "phone" << PayloadFields{{"number", "+49 (30) 123-4"}} << "tel:+49(30)123-4";
    QTest::newRow("geo") << "geo" << PayloadFields{{"lat", "-33.8688"}, {"lon", "151.2093"}, {"query", "Opera House"}}
                         << "geo:-33.8688,151.2093?q=Opera%20House";
    // Start and end may have a space or a T between date and time. Missing seconds are written as
    // 00, and the one utc flag puts a Z on both times. The colon in the location stays unescaped,
    // unlike in a WIFI text.
    QTest::newRow("event") << "event"
                           << PayloadFields{{"summary", "Party; food, drinks"}, {"start", "2026-12-24 18:00"},
                                            {"end", "2026-12-24T20:00"}, {"utc", "yes"}, {"location", "Hall: A"}}
                           << "BEGIN:VEVENT\r\nSUMMARY:Party\\; food\\, drinks\r\nDTSTART:20261224T180000Z\r\n"
                              "DTEND:20261224T200000Z\r\nLOCATION:Hall: A\r\nEND:VEVENT\r\n";
    QTest::newRow("url without scheme") << "url" << PayloadFields{{"url", "example.org/path"}}
                                        << "https://example.org/path";
    QTest::newRow("url host and port") << "url" << PayloadFields{{"url", "localhost:8080/x"}}
                                       << "https://localhost:8080/x";
    QTest::newRow("url scheme kept as typed") << "url" << PayloadFields{{"url", "HTTP://Example.org"}}
                                              << "HTTP://Example.org";
    // The slashes are there already, so only "https:" is put in front.
    QTest::newRow("url scheme-relative") << "url" << PayloadFields{{"url", "//cdn.example.org/x"}}
                                         << "https://cdn.example.org/x";
}

void TestPayloads::exactText()
{
    QFETCH(QString, id);
    QFETCH(PayloadFields, fields);
    QFETCH(QString, text);
    const ComposedPayload composed = Row(id).Compose(fields);
    QVERIFY2(composed.Ok(), qPrintable(composed.Error));
    QCOMPARE(composed.Text, text);
}

void TestPayloads::composeRefuses_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<PayloadFields>("fields");
    // Holds a part of the message, not the whole, because the test uses contains().
    QTest::addColumn<QString>("error");
    const auto row = [](const char *name, const char *id, const PayloadFields &fields, const char *error) {
        QTest::newRow(name) << QString::fromLatin1(id) << fields << QString::fromUtf8(error);
    };
    const PayloadFields wifi{{"ssid", "Home"}, {"password", "12345678"}};
    // A misspelt key is refused and not ignored, so that a value never goes missing without
    // notice.
    row("unknown field", "wifi", {{"ssid", "x"}, {"pasword", "12345678"}}, "no field \"pasword\"");
    row("unknown security", "wifi", {{"ssid", "x"}, {"security", "WPA4"}}, "Security must be one of: WPA, WPA3");
    row("flag not yes or no", "wifi", {{"ssid", "x"}, {"security", "none"}, {"hidden", "maybe"}},
        "Hidden network must be yes or no");
    row("ssid missing", "wifi", {{"password", "12345678"}}, "Network name (SSID) is required");
    // 17 characters of 2 octets each make 34. The limit counts octets, so fewer than 32 characters
    // can already be too many.
    row("ssid over 32 bytes", "wifi", {{"ssid", Long("\u00e9", 17)}, {"password", "12345678"}}, "32 bytes");
    row("ssid line break", "wifi", {{"ssid", "a\nb"}, {"password", "12345678"}}, "must be one line");
    row("wpa password short", "wifi", {{"ssid", "x"}, {"password", "1234567"}}, "8 to 63");
    row("wpa password 64 not hex", "wifi", {{"ssid", "x"}, {"password", Long("g", 64)}}, "8 to 63");
    // Six characters match no WEP key length, while 5 and 13 are accepted in other tables.
    row("wep key length", "wifi", {{"ssid", "x"}, {"security", "WEP"}, {"password", "123456"}}, "WEP key");
    row("open with password", "wifi", {{"ssid", "x"}, {"security", "none"}, {"password", "x"}}, "no password");
    row("wpa3 without password", "wifi", {{"ssid", "x"}, {"security", "WPA3"}}, "needs a password");
    // The first number is fine and the second is not: one bad line refuses the whole payload.
    row("mecard bad phone", "mecard", {{"name", "x"}, {"phones", "123\n12;34"}}, "phone number");
    row("mecard unsafe url", "mecard", {{"name", "x"}, {"url", "javascript:alert(1)"}}, "Only http and https");
    row("vcard no name", "vcard", {{"org", "x"}}, "given name or a family name");
    row("vcard bad e-mail", "vcard", {{"given", "x"}, {"emails", "no-at-sign"}}, "e-mail address");
    row("email space in address", "email", {{"to", "a b@example.org"}}, "e-mail address");
    row("email no domain", "email", {{"to", "a@"}}, "e-mail address");
    row("email subject two lines", "email", {{"to", "a@example.org"}, {"subject", "a\r\nb"}}, "Subject must be one line");
    // The plus is not counted, and the 16 digits after it are one too many.
    row("sms 16 digits", "sms", {{"number", "+1234567890123456"}}, "15 digits");
    row("phone letters", "phone", {{"number", "+49 30 CALL"}}, "phone number");
    // Each character is allowed in a phone number, but at least one digit is required.
    row("phone only separators", "phone", {{"number", "+-()"}}, "phone number");
    row("latitude over 90", "geo", {{"lat", "90.1"}, {"lon", "0"}}, "Latitude must be a number from -90 to 90");
    row("latitude decimal comma", "geo", {{"lat", "52,5"}, {"lon", "0"}}, "Latitude");
    row("latitude exponent", "geo", {{"lat", "1e1"}, {"lon", "0"}}, "Latitude");
    row("latitude space", "geo", {{"lat", " 52"}, {"lon", "0"}}, "Latitude");
    row("longitude under -180", "geo", {{"lat", "0"}, {"lon", "-180.5"}}, "Longitude must be a number from -180 to 180");
    row("start not a date", "event", {{"summary", "x"}, {"start", "2026-02-30 10:00"}}, "Start must be a date and time");
    row("start other order", "event", {{"summary", "x"}, {"start", "24.12.2026 18:00"}}, "Start must be");
    // The form that Compose writes into the payload is not accepted as input. UTC is chosen with
    // the utc field.
    row("start with zone", "event", {{"summary", "x"}, {"start", "20261224T180000Z"}}, "Start must be");
    row("end without time", "event", {{"summary", "x"}, {"start", "2026-12-24 18:00"}, {"end", "2026-12-24"}},
        "End must be");
    row("end before start", "event",
        {{"summary", "x"}, {"start", "2026-12-24 18:00"}, {"end", "2026-12-24 17:59:59"}}, "end before it starts");
    // The scheme is compared without regard to case, so mixed letters do not get round the limit
    // to http and https.
    row("javascript", "url", {{"url", "JaVaScRiPt:alert(1)"}}, "Only http and https");
    row("data", "url", {{"url", "data:text/html,<b>x</b>"}}, "Only http and https");
    row("file", "url", {{"url", "file:///etc/passwd"}}, "Only http and https");
    row("ftp", "url", {{"url", "ftp://example.org/"}}, "Only http and https");
    row("space", "url", {{"url", "https://exa mple.org"}}, "no spaces");
    row("no host", "url", {{"url", "http://"}}, "not a web address");
    row("scheme without slashes", "url", {{"url", "https:example.org"}}, "not a web address");
}

void TestPayloads::composeRefuses()
{
    QFETCH(QString, id);
    QFETCH(PayloadFields, fields);
    QFETCH(QString, error);
    const ComposedPayload composed = Row(id).Compose(fields);
    QVERIFY(!composed.Ok());
    // A refusal leaves no partial text that a caller could draw by mistake.
    QVERIFY(composed.Text.isEmpty());
    QVERIFY2(composed.Error.contains(error), qPrintable(composed.Error));
}

void TestPayloads::readsOtherWritersForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");
    QTest::addColumn<PayloadFields>("fields");
    // The expected fields leave out security, so Complete() sets the first choice: WPA2 is read as
    // plain WPA.
    QTest::newRow("wifi T:WPA2, other order") << "WIFI:S:Home;T:WPA2;P:secret12;;" << "wifi"
                                              << PayloadFields{{"ssid", "Home"}, {"password", "secret12"}};
    QTest::newRow("wifi T:SAE") << "WIFI:T:SAE;S:Home;P:x;;" << "wifi"
                                << PayloadFields{{"ssid", "Home"}, {"security", "WPA3"}, {"password", "x"}};
    QTest::newRow("wifi lower case, one closing ;") << "wifi:s:Home;t:wep;p:abcde;h:TRUE;" << "wifi"
        << PayloadFields{{"ssid", "Home"}, {"security", "WEP"}, {"password", "abcde"}, {"hidden", "yes"}};
    QTest::newRow("wifi no type") << "WIFI:S:Open;;" << "wifi"
                                  << PayloadFields{{"ssid", "Open"}, {"security", "none"}};
    // Repeated properties need not stand together. Their values are joined by line breaks in order
    // of appearance, and an empty one adds no line.
    QTest::newRow("mecard empty and scattered TEL") << "MECARD:TEL:1;N:X;TEL:;TEL:2;;" << "mecard"
                                                    << PayloadFields{{"name", "X"}, {"phones", "1\n2"}};
    // A line break followed by a tab or space is a fold and vanishes, so "ab" and "c" join to
    // "abc". The \N is an escape for a real break, same as \n.
    QTest::newRow("vcard LF, tab fold, no FN")
        << "BEGIN:VCARD\nVERSION:3.0\nn:Doe;John\nTEL:1\nNOTE:ab\n\tc\\Nd\nEND:VCARD" << "vcard"
        << PayloadFields{{"given", "John"}, {"family", "Doe"}, {"phones", "1"}, {"note", "abc\nd"}};
    QTest::newRow("vcard FN only") << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dr. Who\r\nEND:VCARD" << "vcard"
                                   << PayloadFields{{"given", "Dr. Who"}};
    QTest::newRow("mailto upper case, LF body") << "MAILTO:a@example.org?SUBJECT=x%20y&body=a%0Ab" << "email"
        << PayloadFields{{"to", "a@example.org"}, {"subject", "x y"}, {"body", "a\nb"}};
    // A plus means a space only in web forms, not in a mailto address, so it is left alone here.
    QTest::newRow("mailto plus stays plus") << "mailto:a+b@example.org?subject=1+1" << "email"
                                            << PayloadFields{{"to", "a+b@example.org"}, {"subject", "1+1"}};
    QTest::newRow("smsto lower case, no colon") << "smsto:555" << "sms" << PayloadFields{{"number", "555"}};
    QTest::newRow("GEO upper case") << "GEO:1.5,-2" << "geo" << PayloadFields{{"lat", "1.5"}, {"lon", "-2"}};
    // Seconds appear in the field when they are not zero. The rows with 18:00 elsewhere come back
    // without them.
    QTest::newRow("vevent LF, seconds") << "BEGIN:VEVENT\nSUMMARY:x\nDTSTART:20261224T180005\nEND:VEVENT" << "event"
                                        << PayloadFields{{"summary", "x"}, {"start", "2026-12-24 18:00:05"}};
}

void TestPayloads::readsOtherWritersForms()
{
    QFETCH(QString, text);
    QFETCH(QString, id);
    QFETCH(PayloadFields, fields);
    const auto identified = IdentifyPayload(text);
    QVERIFY(identified);
    QCOMPARE(identified->Template->Id, Row(id).Id);
    const PayloadFields expected = Complete(Row(id), fields);
    for (const QString &key : expected.keys())
        QCOMPARE(identified->Fields.value(key), expected.value(key));
    // What the form then writes is read the same way.
    const ComposedPayload again = identified->Template->Compose(identified->Fields);
    // Compose may refuse fields that another writer's text contained, and the row passes then. If
    // it does write a text, parsing that must give the same fields again.
    if (again.Ok())
        QCOMPARE(identified->Template->Parse(again.Text), std::optional<PayloadFields>(identified->Fields));
}

// These texts hold something the fields cannot store, or break the format. Identifying them would
// drop that part when the text is written anew, so they must stay plain text.
void TestPayloads::leavesUnknownTextAlone_data()
{
    QTest::addColumn<QString>("text");
    // %1 takes the properties under test. The frame around them is valid, so a refusal comes from
    // what the row puts in.
    const QString card = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n%1\r\nEND:VCARD\r\n");
    const QString event = QStringLiteral("BEGIN:VEVENT\r\nSUMMARY:x\r\n%1\r\nEND:VEVENT\r\n");
    const auto row = [](const char *name, const QString &text) { QTest::newRow(name) << text; };
    row("empty", QString());
    row("plain text", "Kelvaro");
    row("bare host", "example.org");
    row("wifi enterprise", "WIFI:T:WPA;S:x;E:PEAP;I:user;P:p;;");
    row("wifi two SSIDs", "WIFI:T:WPA;S:x;S:y;P:12345678;;");
    // Only the value 1 of R is understood, as the mark of WPA3. Another value says more than the
    // security field can hold.
    row("wifi SAE-PK bit", "WIFI:T:WPA;R:3;S:x;P:12345678;;");
    row("wifi R on WEP", "WIFI:T:WEP;R:1;S:x;P:abcde;;");
    row("wifi dangling escape", "WIFI:T:WPA;S:x\\");
    row("wifi enterprise type", "WIFI:T:WPA2-EAP;S:x;;");
    row("wifi trailing line break", "WIFI:S:x;;\r\n");
    row("mecard birthday", "MECARD:N:x;BDAY:19900101;;");
    row("mecard two names", "MECARD:N:a;N:b;;");
    row("mecard line break in name", "MECARD:N:line\nbreak;;");
    row("vcard 4.0", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:x\r\nEND:VCARD\r\n");
    row("vcard no version", "BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n");
    // N alone would give the full name "John Doe". The "Dr." has no field of its own and would be
    // lost.
    row("vcard FN not from N", card.arg("N:Doe;John;;;\r\nFN:Dr. John Doe"));
    row("vcard parameter", card.arg("FN:x\r\nTEL;TYPE=CELL:123"));
    row("vcard group", card.arg("FN:x\r\nitem1.TEL:123"));
    row("vcard middle name", card.arg("N:Doe;John;Quincy;;\r\nFN:John Doe"));
    row("vcard PO box", card.arg("FN:x\r\nADR:PO 1;;street;;;;"));
    row("vcard two organisation units", card.arg("FN:x\r\nORG:Firm;Unit"));
    row("vcard text after END", card.arg("FN:x") + "extra");
    // The row's own break plus the one in `card` leave an empty line before END.
    row("vcard blank line", card.arg("FN:x\r\n"));
    row("mailto two addresses", "mailto:a@example.org,b@example.org");
    row("mailto cc", "mailto:a@example.org?cc=b@example.org");
    row("mailto bad escape", "mailto:a@example.org?subject=%ZZ");
    // The escape is well formed, but the octet it stands for is not valid UTF-8 and so has no text
    // to put into the field.
    row("mailto not UTF-8", "mailto:a@example.org?subject=%FF");
    row("mailto subject twice", "mailto:a@example.org?subject=a&subject=b");
    row("mailto fragment", "mailto:a@example.org#x");
    row("tel extension", "tel:+1-555;ext=2");
    row("tel space", "tel:+1 555");
    row("geo altitude", "geo:1,2,3");
    row("geo uncertainty", "geo:1,2;u=35");
    row("geo zoom", "geo:1,2?z=10");
    row("geo words", "geo:a,b");
    row("event zone", event.arg("DTSTART;TZID=Europe/Berlin:20261224T180000"));
    row("event all day", event.arg("DTSTART;VALUE=DATE:20261224"));
    // The start is in UTC and the end is not, but a single utc flag serves both times.
    row("event mixed zones", event.arg("DTSTART:20261224T180000Z\r\nDTEND:20261224T200000"));
    row("event UID", event.arg("DTSTART:20261224T180000\r\nUID:1"));
    // The escape stands for a line break, which a one-line field such as the summary cannot hold.
    row("event summary line break", "BEGIN:VEVENT\r\nSUMMARY:a\\nb\r\nDTSTART:20261224T180000\r\nEND:VEVENT\r\n");
    row("javascript", "javascript:alert(1)");
    row("url with space", "https://exa mple.org");
    row("url then line break", "https://example.org\r\n");
    row("ftp", "ftp://example.org/");
}

void TestPayloads::leavesUnknownTextAlone()
{
    QFETCH(QString, text);
    const auto identified = IdentifyPayload(text);
    // The condition inside the message keeps it from reading through an empty optional when the
    // row passes.
    QVERIFY2(!identified, identified ? identified->Template->Id : "");
}

void TestPayloads::foldsAt75Octets_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<PayloadFields>("fields");
    // One character each of 1, 2, 3 and 4 octets, the lengths that exist in UTF-8.
    const QString units[] = {QStringLiteral("a"), QStringLiteral("\u00e9"), QStringLiteral("\u20ac"),
                             QStringLiteral("\U0001F600")};
    for (const QString &unit : units) {
        // Shifting by 0 to 3 ASCII characters moves every boundary through
        // every position inside a multi-byte sequence.
        for (int shift = 0; shift < 4; ++shift) {
            // The repeated part is 300 octets for each unit, for instance 75 copies of the 4-octet
            // one, so each value needs several folds.
            const QString value = QString(shift, u'x') + unit.repeated(300 / unit.toUtf8().size());
            const QByteArray tag = QByteArray::number(unit.toUtf8().size()) + "-octet, shift " + QByteArray::number(shift);
            QTest::newRow(("vcard " + tag).constData()) << "vcard" << PayloadFields{{"given", value}, {"note", value}};
            QTest::newRow(("event " + tag).constData())
                << "event" << PayloadFields{{"summary", value}, {"start", "2026-12-24 18:00"}, {"location", value}};
        }
    }
}

void TestPayloads::foldsAt75Octets()
{
    QFETCH(QString, id);
    QFETCH(PayloadFields, fields);
    const PayloadTemplate &row = Row(id);
    const ComposedPayload composed = row.Compose(fields);
    QVERIFY2(composed.Ok(), qPrintable(composed.Error));
    QVERIFY(composed.Text.endsWith("\r\n"));
    // The last "\r\n" is cut off first, or split() would add an empty line at the end. Splitting
    // at '\n' leaves the '\r' on each line except the last.
    const QList<QByteArray> lines = composed.Text.toUtf8().chopped(2).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY(lines[i].endsWith('\r') || i == lines.size() - 1);
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        // The line break is not counted, but the space that opens a continuation line is, since
        // `line` still holds it.
        QVERIFY2(line.size() <= 75, line.constData());
        // A new decoder for each line carries no state over. The rest of a sequence cut by a fold
        // would stand alone in the next line and be an error there.
        QStringDecoder utf8(QStringDecoder::Utf8);
        utf8.decode(line);
        QVERIFY2(!utf8.hasError(), "a fold split a UTF-8 sequence");
        // Folded no earlier than needed: the next character (at most 4
        // octets) would not have fitted.
        if (i + 1 < lines.size() && lines[i + 1].startsWith(' '))
            QVERIFY2(line.size() > 71, line.constData());
    }
    // Unfolding must take out exactly the break and the one space, so that the long values come
    // back unchanged.
    QCOMPARE(row.Parse(composed.Text), std::optional<PayloadFields>(Complete(row, fields)));
}

QTEST_GUILESS_MAIN(TestPayloads)
#include "tst_payloads.moc"

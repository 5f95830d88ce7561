// Payment templates (SEPA credit transfer, Swiss QR-bill): every check of
// their fields, payloads compared byte for byte with hand-written ones, each
// encoded with zint, read back by ZXing-C++ and by zbar and parsed back to
// its fields; the rules they put on the symbol (level, version, size, the
// Swiss cross) in the raster and the vector output.
#include "decode.h"
#include "renderers.h"
#include "zbarread.h"
#include "export/exportpicture.h"
#include "export/vectorwriters.h"
#include "generation/regeneration.h"
#include "generation/swisscross.h"
#include "generation/logobudget.h"
#include "text/paymentchecks.h"
#include "text/payloads.h"
#include "text/textfile.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <zint.h>

namespace {

// Ends the whole test run through qFatal on an unknown id, so callers may use the returned
// reference without a null check; a mistyped id can't pass as a failed row.
const PayloadTemplate &Row(const char *id)
{
    const PayloadTemplate *row = PayloadTemplateById(QLatin1String(id));
    if (!row)
        qFatal("no template %s", id);
    return *row;
}

// `given` with every other key of the template at its canonical empty value.
PayloadFields Complete(const PayloadTemplate &row, const PayloadFields &given)
{
    // Walks the template's own fields, so the result has an entry for every key of the template,
    // which a comparison with a parsed payload needs. A key in `given` that the template lacks is
    // dropped without notice.
    PayloadFields fields;
    for (const PayloadField &field : row.Fields) {
        const QString key = QLatin1String(field.Key);
        // A given value wins even when it is empty. A choice left out becomes its first choice, so
        // an untouched version field is expected back as 002, not as an empty string.
        // Choices.front() is reached for choice fields alone, and their list must not be empty.
        fields.insert(key, given.value(key, field.Kind == FieldKind::Choice ? field.Choices.front() : QString()));
    }
    return fields;
}

// A symbol of `text` made the way the front ends make it: QR Code, Auto
// settings, the rules the text brings.
struct Made {
    // What Regenerate reported for the text. Tests look at it before they touch the cycle's symbol
    // or image, as a refused text gives nothing to measure.
    RegenerationResult Result;
    RegenerationCycle Cycle;
};

// Takes the settings by value, so a caller can go on changing its own copy between calls. Failure
// is not checked here: several tests want the refusal and read its message from Result.
std::unique_ptr<Made> Make(const QString &text, GenerationSettings settings = {})
{
    auto made = std::make_unique<Made>();
    // A symbology the caller named stays, which is how the Micro QR case gets through to be
    // refused.
    if (settings.Symbology == Symbology::None)
        settings.Symbology = Symbology::QrCode;
    // Overwrites whatever rules the caller had put in the settings, and has to come before
    // Regenerate reads them. A test that needs rules of its own must drive a RegenerationCycle
    // itself, as crossBudget does.
    settings.Rules = ContentSymbolRules(text);
    made->Cycle.Settings = settings;
    made->Result = made->Cycle.Regenerate(text);
    return made;
}

int VersionOf(const RegenerationCycle &cycle)
{
    // A QR Code of version V is 4V + 17 modules wide: 69 modules give (69 - 17) / 4 = 13. It holds
    // for QR Code alone and needs a cycle whose Regenerate succeeded.
    return (cycle.Symbol()->width - 17) / 4;
}

QString Repeat(const char *piece, int times)
{
    return QString::fromUtf8(piece).repeated(times);
}

using Fields = PayloadFields;

// The fields of the three valid SEPA rows, as typed into the form.
Fields EpcWikimedia()
{
    // Version, character set and BIC are left out on purpose: the template fills in 002 and UTF-8,
    // and a German IBAN needs no BIC in version 002.
    return {{"name", "Wikimedia Foerdergesellschaft"}, {"iban", "DE33100205000001194700"},
            {"amount", "20"}, {"text", "Spende fuer Wikipedia"}};
}

// IBAN and reference carry the spaces people type, so composing has to strip them. The five digits
// after the check digits, 31999, are the top of the range 30000 to 31999 that marks a QR-IBAN,
// hence the 27-digit reference.
Fields QrBillGuidelineExample()
{
    // The guidelines' example of a QR-IBAN with a QR reference.
    return {{"iban", "CH44 3199 9123 0008 8901 2"}, {"cr_name", "Robert Schneider AG"},
            {"cr_street", "Rue du Lac"}, {"cr_building", "1268"}, {"cr_postcode", "2501"},
            {"cr_town", "Biel"}, {"cr_country", "CH"}, {"amount", "1949.75"}, {"currency", "CHF"},
            {"db_name", "Pia-Maria Rutschmann-Schnyder"}, {"db_street", "Grosse Marktgasse"},
            {"db_building", "28"}, {"db_postcode", "9400"}, {"db_town", "Rorschach"}, {"db_country", "CH"},
            {"reference", "21 00000 00003 13947 14300 09017"}, {"message", "Order of 15 June 2020"},
            {"billing", "//S1/10/10201409/11/200701/20/140.000-53/30/102673831/31/200615/32/7.7/33/7.7:0/40/0:30"}};
}

Fields QrBillCreditor(Fields more)
{
    // A creditor that is valid as it stands, with no amount, debtor or reference. The digits after
    // the check digits are 00762, an ordinary IBAN, so a QR reference added to it must be refused.
    Fields f{{"iban", "CH9300762011623852957"}, {"cr_name", "Muster AG"}, {"cr_postcode", "8000"},
             {"cr_town", "Zürich"}, {"cr_country", "CH"}};
    // Inserting replaces an existing key, so a row can override a field of the base or blank it
    // with an empty string, as the row without a town does.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        f.insert(it.key(), it.value());
    return f;
}

/// The symbol's own matrix with every data module under the Swiss cross
/// inverted and every other covered module light. 4 pixels a module, 4
/// modules of quiet zone.
QImage WorstUnderCross(const zint_symbol &symbol, const SymbolLayout &layout)
{
    const ModuleMatrix matrix = MatrixOf(symbol);
    // One entry per module, row after row, so a module is found at row * Size + column, the same
    // order the loop below uses.
    const std::vector<std::uint8_t> covered = SwissCrossCoverage(matrix.Size);
    constexpr int kPixels = 4, kQuiet = 4;
    // The quiet zone counts on both sides: version 2 has 25 modules, which gives (25 + 8) * 4 =
    // 132 pixels.
    const int side = (matrix.Size + 2 * kQuiet) * kPixels;
    QImage image(side, side, QImage::Format_Grayscale8);
    // A new QImage holds undefined pixels. White here provides the quiet zone and every light
    // module, so the loop has to paint the dark ones alone.
    image.fill(255);
    QPainter painter(&image);
    for (int row = 0; row < matrix.Size; ++row)
        for (int column = 0; column < matrix.Size; ++column) {
            // Starts from the true module and changes it only under the cross. Inverting a data
            // module makes its codeword certainly wrong, whereas a plain white or dark patch would
            // leave some modules right by chance.
            bool dark = matrix.At(row, column);
            if (covered[size_t(row) * size_t(matrix.Size) + size_t(column)])
                dark = layout.RoleAt(row, column) == ModuleRole::Data ? !dark : false;
            if (dark)
                painter.fillRect((column + kQuiet) * kPixels, (row + kQuiet) * kPixels, kPixels, kPixels, Qt::black);
        }
    // The painter is still alive when the return value is built, so it has to let go of the image
    // first.
    painter.end();
    return image;
}

} // namespace

// Lets crossBudget_data keep the level as a column and QFETCH read it back. The macro has to stand
// at global scope, outside the unnamed namespace, and before its first use.
Q_DECLARE_METATYPE(ErrorCorrection)

class TestPaymentPayloads : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds a slot's rows through the slot of the same name with _data added and runs the
    // test once per row. A test without such a partner, like epcSymbolRules, runs once. Renaming
    // one of a pair cuts the link.
    void checks_data();
    void checks();
    void epcComposes_data();
    void epcComposes();
    void epcRefuses_data();
    void epcRefuses();
    void epcReadsOtherWriters_data();
    void epcReadsOtherWriters();
    void epcSymbolRules();
    void qrBillComposes_data();
    void qrBillComposes();
    void qrBillRefuses_data();
    void qrBillRefuses();
    void qrBillReadsOnlyWhatTheFormShows_data();
    void qrBillReadsOnlyWhatTheFormShows();
    void qrBillSymbol();
    void qrBillVectorCross_data();
    void qrBillVectorCross();
    void otherTextsKeepTheirSettings();
    void crossBudget_data();
    void crossBudget();
};

// ---------------------------------------------------------------- shared checks

void TestPaymentPayloads::checks_data()
{
    // Column names and types have to match the QFETCH lines of the test exactly, and each row must
    // stream its values in this order; Qt Test checks this at run time, not when compiling.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("iban de") << "iban" << "DE89370400440532013000" << true;
    QTest::newRow("iban qr-iban of the guidelines") << "iban" << "CH4431999123000889012" << true;
    QTest::newRow("iban ch") << "iban" << "CH9300762011623852957" << true;
    // Fifteen characters, against 22 for Germany: the length is judged by country, not by one
    // common minimum.
    QTest::newRow("iban shortest (no)") << "iban" << "NO9386011117947" << true;
    // The last digit went from 0 to 1. Length and country are still right, so the mod 97 check is
    // what has to catch it.
    QTest::newRow("iban one digit off") << "iban" << "DE89370400440532013001" << false;
    // The neighbours 3 and 0 changed places (013000 became 010300). The digit sum is unchanged, so
    // a plain sum would miss it; mod 97 weighs digits by position.
    QTest::newRow("iban digits swapped") << "iban" << "DE89370400440532010300" << false;
    QTest::newRow("iban too short for its country") << "iban" << "DE8937040044053201300" << false;
    QTest::newRow("iban unknown country") << "iban" << "XX89370400440532013000" << false;
    // The checks take the canonical form and don't fold case. Typed spaces and lower case are
    // dealt with when a payload is composed, as the "coba deff xxx" row of epcComposes shows for
    // the BIC.
    QTest::newRow("iban lower case") << "iban" << "de89370400440532013000" << false;
    QTest::newRow("bic 8") << "bic" << "BPOTBEB1" << true;
    QTest::newRow("bic 11") << "bic" << "COBADEFFXXX" << true;
    QTest::newRow("bic 9") << "bic" << "COBADEFFX" << false;
    // The second character is the digit zero. At eight characters the length is right, so the
    // position of the digit is what gets it refused.
    QTest::newRow("bic digit in bank") << "bic" << "C0BADEFF" << false;
    QTest::newRow("rf iso 11649 example") << "rf" << "RF18539007547034" << true;
    QTest::newRow("rf shortest") << "rf" << "RF712348231" << true;
    QTest::newRow("rf wrong check") << "rf" << "RF19539007547034" << false;
    // RF, two check digits and 22 more characters make 26, one over the 25 that ISO 11649 allows.
    QTest::newRow("rf 22 characters") << "rf" << "RF18" + QString(22, u'1') << false;
    QTest::newRow("qrr guidelines example") << "qrr" << "210000000003139471430009017" << true;
    // The recursive modulo 10 carry starts at 0 and stays 0 through zeros, so the check digit is 0
    // and the row is valid. An all-zero reference is therefore not treated as an empty one.
    QTest::newRow("qrr zeros") << "qrr" << "000000000000000000000000000" << true;
    QTest::newRow("qrr wrong check digit") << "qrr" << "210000000003139471430009016" << false;
    // The guidelines' reference with its check digit cut off, so that a missing digit is refused
    // and not padded.
    QTest::newRow("qrr 26 digits") << "qrr" << "21000000000313947143000901" << false;
    QTest::newRow("amount cents") << "amount" << "0.01" << true;
    // The upper bound itself is accepted; the "too large" row lies one cent above it.
    QTest::newRow("amount most") << "amount" << "999999999.99" << true;
    QTest::newRow("amount whole") << "amount" << "20" << true;
    // Well formed but below the minimum of 0.01, so it fails on its value and not on its form.
    QTest::newRow("amount zero") << "amount" << "0.00" << false;
    QTest::newRow("amount leading zero") << "amount" << "020" << false;
    QTest::newRow("amount too large") << "amount" << "1000000000" << false;
    QTest::newRow("amount comma") << "amount" << "1,50" << false;
}

void TestPaymentPayloads::checks()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(bool, valid);
    std::optional<QString> error;
    // Each kind picks one check. Whatever is not iban, bic, rf or qrr goes to the amount check, so
    // a new kind needs its own branch or its rows are judged as amounts.
    if (kind == "iban")
        error = IbanError(value);
    else if (kind == "bic")
        error = BicError(value);
    else if (kind == "rf")
        error = CreditorReferenceError(value);
    else if (kind == "qrr")
        error = QrReferenceError(value);
    else
        error = AmountError(value, QStringLiteral("The amount"));
    // The checks return no value for valid input and a message otherwise, hence the negation. When
    // a bad value slips through there is no message to print, and "accepted" stands in for it.
    QVERIFY2(valid == !error.has_value(), qPrintable(error.value_or(QStringLiteral("accepted"))));
}

// ---------------------------------------------------------------- SEPA credit transfer

void TestPaymentPayloads::epcComposes_data()
{
    QTest::addColumn<Fields>("given");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<Fields>("parsed"); ///< what differs from `given` after a round trip
    // An empty element in the middle keeps its line, here BIC, purpose and reference, because a
    // reader finds elements by position. Empty ones at the end are dropped: no line follows the
    // text although the payer's information is blank.
    QTest::newRow("version 002 without bic, text")
        << EpcWikimedia()
        << QByteArray("BCD\n002\n1\nSCT\n\nWikimedia Foerdergesellschaft\nDE33100205000001194700\nEUR20\n\n\n"
                      "Spende fuer Wikipedia")
        << Fields{};
    // The amount goes out as typed, 20.00 here and 20 in the row above, and comes back the same.
    // The QR-bill differs: it pads to two decimals.
    QTest::newRow("version 001 with every element")
        << Fields{{"version", "001"}, {"bic", "BPOTBEB1"}, {"name", "Red Cross of Belgium"},
                  {"iban", "BE72000000001616"}, {"amount", "20.00"}, {"purpose", "CHAR"},
                  {"text", "Urgency fund"}, {"info", "Sample QR code"}}
        << QByteArray("BCD\n001\n1\nSCT\nBPOTBEB1\nRed Cross of Belgium\nBE72000000001616\nEUR20.00\nCHAR\n\n"
                      "Urgency fund\nSample QR code")
        << Fields{};
    // The last column holds the canonical values: spaces gone and the BIC in capitals. Amount and
    // name return unchanged, so they are absent from it. With no text or information the payload
    // ends at the reference.
    QTest::newRow("typed with spaces, rf reference, utf-8 name")
        << Fields{{"bic", "coba deff xxx"}, {"name", "Jürgen Müller"}, {"iban", "DE89 3704 0044 0532 0130 00"},
                  {"amount", "1.5"}, {"reference", "RF18 5390 0754 7034"}}
        << QByteArray("BCD\n002\n1\nSCT\nCOBADEFFXXX\nJ\xc3\xbcrgen M\xc3\xbcller\nDE89370400440532013000\nEUR1.5\n\n"
                      "RF18539007547034")
        << Fields{{"bic", "COBADEFFXXX"}, {"iban", "DE89370400440532013000"}, {"reference", "RF18539007547034"}};
    QTest::newRow("iso 8859-1 as single bytes")
        << Fields{{"charset", "iso 8859-1"}, {"name", "Zoë Café"}, {"iban", "AT611904300234573201"}}
        << QByteArray("BCD\n002\n2\nSCT\n\nZo\xeb Caf\xe9\nAT611904300234573201")
        << Fields{{"charset", "ISO 8859-1"}};
    // Purpose, reference and text are empty between the amount and the information, which makes
    // four line breaks in a row. Without its BIC this Swiss IBAN would be refused, as epcRefuses
    // shows.
    QTest::newRow("outside the eea with bic")
        << Fields{{"bic", "UBSWCHZH80A"}, {"name", "Muster AG"}, {"iban", "CH9300762011623852957"},
                  {"amount", "999999999.99"}, {"info", "Danke"}}
        << QByteArray("BCD\n002\n1\nSCT\nUBSWCHZH80A\nMuster AG\nCH9300762011623852957\nEUR999999999.99\n\n\n\nDanke")
        << Fields{};
    // 331 bytes exactly: the most the standard allows.
    const QString longText = Repeat("x", 100);
    // Seventy characters is the most a name may have, and as two-byte letters they take 140 bytes,
    // so the character limit holds while the bytes run up.
    const QString longName = Repeat("\u00e9", 70);
    // Nine bytes, chosen to close the sum: 26 up to the BIC's line break, 140 for the name, 33 for
    // the IBAN with both its breaks, 16 for the amount, 6 for purpose and empty reference, 100 for
    // the text, 1 break and 9 here make 331.
    const QString longInfo = Repeat("\u00e9", 4) + u'x';
    QTest::newRow("331 bytes")
        << Fields{{"bic", "COBADEFFXXX"}, {"name", longName}, {"iban", "MT84MALT011000012345MTLCAST001S"},
                  {"amount", "123456789.12"}, {"purpose", "GDDS"}, {"text", longText}, {"info", longInfo}}
        << QByteArray("BCD\n002\n1\nSCT\nCOBADEFFXXX\n" + longName.toUtf8() +
                      "\nMT84MALT011000012345MTLCAST001S\nEUR123456789.12\nGDDS\n\n" + longText.toUtf8() + "\n" +
                      longInfo.toUtf8())
        << Fields{};
}

void TestPaymentPayloads::epcComposes()
{
    // One row runs the full circle: fields to text, text to bytes, bytes to a symbol, the symbol
    // through two decoders and the decoded bytes back to fields. The first step that differs
    // fails, which tells the composer, the encoder and the parser apart.
    QFETCH(Fields, given);
    QFETCH(QByteArray, expected);
    QFETCH(Fields, parsed);
    const PayloadTemplate &row = Row("epc");
    const ComposedPayload payload = row.Compose(given);
    QVERIFY2(payload.Ok(), qPrintable(payload.Error));
    // Compares encoded bytes and not the QString, since the same text gives different bytes under
    // UTF-8 and ISO 8859-1.
    QCOMPARE(EncoderBytes(payload.Text), expected);
    QVERIFY(expected.size() <= 331);

    const auto made = Make(payload.Text);
    // Has to hold before VersionOf and FramedImage are used on the cycle.
    QVERIFY2(made->Result.Ok, qPrintable(made->Result.Message));
    QVERIFY(VersionOf(made->Cycle) <= 13);
    const Decoded zxing = DecodeSymbol(made->Cycle.FramedImage());
    QVERIFY(zxing.Valid);
    QCOMPARE(zxing.Bytes, expected);
    // The settings say Auto, so M comes from the rules that Make derived from the text. Without
    // them the encoder would be free to pick another level.
    QCOMPARE(zxing.EcLevel, QStringLiteral("M"));
    const std::vector<QByteArray> zbar = ZbarReadAll(made->Cycle.FramedImage());
    // Exactly one symbol must be found. The check also guards front() on the next line, which is
    // undefined on an empty vector.
    QCOMPARE(int(zbar.size()), 1);
    QCOMPARE(zbar.front(), expected);

    // The expectation is the template's blanks, then what was typed, then the canonical values
    // from `parsed`. The order matters, as a later step overwrites an earlier one.
    Fields want = Complete(row, given);
    for (auto it = parsed.cbegin(); it != parsed.cend(); ++it)
        want.insert(it.key(), it.value());
    // Works from the decoder's bytes, not from payload.Text, so a character set lost on the way
    // through the symbol shows up here.
    const auto identified = IdentifyPayload(TextForBytes(zxing.Bytes));
    QVERIFY(identified);
    QCOMPARE(QLatin1String(identified->Template->Id), QLatin1String("epc"));
    QCOMPARE(identified->Fields, want);
}

void TestPaymentPayloads::epcRefuses_data()
{
    QTest::addColumn<Fields>("given");
    QTest::addColumn<QString>("error");
    // Valid as it stands, so each row made from it breaks one rule and the message can be tied to
    // that rule.
    const Fields base{{"name", "Muster GmbH"}, {"iban", "DE89370400440532013000"}};
    // Works on a copy of the base and can add or replace a field but not remove one. That is why
    // the row without a name builds its fields from scratch.
    const auto with = [&base](Fields more) {
        Fields f = base;
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            f.insert(it.key(), it.value());
        return f;
    };
    QTest::newRow("name missing") << Fields{{"iban", "DE89370400440532013000"}} << "Beneficiary is required";
    QTest::newRow("iban check digits") << with({{"iban", "DE89370400440532013001"}}) << "check digits do not match";
    // One digit short. The length is reported, with the number expected for the country, and not
    // the check digits.
    QTest::newRow("iban length") << with({{"iban", "DE8937040044053201300"}}) << "An IBAN of DE has 22 characters";
    QTest::newRow("iban country") << with({{"iban", "XX89370400440532013000"}}) << "No IBAN is issued for the country code XX";
    QTest::newRow("iban form") << with({{"iban", "1234"}}) << "starts with a country code";
    // The base has no BIC and passes under version 002; choosing 001 is enough to make it
    // required.
    QTest::newRow("version 001 without bic") << with({{"version", "001"}}) << "Version 001 needs the BIC";
    QTest::newRow("outside the eea without bic") << with({{"iban", "CH9300762011623852957"}}) << "outside the EEA (CH) needs the BIC";
    QTest::newRow("bic form") << with({{"bic", "COBADEF"}}) << "8 or 11 letters and digits";
    QTest::newRow("name 71 characters") << with({{"name", Repeat("a", 71)}}) << "name has at most 70 characters; this one has 71";
    QTest::newRow("amount zero") << with({{"amount", "0.00"}}) << "at least 0.01";
    QTest::newRow("amount three decimals") << with({{"amount", "1.234"}}) << "at most two decimals";
    QTest::newRow("amount comma") << with({{"amount", "1,50"}}) << "with '.'";
    QTest::newRow("amount too large") << with({{"amount", "1000000000.00"}}) << "up to 999999999.99";
    QTest::newRow("purpose lower case") << with({{"purpose", "char"}}) << "four capital letters";
    // The reference is valid and so is the text. It is the pair that is refused, as a transfer
    // carries one or the other.
    QTest::newRow("reference and text") << with({{"reference", "RF18539007547034"}, {"text", "Rechnung 1"}}) << "not both";
    QTest::newRow("reference check digits") << with({{"reference", "RF19539007547034"}}) << "reference's check digits";
    QTest::newRow("reference not rf") << with({{"reference", "12345"}}) << "A creditor reference is RF";
    QTest::newRow("text 141 characters") << with({{"text", Repeat("t", 141)}}) << "remittance text has at most 140";
    QTest::newRow("info 71 characters") << with({{"info", Repeat("i", 71)}}) << "payer has at most 70";
    QTest::newRow("iso 8859-1 lacks a letter") << with({{"charset", "ISO 8859-1"}, {"name", "Łukasz Żółw"}})
                                               << "ISO 8859-1 lacks (ŁŻł)";
    // Each field is at its own limit of characters, 70 and 140, but they take 140 and 280 bytes.
    // The total is over 331 before the fixed lines are counted.
    QTest::newRow("over 331 bytes") << with({{"name", Repeat("\u00e9", 70)}, {"text", Repeat("\u00e9", 140)}})
                                    << "bytes; a SEPA credit transfer code holds at most 331";
}

void TestPaymentPayloads::epcRefuses()
{
    QFETCH(Fields, given);
    QFETCH(QString, error);
    const ComposedPayload payload = Row("epc").Compose(given);
    QVERIFY(!payload.Ok());
    // The column is a part of the message, so wording around it may change, but a refusal for some
    // other reason fails the row.
    QVERIFY2(payload.Error.contains(error), qPrintable(payload.Error));
}

void TestPaymentPayloads::epcReadsOtherWriters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    // Eleven elements with the text last and no payer information. The rows alter a copy, since
    // QString::replace changes the string it is called on.
    const QString lf = QStringLiteral("BCD\n001\n1\nSCT\nBPOTBEB1\nRed Cross\nBE72000000001616\nEUR1\n\n\nFund");
    QTest::newRow("cr lf") << QString(lf).replace("\n", "\r\n") << true;
    QTest::newRow("final line break") << lf + "\n" << true;
    QTest::newRow("final cr lf") << QString(lf).replace("\n", "\r\n") + "\r\n" << true;
    QTest::newRow("version 003") << QString(lf).replace("001", "003") << false;
    // The line breaks and SCT in the pattern pin the replacement to the character set element; a
    // bare 1 would also hit the version, the IBAN and the amount.
    QTest::newRow("character set 3") << QString(lf).replace("\n1\nSCT", "\n3\nSCT") << false;
    QTest::newRow("another currency") << QString(lf).replace("EUR1", "USD1") << false;
    // The base has eleven elements, so two more make thirteen, one beyond the twelve of the
    // format. The text is refused whole and not cut to fit.
    QTest::newRow("thirteen elements") << lf + "\ninfo\nmore" << false;
    QTest::newRow("not sct") << QString(lf).replace("SCT", "INST") << false;
}

void TestPaymentPayloads::epcReadsOtherWriters()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    const auto fields = Row("epc").Parse(text);
    QCOMPARE(fields.has_value(), readable);
    // A refused text leaves the optional empty, so the fields are read in the readable case alone.
    if (readable) {
        QCOMPARE(fields->value("name"), QStringLiteral("Red Cross"));
        // The currency prefix is taken off: EUR1 in the payload is 1 in the form.
        QCOMPARE(fields->value("amount"), QStringLiteral("1"));
        // With CR LF input this also shows that no carriage return is left on the last element.
        QCOMPARE(fields->value("text"), QStringLiteral("Fund"));
        // Qt treats a null and an empty string as equal, so this holds whether the parser stores
        // an empty value or no value at all.
        QCOMPARE(fields->value("info"), QString());
    }
}

void TestPaymentPayloads::epcSymbolRules()
{
    const ComposedPayload payload = Row("epc").Compose(EpcWikimedia());
    QVERIFY(payload.Ok());
    // As the window's editor and the command line hold it: CR LF.
    const QString text = NormalizeLineBreaks(payload.Text);

    GenerationSettings settings;
    // Q corrects more than M, yet it is refused: a level set by hand is neither accepted as better
    // nor silently changed.
    settings.ErrorCorrection = ErrorCorrection::Q;
    auto made = Make(text, settings);
    QVERIFY(!made->Result.Ok);
    QCOMPARE(made->Result.Message,
             QStringLiteral("A SEPA credit transfer code (EPC069-12) needs error correction M; it is set to Q. "
                            "Choose M or Auto."));
    // The level is now right, so the version is the one setting left to object to.
    settings.ErrorCorrection = ErrorCorrection::M;
    settings.Version = 14;
    made = Make(text, settings);
    QVERIFY(!made->Result.Ok);
    QVERIFY2(made->Result.Message.contains("allows QR Code version 13 at most; it is set to 14"),
             qPrintable(made->Result.Message));
    // The limit itself passes, although this short text would fit a much smaller symbol.
    settings.Version = 13;
    made = Make(text, settings);
    QVERIFY2(made->Result.Ok, qPrintable(made->Result.Message));
    QCOMPARE(DecodeSymbol(made->Cycle.FramedImage()).Bytes, EncoderBytes(text));

    // Starts afresh, or version 13 from above would still be set and could be the cause of the
    // refusal.
    settings = GenerationSettings();
    settings.Symbology = Symbology::MicroQr;
    made = Make(text, settings);
    QVERIFY(made->Result.Message.contains("needs a QR Code symbol"));

    // A text read from elsewhere that is longer than the standard allows.
    const QString tooLong = QStringLiteral("BCD\n002\n1\nSCT\n\nName\nDE89370400440532013000\n\n\n\n") + Repeat("x", 320);
    // Compose would refuse this length, so the text goes straight to Make, as one typed or read
    // from a file would. The lines before the x's take 46 bytes, and 46 + 320 = 366.
    made = Make(tooLong);
    QCOMPARE(made->Result.Message,
             QStringLiteral("A SEPA credit transfer code (EPC069-12) allows 331 bytes of content at most; this one has 366."));

    // 331 bytes in byte mode with the UTF-8 ECI marked need version 14 at level M.
    const QString full = QStringLiteral("BCD\n002\n1\nSCT\n\nname\nxx\n\n\n\n") + Repeat("x", 305);
    // The lines before the x's take 26 bytes, and 26 + 305 = 331. The IBAN is just "xx": the
    // symbol rules follow from the payload's layout and don't wait for its fields to be valid.
    QCOMPARE(EncoderBytes(full).size(), 331);
    settings = GenerationSettings();
    made = Make(full, settings);
    QVERIFY2(made->Result.Ok, qPrintable(made->Result.Message));
    // Version 13 at M has 334 data codewords, 2672 bits. Mode and length take 20, and the 2652
    // left hold 331 whole bytes, so the content fits with no byte to spare.
    QCOMPARE(VersionOf(made->Cycle), 13);
    // The ECI header adds 12 bits. That leaves 2640 bits, or 330 bytes, one too few for this
    // content.
    settings.CharacterSet = CharacterSet::Utf8Eci;
    made = Make(full, settings);
    QCOMPARE(made->Result.Message, QStringLiteral("A SEPA credit transfer code (EPC069-12) allows QR Code version 13 "
                                                  "at most; this content needs version 14."));
}

// ---------------------------------------------------------------- Swiss QR-bill

void TestPaymentPayloads::qrBillComposes_data()
{
    QTest::addColumn<Fields>("given");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<Fields>("parsed");
    // The seven empty lines after the creditor's country are the ultimate creditor's. They are
    // written although the form has no such fields, because every later element is found by its
    // line number.
    QTest::newRow("guidelines example: qr-iban, qrr, debtor, bill information")
        << QrBillGuidelineExample()
        << QByteArray("SPC\n0200\n1\nCH4431999123000889012\nS\nRobert Schneider AG\nRue du Lac\n1268\n2501\nBiel\nCH\n"
                      "\n\n\n\n\n\n\n1949.75\nCHF\nS\nPia-Maria Rutschmann-Schnyder\nGrosse Marktgasse\n28\n9400\n"
                      "Rorschach\nCH\nQRR\n210000000003139471430009017\nOrder of 15 June 2020\nEPD\n"
                      "//S1/10/10201409/11/200701/20/140.000-53/30/102673831/31/200615/32/7.7/33/7.7:0/40/0:30")
        << Fields{{"iban", "CH4431999123000889012"}, {"reference", "210000000003139471430009017"}};
    // The amount 50 is written as 50.00 and reads back so. The reference type is derived from the
    // reference: RF gives SCOR, 27 digits give QRR, none gives NON. A missing debtor still takes
    // its seven lines.
    QTest::newRow("scor in euro, whole amount, no debtor")
        << QrBillCreditor({{"amount", "50"}, {"currency", "EUR"}, {"reference", "RF18 5390 0754 7034"},
                           {"cr_street", "Bahnhofstrasse"}, {"cr_building", "1"}})
        << QByteArray("SPC\n0200\n1\nCH9300762011623852957\nS\nMuster AG\nBahnhofstrasse\n1\n8000\nZ\xc3\xbcrich\nCH\n"
                      "\n\n\n\n\n\n\n50.00\nEUR\n\n\n\n\n\n\n\nSCOR\nRF18539007547034\n\nEPD")
        << Fields{{"amount", "50.00"}, {"reference", "RF18539007547034"}};
    // Without an amount its line is empty, but the currency is still written, CHF as the default.
    // The billing line after EPD is empty yet present, because the two schemes behind it need
    // their positions.
    QTest::newRow("non, no amount, alternative schemes")
        << QrBillCreditor({{"message", "Spende Ș€"}, {"alt1", "eBill/B/john.doe@example.com"}, {"alt2", "X/Y"}})
        << QByteArray("SPC\n0200\n1\nCH9300762011623852957\nS\nMuster AG\n\n\n8000\nZ\xc3\xbcrich\nCH\n"
                      "\n\n\n\n\n\n\n\nCHF\n\n\n\n\n\n\n\nNON\n\nSpende \xc8\x98\xe2\x82\xac\nEPD\n\n"
                      "eBill/B/john.doe@example.com\nX/Y")
        << Fields{};
    // The account part of this IBAN ends in letters, so the check has to turn letters into numbers
    // for mod 97. The payload ends at EPD as nothing follows it.
    QTest::newRow("liechtenstein")
        << Fields{{"iban", "LI21 0881 0000 2324 013A A"}, {"cr_name", "Bank Kunde"}, {"cr_postcode", "9490"},
                  {"cr_town", "Vaduz"}, {"cr_country", "LI"}, {"amount", "0.01"}}
        << QByteArray("SPC\n0200\n1\nLI21088100002324013AA\nS\nBank Kunde\n\n\n9490\nVaduz\nLI\n"
                      "\n\n\n\n\n\n\n0.01\nCHF\n\n\n\n\n\n\n\nNON\n\n\nEPD")
        << Fields{{"iban", "LI21088100002324013AA"}};
}

void TestPaymentPayloads::qrBillComposes()
{
    QFETCH(Fields, given);
    QFETCH(QByteArray, expected);
    QFETCH(Fields, parsed);
    const PayloadTemplate &row = Row("qrbill");
    const ComposedPayload payload = row.Compose(given);
    QVERIFY2(payload.Ok(), qPrintable(payload.Error));
    QCOMPARE(EncoderBytes(payload.Text), expected);

    // With its quiet zone, as a QR-bill is printed (5 mm round the symbol).
    GenerationSettings settings;
    settings.QuietZone = QuietZone::Standard;
    // Runs each row with LF, as composed, and with CR LF, as the editor holds it. Both must be
    // recognised as a bill, or the second would get no cross and no fixed level.
    for (const QString &text : {payload.Text, NormalizeLineBreaks(payload.Text)}) {
        const auto made = Make(text, settings);
        QVERIFY2(made->Result.Ok, qPrintable(made->Result.Message));
        // The cross covers modules; both decoders still read every byte.
        const Decoded zxing = DecodeSymbol(made->Cycle.FramedImage());
        QVERIFY(zxing.Valid);
        QCOMPARE(zxing.Bytes, EncoderBytes(text));
        QCOMPARE(zxing.EcLevel, QStringLiteral("M"));
        const std::vector<QByteArray> zbar = ZbarAtSomeSize(made->Cycle.FramedImage(), 2.0);
        QCOMPARE(int(zbar.size()), 1);
        QCOMPARE(zbar.front(), EncoderBytes(text));

        Fields want = Complete(row, given);
        for (auto it = parsed.cbegin(); it != parsed.cend(); ++it)
            want.insert(it.key(), it.value());
        // The expected fields are the same for both kinds of line break, so this also shows that
        // no carriage return ends up in a field.
        const auto identified = IdentifyPayload(TextForBytes(zxing.Bytes));
        QVERIFY(identified);
        QCOMPARE(QLatin1String(identified->Template->Id), QLatin1String("qrbill"));
        QCOMPARE(identified->Fields, want);
    }
}

void TestPaymentPayloads::qrBillRefuses_data()
{
    QTest::addColumn<Fields>("given");
    QTest::addColumn<QString>("error");
    // The counterpart of QrBillCreditor for an account that requires a QR reference. Which base a
    // row starts from decides which reference rules apply.
    const auto qrIban = [](Fields more) {
        Fields f = QrBillGuidelineExample();
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            f.insert(it.key(), it.value());
        return f;
    };
    // This IBAN passes the shared check, so the country alone is the reason.
    QTest::newRow("german iban") << QrBillCreditor({{"iban", "DE89370400440532013000"}}) << "Switzerland (CH) and Liechtenstein (LI) only";
    QTest::newRow("iban check digits") << QrBillCreditor({{"iban", "CH9300762011623852958"}}) << "IBAN's check digits";
    QTest::newRow("qr-iban with scor") << qrIban({{"reference", "RF18539007547034"}}) << "A QR-IBAN (IID 30000 to 31999) needs a QR reference";
    // An empty string replaces the example's reference, which counts as having none.
    QTest::newRow("qr-iban without reference") << qrIban({{"reference", ""}}) << "needs a QR reference";
    QTest::newRow("qrr with a plain iban") << QrBillCreditor({{"reference", "210000000003139471430009017"}}) << "A QR reference needs a QR-IBAN";
    QTest::newRow("qrr check digit") << qrIban({{"reference", "210000000003139471430009018"}}) << "check digit does not match";
    QTest::newRow("qrr 26 digits") << qrIban({{"reference", "21000000000313947143000901"}}) << "A QR reference has 27 digits";
    QTest::newRow("scor check digits") << QrBillCreditor({{"reference", "RF19539007547034"}}) << "creditor reference's check digits";
    QTest::newRow("amount decimals") << QrBillCreditor({{"amount", "12.345"}}) << "at most two decimals";
    QTest::newRow("amount zero") << QrBillCreditor({{"amount", "0"}}) << "at least 0.01";
    QTest::newRow("creditor name 71") << QrBillCreditor({{"cr_name", Repeat("n", 71)}}) << "The creditor's name has at most 70";
    QTest::newRow("creditor street 71") << QrBillCreditor({{"cr_street", Repeat("s", 71)}}) << "creditor's street has at most 70";
    QTest::newRow("building 17") << QrBillCreditor({{"cr_building", Repeat("1", 17)}}) << "building number has at most 16";
    QTest::newRow("postcode 17") << QrBillCreditor({{"cr_postcode", Repeat("1", 17)}}) << "postal code has at most 16";
    QTest::newRow("town 36") << QrBillCreditor({{"cr_town", Repeat("t", 36)}}) << "creditor's town has at most 35";
    QTest::newRow("country name") << QrBillCreditor({{"cr_country", "Schweiz"}}) << "creditor's country is a two-letter";
    QTest::newRow("creditor town missing") << QrBillCreditor({{"cr_town", ""}}) << "Creditor town is required";
    // The debtor as a whole is optional, but one filled field makes the others necessary.
    QTest::newRow("debtor incomplete") << QrBillCreditor({{"db_name", "Pia"}}) << "The debtor's postal code is required";
    // The country code is not turned into capitals for the user, unlike the BIC of a SEPA payload.
    QTest::newRow("debtor country") << QrBillCreditor({{"db_name", "Pia"}, {"db_postcode", "9400"}, {"db_town", "R"}, {"db_country", "ch"}})
                                    << "debtor's country is a two-letter";
    // 100 + 41 = 141. Each field fits by itself; the limit is on the sum.
    QTest::newRow("message and billing over 140") << QrBillCreditor({{"message", Repeat("m", 100)}, {"billing", Repeat("b", 41)}})
                                                   << "140 characters together";
    QTest::newRow("alternative scheme 101") << QrBillCreditor({{"alt1", Repeat("a", 101)}}) << "alternative scheme has at most 100";
    // The schemes are told apart by position, so a second one without a first has no proper place.
    QTest::newRow("second scheme alone") << QrBillCreditor({{"alt2", "X/Y"}}) << "Fill the first alternative scheme";
    QTest::newRow("characters outside the set") << QrBillCreditor({{"message", "Grüsse 😀 漢 \u2013"}})
                                                << "not allowed: 😀 漢 \u2013.";
}

void TestPaymentPayloads::qrBillRefuses()
{
    QFETCH(Fields, given);
    QFETCH(QString, error);
    const ComposedPayload payload = Row("qrbill").Compose(given);
    QVERIFY(!payload.Ok());
    QVERIFY2(payload.Error.contains(error), qPrintable(payload.Error));
}

void TestPaymentPayloads::qrBillReadsOnlyWhatTheFormShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    // Composed, not written by hand, so the rows follow the composer; its exact bytes are pinned
    // by qrBillComposes.
    const ComposedPayload example = Row("qrbill").Compose(QrBillGuidelineExample());
    const QString lf = example.Text;
    // Replaces one line, counted from 0, in a copy. split keeps empty parts, so blank lines count:
    // 4 is the creditor's address type, 11 the first ultimate creditor line, 18 the amount, 20 the
    // debtor's address type, 27 the reference type and 30 the trailer.
    const auto element = [&lf](int index, const QString &value) {
        QStringList lines = lf.split(u'\n');
        lines[index] = value;
        return lines.join(u'\n');
    };
    // The control row: it shows that the text is readable before an element is changed, so a
    // refusal below comes from that change.
    QTest::newRow("as composed") << lf << true;
    QTest::newRow("cr lf") << QString(lf).replace("\n", "\r\n") << true;
    QTest::newRow("combined address (K)") << element(4, QStringLiteral("K")) << false;
    QTest::newRow("debtor combined address (K)") << element(20, QStringLiteral("K")) << false;
    QTest::newRow("version 0100") << element(1, QStringLiteral("0100")) << false;
    QTest::newRow("coding type 2") << element(2, QStringLiteral("2")) << false;
    QTest::newRow("ultimate creditor") << element(11, QStringLiteral("S")) << false;
    QTest::newRow("currency usd") << element(19, QStringLiteral("USD")) << false;
    // The reference itself stays in the next line, so type and reference contradict each other.
    QTest::newRow("type non with a reference") << element(27, QStringLiteral("NON")) << false;
    QTest::newRow("no trailer") << element(30, QStringLiteral("END")) << false;
    // The example ends with its billing line, so a and b are the two schemes the form has and c is
    // one too many.
    QTest::newRow("three alternative schemes") << lf + "\na\nb\nc" << false;
}

void TestPaymentPayloads::qrBillReadsOnlyWhatTheFormShows()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QCOMPARE(Row("qrbill").Parse(text).has_value(), readable);
    // Only a payload the template reads gets the QR-bill's rules.
    QCOMPARE(ContentSymbolRules(text).SwissCross, readable);
}

void TestPaymentPayloads::qrBillSymbol()
{
    const ComposedPayload payload = Row("qrbill").Compose(QrBillGuidelineExample());
    GenerationSettings settings;
    // H corrects more than M but is refused all the same, as the standard fixes the level and not
    // a minimum.
    settings.ErrorCorrection = ErrorCorrection::H;
    auto made = Make(payload.Text, settings);
    QCOMPARE(made->Result.Message, QStringLiteral("A Swiss QR-bill code needs error correction M; it is set to H. "
                                                  "Choose M or Auto."));

    // The modules the cross hides: an 11 x 11 block of the 65 x 65 symbol,
    // under 3 % of it. That level M still recovers them is shown by both
    // decoders here; the per-block error budget takes the same mask.
    settings = GenerationSettings();
    made = Make(payload.Text, settings);
    // Width 65 is version 12, since (65 - 17) / 4 = 12. The indices and the count below hold for
    // this size alone.
    QCOMPARE(made->Cycle.Symbol()->width, 65);
    const std::vector<std::uint8_t> covered = SwissCrossCoverage(*made->Cycle.Symbol());
    // The cross is 65 * 7 / 46 = 9.9 modules wide and centred, so it runs from about 27.6 to 37.4.
    // Counting modules it touches in part, that is 27 to 37, or 11 each way and 121 in all.
    QCOMPARE(int(std::count(covered.begin(), covered.end(), 1)), 121);
    // An index is row * 65 + column. The three are the centre, the top left corner of the block,
    // and the module just above its edge, which must stay free.
    QVERIFY(covered[size_t(32 * 65 + 32)] && covered[size_t(27 * 65 + 27)] && !covered[size_t(26 * 65 + 32)]);

    // The raster: the cross's dark square and white bars in the centre, its
    // size 7/46 of the symbol's, at any scale and rotation.
    for (const auto &[scale, rotation] : {std::pair{1.0f, 0}, std::pair{1.5f, 90}}) {
        settings = GenerationSettings();
        settings.Scale = scale;
        settings.Rotation = rotation;
        settings.QuietZone = QuietZone::Standard;
        made = Make(payload.Text, settings);
        QVERIFY2(made->Result.Ok, qPrintable(made->Result.Message));
        const QImage image = made->Cycle.FramedImage().convertToFormat(QImage::Format_Grayscale8);
        const int modules = made->Cycle.Symbol()->width;
        // Pixels per module, measured from the image because the scale changes it. The 8 is the
        // standard quiet zone, four modules on each side.
        const double pixels = (image.width() - 4) / double(modules + 8);
        const QPoint centre(image.width() / 2, image.height() / 2);
        QCOMPARE(qGray(image.pixel(centre)), 255); // the white cross
        // The cross's side in pixels: at 2 pixels a module, 65 * 2 * 7 / 46 is about 19.8.
        const double edge = modules * pixels * kSwissCrossShare;
        // The side reaches 0.5 of its length from the centre and the dark part about 0.46, so 0.4
        // both across and up lands on dark, inside the white border and clear of the two bars.
        const int darkAt = int(centre.x() - edge * 0.4);
        QCOMPARE(qGray(image.pixel(darkAt, int(centre.y() - edge * 0.4))), 0); // the dark square's corner
        const Decoded zxing = DecodeSymbol(made->Cycle.FramedImage());
        QCOMPARE(zxing.Bytes, EncoderBytes(payload.Text));
        QCOMPARE(zxing.EcLevel, QStringLiteral("M"));
        // zbar gets the module size measured above, since it differs between the two scales.
        QCOMPARE(ZbarAtSomeSize(made->Cycle.FramedImage(), pixels), std::vector<QByteArray>{EncoderBytes(payload.Text)});
    }
}

void TestPaymentPayloads::qrBillVectorCross_data()
{
    // Stored as int because no metatype is declared for VectorFormat here; the test casts it back.
    QTest::addColumn<int>("format");
    QTest::newRow("svg") << int(VectorFormat::Svg);
    QTest::newRow("pdf") << int(VectorFormat::Pdf);
    QTest::newRow("eps") << int(VectorFormat::Eps);
}

void TestPaymentPayloads::qrBillVectorCross()
{
    QFETCH(int, format);
    const ComposedPayload payload = Row("qrbill").Compose(QrBillGuidelineExample());
    GenerationSettings settings;
    // Left in force it would give 65 * 0.5 = 32.5 mm, so the check for 46 mm below can't pass by
    // accident.
    settings.ModuleMillimetres = 0.5; // overridden: the symbol is 46 mm
    settings.QuietZone = QuietZone::Standard;
    const auto made = Make(payload.Text, settings);
    QVERIFY2(made->Result.Ok, qPrintable(made->Result.Message));
    const ExportPicture picture = ExportPictureOf(made->Cycle);
    const int modules = made->Cycle.Symbol()->width;
    // 46 mm over 65 modules is about 0.708 mm a module. QCOMPARE allows for rounding in doubles,
    // which this product needs.
    QCOMPARE(picture.Vector.ModuleMm * modules, 46.0);
    QCOMPARE(picture.Vector.CrossModules * picture.Vector.ModuleMm, 7.0);

    // The directory and the file in it are deleted when the test returns, so rendering has to
    // happen before that.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bill"));
    QByteArray document;
    if (format == int(VectorFormat::Svg)) {
        document = SvgDocument(picture);
        // The cross's outer square as written: 7 mm across.
        const QRegularExpression rect(QStringLiteral("<rect x=\"[0-9.]+\" y=\"[0-9.]+\" width=\"([0-9.]+)\""));
        // Takes the first rectangle with an x and a y. Its width is in modules, about 9.89, and
        // the module size turns it into millimetres.
        const auto match = rect.match(QString::fromLatin1(document));
        QVERIFY(match.hasMatch());
        QVERIFY(qAbs(match.captured(1).toDouble() * picture.Vector.ModuleMm - 7.0) < 0.001);
    } else {
        document = format == int(VectorFormat::Pdf) ? PdfDocument(picture) : EpsDocument(picture);
    }
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(document);
    // Writes out what is still buffered; the renderer opens the file by name and would otherwise
    // find it incomplete.
    out.close();

    // Rendered by an independent program at 300 dpi: along the centre line
    // the white bar of the cross runs to the dark square, whose outer edges
    // (inside the white border) lie 18.4/19.8 of 7 mm apart; both decoders
    // read the symbol.
    const Rendering r = Render(VectorFormat(format), file, 300);
    QVERIFY2(r.Error.isEmpty(), qPrintable(r.Error));
    const QImage gray = r.Image.convertToFormat(QImage::Format_Grayscale8);
    const double pxPerMm = 300 / 25.4;
    const int cy = gray.height() / 2;
    // Walks from the white centre across the dark part and returns the first light pixel beyond
    // it, to the right for step 1 and to the left for -1. It depends on the centre being white, as
    // the first loop would stop at once on a dark one.
    const auto darkEdge = [&gray, cy](int step) {
        int x = gray.width() / 2;
        while (qGray(gray.pixel(x, cy)) > 128)
            x += step;
        while (qGray(gray.pixel(x, cy)) <= 128)
            x += step;
        return x;
    };
    // Both ends are light pixels just outside, hence the -1: with dark pixels 10 to 20 the ends
    // are 21 and 9, and 21 - 9 - 1 = 11.
    const double squareMm = (darkEdge(1) - darkEdge(-1) - 1) / pxPerMm;
    // The expected width is about 6.505 mm, some 77 pixels at 300 dpi. The tolerance of 0.1 mm is
    // a little over one pixel, enough for the edges falling between pixels.
    QVERIFY2(qAbs(squareMm - 18.4 / 19.8 * 7.0) < 0.1, qPrintable(QStringLiteral("dark square %1 mm").arg(squareMm)));
    const Decoded zxing = DecodeSymbol(r.Image);
    QCOMPARE(zxing.Bytes, EncoderBytes(payload.Text));
    QCOMPARE(zxing.EcLevel, QStringLiteral("M"));
    QCOMPARE(ZbarAtSomeSize(r.Image, pxPerMm * picture.Vector.ModuleMm), std::vector<QByteArray>{EncoderBytes(payload.Text)});
}

void TestPaymentPayloads::otherTextsKeepTheirSettings()
{
    // Without a payment payload nothing changes: no rules, no cross, the
    // level and module size as set.
    for (const QString &text : {QStringLiteral("hello"), QStringLiteral("BCD\nnot a payment"), QStringLiteral("SPC")})
        QVERIFY(ContentSymbolRules(text).IsEmpty());
    GenerationSettings settings;
    settings.Symbology = Symbology::QrCode;
    // The level that both payment rules refuse. Here it has to go through untouched.
    settings.ErrorCorrection = ErrorCorrection::H;
    const auto made = Make(QStringLiteral("hello"), settings);
    QVERIFY(made->Result.Ok);
    const ExportPicture picture = ExportPictureOf(made->Cycle);
    // The settings leave the module size alone, so this is its default and not a size worked out
    // from 46 mm.
    QCOMPARE(picture.Vector.ModuleMm, 0.5);
    QCOMPARE(picture.Vector.CrossModules, 0.0);
    // The same opening that qrBillVectorCross finds the cross by, so its absence means that no
    // cross was drawn.
    QVERIFY(!SvgDocument(picture).contains("<rect x="));
}

// Runs without a GUI application. The painting here fills rectangles on a QImage, which needs
// neither a window system nor fonts.
QTEST_GUILESS_MAIN(TestPaymentPayloads)
void TestPaymentPayloads::crossBudget_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<ErrorCorrection>("level");
    QTest::addColumn<bool>("holds");
    // True where the cross reaches patterns that error correction doesn't cover. In these rows
    // `holds` has to be false, and the decoder check is skipped.
    QTest::addColumn<bool>("fixedPatterns");
    // The QR-bill's own level at the versions its payloads take (its 997
    // characters reach version 25 at M), with every covered codeword wrong.
    QTest::newRow("version 2 M, the fewest modules") << 2 << ErrorCorrection::M << true << false;
    QTest::newRow("version 10 M") << 10 << ErrorCorrection::M << true << false;
    QTest::newRow("version 17 M") << 17 << ErrorCorrection::M << true << false;
    QTest::newRow("version 25 M, the largest bill") << 25 << ErrorCorrection::M << true << false;
    // A level below the standard's: block 1 loses 6 codewords, corrects 4.
    QTest::newRow("version 2 L") << 2 << ErrorCorrection::L << false << false;
    // Too small a symbol: the cross reaches its format information.
    QTest::newRow("version 1 M") << 1 << ErrorCorrection::M << false << true;
    // Beyond the bill's versions the cross reaches alignment patterns off
    // the centre, which nothing repairs.
    QTest::newRow("version 30 M") << 30 << ErrorCorrection::M << false << true;
}

void TestPaymentPayloads::crossBudget()
{
    QFETCH(int, version);
    QFETCH(ErrorCorrection, level);
    QFETCH(bool, holds);
    QFETCH(bool, fixedPatterns);
    // The same symbol without a cross, used for its layout and as the basis of the damaged
    // picture. Make is not used because the rules are set by hand further down.
    RegenerationCycle plain;
    plain.Settings.Symbology = Symbology::QrCode;
    plain.Settings.Version = version;
    plain.Settings.ErrorCorrection = level;
    // Ten characters fit each version tested, version 1 included. It is not a readable bill, so
    // the cross in this test comes from the rules alone.
    const QString text = QStringLiteral("SPC 0200 1");
    QVERIFY(plain.Regenerate(text).Ok);
    const auto layout = LayoutOf(*plain.Symbol());
    QVERIFY(layout);
    const LogoCost cost = CostOfSwissCross(*layout);
    // At version 2 the cross hides 6 codewords. Level L corrects 4 and M corrects 8, so the same
    // damage is fatal at one level and repairable at the other.
    QCOMPARE(cost.Fits(), holds);
    // "Clears" means wipes out here: the flag is true when the cross covers fixed patterns, not
    // when it keeps away from them.
    QCOMPARE(cost.ClearsFixedPatterns, fixedPatterns);

    // The count is what the decoders see: every covered data module
    // inverted, every other covered module light, the worst a printed
    // cross can do.
    if (!fixedPatterns) {
        // Draws the damage the count assumes, so a budget that is too generous or too strict
        // disagrees with the decoders.
        const QImage worst = WorstUnderCross(*plain.Symbol(), *layout);
        const Decoded zxing = DecodeSymbol(worst);
        const std::vector<QByteArray> zbar = ZbarReadAll(worst, true);
        if (holds) {
            QCOMPARE(zxing.Bytes, text.toUtf8());
            QCOMPARE(zbar, std::vector<QByteArray>{text.toUtf8()});
        } else {
            // A decoder may give up or return something else; both count as not reading the
            // symbol. A correct read would mean that the budget refuses symbols that work.
            QVERIFY(!zxing.Valid || zxing.Bytes != text.toUtf8());
            QVERIFY(zbar.empty() || zbar.front() != text.toUtf8());
        }
    }

    // A symbol with the cross: refused where the budget does not hold, at
    // the level the settings fix; on Auto (with rules that leave the level
    // free) raised to the lowest level that holds.
    RegenerationCycle crossed;
    // Takes over version and level, so the two cycles differ in the rules alone.
    crossed.Settings = plain.Settings;
    crossed.Settings.Rules.Standard = "a test's standard";
    crossed.Settings.Rules.SwissCross = true;
    const RegenerationResult fixed = crossed.Regenerate(text);
    // Regenerate has to reach the same verdict as CostOfSwissCross did on the plain symbol.
    QCOMPARE(fixed.Ok, holds);
    if (holds) {
        // Pins the form of the note, not its figures, which change with the version. The anchors
        // make sure that nothing else is added to it.
        QVERIFY2(QRegularExpression(QStringLiteral("^Swiss cross covers \\d+ % of the symbol, uses \\d+ % of the "
                                                   "weakest block's error correction \\(block \\d+\\)$"))
                     .match(crossed.StyleNote())
                     .hasMatch(),
                 qPrintable(crossed.StyleNote()));
    } else if (fixedPatterns) {
        QCOMPARE(fixed.Message, QStringLiteral("The Swiss cross would cover the symbol's fixed patterns at version %1")
                                    .arg(version));
    } else {
        // The numbers belong to version 2 at L, the one row that fails without touching fixed
        // patterns. Another such row would need its own message and should not run the Auto part
        // below.
        QCOMPARE(fixed.Message, QStringLiteral("The Swiss cross needs more error correction than level L gives: it "
                                               "hides 6 codewords of block 1, which corrects 4"));
        // 31 bytes fill version 2 at L, which zint takes on Auto; the
        // cross needs M, and so version 3.
        const QString full = QStringLiteral("swiss cross wants level m here!");
        // Both version and level have to be freed: with version 2 kept, raising the level would
        // leave too little room for the text.
        crossed.Settings.ErrorCorrection = ErrorCorrection::Auto;
        crossed.Settings.Version = kAutoVersion;
        plain.Settings.ErrorCorrection = ErrorCorrection::Auto;
        plain.Settings.Version = kAutoVersion;
        // Shows where Auto lands without a cross, so the change further down can be put down to
        // the cross.
        QVERIFY(plain.Regenerate(full).Ok);
        QCOMPARE(LayoutOf(*plain.Symbol())->Version, 2);
        QCOMPARE(LayoutOf(*plain.Symbol())->Level, ErrorCorrection::L);
        const RegenerationResult raised = crossed.Regenerate(full);
        QVERIFY2(raised.Ok, qPrintable(raised.Message));
        QCOMPARE(LayoutOf(*crossed.Symbol())->Level, ErrorCorrection::M);
        // Version 2 at M holds 26 bytes in byte mode and version 3 holds 42, so raising the level
        // for 31 bytes takes the next version with it.
        QCOMPARE(LayoutOf(*crossed.Symbol())->Version, 3);
        QCOMPARE(DecodeSymbol(crossed.FramedImage()).Bytes, full.toUtf8());
    }
}

#include "tst_paymentpayloads.moc"

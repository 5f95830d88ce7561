// The QR Code mask chosen by the encoder adapter against the one zint chooses
// itself: the same matrix, bit for bit, for every version and level.
#include "generation/maskchoice.h"
#include "generation/symbolgenerator.h"
#include "generation/symbolinfo.h"

#include <zint.h>

#include <QRandomGenerator>
#include <QTest>
#include <cstring>

// Encodes the same bytes twice, once through EncodeSymbol and once through ZintsOwn with the mask
// left to zint, then compares the two matrices with SameMatrix. The first test sweeps versions,
// levels, lengths and character sets and tallies which mask each matching symbol carries. The
// second checks that ChoosesQrMask declines a fixed mask and Micro QR. Only the sweep depends on
// the zint release.
class TestMaskChoice : public QObject {
    Q_OBJECT

private slots:
    void sameMatrixAsZint();
    void fixedMaskAndMicroQrLeftToZint();
};

namespace {

// The symbol zint makes when it chooses the mask itself.
ZintSymbolPtr ZintsOwn(const GenerationSettings &settings, const QByteArray &bytes)
{
    ZintSymbolPtr symbol = PreparedSymbol(settings);
    // Zero asks zint for its automatic mask, whatever PreparedSymbol stored here.
    symbol->option_3 = 0;
    // The length is passed explicitly because random content may hold NUL bytes.
    if (!ZintAccepted(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                      int(bytes.size()))))
        return NullSymbol();
    return symbol;
}

bool SameMatrix(const zint_symbol &a, const zint_symbol &b)
{
    // The sizes must agree first, since the loop below reads both matrices by a's dimensions.
    if (a.width != b.width || a.rows != b.rows)
        return false;
    // Rows are packed eight modules to a byte, rounded up: 21 modules compare (21 + 7) / 8 = 3
    // bytes.
    for (int row = 0; row < a.rows; ++row)
        if (std::memcmp(a.encoded_data[row], b.encoded_data[row], size_t(a.width + 7) / 8) != 0)
            return false;
    return true;
}

} // namespace

void TestMaskChoice::sameMatrixAsZint()
{
    // The number packs 2.11.1 as 2 * 10000 + 11 * 100 + 1.
    if (ZBarcode_Version() != 21101)
        QSKIP("the mask is chosen here only with zint 2.11.1");
    // A fixed seed repeats the same content on each run. Adding or moving a draw changes all
    // content after it, and so perhaps which masks win.
    QRandomGenerator random(20261218);
    int chosen[8] = {};
    int cases = 0;
    // A failed QVERIFY in here leaves only the lambda, so the loops go on and the failed case is
    // not counted.
    auto check = [&](const GenerationSettings &settings, const QByteArray &bytes) {
        QVERIFY(ChoosesQrMask(settings));
        ZintSymbolPtr ours = NullSymbol();
        QString message;
        QVERIFY2(EncodeSymbol(ours, settings, TextForBytes(bytes), message), qPrintable(message));
        const ZintSymbolPtr theirs = ZintsOwn(settings, bytes);
        QVERIFY(theirs);
        QVERIFY2(SameMatrix(*ours, *theirs), qPrintable(QStringLiteral("version %1, level %2, %3 bytes")
                                                             .arg(settings.Version)
                                                             .arg(int(settings.ErrorCorrection))
                                                             .arg(bytes.size())));
        // Reached only after the matrices matched.
        ++chosen[DescribeSymbol(*ours)->Mask];
        ++cases;
    };
    auto randomBytes = [&](int length, const char *alphabet) {
        QByteArray bytes;
        // A null alphabet means raw bytes from 0 to 255.
        const int letters = alphabet ? int(std::strlen(alphabet)) : 0;
        for (int i = 0; i < length; ++i)
            bytes += alphabet ? alphabet[random.bounded(letters)] : char(random.bounded(256));
        return bytes;
    };
    // Digits, then the 45 characters of QR alphanumeric mode, then lower-case text that mostly
    // needs byte mode.
    static const char *const alphabets[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $%*+-./:",
                                            "abcdefghijklmnopqrstuvwxyz/:.?=&-_0123456789"};
    // Every version and level, the content a little or well inside its capacity.
    for (int version = 1; version <= 40; ++version)
        for (ErrorCorrection level : {ErrorCorrection::L, ErrorCorrection::M, ErrorCorrection::Q, ErrorCorrection::H})
            for (int length : {1, 3 * version, level == ErrorCorrection::L ? 12 * version : 2 * version}) {
                GenerationSettings settings;
                settings.Symbology = Symbology::QrCode;
                settings.Version = version;
                settings.ErrorCorrection = level;
                check(settings, randomBytes(length, alphabets[random.bounded(3)]));
            }
    // The version and level left to zint, lengths from one byte to version 40.
    for (int i = 0; i < 120; ++i) {
        GenerationSettings settings;
        settings.Symbology = Symbology::QrCode;
        if (i % 3 == 0)
            settings.CharacterSet = CharacterSet::Utf8Eci;
        // Multiplying two draws favours short lengths; the largest is 1 + 1999 * 999 / 1000 =
        // 1998.
        const int length = 1 + int(random.bounded(2000u) * random.bounded(1000u) / 1000u);
        check(settings, randomBytes(length, i % 2 ? alphabets[2] : nullptr));
    }
    // Every mask won somewhere, so each was compared.
    for (int mask = 0; mask < 8; ++mask)
        QVERIFY2(chosen[mask] > 0, qPrintable(QString::number(mask)));
    // 40 versions * 4 levels * 3 lengths give 480 cases, and the second loop adds 120.
    QVERIFY(cases > 500);
}

void TestMaskChoice::fixedMaskAndMicroQrLeftToZint()
{
    GenerationSettings settings;
    settings.Symbology = Symbology::QrCode;
    settings.Mask = 5;
    QVERIFY(!ChoosesQrMask(settings));
    ZintSymbolPtr symbol = NullSymbol();
    QString message;
    QVERIFY(EncodeSymbol(symbol, settings, QStringLiteral("fixed"), message));
    QCOMPARE(DescribeSymbol(*symbol)->Mask, 5);
    settings.Symbology = Symbology::MicroQr;
    // Back to automatic, so that the symbology alone is the reason for declining.
    settings.Mask = kAutoMask;
    QVERIFY(!ChoosesQrMask(settings));
}

QTEST_GUILESS_MAIN(TestMaskChoice)
#include "tst_maskchoice.moc"

// The symbol options, the readout and the content templates through the real
// window: what the user picks reaches the symbol, as an independent decoder
// reads it.
#include "decode.h"
#include "windowfixture.h"

#include "app/scancheckrunner.h"
#include "app/templatedialog.h"
#include "generation/regeneration.h"
#include "generation/symbolgenerator.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <zint.h>

namespace {

const QString kMicro = QStringLiteral("Micro QR Code");
// Also the value by which readoutDescribesTheSymbol tells its QR rows from the Micro QR row.
const QString kQr = QStringLiteral("QR Code (ISO 18004)");

// Modules along a side from the framed image at zoom 1.00 (2 pixels a module,
// 2 pixels of frame), with no quiet zone.
int ModulesOf(const QImage &framed)
{
    // The 4 is the frame's 2 pixels on both sides. A version 1 symbol is 21 × 2 + 4 = 46 pixels
    // wide, and (46 - 4) / 2 gives 21 again.
    return (framed.width() - 4) / 2;
}

} // namespace

class TestSymbol : public QObject {
    Q_OBJECT

private slots:
    void startValuesGiveTheStatedImage_data();
    void startValuesGiveTheStatedImage();
    void errorCorrectionReachesTheSymbol_data();
    void errorCorrectionReachesTheSymbol();
    void versionSetsTheSize_data();
    void versionSetsTheSize();
    void textTooLongForTheVersionIsRefused();
    void masksGiveDifferentImages_data();
    void masksGiveDifferentImages();
    void utf8WithEciReadsBack();
    void standardQuietZoneWidensTheImage_data();
    void standardQuietZoneWidensTheImage();
    void optionsMissingFromTheSymbologyAreDisabledAndKept();
    void readoutDescribesTheSymbol_data();
    void readoutDescribesTheSymbol();
    void readoutCapacityCountsTheEciHeader_data();
    void readoutCapacityCountsTheEciHeader();
    void readoutKeepsPhrasesWhole();
    void insertedTemplateIsOneEdit();
    void templateOpensFilledFromItsPayload();
    void scanVerdicts_data();
    void scanVerdicts();
    void newestVerdictWins();
    void gradeOnThePage();
    void closingDuringACheckIsClean();
    void restsOnceAfterTheLastCheck();
    void paintsWhileACheckRunsOnOneCore();
    void verdictNeverBlocksExport();
};

void TestSymbol::startValuesGiveTheStatedImage_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<int>("id");
    // The second column is zint's own number for the symbology, needed because the test also calls
    // libzint directly, past the window.
    QTest::newRow("micro") << kMicro << BARCODE_MICROQR;
    QTest::newRow("qr") << kQr << BARCODE_QRCODE;
}

void TestSymbol::startValuesGiveTheStatedImage()
{
    // With every option at its start value the window's framed image is bare
    // libzint's raster, with only the stated fields set, in a white frame.
    QFETCH(QString, symbology);
    QFETCH(int, id);
    WindowFixture f;
    f.selectSymbology(symbology);
    f.type(QStringLiteral("Kelvaro 42"));
    // The deleter frees the zint symbol even when a failing QCOMPARE leaves the function early.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> bare(ZBarcode_Create(), &ZBarcode_Delete);
    bare->symbology = id;
    bare->scale = 1.0f;
    // The length 10 is that of "Kelvaro 42" and must change with the text. Comparing with 0 also
    // rejects zint's warnings, which are non-zero too.
    QCOMPARE(ZBarcode_Encode(bare.get(), reinterpret_cast<const unsigned char *>("Kelvaro 42"), 10), 0);
    QCOMPARE(ZBarcode_Buffer(bare.get(), 0), 0);
    // Copied row by row because QImage pads its lines to 4 bytes while zint's bitmap is packed. A
    // row of 42 pixels takes 126 bytes in zint's buffer and 128 in the image, so one single copy
    // would shear the picture.
    QImage raster(bare->bitmap_width, bare->bitmap_height, QImage::Format_RGB888);
    for (int y = 0; y < raster.height(); ++y)
        std::memcpy(raster.scanLine(y), bare->bitmap + size_t(y) * size_t(raster.width()) * 3,
                    size_t(raster.width()) * 3);
    QCOMPARE(f.form->FramedImage(), ComposeFramedImage(raster, 0x00FFFFFF));
}

void TestSymbol::errorCorrectionReachesTheSymbol_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("level");
    // QR Code has four levels, Micro QR only the first three, hence two loops; a row for Micro QR
    // with H would ask for an entry that is disabled.
    for (const char *level : {"L", "M", "Q", "H"})
        QTest::addRow("qr %s", level) << kQr << QString::fromLatin1(level);
    for (const char *level : {"L", "M", "Q"})
        QTest::addRow("micro %s", level) << kMicro << QString::fromLatin1(level);
}

void TestSymbol::errorCorrectionReachesTheSymbol()
{
    QFETCH(QString, symbology);
    QFETCH(QString, level);
    WindowFixture f;
    f.selectSymbology(symbology);
    f.type(QStringLiteral("KELVARO"));
    auto *combo = f.find<QComboBox>("cbErrorCorrection");
    // The row holds just the letter, while the combo's entries go on after it, as in "H (30 %)".
    // The full entry is looked up by its beginning.
    f.choose("cbErrorCorrection", combo->itemText(combo->findText(level, Qt::MatchStartsWith)));
    QVERIFY2(!f.form->GenerationError(), qPrintable(f.panel(0)));
    const Decoded decoded = DecodeSymbol(f.form->FramedImage());
    QCOMPARE(decoded.Text, QStringLiteral("KELVARO"));
    // An exact match: a symbol made with a higher level than the one picked fails here just as a
    // lower one does.
    QCOMPARE(decoded.EcLevel, level);
    // The dash and the comma pin the letter to its place in the readout, as in "QR 2-H, 25", so
    // that a letter elsewhere in the line cannot satisfy the check.
    QVERIFY(f.readout().contains(QLatin1Char('-') + level + QLatin1Char(',')));
}

void TestSymbol::versionSetsTheSize_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modules");
    // A QR Code has 17 + 4 × version modules a side: 21 for version 1, 45 for 7 and 177 for 40.
    // The text would fit version 1, so the larger sizes come from the version picked and not from
    // the text's length.
    QTest::newRow("qr 1") << kQr << "1" << "Kelvaro" << 21;
    QTest::newRow("qr 7") << kQr << "7" << "Kelvaro" << 45;
    QTest::newRow("qr 40") << kQr << "40" << "Kelvaro" << 177;
    // Micro QR sides are 9 + 2 × number: 11, 13 and 17. The texts follow what the versions can
    // hold: M1 takes digits only and at most five, M2 adds capitals but no small letters, and M4
    // takes bytes.
    QTest::newRow("micro M1") << kMicro << "M1" << "12345" << 11;
    QTest::newRow("micro M2") << kMicro << "M2" << "KELVA" << 13;
    QTest::newRow("micro M4") << kMicro << "M4" << "Kelvaro" << 17;
}

void TestSymbol::versionSetsTheSize()
{
    QFETCH(QString, symbology);
    QFETCH(QString, version);
    QFETCH(QString, text);
    QFETCH(int, modules);
    WindowFixture f;
    f.selectSymbology(symbology);
    f.type(text);
    // Picked after the text is typed, so the symbol already shown has to be made anew at the fixed
    // size.
    f.choose("cbVersion", version);
    QVERIFY2(!f.form->GenerationError(), qPrintable(f.panel(0)));
    QCOMPARE(ModulesOf(f.form->FramedImage()), modules);
    // ZXing-C++ 1.4 does not find a version-40 symbol at 2 pixels a module
    // (other decoders do): its size is the check there.
    if (modules < 177)
        QCOMPARE(DecodeSymbol(f.form->FramedImage()).Text, text);
}

void TestSymbol::textTooLongForTheVersionIsRefused()
{
    WindowFixture f;
    f.selectSymbology(kQr);
    // Version 1 holds 17 bytes at most, at level L, so 40 small letters cannot fit at any level.
    f.type(QString(40, u'x'));
    f.choose("cbVersion", QStringLiteral("1"));
    QVERIFY(f.form->GenerationError());
    // The whole message is compared, number included, so a change of its wording has to be
    // followed here.
    QCOMPARE(f.panel(0), QStringLiteral("Error 569: Input too long for selected symbol size"));
    // The readout must not go on describing the last good symbol once the encoding has failed.
    QVERIFY(f.readout().isEmpty());
}

void TestSymbol::masksGiveDifferentImages_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<int>("masks");
    // QR Code defines eight mask patterns, Micro QR four.
    QTest::newRow("qr") << kQr << 8;
    QTest::newRow("micro") << kMicro << 4;
}

void TestSymbol::masksGiveDifferentImages()
{
    QFETCH(QString, symbology);
    QFETCH(int, masks);
    WindowFixture f;
    f.selectSymbology(symbology);
    f.type(QStringLiteral("Kelvaro"));
    // The combo has one entry besides the numbered masks, so nine for QR Code and five for Micro
    // QR.
    QCOMPARE(f.find<QComboBox>("cbMask")->count(), masks + 1);
    QList<QImage> images;
    for (int mask = 0; mask < masks; ++mask) {
        f.choose("cbMask", QString::number(mask));
        const QImage framed = f.form->FramedImage();
        QCOMPARE(DecodeSymbol(framed).Text, QStringLiteral("Kelvaro"));
        QVERIFY(f.readout().contains(QStringLiteral("mask %1,").arg(mask)));
        // Compared with all images before it, not just the last. The text stays the same, so a
        // mask choice that never reached the symbol would repeat an image at the second turn.
        QVERIFY2(!images.contains(framed), qPrintable(QString::number(mask)));
        images << framed;
    }
}

void TestSymbol::utf8WithEciReadsBack()
{
    WindowFixture f;
    f.selectSymbology(kQr);
    // The last letter is Cyrillic and has no place in Latin-1, so the text can come back whole
    // only if its bytes are read as UTF-8.
    f.paste(QStringLiteral("Gr\u00fc\u00dfe \u0416"));
    f.choose("cbCharacterSet", QStringLiteral("UTF-8 (ECI 26)"));
    QVERIFY2(!f.form->GenerationError(), qPrintable(f.panel(0)));
    const Decoded decoded = DecodeSymbol(f.form->FramedImage());
    QCOMPARE(decoded.Text, QStringLiteral("Gr\u00fc\u00dfe \u0416"));
}

void TestSymbol::standardQuietZoneWidensTheImage_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<int>("zone");
    // The quiet zone in modules on each side, as the standards ask: four for QR Code, two for
    // Micro QR.
    QTest::newRow("qr") << kQr << 4;
    QTest::newRow("micro") << kMicro << 2;
}

void TestSymbol::standardQuietZoneWidensTheImage()
{
    QFETCH(QString, symbology);
    QFETCH(int, zone);
    WindowFixture f;
    f.selectSymbology(symbology);
    f.type(QStringLiteral("Kelvaro"));
    const int before = f.form->FramedImage().width();
    f.choose("cbQuietZone", QStringLiteral("Standard"));
    // The zone is added left and right at 2 pixels a module: 2 × 4 × 2 = 16 pixels more for QR
    // Code, 2 × 2 × 2 = 8 for Micro QR.
    QCOMPARE(f.form->FramedImage().width(), before + 2 * zone * 2);
    // Border bars keep the quiet zone they already had.
    f.action("actBorderAll")->trigger();
    // Measured with "Standard" still chosen. The same width after the change to "None" shows that
    // the choice makes no difference to the width while the bars are on.
    const int bordered = f.form->FramedImage().width();
    f.choose("cbQuietZone", QStringLiteral("None"));
    QCOMPARE(f.form->FramedImage().width(), bordered);
}

void TestSymbol::optionsMissingFromTheSymbologyAreDisabledAndKept()
{
    WindowFixture f;
    f.selectSymbology(kQr);
    f.type(QStringLiteral("Kelvaro"));
    // Three choices that Micro QR cannot honour: it has no level H, no version 5 and no ECI.
    f.choose("cbErrorCorrection", QStringLiteral("H (30 %)"));
    f.choose("cbVersion", QStringLiteral("5"));
    f.choose("cbCharacterSet", QStringLiteral("UTF-8 (ECI 26)"));

    f.selectSymbology(kMicro);
    auto *level = f.find<QComboBox>("cbErrorCorrection");
    // A single combo entry can be disabled only through its model, so this relies on the combo
    // keeping a QStandardItemModel; with another model the cast gives null.
    auto *model = qobject_cast<QStandardItemModel *>(level->model());
    QVERIFY(!model->item(level->findText(QStringLiteral("H (30 %)")))->isEnabled());
    QCOMPARE(level->currentText(), QStringLiteral("Auto"));
    // The version list is filled anew for the symbology: M1 now stands at the place after the
    // first entry.
    QCOMPARE(f.find<QComboBox>("cbVersion")->itemText(1), QStringLiteral("M1"));
    QVERIFY(!f.find<QComboBox>("cbCharacterSet")->isEnabled());
    // The choices kept for QR Code must not reach the encoder while Micro QR is selected, or it
    // would refuse them.
    QVERIFY2(!f.form->GenerationError(), qPrintable(f.panel(0)));

    // Going back has to bring the three choices up again. They are checked in the widgets, then
    // level and version in the settings, and the level once more in the symbol itself.
    f.selectSymbology(kQr);
    QCOMPARE(level->currentText(), QStringLiteral("H (30 %)"));
    QCOMPARE(f.find<QComboBox>("cbVersion")->currentText(), QStringLiteral("5"));
    QCOMPARE(f.find<QComboBox>("cbCharacterSet")->currentText(), QStringLiteral("UTF-8 (ECI 26)"));
    QCOMPARE(f.form->Settings().ErrorCorrection, ErrorCorrection::H);
    QCOMPARE(f.form->Settings().Version, 5);
    QCOMPARE(DecodeSymbol(f.form->FramedImage()).EcLevel, QStringLiteral("H"));
}

void TestSymbol::readoutDescribesTheSymbol_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readout");
    // The expected texts are beginnings. This one stops before the mask number, and the QR rows
    // stop before the level, which the test takes from the decoder.
    QTest::newRow("micro M1") << kMicro << "12345"
                              << "Micro QR M1 (error detection only), 11 \u00d7 11 modules, mask ";
    QTest::newRow("qr bytes") << kQr << "Kelvaro Tessaly" << "QR 1-";
    QTest::newRow("qr digits") << kQr << "0123456789" << "QR 1-";
}

void TestSymbol::readoutDescribesTheSymbol()
{
    QFETCH(QString, symbology);
    QFETCH(QString, text);
    QFETCH(QString, readout);
    WindowFixture f;
    f.selectSymbology(symbology);
    f.type(text);
    // The first line describes the symbol; the second its print size.
    const QString shown = f.readout().section(u'\n', 0, 0);
    QVERIFY2(shown.startsWith(readout), qPrintable(shown));
    // The level the readout names is the one the decoder reads.
    const Decoded decoded = DecodeSymbol(f.form->FramedImage());
    if (symbology == kQr)
        QVERIFY2(shown.startsWith(QStringLiteral("QR 1-") + decoded.EcLevel), qPrintable(shown));
    // The first character decides for the whole text, so a row must be either all digits or start
    // with something else, and it must not be empty.
    const bool digits = text.front().isDigit();
    QVERIFY2(shown.endsWith(digits ? QStringLiteral(" digits") : QStringLiteral(" bytes")), qPrintable(shown));
    // The count shown is that of the characters typed: "Kelvaro Tessaly" has to give ", 15 of ".
    // The capacity after it is left open.
    QVERIFY(shown.contains(QStringLiteral(", %1 of ").arg(text.size())));
}

void TestSymbol::readoutCapacityCountsTheEciHeader_data()
{
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("readout");
    // 2-H holds 16 data codewords: 14 bytes unmarked, 13 after the 12-bit ECI
    // header; the 14th marked byte needs version 3.
    QTest::newRow("unmarked, full") << "Unmarked bytes" << "2" << 14
                                    << "QR 2-H, 25 \u00d7 25 modules, mask %1, 14 of 14 bytes";
    QTest::newRow("marked, full") << "UTF-8 (ECI 26)" << "2" << 13
                                  << "QR 2-H, 25 \u00d7 25 modules, mask %1, 13 of 13 bytes";
    // 3-H holds 26 data codewords, or 208 bits. The ECI header takes 12 bits, the mode and the
    // byte count 4 + 8 more, which leaves 184 bits, or 23 bytes.
    QTest::newRow("marked, one more") << "UTF-8 (ECI 26)" << "Auto" << 14
                                      << "QR 3-H, 29 \u00d7 29 modules, mask %1, 14 of 23 bytes";
}

void TestSymbol::readoutCapacityCountsTheEciHeader()
{
    QFETCH(QString, characters);
    QFETCH(QString, version);
    QFETCH(int, length);
    QFETCH(QString, readout);
    WindowFixture f;
    f.selectSymbology(kQr);
    f.choose("cbErrorCorrection", QStringLiteral("H (30 %)"));
    f.choose("cbCharacterSet", characters);
    f.choose("cbVersion", version);
    // ASCII letters take one byte each in UTF-8 too, so `length` is the number of bytes with and
    // without the ECI mark.
    f.type(QString(length, u'k'));
    QVERIFY2(!f.form->GenerationError(), qPrintable(f.panel(0)));
    const QString shown = f.readout().section(u'\n', 0, 0);
    // The encoder picks the mask, so its number is cut out of the shown line, between "mask " and
    // the next comma, and put into the expected one. Everything but that number is thereby
    // compared exactly.
    const QString mask = shown.section(QStringLiteral("mask "), 1).section(u',', 0, 0);
    QCOMPARE(shown, readout.arg(mask));
    QCOMPARE(DecodeSymbol(f.form->FramedImage()).Text, QString(length, u'k'));
}

void TestSymbol::readoutKeepsPhrasesWhole()
{
    // A narrow window wraps the readout; a line may end only between phrases.
    WindowFixture f;
    f.selectSymbology(kQr);
    // Letters followed by a long run of digits, so that the encoder switches modes and the readout
    // has the phrase "mixed modes" to keep together.
    f.type(QStringLiteral("Kelvaro 0123456789012345678901234567890123"));
    // The label's own text, because the no-break spaces in it are what is checked here.
    const QString raw = f.find<QLabel>("lblReadout")->text();
    QVERIFY2(raw.contains(QStringLiteral("mixed\u00a0modes")), qPrintable(raw));
    // A plain space is where a line may break, so it may stand only after a comma or a colon. The
    // loop starts at 1 because it looks at the character before. On failure the message shows the
    // text up to the space in question.
    for (qsizetype i = 1; i < raw.size(); ++i)
        if (raw.at(i) == u' ')
            QVERIFY2(raw.at(i - 1) == u',' || raw.at(i - 1) == u':', qPrintable(raw.left(i + 1)));
}

void TestSymbol::insertedTemplateIsOneEdit()
{
    WindowFixture f;
    f.selectSymbology(kQr);
    f.type(QStringLiteral("old"));
    // The count before the dialog; what matters below is the difference.
    const int runs = f.form->RegenerationCount();
    f.dialogs.onExec = [](QDialog &dialog) {
        auto *ssid = dialog.findChild<QLineEdit *>(QStringLiteral("tplField_ssid"));
        auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("tplField_password"));
        // With a field missing the dialog is cancelled instead of using a null pointer, and the
        // count of runs below then fails the test.
        if (!ssid || !password)
            return int(QDialog::Rejected);
        // Name and password contain the characters that have a meaning in a WIFI payload:
        // semicolon, colon, comma, quote and backslash. They must be escaped there.
        ssid->setText(QStringLiteral("Home;1"));
        password->setText(QStringLiteral("a;b\"c:d,e\\f"));
        dialog.accept();
        return dialog.result();
    };
    f.action("actInsert_wifi")->trigger();
    // Exactly one run: removing the old text and inserting the new one as two edits would encode
    // twice.
    QCOMPARE(f.form->RegenerationCount(), runs + 1);
    const QString payload = f.form->InputEdit().GetText();
    QVERIFY2(payload.startsWith(QStringLiteral("WIFI:")), qPrintable(payload));
    QCOMPARE(DecodeSymbol(f.form->FramedImage()).Text, payload);
    // One undo brings the old text back.
    f.memo()->setFocus();
    // A single Ctrl+Z has to undo the replacement as a whole; an empty editor or a mix of old and
    // new would mean that it was recorded as several steps.
    QTest::keyClick(f.memo(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("old"));
}

void TestSymbol::templateOpensFilledFromItsPayload()
{
    WindowFixture f;
    // The name ends in an escaped semicolon: the first one after the é belongs to the name, the
    // second closes the field. Read back, the name is "Café;" without the backslash.
    f.paste(QStringLiteral("WIFI:T:WPA;S:Caf\u00e9\\;;P:secret99;;"));
    QString shownSsid;
    f.dialogs.onExec = [&](QDialog &dialog) {
        if (auto *ssid = dialog.findChild<QLineEdit *>(QStringLiteral("tplField_ssid")))
            shownSsid = ssid->text();
        // Cancelling keeps the dialog from inserting anything, which the last check relies on.
        return int(QDialog::Rejected);
    };
    f.action("actInsert_wifi")->trigger();
    QCOMPARE(shownSsid, QStringLiteral("Caf\u00e9;"));
    // Cancelled: the editor keeps its text.
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("WIFI:T:WPA;S:Caf\u00e9\\;;P:secret99;;"));
}

namespace {

// The verdict shown once the check of the current image is done.
QString SettledVerdict(const WindowFixture &f)
{
    // The order matters: first the checker finishes, then the events waiting in this thread are
    // handled, and only then is the label read. Reading it earlier could return the verdict of a
    // former image.
    f.form->ScanChecker().WaitForIdle();
    QCoreApplication::processEvents();
    return f.find<QLabel>("lblScanCheck")->text();
}

} // namespace

void TestSymbol::scanVerdicts_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QString>("quietZone");
    QTest::addColumn<QString>("border");
    QTest::addColumn<int>("zoomPosition"); ///< the zoom bar: 100 is 1.00, 199 is 0.01, 0 is 2.00
    QTest::addColumn<QString>("verdict");
    const QString text = QStringLiteral("Kelvaro Tessaly");
    // Version 39 holds at most 2809 bytes and version 40 holds 2953, both at level L, so 2900
    // letters force version 40 without picking it.
    const QString v40(2900, u'a');
    const QColor black(Qt::black), white(Qt::white);
    // Verdicts are compared by their beginning, so the measured value after "reads from" stays
    // open.
    const QString gradeA = QStringLiteral("Grade A (4.0) \u00b7 reads from ");
    QTest::newRow("black on white") << kQr << text << black << white << "None" << "actBorderNone" << 100 << gradeA;
    QTest::newRow("black on black") << kQr << text << black << black << "None" << "actBorderNone" << 100
                                    << "Does not scan (grade F): symbol contrast 0 % (1.0:1)";
    // Nearly black on black: the contrast is low but not zero, so this row leaves the figure out,
    // unlike the one above.
    QTest::newRow("dark grey on black") << kQr << text << QColor(0x10, 0x10, 0x10) << black << "None"
                                        << "actBorderNone" << 100 << "Does not scan (grade F): symbol contrast";
    // Light on dark without a dark quiet zone of its own, on the white page.
    QTest::newRow("white on black") << kQr << text << white << black << "None" << "actBorderNone" << 100
                                    << "Grade F (0.0): the quiet zone is not clear";
    // The same colours as the row before, but the zone now belongs to the symbol and is drawn in
    // its dark background. The grade rises from F to A and a remark about phone readers takes the
    // place of the failure.
    QTest::newRow("white on black, quiet zone") << kQr << text << white << black << "Standard" << "actBorderNone"
                                                << 100 << "Grade A (4.0); light on dark: many phone readers";
    QTest::newRow("standard quiet zone") << kQr << text << black << white << "Standard" << "actBorderNone" << 100
                                         << gradeA;
    // Nothing but the bars asks for a quiet zone here, and the symbol still has to get the top
    // grade.
    QTest::newRow("bars with their quiet zone") << kMicro << "Kelvaro" << black << white << "None"
                                                << "actBorderAll" << 100 << gradeA;
    QTest::newRow("standard zone and bars") << kQr << text << black << white << "Standard" << "actBorderTB" << 100
                                            << gradeA;
    // At a hundredth of the normal zoom the expected verdict is the same as at 1.00.
    QTest::newRow("zoom 0.01") << kQr << text << black << white << "None" << "actBorderNone" << 199 << gradeA;
    // ZXing-C++ misses version 40 at 2 pixels a module; zbar reads it.
    QTest::newRow("version 40 at zoom 1.00") << kQr << v40 << black << white << "None" << "actBorderNone" << 100
                                             << "Grade A (4.0)";
}

void TestSymbol::scanVerdicts()
{
    QFETCH(QString, symbology);
    QFETCH(QString, text);
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(QString, quietZone);
    QFETCH(QString, border);
    QFETCH(int, zoomPosition);
    QFETCH(QString, verdict);
    WindowFixture f;
    f.selectSymbology(symbology);
    f.form->InputEdit().SetText(text);
    // The answers are taken in the order queued, so the foreground action has to be triggered
    // before the background one.
    f.dialogs.colors = {foreground, background};
    f.action("actForegroundColor")->trigger();
    f.action("actBackgroundColor")->trigger();
    f.choose("cbQuietZone", quietZone);
    f.action(border.toLatin1().constData())->trigger();
    f.find<QSlider>("tbScale")->setValue(zoomPosition);
    // Colours that cannot be scanned are no generation error; they may show up in the verdict
    // only.
    QVERIFY2(!f.form->GenerationError(), qPrintable(f.panel(0)));
    const QString shown = SettledVerdict(f);
    QVERIFY2(shown.startsWith(verdict), qPrintable(shown));
}

void TestSymbol::newestVerdictWins()
{
    WindowFixture f;
    f.selectSymbology(kQr);
    // Keystrokes faster than the checks: each request replaces the waiting one.
    f.type(QString(300, u'k'));
    QVERIFY(SettledVerdict(f).startsWith(QStringLiteral("Grade A (4.0)")));
    // A failed encoding drops the verdict of the last good image.
    f.action("actClear")->trigger();
    // An empty editor counts as a failed encoding.
    QVERIFY(f.form->GenerationError());
    QCOMPARE(SettledVerdict(f), QString());
    // Black on black: the verdict that comes is the new image's, never the old one's.
    f.type(QStringLiteral("Kelvaro"));
    // One colour is enough: the foreground is still at its start value, black.
    f.dialogs.colors = {QColor(Qt::black)};
    f.action("actBackgroundColor")->trigger();
    QVERIFY(SettledVerdict(f).startsWith(QStringLiteral("Does not scan")));
}

void TestSymbol::gradeOnThePage()
{
    WindowFixture f;
    f.selectSymbology(kQr);
    f.type(QStringLiteral("Kelvaro"));
    QVERIFY(SettledVerdict(f).startsWith(QStringLiteral("Grade A (4.0)")));
    // The whole table on hovering.
    const QString table = f.find<QLabel>("lblScanCheck")->toolTip();
    QVERIFY2(table.contains(QLatin1String("symbol contrast")) && table.contains(QLatin1String("grade: A (4.0)")),
             qPrintable(table));

    // A black page under a see-through background: black modules on black.
    f.find<QCheckBox>("chkTransparent")->setChecked(true);
    f.dialogs.colors = {QColor(Qt::black)};
    f.find<QToolButton>("btnPageColor")->click();
    // An empty queue proves that the button did open the colour dialog and took the answer;
    // otherwise the verdict below would be about some other page.
    QVERIFY(f.dialogs.colors.empty());
    QVERIFY2(SettledVerdict(f).startsWith(QStringLiteral("Does not scan (grade F): symbol contrast 0 %")),
             qPrintable(SettledVerdict(f)));
    // The page changes no output: the framed image is as before.
    f.find<QCheckBox>("chkTransparent")->setChecked(false);
    // With the background opaque again the black page no longer lies under the modules. The prefix
    // rules out "Does not scan" and an empty label, and leaves the letter open.
    QVERIFY(SettledVerdict(f).startsWith(QStringLiteral("Grade ")));
}

void TestSymbol::closingDuringACheckIsClean()
{
    // Held by pointer so that the test itself can destroy the window, at the moment it chooses,
    // with `reset()`.
    auto f = std::make_unique<WindowFixture>();
    f->selectSymbology(kQr);
    // Several checks of a large symbol queued, then the window goes at once:
    // it waits for the running one; ASan and LSan watch the rest.
    for (int length : {2900, 2800, 2700})
        f->form->InputEdit().SetText(QString(length, u'a'));
    // There is no wait before this on purpose. The test has no check of its own: it passes when
    // the destructor comes back without a crash or a hang.
    f.reset();
}

void TestSymbol::restsOnceAfterTheLastCheck()
{
    WindowFixture f;
    f.selectSymbology(kQr);
    ScanCheckRunner &runner = f.form->ScanChecker();
    // Checks that supersede each other, then none: one rest, after the last.
    const quint64 before = runner.Rests();
    for (int length : {2900, 1000, 100})
        f.form->InputEdit().SetText(QString(length, u'a'));
    const QString verdict = SettledVerdict(f);
    // Polls until the count is right, for up to twenty rest periods. A rest after each of the
    // three checks would take the count past this value.
    QTRY_COMPARE_WITH_TIMEOUT(runner.Rests(), before + 1, 20 * ScanCheckRunner::kRestMilliseconds);
    QVERIFY(!runner.Busy());
    // Resting changes nothing the user sees, and the next change checks as before.
    QCOMPARE(f.find<QLabel>("lblScanCheck")->text(), verdict);
    f.form->InputEdit().SetText(QStringLiteral("Kelvaro"));
    QVERIFY2(SettledVerdict(f).startsWith(QStringLiteral("Grade")), qPrintable(f.find<QLabel>("lblScanCheck")->text()));
    // Two rests in total, one for each burst of changes; this also shows that the idle time in
    // between added none.
    QTRY_COMPARE_WITH_TIMEOUT(runner.Rests(), before + 2, 20 * ScanCheckRunner::kRestMilliseconds);
}

void TestSymbol::paintsWhileACheckRunsOnOneCore()
{
    // On a machine with one core Qt's global thread pool has one thread, and
    // Qt's raster painting splits its larger fills across that pool and waits
    // for them: a check running there would hold up every paint until it
    // ended.
    QThreadPool &qtPool = *QThreadPool::globalInstance();
    struct Restore {
        QThreadPool &pool;
        const int size = pool.maxThreadCount();
        ~Restore() { pool.setMaxThreadCount(size); }
    } restore{qtPool};
    qtPool.setMaxThreadCount(1);
    WindowFixture f;
    f.selectSymbology(kQr);
    ScanCheckRunner &runner = f.form->ScanChecker();
    f.form->InputEdit().SetText(QString(2900, u'a')); // version 40: its check with the grade takes long
    QVERIFY(runner.Busy());
    f.form->repaint();
    QVERIFY2(runner.Busy(), "the paint waited for the check to end");
    QVERIFY2(SettledVerdict(f).startsWith(QStringLiteral("Grade")), qPrintable(f.find<QLabel>("lblScanCheck")->text()));
}

void TestSymbol::verdictNeverBlocksExport()
{
    WindowFixture f;
    f.selectSymbology(kQr);
    f.type(QStringLiteral("Kelvaro"));
    // Black modules on a black background, the plainest case of a symbol that no reader can see.
    f.dialogs.colors = {QColor(Qt::black)};
    f.action("actBackgroundColor")->trigger();
    const QString verdict = SettledVerdict(f);
    QVERIFY2(verdict.startsWith(QStringLiteral("Does not scan")), qPrintable(verdict + f.panel(0)));
    QTemporaryDir dir;
    f.dialogs.saveFiles.push_back(dir.filePath(QStringLiteral("black.png")));
    f.action("actExportPNG")->trigger();
    // The export must neither stop with an error dialog nor leave the file out because of the
    // verdict.
    QVERIFY(f.dialogs.errors.isEmpty());
    // A missing or unreadable file gives a null image of size 0 × 0, so this one comparison also
    // proves that the file was written.
    QCOMPARE(QImage(dir.filePath(QStringLiteral("black.png"))).size(), f.form->FramedImage().size());
}

// Supplies `main()`, which creates the application object before the tests run; the widgets in the
// fixture cannot exist without it.
QTEST_MAIN(TestSymbol)
#include "tst_symbol.moc"

// The encoder adapter and the regeneration cycle, headless, against libzint.
#include "decode.h"
#include "generation/regeneration.h"
#include "generation/statustexts.h"
#include "generation/symbolgenerator.h"

#include <zint.h>

#include <QTest>

// Drives the encoder adapter and the regeneration cycle and checks what comes out. Settings and
// text go through GenerateSymbol into a raster, which is then compared with zint's own bitmap or
// read back with DecodeSymbol; the cycle tests look at the framed image and the result flags. Qt
// Test runs each private slot as a test and calls the slot of the same name ending in _data first,
// whose rows QFETCH then reads by column name and type. Each test builds its own symbol or cycle,
// so their order does not matter; the process locale is shared, and statusTexts puts it back.
class TestGeneration : public QObject {
    Q_OBJECT

private slots:
    void colourText_data();
    void colourText();
    void emptyTextFails();
    void rasterBytesBecomePixels();
    void rotationDimensions_data();
    void rotationDimensions();
    void symbolIsReplaced();
    void wholeByteLengthIsEncoded();
    void quietZoneOnlyWithBorder_data();
    void quietZoneOnlyWithBorder();
    void tooLongFailsWithMessage_data();
    void tooLongFailsWithMessage();
    void cycleFramesAndFlags();
    void reusedImagesLeaveCopiesAlone();
    void statusTexts_data();
    void statusTexts();
    void bytesSurviveTheEditor_data();
    void bytesSurviveTheEditor();
    void warningsAndErrorsAreRefusals_data();
    void warningsAndErrorsAreRefusals();
};

void TestGeneration::colourText_data()
{
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("white") << 0x00FFFFFFu << QByteArray("FFFFFF");
    QTest::newRow("black") << 0u << QByteArray("000000");
    // The lowest byte is red and the third is blue, so the text comes out in the reverse order of
    // the hex digits: 0x99, 0x66, 0x33 gives "996633".
    QTest::newRow("0x336699") << 0x00336699u << QByteArray("996633");
    QTest::newRow("pure blue") << 0x00FF0000u << QByteArray("0000FF");
    // Red 0xFF sits in the low byte; the 0xAB above blue must leave no trace in the six digits.
    QTest::newRow("top byte ignored") << 0xAB0000FFu << QByteArray("FF0000");
}

void TestGeneration::colourText()
{
    QFETCH(quint32, colour);
    QFETCH(QByteArray, text);
    QCOMPARE(ColorText(colour), text);
}

void TestGeneration::emptyTextFails()
{
    ZintSymbolPtr symbol = NullSymbol();
    GenerationSettings s;
    s.Symbology = Symbology::MicroQr;
    QImage target;
    QString message;
    QVERIFY(!GenerateSymbol(symbol, s, QString(), target, message));
    QCOMPARE(message, QStringLiteral("Error 778: No input data"));
    QVERIFY(target.isNull());
}

void TestGeneration::rasterBytesBecomePixels()
{
    // Foreground red 10, green 20, blue 30 must come out as exactly that colour.
    ZintSymbolPtr symbol = NullSymbol();
    GenerationSettings s;
    s.Symbology = Symbology::QrCode;
    // Shifts bind tighter than |, so this packs to 0x001E140A: red 0x0A, green 0x14, blue 0x1E.
    // Three different values make a swapped channel order show.
    s.ForegroundColor = 10 | 20 << 8 | 30 << 16;
    s.BackgroundColor = 200 | 210 << 8 | 220 << 16;
    QImage raster;
    QString message;
    QVERIFY(GenerateSymbol(symbol, s, QStringLiteral("pixels"), raster, message));
    QVERIFY(message.isEmpty());
    QCOMPARE(raster.format(), QImage::Format_RGB888);
    QCOMPARE(raster.pixelColor(0, 0), QColor(10, 20, 30)); // finder pattern corner
    // Compare every pixel with zint's own raster.
    QCOMPARE(raster.width(), symbol->bitmap_width);
    // Both sizes must match before the loop, which indexes zint's buffer by the raster's width and
    // height. A failed QCOMPARE returns from the test, so a mismatch never gets as far as memcmp.
    QCOMPARE(raster.height(), symbol->bitmap_height);
    // Rows are compared one at a time because QImage pads each scan line to a multiple of 4 bytes
    // while zint packs them tightly: a row 21 pixels wide takes 63 bytes in the bitmap and 64 in
    // the image.
    for (int y = 0; y < raster.height(); ++y)
        QVERIFY(memcmp(raster.constScanLine(y), symbol->bitmap + size_t(y) * raster.width() * 3,
                       size_t(raster.width()) * 3) == 0);
}

void TestGeneration::rotationDimensions_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("swapped");
    QTest::newRow("0") << 0 << false;
    QTest::newRow("90") << 90 << true;
    QTest::newRow("180") << 180 << false;
    QTest::newRow("270") << 270 << true;
}

void TestGeneration::rotationDimensions()
{
    QFETCH(int, rotation);
    QFETCH(bool, swapped);
    ZintSymbolPtr symbol = NullSymbol();
    GenerationSettings s;
    s.Symbology = Symbology::MicroQr;
    s.BorderKind = BorderKind::TopAndBottom; // bars above and below make the raster oblong
    QImage upright, turned;
    QString message;
    QVERIFY(GenerateSymbol(symbol, s, QStringLiteral("Kelvaro"), upright, message));
    // The same settings object is used again, so rotation is the one thing that differs between
    // the two images.
    s.Rotation = rotation;
    QVERIFY(GenerateSymbol(symbol, s, QStringLiteral("Kelvaro"), turned, message));
    QCOMPARE(turned.size(), swapped ? upright.size().transposed() : upright.size());
    // The right size alone would also pass for a blank or scrambled image; decoding shows that the
    // modules were turned with it.
    QCOMPARE(DecodeSymbol(turned).Text, QStringLiteral("Kelvaro"));
}

void TestGeneration::symbolIsReplaced()
{
    ZintSymbolPtr symbol = NullSymbol();
    GenerationSettings s;
    s.Symbology = Symbology::QrCode;
    QImage a, b;
    QString message;
    QVERIFY(GenerateSymbol(symbol, s, QStringLiteral("one"), a, message));
    QVERIFY(symbol);
    const QString firstText = DecodeSymbol(a).Text;
    // The holder still owns the symbol of "one" here, so this call has to replace it rather than
    // fill an empty holder.
    QVERIFY(GenerateSymbol(symbol, s, QStringLiteral("two"), b, message));
    // The new symbol is held and is of the new text; the first was deleted
    // (a leak or a use after free shows in the sanitizer build).
    QVERIFY(symbol);
    QCOMPARE(firstText, QStringLiteral("one"));
    QCOMPARE(DecodeSymbol(b).Text, QStringLiteral("two"));
    QVERIFY(a != b);
}

void TestGeneration::wholeByteLengthIsEncoded()
{
    ZintSymbolPtr symbol = NullSymbol();
    GenerationSettings s;
    s.Symbology = Symbology::QrCode;
    QImage raster;
    QString message;
    // The length is given because the literal would otherwise end at the zero byte: 4 + 1 + 5 = 10
    // characters.
    const QString text = QString::fromLatin1("left\0right", 10);
    QVERIFY(GenerateSymbol(symbol, s, text, raster, message));
    QCOMPARE(DecodeSymbol(raster).Bytes, QByteArray("left\0right", 10));
    // One character outside the BMP is two UTF-16 units but must become a single 4-byte UTF-8
    // sequence; encoding each surrogate by itself would give 6 bytes.
    QCOMPARE(EncoderBytes(QStringLiteral("\U0001F600")).size(), 4);
}

void TestGeneration::quietZoneOnlyWithBorder_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<int>("kind");
    // The kinds double as bits of zint's output_options, which is why the test can mask the
    // options with the kind itself.
    for (int sym : {97, 58})
        for (int kind : {2, 4})
            QTest::addRow("%s kind %d", sym == 97 ? "micro" : "qr", kind) << sym << kind;
}

void TestGeneration::quietZoneOnlyWithBorder()
{
    QFETCH(int, symbology);
    QFETCH(int, kind);
    ZintSymbolPtr symbol = NullSymbol();
    GenerationSettings s;
    s.Symbology = Symbology(symbology);
    QImage plain, bordered;
    QString message;
    QVERIFY(GenerateSymbol(symbol, s, QStringLiteral("Kelvaro"), plain, message));
    // Checked before the next GenerateSymbol call, since that call replaces the symbol and its
    // options with it.
    QCOMPARE(symbol->output_options & BARCODE_QUIET_ZONES, 0);
    s.BorderKind = BorderKind(kind);
    QVERIFY(GenerateSymbol(symbol, s, QStringLiteral("Kelvaro"), bordered, message));
    QVERIFY(symbol->output_options & BARCODE_QUIET_ZONES);
    QVERIFY(symbol->output_options & kind);
    // Without the quiet zone the bars touch the symbol and nothing reads it.
    QCOMPARE(DecodeSymbol(bordered).Text, QStringLiteral("Kelvaro"));
}

void TestGeneration::tooLongFailsWithMessage_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<int>("length");
    // Lower-case x forces byte mode, where the largest Micro QR symbol holds 15 bytes and the
    // largest QR symbol 2953, so both lengths are far beyond the limit.
    QTest::newRow("micro") << 97 << 40;
    QTest::newRow("qr") << 58 << 8000;
}

void TestGeneration::tooLongFailsWithMessage()
{
    QFETCH(int, symbology);
    QFETCH(int, length);
    ZintSymbolPtr symbol = NullSymbol();
    GenerationSettings s;
    s.Symbology = Symbology(symbology);
    QImage target;
    QString message;
    QVERIFY(!GenerateSymbol(symbol, s, QString(length, u'x'), target, message));
    QVERIFY(message.startsWith(QStringLiteral("Error")));
    QVERIFY(target.isNull());
}

void TestGeneration::cycleFramesAndFlags()
{
    RegenerationCycle cycle;
    cycle.Settings.Symbology = Symbology::MicroQr;
    cycle.Settings.BackgroundColor = 0x00336699;
    RegenerationResult r = cycle.Regenerate(QStringLiteral("A"));
    QVERIFY(r.Ok);
    QVERIFY(r.Message.isEmpty());
    const QImage &framed = cycle.FramedImage();
    // The frame is 2 pixels on each side, so width and height each grow by 4.
    QCOMPARE(framed.size(), r.RasterSize + QSize(4, 4));
    const QColor frame(0x99, 0x66, 0x33);
    for (int i = 0; i < framed.width(); ++i) {
        QCOMPARE(framed.pixelColor(i, 0), frame);
        // Row height - 2 is the inner of the two bottom frame rows, so a frame just one pixel
        // thick would fail here. Column 1 below does the same for the left side.
        QCOMPARE(framed.pixelColor(i, framed.height() - 2), frame);
    }
    QCOMPARE(framed.pixelColor(1, framed.height() / 2), frame);
    QCOMPARE(framed.pixelColor(2, 2), QColor(Qt::black)); // the finder pattern starts inside the frame

    // Held as a separate QImage, so the last check compares against the picture from before the
    // failed run and not the cycle's image with itself.
    const QImage good = framed;
    r = cycle.Regenerate(QString());
    QVERIFY(!r.Ok);
    QCOMPARE(r.Message, QStringLiteral("Error 778: No input data"));
    // A failed run reports an empty raster size, yet the cycle goes on showing the last good
    // image.
    QCOMPARE(r.RasterSize, QSize(0, 0));
    QCOMPARE(cycle.FramedImage(), good);
}

void TestGeneration::reusedImagesLeaveCopiesAlone()
{
    // The cycle writes over its images when it alone holds them; a copy taken
    // by someone else (an export, the clipboard) must never change under them.
    RegenerationCycle cycle;
    cycle.Settings.Symbology = Symbology::QrCode;
    QVERIFY(cycle.Regenerate(QStringLiteral("same size")).Ok);
    const QImage framedCopy = cycle.FramedImage();
    // framedCopy shares its pixels with the image it was taken from, while copy() makes a deep
    // copy. If the cycle wrote into shared pixels, framedCopy would change and framedBytes would
    // not.
    const QImage framedBytes = framedCopy.copy();
    // The new colour makes sure the next run produces different pixels, so an overwrite cannot go
    // unnoticed.
    cycle.Settings.ForegroundColor = 0x000000FF;
    QVERIFY(cycle.Regenerate(QStringLiteral("same Size")).Ok);
    QCOMPARE(framedCopy, framedBytes);

    // Again with nobody holding the images: the result is what a fresh cycle makes.
    cycle.Settings.BackgroundColor = 0x0000FFFF;
    QVERIFY(cycle.Regenerate(QStringLiteral("same SIZE")).Ok);
    RegenerationCycle fresh;
    fresh.Settings = cycle.Settings;
    QVERIFY(fresh.Regenerate(QStringLiteral("same SIZE")).Ok);
    // Pixels left over from an earlier run in a reused buffer would show as a difference from the
    // fresh cycle.
    QCOMPARE(cycle.FramedImage(), fresh.FramedImage());
    QCOMPARE(DecodeSymbol(cycle.FramedImage()).Text, QStringLiteral("same SIZE"));
}

void TestGeneration::statusTexts_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1.0f << "12x12 px (scale: 1)";
    QTest::newRow("0.5") << 0.5f << "12x12 px (scale: 0.5)";
    QTest::newRow("1.25") << 1.25f << "12x12 px (scale: 1.25)";
    // 0.07f is really about 0.0700000003, so the text must be rounded and not printed at full
    // double precision.
    QTest::newRow("0.07") << 0.07f << "12x12 px (scale: 0.07)";
    QTest::newRow("2") << 2.0f << "12x12 px (scale: 2)";
    // 0.29f lies just under 0.29, so cutting off after two decimals would give 0.28.
    QTest::newRow("0.29") << 0.29f << "12x12 px (scale: 0.29)";
}

void TestGeneration::statusTexts()
{
    QFETCH(float, scale);
    QFETCH(QString, text);
    // The process locale goes back to what it was on every way out, a failed
    // check included, so that later tests do not run in German.
    struct LocaleRestorer {
        // A default-constructed QLocale is the current default, so the guard has to be created
        // before the first setDefault call.
        QLocale saved = QLocale();
        ~LocaleRestorer() { QLocale::setDefault(saved); }
    } restore;
    QLocale::setDefault(QLocale::c());
    QCOMPARE(ImageSizeText(12, 12, scale), text);
    QCOMPARE(StatusText(QString()), QStringLiteral("Ready"));
    const QString counted = QStringLiteral("\u00e9\U0001F600\r\n");
    // Chars are UTF-16 units: 1 for the e acute, 2 for the emoji, 1 each for CR and LF, 5 in all.
    // In UTF-8 the same text is 2 + 4 + 1 + 1 = 8 bytes.
    QCOMPARE(CountsText(counted, EncoderBytes(counted)), QStringLiteral("Chars - 5, Bytes - 8"));
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(ScaleText(1.25f), QStringLiteral("1,25"));
}

void TestGeneration::bytesSurviveTheEditor_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ascii") << QByteArray("Kelvaro") << true;
    QTest::newRow("utf-8 with a pair") << QByteArray("caf\xc3\xa9 \xf0\x9f\x98\x80") << true;
    // 0xE9 opens a three-byte UTF-8 sequence that never continues, so these bytes are not valid
    // UTF-8.
    QTest::newRow("latin-1") << QByteArray("caf\xe9") << false;
    QTest::newRow("stray continuation and cut end") << QByteArray("\x80a\xe2\x82", 4) << false;
    // These three bytes would decode to U+DC80, a lone surrogate, which UTF-8 forbids.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80") << false;
    // Two bytes spelling 0x2F, which must be written as one byte; a lenient decoder would turn
    // them into "/" and lose the original bytes.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
    QTest::newRow("every byte") << [] {
        QByteArray all;
        // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop
        // would not end.
        for (int b = 0; b < 256; ++b)
            all += char(b);
        return all;
    }() << false;
}

void TestGeneration::bytesSurviveTheEditor()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    const QString text = TextForBytes(bytes);
    // Every row must round-trip to the same bytes. The text in between is checked just for valid
    // UTF-8, since fromUtf8 would put replacement characters in place of bad bytes.
    QCOMPARE(EncoderBytes(text), bytes);
    if (utf8)
        QCOMPARE(text, QString::fromUtf8(bytes));
}

void TestGeneration::warningsAndErrorsAreRefusals_data()
{
    QTest::addColumn<int>("inputMode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("zintResult");
    QTest::addColumn<QString>("prefix");
    // Text zint must convert to Shift JIS without an ECI: a warning.
    QTest::newRow("warning") << UNICODE_MODE << QStringLiteral("\u4e2d") << ZINT_WARN_NONCOMPLIANT
                             << QStringLiteral("Warning 543");
    QTest::newRow("error") << DATA_MODE << QString() << ZINT_ERROR_INVALID_DATA << QStringLiteral("Error 778");
    // The empty prefix marks the row that must be accepted; startsWith holds for it whatever
    // errtxt contains.
    QTest::newRow("clean") << DATA_MODE << QStringLiteral("Kelvaro") << 0 << QString();
}

void TestGeneration::warningsAndErrorsAreRefusals()
{
    QFETCH(int, inputMode);
    QFETCH(QString, text);
    QFETCH(int, zintResult);
    QFETCH(QString, prefix);
    GenerationSettings s;
    s.Symbology = Symbology::QrCode;
    // Encoding is called directly here instead of through GenerateSymbol, so that the input mode
    // can be overridden between preparing and encoding and zint's raw result code can be seen.
    ZintSymbolPtr symbol = PreparedSymbol(s);
    symbol->input_mode = inputMode;
    const QByteArray bytes = text.toUtf8();
    const int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       int(bytes.size()));
    QCOMPARE(result, zintResult);
    QVERIFY(QString::fromLatin1(symbol->errtxt).startsWith(prefix));
    // Acceptance is expected for result 0 alone: a warning counts as a refusal just like an error,
    // even though zint can still produce a symbol for it.
    QCOMPARE(ZintAccepted(result), prefix.isEmpty());
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it.
QTEST_MAIN(TestGeneration)
#include "tst_generation.moc"

// Structured append: texts split over 2 to 16 QR Code symbols, each read on
// its own by ZXing-C++ (its place and the sequence's length) and by zbar
// (its part's bytes), put back together to the exact bytes from separate
// images and from one picture holding them all; a missing piece named.
#include "decode.h"
#include "zbarread.h"
#include "generation/regeneration.h"
#include "generation/structuredappend.h"
#include "scan/sequencemerge.h"
#include "scan/symbolreader.h"

#include <QPainter>
#include <QTest>

namespace {

GenerationSettings QrSettings()
{
    GenerationSettings settings;
    settings.Symbology = Symbology::QrCode;
    settings.QuietZone = QuietZone::Standard;
    return settings;
}

// A text of `bytes` UTF-8 bytes that mixes one-, two- and three-byte
// characters, so that cuts have to look for character starts.
QString MixedText(int bytes)
{
    QString text;
    const QString pieces[] = {QStringLiteral("Grüße "), QStringLiteral("€100 "), QStringLiteral("plain text "),
                              QStringLiteral("日本 ")};
    for (int i = 0; text.toUtf8().size() < bytes; ++i)
        text += pieces[i % 4];
    while (text.toUtf8().size() > bytes)
        text.chop(1);
    return text;
}

std::vector<QImage> MakeSequence(const SymbolSequence &sequence)
{
    std::vector<QImage> images;
    for (int i = 0; i < sequence.Count(); ++i) {
        RegenerationCycle cycle;
        cycle.Settings = sequence.Settings[size_t(i)];
        const RegenerationResult result = cycle.Regenerate(sequence.Texts[size_t(i)]);
        if (!result.Ok)
            qFatal("symbol %d: %s", i + 1, qPrintable(result.Message));
        images.push_back(cycle.FramedImage());
    }
    return images;
}

} // namespace

class TestStructuredAppend : public QObject {
    Q_OBJECT
private slots:
    void splitKeepsCharacters();
    void sequences_data();
    void sequences();
    void onePictureHoldsThemAll();
    void autoTakesTheFewest();
    void fileNames_data();
    void fileNames();
};

void TestStructuredAppend::splitKeepsCharacters()
{
    const QByteArray bytes = MixedText(997).toUtf8();
    for (int count = 2; count <= kMaxSequenceSymbols; ++count) {
        const auto parts = SplitBytes(bytes, count);
        QVERIFY(parts);
        QCOMPARE(int(parts->size()), count);
        QByteArray joined;
        for (const QByteArray &part : *parts) {
            QVERIFY(!part.isEmpty());
            // Each part is whole UTF-8 on its own.
            QCOMPARE(QString::fromUtf8(part).toUtf8(), part);
            joined += part;
        }
        QCOMPARE(joined, bytes);
    }
    QVERIFY(!SplitBytes(bytes, 1));
    QVERIFY(!SplitBytes(bytes, 17));
    QVERIFY(!SplitBytes(QByteArray("ab"), 3));
    QCOMPARE(SequenceParity(QByteArray("\x01\x02\x04")), 7);
}

void TestStructuredAppend::sequences_data()
{
    QTest::addColumn<int>("count");
    for (int count : {2, 3, 7, 16})
        QTest::addRow("%d symbols", count) << count;
}

void TestStructuredAppend::sequences()
{
    QFETCH(int, count);
    const QString text = MixedText(600 + 40 * count);
    const QByteArray whole = text.toUtf8();
    const SymbolSequence sequence = SplitIntoSequence(text, QrSettings(), count);
    QVERIFY2(sequence.Error.isEmpty(), qPrintable(sequence.Error));
    QCOMPARE(sequence.Count(), count);
    const std::vector<QImage> images = MakeSequence(sequence);

    std::vector<ReadSymbol> read;
    for (int i = 0; i < count; ++i) {
        // Each symbol alone: a QR Code that says where it belongs.
        const Decoded zxing = DecodeSymbol(images[size_t(i)]);
        QVERIFY(zxing.Valid);
        QCOMPARE(zxing.SequenceIndex, i);
        QCOMPARE(zxing.SequenceCount, count);
        QCOMPARE(zxing.Bytes, EncoderBytes(sequence.Texts[size_t(i)]));
        // zbar reads the piece's bytes too; in binary mode it puts a NUL before
        // a piece that is not the first of its sequence.
        const std::vector<QByteArray> zbar = ZbarReadAll(images[size_t(i)]);
        QCOMPARE(int(zbar.size()), 1);
        QCOMPARE(zbar.front(), i == 0 ? zxing.Bytes : QByteArray(1, '\0') + zxing.Bytes);
        const ReadResult found = ReadSymbols(images[size_t(i)]);
        QCOMPARE(int(found.Symbols.size()), 1);
        read.push_back(found.Symbols.front());
    }
    // Put together in any order, from separate images.
    std::reverse(read.begin(), read.end());
    std::vector<MergedContent> merged = MergeSequences(read);
    QCOMPARE(int(merged.size()), 1);
    QVERIFY2(merged.front().Error.isEmpty(), qPrintable(merged.front().Error));
    QCOMPARE(merged.front().Bytes, whole);
    QCOMPARE(merged.front().Count, count);

    // One piece missing: named by its number.
    const int lost = count / 2;
    std::vector<ReadSymbol> partial;
    for (const ReadSymbol &symbol : read)
        if (symbol.SequenceIndex != lost + 1)
            partial.push_back(symbol);
    merged = MergeSequences(partial);
    QCOMPARE(merged.front().Error, QStringLiteral("symbol %1 of %2 is missing").arg(lost + 1).arg(count));
}

void TestStructuredAppend::onePictureHoldsThemAll()
{
    // Three symbols side by side in one picture, beside an ordinary one.
    const QString text = MixedText(1500);
    const SymbolSequence sequence = SplitIntoSequence(text, QrSettings(), 3);
    QVERIFY(sequence.Error.isEmpty());
    std::vector<QImage> images = MakeSequence(sequence);
    RegenerationCycle single;
    single.Settings = QrSettings();
    QVERIFY(single.Regenerate(QStringLiteral("on its own")).Ok);
    images.push_back(single.FramedImage());
    int width = 0, height = 0;
    for (const QImage &image : images) {
        width += image.width() + 20;
        height = std::max(height, image.height());
    }
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    int x = 0;
    for (const QImage &image : images) {
        painter.drawImage(x, 0, image);
        x += image.width() + 20;
    }
    painter.end();
    const ReadResult found = ReadSymbols(picture);
    QCOMPARE(int(found.Symbols.size()), 4);
    const std::vector<MergedContent> merged = MergeSequences(found.Symbols);
    QCOMPARE(int(merged.size()), 2);
    for (const MergedContent &content : merged) {
        QVERIFY(content.Error.isEmpty());
        QVERIFY(content.Bytes == text.toUtf8() || content.Bytes == "on its own");
    }
}

void TestStructuredAppend::autoTakesTheFewest()
{
    // A text that fits stays one ordinary symbol, settings untouched.
    const SymbolSequence one = SplitIntoSequence(QStringLiteral("short"), QrSettings(), 0);
    QCOMPARE(one.Count(), 1);
    QCOMPARE(one.Settings.front().SequenceCount, 0);
    // At version 10, level H, a 600-byte text takes the fewest symbols that
    // hold it: each holds 119 bytes, so 6.
    GenerationSettings small = QrSettings();
    small.Version = 10;
    small.ErrorCorrection = ErrorCorrection::H;
    const SymbolSequence several = SplitIntoSequence(QString(600, u'a'), small, 0);
    QVERIFY2(several.Error.isEmpty(), qPrintable(several.Error));
    QCOMPARE(several.Count(), 6);
    const SymbolSequence tooLong = SplitIntoSequence(QString(16 * 119 + 100, u'a'), small, 0);
    QVERIFY(tooLong.Error.startsWith(QStringLiteral("the text does not fit 16 symbols")));
    GenerationSettings micro = QrSettings();
    micro.Symbology = Symbology::MicroQr;
    QVERIFY(!SplitIntoSequence(QStringLiteral("x"), micro, 2).Error.isEmpty());
}

void TestStructuredAppend::fileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("extension") << "out/name.png" << "out/name-2of3.png";
    QTest::newRow("two dots") << "a.b.svg" << "a.b-2of3.svg";
    QTest::newRow("none") << "name" << "name-2of3";
    QTest::newRow("dot folder") << "./x.d/name" << "./x.d/name-2of3";
}

void TestStructuredAppend::fileNames()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(SequenceFileName(path, 2, 3), expected);
}

QTEST_GUILESS_MAIN(TestStructuredAppend)
#include "tst_structuredappend.moc"

// The window with "Split long texts into a sequence": a text too long for
// one QR Code shown as numbered symbols side by side, exported one file per
// symbol, printed on one page, and read back (ZXing-C++ through the
// program's reader, zbar for each file) to the exact text. And a payment
// code in the window: its standard's level and print size.
#include "decode.h"
#include "renderers.h"
#include "windowfixture.h"
#include "zbarread.h"
#include "generation/symbolgenerator.h"
#include "scan/sequencemerge.h"
#include "scan/symbolreader.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace {

QString LongText()
{
    QString text;
    for (int i = 0; text.size() < 4000; ++i)
        text += QStringLiteral("Zeile %1, länger als ein Symbol fasst; ").arg(i);
    return text;
}

QByteArray MergedBytes(const std::vector<ReadSymbol> &symbols, int expectedCount)
{
    const std::vector<MergedContent> merged = MergeSequences(symbols);
    if (merged.size() != 1 || merged.front().Count != expectedCount || !merged.front().Error.isEmpty())
        return QByteArray();
    return merged.front().Bytes;
}

} // namespace

class TestSequenceWindow : public QObject {
    Q_OBJECT
private slots:
    void longTextBecomesASequence();
    void qrBillKeepsItsRules();
    void sequenceOnOnePage_data();
    void sequenceOnOnePage();
};

void TestSequenceWindow::longTextBecomesASequence()
{
    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    const QString text = LongText();
    f.memo()->setPlainText(text);
    // Off: refused as ever.
    QTRY_VERIFY(f.form->GenerationError());
    QVERIFY(f.form->Sequence().empty());

    QAction *split = f.action("actSplitSequence");
    QVERIFY(split->isCheckable() && !split->isChecked());
    split->setChecked(true);
    QTRY_VERIFY(!f.form->Sequence().empty());
    QVERIFY(!f.form->GenerationError());
    const int count = int(f.form->Sequence().size());
    QVERIFY(count >= 2 && count <= 16);
    QVERIFY(f.find<QLabel>("lblReadout")->text().contains(QStringLiteral("A sequence of %1 QR Code symbols").arg(count)));
    const QByteArray whole = EncoderBytes(f.form->InputEdit().GetText());

    // The preview: every symbol, side by side, read back whole.
    const ReadResult shown = ReadSymbols(f.form->PreviewImage());
    QCOMPARE(int(shown.Symbols.size()), count);
    QCOMPARE(MergedBytes(shown.Symbols, count), whole);

    // Export: one file per symbol, each a QR Code on its own.
    QTemporaryDir dir;
    f.dialogs.saveFiles.push_back(dir.filePath(QStringLiteral("seq")));
    f.action("actExportPNG")->trigger();
    std::vector<ReadSymbol> fromFiles;
    for (int i = 1; i <= count; ++i) {
        const QString file = dir.filePath(QStringLiteral("seq-%1of%2.png").arg(i).arg(count));
        const QImage image(file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        const Decoded alone = DecodeSymbol(image);
        QCOMPARE(alone.SequenceIndex, i - 1);
        QCOMPARE(alone.SequenceCount, count);
        QCOMPARE(int(ZbarReadAll(image).size()), 1);
        const ReadResult read = ReadSymbols(image);
        QCOMPARE(int(read.Symbols.size()), 1);
        fromFiles.push_back(read.Symbols.front());
    }
    QCOMPARE(MergedBytes(fromFiles, count), whole);
    // A name taken: one question; No writes nothing.
    f.dialogs.saveFiles.push_back(dir.filePath(QStringLiteral("seq.png")));
    f.dialogs.answers.push_back(Dialogs::Answer::No);
    f.action("actExportPNG")->trigger();
    QCOMPARE(f.dialogs.questions.size(), 1);
    QVERIFY(f.dialogs.questions.front().contains(QStringLiteral("seq-1of%1.png").arg(count)));

    // Printing: all on one page, rendered by poppler, read back whole.
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    f.dialogs.prints.push_back(ScriptedDialogs::PrintChoice{pdf, PrintOptions{}});
    f.action("actPrint")->trigger();
    const Rendering page = Render(VectorFormat::Pdf, pdf, 300);
    QVERIFY2(page.Error.isEmpty(), qPrintable(page.Error));
    const ReadResult printed = ReadSymbols(page.Image);
    QCOMPARE(int(printed.Symbols.size()), count);
    QCOMPARE(MergedBytes(printed.Symbols, count), whole);

    // Off again: the error as before, no sequence.
    split->setChecked(false);
    QTRY_VERIFY(f.form->GenerationError());
    QVERIFY(f.form->Sequence().empty());
}

void TestSequenceWindow::qrBillKeepsItsRules()
{
    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    const ComposedPayload bill = PayloadTemplateById(QStringLiteral("qrbill"))->Compose(
        {{"iban", "CH9300762011623852957"}, {"cr_name", "Muster AG"}, {"cr_postcode", "8000"},
         {"cr_town", "Bern"}, {"cr_country", "CH"}});
    QVERIFY(bill.Ok());
    f.memo()->setPlainText(bill.Text);
    QTRY_VERIFY(!f.form->GenerationError());
    QVERIFY(f.form->Settings().Rules.SwissCross);
    // The module size set is 0.5 mm; the QR-bill fixes the symbol at 46 mm.
    const QString readout = f.find<QLabel>("lblReadout")->text();
    QVERIFY2(readout.contains(QStringLiteral("printed at 46 \u00d7 46 mm")), qPrintable(readout));
    QCOMPARE(DecodeSymbol(f.form->FramedImage()).EcLevel, QStringLiteral("M"));
    // A plain text again: no rules, no note.
    f.memo()->setPlainText(QStringLiteral("plain"));
    QTRY_VERIFY(!f.form->Settings().Rules.SwissCross);
    QVERIFY(!f.find<QLabel>("lblReadout")->text().contains(QStringLiteral("46")));
}

void TestSequenceWindow::sequenceOnOnePage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("renderer");
    QTest::newRow("svg, rsvg-convert") << "actExportSVG" << "svg" << int(VectorFormat::Svg);
    QTest::newRow("pdf, pdftoppm") << "actExportPDF" << "pdf" << int(VectorFormat::Pdf);
    QTest::newRow("eps, ghostscript") << "actExportEPS" << "eps" << int(VectorFormat::Eps);
}

void TestSequenceWindow::sequenceOnOnePage()
{
    QFETCH(QString, command);
    QFETCH(QString, extension);
    QFETCH(int, renderer);
    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.memo()->setPlainText(LongText());
    f.action("actSplitSequence")->setChecked(true);
    QTRY_VERIFY(!f.form->Sequence().empty());
    const int count = int(f.form->Sequence().size());
    const QByteArray whole = EncoderBytes(f.form->InputEdit().GetText());
    QAction *onePage = f.action("actSequenceOnePage");
    QVERIFY(onePage->isCheckable() && !onePage->isChecked());
    onePage->setChecked(true);

    QTemporaryDir dir;
    f.dialogs.saveFiles.push_back(dir.filePath(QStringLiteral("page")));
    f.action(command.toLatin1().constData())->trigger();
    const QString file = dir.filePath(QStringLiteral("page.") + extension);
    QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no "page-1ofN" files

    const Rendering rendering = Render(VectorFormat(renderer), file, 300);
    QVERIFY2(rendering.Error.isEmpty(), qPrintable(rendering.Error));
    // The symbols have no quiet zone of their own (the window's start
    // value): the page's paper gives them one.
    Rendering page;
    page.Image = QImage(rendering.Image.size() + QSize(80, 80), QImage::Format_RGB32);
    page.Image.fill(Qt::white);
    QPainter paper(&page.Image);
    paper.drawImage(40, 40, rendering.Image);
    paper.end();
    // ZXing-C++ (through the reader): every symbol, merged back whole.
    const ReadResult read = ReadSymbols(page.Image);
    QCOMPARE(int(read.Symbols.size()), count);
    QCOMPARE(MergedBytes(read.Symbols, count), whole);
    // zbar, symbol by symbol (it reads only one of these large symbols in
    // a picture): each cut out of its share of the width, which holds it
    // whole since the symbols stand side by side, top aligned, the largest
    // first. Each part is a piece of the text; in the text's order they
    // make it whole.
    std::vector<QByteArray> parts;
    const int share = rendering.Image.width() / count;
    for (int i = 0; i < count; ++i) {
        QImage cut(share + 80, rendering.Image.height() + 80, QImage::Format_RGB32);
        cut.fill(Qt::white);
        QPainter painter(&cut);
        painter.drawImage(40, 40, rendering.Image.copy(i * share, 0, share, rendering.Image.height()));
        painter.end();
        const std::vector<QByteArray> read = ZbarReadAll(cut, true);
        QCOMPARE(int(read.size()), 1);
        // zbar puts a NUL byte before the text of every structured-append
        // symbol but the first.
        QByteArray part = read.front();
        if (i > 0 && part.startsWith('\0'))
            part.remove(0, 1);
        parts.push_back(part);
    }
    std::sort(parts.begin(), parts.end(),
              [&](const QByteArray &a, const QByteArray &b) { return whole.indexOf(a) < whole.indexOf(b); });
    QByteArray joined;
    for (const QByteArray &part : parts)
        joined += part;
    QCOMPARE(joined, whole);

    // A raster format still writes one file per symbol.
    f.dialogs.saveFiles.push_back(dir.filePath(QStringLiteral("each")));
    f.action("actExportPNG")->trigger();
    for (int i = 1; i <= count; ++i)
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("each-%1of%2.png").arg(i).arg(count))));
}

QTEST_MAIN(TestSequenceWindow)
#include "tst_sequencewindow.moc"

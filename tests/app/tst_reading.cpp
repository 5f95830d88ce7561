// Reading symbols back into the window: an image file, the clipboard's image
// and drops, with symbols made by independent encoders.
#include "decode.h"
#include "windowfixture.h"

#include "app/scancheckrunner.h"
#include "app/startupfiles.h"
#include "generation/regeneration.h"
#include "generation/symbolgenerator.h"

#include <QDropEvent>
#include <QBuffer>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <zint.h>

namespace {

// These strings must match the entries of the cbSymbology combo box exactly: the tests select by
// them and compare them with its currentText().
const QString kMicro = QStringLiteral("Micro QR Code");
const QString kQr = QStringLiteral("QR Code (ISO 18004)");

// Runs an encoder program; the test fails when it is missing or fails.
bool Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot start makes waitForFinished() return false, as does one still running
    // after 30 seconds. The exit status is tested before the exit code because the code means
    // nothing after a crash.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// `bytes` as zint encodes them, raw, framed as the window frames its images,
// at 4 pixels a module.
QImage RawSymbol(int symbology, const QByteArray &bytes)
{
    // The deleter releases the zint symbol on the early return as well as at the end.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> s(ZBarcode_Create(), &ZBarcode_Delete);
    s->symbology = symbology;
    // Zint's raster has 2 pixels a module at scale 1, so 2.0 gives the 4 pixels promised above.
    s->scale = 2.0f;
    s->output_options = BARCODE_QUIET_ZONES;
    // A nonzero result, a zint warning included, gives a null image. Its save() returns false,
    // which the QVERIFY around a save then reports.
    if (ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                   int(bytes.size()), 0) != 0)
        return {};
    QImage raster(s->bitmap_width, s->bitmap_height, QImage::Format_RGB888);
    // Rows are copied one at a time because zint packs them without padding, while QImage aligns
    // each scan line to 4 bytes: a row of 101 pixels takes 303 bytes in zint's bitmap and 304 in
    // the image.
    for (int y = 0; y < raster.height(); ++y)
        std::memcpy(raster.scanLine(y), s->bitmap + size_t(y) * size_t(raster.width()) * 3,
                    size_t(raster.width()) * 3);
    return ComposeFramedImage(raster, 0x00FFFFFF);
}

// Sends the enter event and then the drop straight to `target`, at its centre, without the window
// system. The drop follows whether or not the enter was accepted, so what is tested is the drop
// handler's result. Neither event takes ownership of `data`: the caller keeps it alive and frees
// it.
void Drop(QWidget *target, QMimeData *data)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

} // namespace

// Feeds symbols and text files to a real window through its open, paste, drop and start-up paths,
// then checks what reaches the editor. Symbols come from zint in-process or from encoder programs,
// and are saved in a temporary folder or passed on as images. File choices, list picks and
// cancellations are queued in the fixture's scripted dialogs before an action is triggered, and
// the errors and messages it caused are read back from there afterwards. Several tests also decode
// the newly generated symbol, which closes the loop from picture to text to picture.
class TestReading : public QObject {
    Q_OBJECT

private slots:
    void init();
    void openImageFromIndependentEncoders_data();
    void openImageFromIndependentEncoders();
    void severalSymbolsGiveAList();
    void noSymbolKeepsTheText_data();
    void noSymbolKeepsTheText();
    void bytesThatAreNotUtf8SurviveTheRoundTrip();
    void pasteImage();
    void dropImageTextFileAndText();
    void dropOnTheEditorSwitchesSymbology_data();
    void dropVectorFile_data();
    void dropVectorFile();
    void dropOnTheEditorSwitchesSymbology();
    void filesHandedOverAtStartUp_data();
    void filesHandedOverAtStartUp();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only builds the name; nothing is created on disk.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestReading::init()
{
    // Runs before each data row, so files of one row cannot be found by the next: replacing the
    // pointer destroys the previous folder with its contents.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Qt Test builds this table before init() runs for its rows, so m_dir does not yet hold the row's
// folder and path() cannot be used here. The arguments carry "%out" instead, which the test
// replaces once the folder exists.
void TestReading::openImageFromIndependentEncoders_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<int>("turn");
    // The accented letters make the two encodings differ: this text is 16 bytes in UTF-8 and 14 in
    // ISO 8859-1.
    const QString text = QStringLiteral("Kelvaro \u00e9t\u00e9 42");
    QTest::newRow("qrencode") << "qrencode" << QStringList{"-s", "4", "-o", "%out", text} << text << kQr << 0;
    QTest::newRow("qrencode turned") << "qrencode" << QStringList{"-s", "4", "-o", "%out", text} << text << kQr << 30;
    QTest::newRow("zint micro") << "zint" << QStringList{"-b", "97", "--scale=3", "-o", "%out", "-d", "KELVARO"}
                                << "KELVARO" << kMicro << 0;
    // segno writes this text in ISO 8859-1, QR Code's default character set,
    // without an ECI: its bytes are kept as they are, not re-encoded.
    QTest::newRow("segno") << "/usr/bin/python3"
                           << QStringList{"-c", "import segno,sys; segno.make_qr(sys.argv[2]).save(sys.argv[1], scale=4)",
                                          "%out", text}
                           << text << kQr << 90;
}

void TestReading::openImageFromIndependentEncoders()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    QFETCH(QString, symbology);
    QFETCH(int, turn);
    const QString out = path(QStringLiteral("symbol.png"));
    arguments.replaceInStrings(QStringLiteral("%out"), out);
    QVERIFY(Run(program, arguments));
    if (turn != 0) {
        // Turned and shrunk inside a larger grey picture.
        const QImage made(out);
        // Three times the side leaves room for the corners at any angle, as a square's diagonal is
        // about 1.41 times its side.
        QImage scene(made.width() * 3, made.height() * 3, QImage::Format_RGB32);
        scene.fill(QColor(0xC0, 0xC0, 0xC0));
        QPainter painter(&scene);
        // Moving the origin before rotating turns the picture about the scene's centre. A 100
        // pixel picture gets a 300 pixel scene with its origin at 150, and is drawn from -50 to 50
        // around it.
        painter.translate(scene.width() / 2, scene.height() / 2);
        painter.rotate(turn);
        painter.drawImage(-made.width() / 2, -made.height() / 2, made);
        // The painter must let go of the scene before it is saved. The result overwrites the
        // encoder's file, so turned and unturned rows continue alike.
        painter.end();
        QVERIFY(scene.save(out));
    }
    WindowFixture f;
    f.selectSymbology(symbology == kQr ? kMicro : kQr); // the other one: reading must switch
    f.dialogs.imageFiles.push_back(out);
    f.action("actOpenImage")->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty() && f.dialogs.messages.isEmpty(),
             qPrintable(f.dialogs.errors.join(u'\n') + f.dialogs.messages.join(u'\n')));
    // The bytes expected in the symbol depend on the encoder: segno's row holds ISO 8859-1, the
    // others UTF-8. A new row run through Python is taken as ISO 8859-1 too.
    const QByteArray bytes = program.contains(QLatin1String("python")) ? text.toLatin1() : text.toUtf8();
    QCOMPARE(EncoderBytes(f.form->InputEdit().GetText()), bytes);
    QCOMPARE(f.find<QComboBox>("cbSymbology")->currentText(), symbology);
    // Checks the symbol the window generated from what it read. Equal bytes show that nothing was
    // re-encoded, equal text that a reader still interprets them the same way.
    const Decoded again = DecodeSymbol(f.form->FramedImage());
    QCOMPARE(again.Bytes, bytes);
    QCOMPARE(again.Text, text);
}

void TestReading::severalSymbolsGiveAList()
{
    const QImage first = RawSymbol(BARCODE_QRCODE, "first symbol");
    const QImage second = RawSymbol(BARCODE_MICROQR, "SECOND");
    // 10 pixels of margin around the symbols and 20 between them. With widths of 100 and 60 the
    // picture is 200 wide: the first covers 10 to 109, the second 130 to 189. The height follows
    // the QR Code, which is larger than a Micro QR Code.
    QImage both(first.width() + second.width() + 40, first.height() + 20, QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(10, 10, first);
    painter.drawImage(first.width() + 30, 10, second);
    painter.end();
    QVERIFY(both.save(path(QStringLiteral("both.png"))));

    WindowFixture f;
    f.dialogs.imageFiles.push_back(path(QStringLiteral("both.png")));
    // Queues the answer to the list: index 1, its second entry.
    f.dialogs.items.push_back(1);
    f.action("actOpenImage")->trigger();
    QCOMPARE(f.dialogs.itemLists.size(), 1);
    QCOMPARE(f.dialogs.itemLists[0].size(), 2);
    // The order in which the reader finds the symbols is not fixed, so the expected text is
    // derived from the entry that was actually picked.
    const QString picked = f.dialogs.itemLists[0][1];
    const QString expected = picked.contains(QStringLiteral("SECOND")) ? QStringLiteral("SECOND")
                                                                        : QStringLiteral("first symbol");
    QCOMPARE(f.form->InputEdit().GetText(), expected);

    // Cancelling the list keeps the editor as it was.
    f.dialogs.imageFiles.push_back(path(QStringLiteral("both.png")));
    // An empty optional is the scripted form of Cancel.
    f.dialogs.items.push_back(std::nullopt);
    f.action("actOpenImage")->trigger();
    QCOMPARE(f.form->InputEdit().GetText(), expected);
}

void TestReading::noSymbolKeepsTheText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("error");
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        RawSymbol(BARCODE_QRCODE, "truncated").save(&buffer, "PNG");
    }
    QByteArray blankPng;
    {
        QBuffer buffer(&blankPng);
        buffer.open(QIODevice::WriteOnly);
        blank.save(&buffer, "PNG");
    }
    QTest::newRow("no symbol") << blankPng << false;
    // The first half still starts with the PNG signature, so the file is recognisable as a picture
    // but its data ends early. That must be reported as an error, whereas the blank picture loads
    // and merely has nothing to find.
    QTest::newRow("truncated png") << png.left(png.size() / 2) << true;
}

void TestReading::noSymbolKeepsTheText()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, error);
    QFile file(path(QStringLiteral("image.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the content to disk before the window opens the file.
    file.close();
    WindowFixture f;
    f.type(QStringLiteral("keep"));
    f.dialogs.imageFiles.push_back(file.fileName());
    f.action("actOpenImage")->trigger();
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("keep"));
    // For the unreadable file just one error is required, whatever its wording. The message for
    // the blank picture is compared in full and names the file without its folder.
    if (error) {
        QCOMPARE(f.dialogs.errors.size(), 1);
    } else {
        QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral("No QR Code or Micro QR Code was found in image.png.")});
    }
}

void TestReading::bytesThatAreNotUtf8SurviveTheRoundTrip()
{
    // Each piece breaks UTF-8 in its own way: 0xFF and 0xFE never occur in it, 0x80 is a
    // continuation byte without a lead, 0xC3 is a lead followed by a space, and 0xE2 0x82 is a
    // three-byte sequence cut short at the end.
    const QByteArray bytes("\xff\xfe raw \x80\xc3 bytes \xe2\x82", 18);
    QVERIFY(RawSymbol(BARCODE_QRCODE, bytes).save(path(QStringLiteral("raw.png"))));
    WindowFixture f;
    f.dialogs.imageFiles.push_back(path(QStringLiteral("raw.png")));
    f.action("actOpenImage")->trigger();
    QVERIFY2(!f.form->GenerationError(), qPrintable(f.panel(0)));
    QCOMPARE(EncoderBytes(f.form->InputEdit().GetText()), bytes);
    QCOMPARE(DecodeSymbol(f.form->FramedImage()).Bytes, bytes);
    // The scan check finishes apart from the generation, so the test waits for it and then lets
    // pending events run before reading the label.
    f.form->ScanChecker().WaitForIdle();
    QCoreApplication::processEvents();
    QVERIFY2(f.find<QLabel>("lblScanCheck")->text().startsWith(QStringLiteral("Grade A (4.0)")),
             qPrintable(f.find<QLabel>("lblScanCheck")->text()));
}

void TestReading::pasteImage()
{
    WindowFixture f;
    QApplication::clipboard()->setImage(RawSymbol(BARCODE_MICROQR, "PASTED"));
    f.action("actPasteImage")->trigger();
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("PASTED"));
    // Setting text replaces the whole clipboard content, so the image pasted before is no longer
    // there. The second paste must give a message and leave the editor alone.
    QApplication::clipboard()->setText(QStringLiteral("no image"));
    f.action("actPasteImage")->trigger();
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral("The clipboard holds no image.")});
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("PASTED"));
}

void TestReading::dropImageTextFileAndText()
{
    WindowFixture f;
    QVERIFY(RawSymbol(BARCODE_QRCODE, "dropped image").save(path(QStringLiteral("drop.png"))));
    QFile text(path(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte order mark and has a bare line feed. The editor's text
    // must come back without the mark and with CR LF.
    text.write("\xEF\xBB\xBFline one\nline two");
    text.close();

    auto *image = new QMimeData;
    image->setUrls({QUrl::fromLocalFile(path(QStringLiteral("drop.png")))});
    Drop(f.find<QWidget>("ScrollBox"), image);
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("dropped image"));

    // On the editor itself, a file is read too, not pasted as its name.
    auto *file = new QMimeData;
    file->setUrls({QUrl::fromLocalFile(text.fileName())});
    Drop(f.memo(), file);
    // Polls while the event loop runs, so the editor may take the file after Drop() has returned.
    // Drops on ScrollBox are compared at once and must be finished by then.
    QTRY_COMPARE(f.form->InputEdit().GetText(), QStringLiteral("line one\r\nline two"));

    auto *words = new QMimeData;
    words->setText(QStringLiteral(" and more"));
    Drop(f.find<QWidget>("ScrollBox"), words);
    // Where the dropped words are inserted is left open; they only have to be there.
    QVERIFY(f.form->InputEdit().GetText().contains(QStringLiteral(" and more")));
    delete image;
    delete file;
    delete words;
}

void TestReading::dropOnTheEditorSwitchesSymbology_data()
{
    QTest::addColumn<bool>("asFile");
    QTest::newRow("image file") << true;
    QTest::newRow("image") << false;
}

void TestReading::dropOnTheEditorSwitchesSymbology()
{
    // A symbol of the other symbology makes the editor a new control: the
    // control the drop landed on goes, and the new one takes the text.
    QFETCH(bool, asFile);
    WindowFixture f;
    f.selectSymbology(kQr);
    const QImage micro = RawSymbol(BARCODE_MICROQR, "MICRO 7");
    QVERIFY(micro.save(path(QStringLiteral("micro.png"))));
    f.type(QStringLiteral("before"));
    // Lives on the stack until the test returns, and so outlasts the event loop turns of the
    // polling below.
    QMimeData data;
    if (asFile)
        data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("micro.png")))});
    else
        data.setImageData(micro);
    // A QPointer turns null when its widget is destroyed, which is how the check below can tell
    // that the old control is really gone.
    QPointer<QWidget> target = f.find<QWidget>("eInputData");
    Drop(target, &data);
    // The polling allows the switch to happen after the drop event has returned, when the old
    // control is no longer handling it.
    QTRY_COMPARE(f.form->InputEdit().GetText(), QStringLiteral("MICRO 7"));
    QCOMPARE(f.find<QComboBox>("cbSymbology")->currentText(), kMicro);
    QVERIFY(target.isNull());
    QVERIFY2(f.dialogs.errors.isEmpty() && f.dialogs.messages.isEmpty(),
             qPrintable(f.dialogs.errors.join(u'\n') + f.dialogs.messages.join(u'\n')));
    QCOMPARE(DecodeSymbol(f.form->FramedImage()).Text, QStringLiteral("MICRO 7"));
}

void TestReading::dropVectorFile_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("EPS") << "EPS" << "drop.eps";
    QTest::newRow("SVG") << "SVG" << "drop.svg";
    // A PDF without its suffix: told by its first bytes, rendered, not loaded as text.
    QTest::newRow("PDF") << "PDF" << "drop";
}

void TestReading::dropVectorFile()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    const QString out = path(name);
    if (type == QLatin1String("PDF")) {
        // qrencode writes no PDF: Ghostscript turns its EPS into one.
        QVERIFY(Run("qrencode", {"-t", "EPS", "-o", path("drop.eps"), "vector drop"}));
        // -dBATCH and -dNOPAUSE let Ghostscript exit by itself instead of waiting at a prompt
        // until Run() gives up. -dEPSCrop makes the page the size of the symbol's bounding box.
        // The EPS has a name of its own, since `out` is "drop" without a suffix here.
        QVERIFY(Run("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pdfwrite",
                           "-sOutputFile=" + out, path("drop.eps")}));
    } else {
        QVERIFY(Run("qrencode", {"-t", type, "-o", out, "vector drop"}));
    }
    WindowFixture f;
    // Typed first, so that the final comparison shows the drop replacing the text, not adding to
    // it.
    f.type(QStringLiteral("keep"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(out)});
    Drop(f.find<QWidget>("ScrollBox"), &data);
    QVERIFY2(f.dialogs.errors.isEmpty() && f.dialogs.messages.isEmpty(),
             qPrintable(f.dialogs.errors.join(u'\n') + f.dialogs.messages.join(u'\n')));
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("vector drop"));
}

void TestReading::filesHandedOverAtStartUp_data()
{
    QTest::addColumn<QStringList>("arguments"); ///< "%dir" stands for the test's folder
    QTest::addColumn<QString>("text");
    QTest::newRow("image") << QStringList{"%dir/start.png"} << "handed over";
    // The first argument that is an existing file decides, whatever its kind: the picture behind
    // it is ignored.
    QTest::newRow("text file, the first file only")
        << QStringList{"%dir/notes.txt", "%dir/start.png"} << "line one\r\nline two";
    QTest::newRow("no file before it: folder, missing path, option")
        << QStringList{"%dir", "%dir/missing.png", "--verbose", "%dir/start.png"} << "handed over";
    QTest::newRow("no file at all") << QStringList{"%dir", "--verbose"} << QString();
}

void TestReading::filesHandedOverAtStartUp()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    // Both files are made for each row, so the outcome depends on the arguments alone.
    QVERIFY(RawSymbol(BARCODE_QRCODE, "handed over").save(path(QStringLiteral("start.png"))));
    QFile notes(path(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("line one\nline two");
    notes.close();
    arguments.replaceInStrings(QStringLiteral("%dir"), m_dir->path());

    WindowFixture f;
    f.selectSymbology(kQr);
    // Only schedules the reading: the comparison right after it requires an editor that is still
    // empty.
    OpenStartupFiles(*f.form, f.dialogs, arguments);
    // Not before the event loop turns: the window shows first.
    QCOMPARE(f.form->InputEdit().GetText(), QString());
    // With no text expected, QTRY_COMPARE would succeed on the still empty editor without running
    // the event loop. Processing events explicitly gives a file opened by mistake the chance to
    // show up in the comparison below.
    if (text.isEmpty())
        QCoreApplication::processEvents();
    else
        QTRY_COMPARE(f.form->InputEdit().GetText(), text);
    QCOMPARE(f.form->InputEdit().GetText(), text);
    // Skipped arguments, such as the missing path, must not raise an error or a message.
    QVERIFY2(f.dialogs.errors.isEmpty() && f.dialogs.messages.isEmpty(),
             qPrintable(f.dialogs.errors.join(u'\n') + f.dialogs.messages.join(u'\n')));
}

QTEST_MAIN(TestReading)
#include "tst_reading.moc"

// The export command and the clipboard copy in the real window, with the
// save dialog and the overwrite question scripted.
#include "decode.h"
#include "windowfixture.h"

#include "app/exportcommand.h"
#include "../export/writertestsupport.h"

#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

// QVERIFY returns only from this helper: if the file cannot be opened the test is marked as
// failed, but the caller runs on. The file is closed when the function ends, so the content is on
// disk for the code that follows.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Reports the format the reader recognises in the data, so a JPEG stored as qr.png must give
// "jpeg". The result is empty if the file cannot be read as an image.
QByteArray FormatOf(const QString &path)
{
    QImageReader reader(path);
    return reader.format();
}

using Answer = Dialogs::Answer;

} // namespace

// Most tests trigger an export action in a real window; overwriteQuestion calls ExportImage
// directly to control the dialog sequence more closely. Replies are queued in the scripted dialogs
// before the command runs, and what the dialogs recorded is checked afterwards together with the
// files in the temporary folder.
class TestExportCommand : public QObject {
    Q_OBJECT

private slots:
    void init();
    void refusedWithoutImage_data();
    void refusedWithoutImage();
    void nameIsCompleted_data();
    void nameIsCompleted();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void pathCarriesOverBetweenFormats();
    void directoryAtPathIsNoFile();
    void failedWriteShowsErrorAndKeepsFile();
    void exportedFilesScan_data();
    void exportedFilesScan();
    void clipboardHoldsFramedImage();
    void clipboardRefusalKeepsContent();

private:
    // Replacing the object deletes the previous folder and the files in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only builds a name inside the current folder; nothing is created, so it also serves for
    // files that must not exist yet.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

// Qt Test calls this before each test function and each data row, so every row starts with an
// empty folder. The checks of the complete file list depend on that.
void TestExportCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The rows come from the program's own format table, so a format added there is covered without a
// change here.
void TestExportCommand::refusedWithoutImage_data()
{
    QTest::addColumn<QString>("command");
    for (const ExportFormatInfo &row : kExportFormats)
        QTest::newRow(row.Command) << QString::fromLatin1(row.Command);
}

void TestExportCommand::refusedWithoutImage()
{
    QFETCH(QString, command);
    WindowFixture f;
    f.type(QStringLiteral("K"));
    f.action("actClear")->trigger(); // an earlier good image exists, but the error stands
    QVERIFY(f.form->GenerationError());
    f.action(command.toLatin1().constData())->trigger();
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("No image!")});
    // The refusal must come before the save dialog: no filter recorded means that no dialog was
    // opened.
    QVERIFY(f.dialogs.saveFilters.isEmpty());
}

// The format column holds the reader's name for the data, which can differ from the extension:
// .tif gives "tiff" and .jpg gives "jpeg". An empty value skips the format check.
void TestExportCommand::nameIsCompleted_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << "actExportPNG" << "qr" << "qr.png" << QByteArray("png");
    QTest::newRow("tiff") << "actExportTIFF" << "qr" << "qr.tif" << QByteArray("tiff");
    QTest::newRow("jpg") << "actExportJPG" << "qr" << "qr.jpg" << QByteArray("jpeg");
    QTest::newRow("bmp") << "actExportBMP" << "qr" << "qr.bmp" << QByteArray("bmp");
    QTest::newRow("gif") << "actExportGIF" << "qr" << "qr.gif" << QByteArray("gif");
    QTest::newRow("emf") << "actExportEMF" << "qr" << "qr.emf" << QByteArray();
    // A trailing dot counts as an extension already given, so nothing is appended.
    QTest::newRow("ending in a dot") << "actExportPNG" << "qr." << "qr." << QByteArray("png");
    // The command decides the data, not the name: the file stays qr.JPG but contains a PNG.
    QTest::newRow("other extension kept") << "actExportPNG" << "qr.JPG" << "qr.JPG" << QByteArray("png");
}

void TestExportCommand::nameIsCompleted()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    f.dialogs.saveFiles.push_back(path(typed));
    f.action(command.toLatin1().constData())->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
    QVERIFY(f.dialogs.questions.isEmpty());
    QVERIFY(QFileInfo::exists(path(written)));
    // Comparing the whole listing also catches a second file left beside the expected one, such as
    // an uncompleted "qr".
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{written});
    if (!format.isEmpty())
        QCOMPARE(FormatOf(path(written)), format);
}

void TestExportCommand::overwriteQuestion_data()
{
    // Files present before the export (name=content), the names the save
    // dialog returns in turn ("" cancels it), the answers to the overwrite
    // question, then what must hold afterwards: the files asked about, the
    // paths the dialogs opened on after the first, and each file's content
    // ("png" for a written PNG).
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("askedAbout");
    QTest::addColumn<QStringList>("reopenedOn");
    QTest::addColumn<QStringList>("after");
    // The answers travel through the table as plain integers and are cast back to Answer in the
    // test.
    const int yes = int(Answer::Yes), no = int(Answer::No), cancel = int(Answer::Cancel);
    QTest::newRow("yes replaces") << QStringList{"qr.png=old"} << QStringList{"qr.png"} << QList<int>{yes}
                                  << QStringList{"qr.png"} << QStringList{} << QStringList{"qr.png=png"};
    QTest::newRow("cancel keeps") << QStringList{"qr.png=old"} << QStringList{"qr.png"} << QList<int>{cancel}
                                  << QStringList{"qr.png"} << QStringList{} << QStringList{"qr.png=old"};
    // "No" reopens the dialog on qr.png. The new name other.png does not exist yet, so it is
    // written without another question.
    QTest::newRow("no, then a new name") << QStringList{"qr.png=old"} << QStringList{"qr.png", "other.png"}
                                         << QList<int>{no} << QStringList{"qr.png"} << QStringList{"qr.png"}
                                         << QStringList{"qr.png=old", "other.png=png"};
    // Cancelling the dialog after "No" keeps the target, so the question comes again.
    QTest::newRow("no, then cancelled dialog asks again")
        << QStringList{"qr.png=old"} << QStringList{"qr.png", ""} << QList<int>{no, cancel}
        << QStringList{"qr.png", "qr.png"} << QStringList{"qr.png"} << QStringList{"qr.png=old"};
    // The bare name is completed before the check for an existing file: "qr" becomes qr.png, which
    // is there, so a second question follows. Its "Yes" replaces qr.png while a.png stays as it
    // was.
    QTest::newRow("no, then a bare name of an existing file")
        << QStringList{"a.png=a", "qr.png=old"} << QStringList{"a.png", "qr"} << QList<int>{no, yes}
        << QStringList{"a.png", "qr.png"} << QStringList{"a.png"} << QStringList{"a.png=a", "qr.png=png"};
}

void TestExportCommand::overwriteQuestion()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, chosen);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, askedAbout);
    QFETCH(QStringList, reopenedOn);
    QFETCH(QStringList, after);
    // The text before the first "=" is the file name, everything after it the content:
    // "qr.png=old" creates qr.png containing "old".
    for (const QString &file : existing)
        WriteAll(path(file.section(u'=', 0, 0)), file.section(u'=', 1).toLatin1());
    ScriptedDialogs dialogs;
    // An empty name in the table turns into an empty optional, which the scripted dialog treats as
    // a cancel.
    for (const QString &name : chosen)
        dialogs.saveFiles.push_back(name.isEmpty() ? std::optional<QString>() : path(name));
    for (int answer : answers)
        dialogs.answers.push_back(Answer(answer));
    const QImage image = SymbolImage(58, QStringLiteral("Kelvaro"));
    QString savePath;

    ::ExportImage(ExportFormat::PNG, ExportPicture{image}, false, dialogs, nullptr, savePath);

    QStringList questions;
    for (const QString &name : askedAbout)
        questions << OverwriteQuestion(path(name));
    // Comparing the complete list fixes the number, the order and the wording of the questions.
    QCOMPARE(dialogs.questions, questions);
    // The first dialog's starting path is skipped, because the table lists only the paths of
    // reopened dialogs.
    QCOMPARE(dialogs.savePaths.mid(1), [&] {
        QStringList paths;
        for (const QString &name : reopenedOn)
            paths << path(name);
        return paths;
    }());
    QCOMPARE(dialogs.unscripted, 0);
    QStringList files;
    for (const QString &file : after) {
        const QString name = file.section(u'=', 0, 0);
        const QByteArray content = file.section(u'=', 1).toLatin1();
        files << name;
        // Here "png" is a marker for a newly written picture, so the format is checked; any other
        // content must match byte for byte.
        if (content == "png")
            QCOMPARE(FormatOf(path(name)), QByteArray("png"));
        else
            QCOMPARE(ReadFileBytes(path(name)), content);
    }
    // The directory listing comes sorted by name while the table does not: qr.png, other.png has
    // to become other.png, qr.png before comparing.
    files.sort();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), files);
}

void TestExportCommand::pathCarriesOverBetweenFormats()
{
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    f.dialogs.saveFiles.push_back(path("qr.png"));
    f.action("actExportPNG")->trigger();
    QCOMPARE(f.dialogs.saveFilters.at(0), QStringLiteral("PNG (*.png)"));
    // The next export, in another format, opens on the same path; confirming it
    // asks about qr.png and writes JPEG data into it.
    f.dialogs.saveFiles.push_back(f.form->SaveDialogPath());
    f.dialogs.answers.push_back(Answer::Yes);
    f.action("actExportJPG")->trigger();
    QCOMPARE(f.dialogs.savePaths.at(1), path("qr.png"));
    QCOMPARE(f.dialogs.saveFilters.at(1), QStringLiteral("JPG (*.jpg *.jpeg)"));
    QCOMPARE(f.dialogs.questions.size(), 1);
    QCOMPARE(FormatOf(path("qr.png")), QByteArray("jpeg"));
    // A cancelled dialog leaves the remembered path alone.
    f.dialogs.saveFiles.push_back(std::nullopt);
    f.action("actExportGIF")->trigger();
    QCOMPARE(f.form->SaveDialogPath(), path("qr.png"));
}

// A folder named qr.png must not raise the overwrite question. The export then fails with one
// error that names the path, and the folder is still there afterwards.
void TestExportCommand::directoryAtPathIsNoFile()
{
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("qr.png")));
    f.dialogs.saveFiles.push_back(path("qr.png"));
    f.action("actExportPNG")->trigger();
    QVERIFY(f.dialogs.questions.isEmpty());
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].contains(path("qr.png")), qPrintable(f.dialogs.errors[0]));
    QVERIFY(QFileInfo(path("qr.png")).isDir());
}

void TestExportCommand::failedWriteShowsErrorAndKeepsFile()
{
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    // The parent folders are never created, so the file cannot be opened for writing.
    const QString missing = path("no/such/folder/qr.png");
    f.dialogs.saveFiles.push_back(missing);
    f.action("actExportPNG")->trigger();
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].contains(missing), qPrintable(f.dialogs.errors[0]));
    // The program carries on: the next export works.
    f.dialogs.saveFiles.push_back(path("qr.png"));
    f.action("actExportPNG")->trigger();
    // The error list keeps growing over the life of the fixture, so a size of still 1 means the
    // second export added none.
    QCOMPARE(f.dialogs.errors.size(), 1);
    QCOMPARE(FormatOf(path("qr.png")), QByteArray("png"));
}

// Lists the formats whose files the test loads back through QImage.
void TestExportCommand::exportedFilesScan_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("bmp") << "actExportBMP" << "s.bmp";
    QTest::newRow("jpg") << "actExportJPG" << "s.jpg";
    QTest::newRow("png") << "actExportPNG" << "s.png";
    QTest::newRow("gif") << "actExportGIF" << "s.gif";
    QTest::newRow("tiff") << "actExportTIFF" << "s.tif";
}

void TestExportCommand::exportedFilesScan()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    // Letters outside ASCII and a CR LF pair must come back unchanged from the decoded file.
    f.enter(QStringLiteral("Gr\u00fc\u00dfe\r\nTessaly"));
    f.action("actBorderAll")->trigger();
    f.dialogs.saveFiles.push_back(path(name));
    f.action(command.toLatin1().constData())->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
    const QImage written(path(name));
    // Equal size shows that the border and frame were exported and nothing was scaled. Pixels are
    // not compared, since JPEG does not preserve them exactly; the decoded text is the measure
    // instead.
    QCOMPARE(written.size(), f.form->FramedImage().size());
    QCOMPARE(DecodeSymbol(written).Text, QStringLiteral("Gr\u00fc\u00dfe\r\nTessaly"));
}

void TestExportCommand::clipboardHoldsFramedImage()
{
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    f.action("actSaveToClipboard")->trigger();
    QVERIFY(f.dialogs.errors.isEmpty());
    const QImage pasted = QApplication::clipboard()->image();
    const QImage framed = f.form->FramedImage();
    QCOMPARE(pasted.size(), framed.size());
    // QImage treats pictures of different pixel formats as unequal, so the clipboard's copy is
    // first brought to RGB888, the format of the framed picture.
    QCOMPARE(pasted.convertToFormat(QImage::Format_RGB888), framed);
}

void TestExportCommand::clipboardRefusalKeepsContent()
{
    WindowFixture f;
    // Known text is placed on the clipboard first, so that the last check can tell an untouched
    // clipboard from one that was cleared or overwritten.
    QApplication::clipboard()->setText(QStringLiteral("keep me"));
    f.action("actSaveToClipboard")->trigger(); // the editor is empty: no image
    // The refused copy appears as a plain message, "No image.", and not in the error list where a
    // refused export puts "No image!".
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral("No image.")});
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("keep me"));
}

QTEST_MAIN(TestExportCommand)
#include "tst_exportcommand.moc"

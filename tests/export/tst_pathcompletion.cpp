/*
 * Checks that an export path without an extension gets one, first on strings alone and then on the
 * files that WriteExport leaves behind. The string table passes a path, a fallback name and an
 * extension to CompletePath and compares the result. The writer table runs each format in its own
 * temporary folder, so empty and relative paths land there, and then checks both the file's name
 * and its first bytes. Together they show that the name is completed without regard to the
 * contents, which follow the requested format except for EMF under a .wmf name.
 */
#include "export/pathcompletion.h"
#include "writertestsupport.h"

#include <QTemporaryDir>
#include <QTest>

class TestPathCompletion : public QObject {
    Q_OBJECT

private slots:
    void completePath_data();
    void completePath();
    void writerCompletesPath_data();
    void writerCompletesPath();
};

void TestPathCompletion::completePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");

    const QString png = QStringLiteral(".png");
    const QString fallback = QStringLiteral("default.png");
    QTest::newRow("bare name gets the extension") << "qr" << fallback << png << "qr.png";
    QTest::newRow("trailing dot counts as an extension") << "qr." << fallback << png << "qr.";
    QTest::newRow("other extension stays") << "qr.JPG" << fallback << png << "qr.JPG";
    // A dot counts only after the last separator: in /tmp/a.b/qr the name is qr, so .png is added.
    // The next rows require the same for a backslash and a drive colon, on whichever platform the
    // test runs.
    QTest::newRow("dot in a folder name") << "/tmp/a.b/qr" << fallback << png << "/tmp/a.b/qr.png";
    QTest::newRow("dots in folder and name") << "/tmp/a.b/qr.x" << fallback << png << "/tmp/a.b/qr.x";
    QTest::newRow("backslash separates folders") << "C:\\a.b\\qr" << fallback << png << "C:\\a.b\\qr.png";
    QTest::newRow("drive colon separates the name") << "a.b:qr" << fallback << png << "a.b:qr.png";
    QTest::newRow("drive and name with extension") << "C:qr.gif" << fallback << png << "C:qr.gif";
    QTest::newRow("leading dot is an extension") << "/tmp/.qr" << fallback << png << "/tmp/.qr";
    QTest::newRow("empty path takes the fallback") << "" << fallback << png << "default.png";
    // The fallback is a whole file name: .tif is neither appended to default.tiff nor put in place
    // of its ending.
    QTest::newRow("fallback keeps its own extension") << "" << "default.tiff" << ".tif" << "default.tiff";
}

void TestPathCompletion::completePath()
{
    QFETCH(QString, path);
    QFETCH(QString, fallback);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QCOMPARE(CompletePath(path, fallback, extension), expected);
}

void TestPathCompletion::writerCompletesPath_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("magic");

    const QByteArray bmp("BM");
    const QByteArray jpg("\xFF\xD8\xFF", 3);
    const QByteArray png("\x89PNG\r\n\x1A\n", 8);
    const QByteArray gif("GIF8");
    const QByteArray tiff = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QByteArray("II*\0", 4)
                                                                          : QByteArray("MM\0*", 4);
    // The explicit length keeps the three zero bytes; without it the array would end at the first
    // zero and the check would cover one byte.
    const QByteArray emf("\x01\0\0\0", 4);
    const QByteArray wmf("\xD7\xCD\xC6\x9A", 4);
    const auto row = [](const char *name, ExportFormat format, const char *path, const char *written,
                        const QByteArray &magic) {
        QTest::newRow(name) << int(format) << QString::fromLatin1(path) << QString::fromLatin1(written) << magic;
    };
    row("bmp empty", ExportFormat::BMP, "", "default.bmp", bmp);
    row("bmp bare", ExportFormat::BMP, "qr", "qr.bmp", bmp);
    row("jpg empty", ExportFormat::JPG, "", "default.jpg", jpg);
    row("jpg bare", ExportFormat::JPG, "qr", "qr.jpg", jpg);
    // The format argument decides the contents: JPEG data goes under the given .png name, which
    // stays.
    row("jpg under a png name", ExportFormat::JPG, "qr.png", "qr.png", jpg);
    row("png empty", ExportFormat::PNG, "", "default.png", png);
    row("png bare", ExportFormat::PNG, "qr", "qr.png", png);
    row("png other case", ExportFormat::PNG, "qr.JPG", "qr.JPG", png);
    row("gif empty", ExportFormat::GIF, "", "default.gif", gif);
    row("gif bare", ExportFormat::GIF, "qr", "qr.gif", gif);
    row("tiff empty", ExportFormat::TIFF, "", "default.tiff", tiff);
    row("tiff bare", ExportFormat::TIFF, "qr", "qr.tif", tiff);
    row("tiff four letters stay", ExportFormat::TIFF, "qr.tiff", "qr.tiff", tiff);
    row("emf empty", ExportFormat::EMF, "", "default.emf", emf);
    row("emf bare", ExportFormat::EMF, "qr", "qr.emf", emf);
    row("emf under another name", ExportFormat::EMF, "qr.dat", "qr.dat", emf);
    // The exception to that: a .wmf ending, in either case, turns the EMF export into a WMF file.
    row("emf as wmf", ExportFormat::EMF, "qr.wmf", "qr.wmf", wmf);
    row("emf as WMF", ExportFormat::EMF, "qr.WMF", "qr.WMF", wmf);
}

void TestPathCompletion::writerCompletesPath()
{
    QFETCH(int, format);
    QFETCH(QString, path);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);

    const QImage image = SymbolImage(58, QStringLiteral("path"));
    QVERIFY(!image.isNull());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        // Relative paths resolve against the current folder. The guard ends with this block,
        // before the checks and before the temporary folder is removed.
        const CurrentDirGuard inDir(dir.path());
        WriteExport(ExportFormat(format), path, ExportPicture{image});
    }
    // Comparing the whole list also catches a second file left beside the expected one.
    QCOMPARE(FilesIn(dir.path()), QStringList{written});
    QVERIFY(ReadFileBytes(dir.filePath(written)).startsWith(magic));
}

QTEST_GUILESS_MAIN(TestPathCompletion)
#include "tst_pathcompletion.moc"

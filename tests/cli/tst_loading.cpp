// What the programs load, seen from outside: real processes with the dynamic
// loader's own report (LD_DEBUG=files). The program's own modules load only
// when needed: the barcode decoders (and ZXing-C++ and zbar with them) when a
// symbol is read, the image codecs (libtiff, giflib, libjpeg) when a TIFF,
// GIF or JPEG file is written, Qt SVG when an SVG image is read, Qt Print
// Support (the window's print module) when the window prints. An installed program finds its modules beside it,
// and one that cannot says which file is missing.
#include "decode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Loaded {
    int Status = -1;
    QString Err;          ///< stderr without the loader's lines
    QStringList Objects;  ///< the file of every object the loader opened
};

/// Runs `program` in `folder` on the offscreen platform (the window quits once
/// it has shown itself) and lists what the dynamic loader opened.
Loaded Run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TESSALY_EXIT_AFTER_SHOW"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.closeWriteChannel();
    Loaded loaded;
    if (!process.waitForStarted() || !process.waitForFinished(300000))
        return loaded;
    loaded.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // "   1234:\tfile=libZXing.so.2 [0];  needed by ..." and the like.
        static const QRegularExpression loaderLine(QStringLiteral("^ *\\d+:\\s"));
        if (!loaderLine.match(line).hasMatch()) {
            if (!line.isEmpty())
                loaded.Err += line + QLatin1Char('\n');
            continue;
        }
        const qsizetype at = line.indexOf(QLatin1String("file="));
        if (at >= 0)
            loaded.Objects << line.mid(at + 5).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), -1);
    }
    loaded.Objects.removeDuplicates();
    return loaded;
}

/// Whether an object whose file name starts with one of `names` was opened.
bool LoadsAny(const Loaded &loaded, const QStringList &names)
{
    for (const QString &object : loaded.Objects)
        for (const QString &name : names)
            if (object.startsWith(name))
                return true;
    return false;
}

bool LoadsDecoders(const Loaded &loaded)
{
    return LoadsAny(loaded, {"tessaly-decoders.so", "libZXing", "libzbar"});
}

bool LoadsCodecs(const Loaded &loaded)
{
    return LoadsAny(loaded, {"tessaly-codecs.so"});
}

/// The libraries of the codecs' module: the decoders bring libjpeg too (zbar
/// needs it) and a read may bring the others (Qt's image plug-ins).
bool LoadsCodecLibraries(const Loaded &loaded)
{
    return LoadsAny(loaded, {"libtiff", "libgif", "libjpeg"});
}

bool LoadsSvg(const Loaded &loaded)
{
    return LoadsAny(loaded, {"tessaly-svg.so"});
}

bool LoadsPrintSupport(const Loaded &loaded)
{
    return LoadsAny(loaded, {"tessaly-printing.so", "libQt6PrintSupport"});
}

/// Enough text for a symbol with room for a logo.
const char kLogoText[] = "https://example.com/a-symbol-with-room-for-a-logo";

} // namespace

class TestLoading : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void modulesOnlyWhenNeeded_data();
    void modulesOnlyWhenNeeded();
    void installedProgramsFindTheirModules();

private:
    QTemporaryDir m_dir;
};

void TestLoading::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const Loaded made = Run(QStringLiteral(TESSALY_CLI), {"-o", "made.png", "Loaded on demand"}, m_dir.path());
    QCOMPARE(made.Status, 0);
    QCOMPARE(Run(QStringLiteral(TESSALY_CLI), {"-o", "made.svg", "Drawn on demand"}, m_dir.path()).Status, 0);
    QFile batch(m_dir.filePath("in.txt"));
    QVERIFY(batch.open(QIODevice::WriteOnly));
    batch.write("first\nsecond\n");
    QFile logo(m_dir.filePath("logo.svg"));
    QVERIFY(logo.open(QIODevice::WriteOnly));
    logo.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
               "<circle cx=\"5\" cy=\"5\" r=\"4\" fill=\"#c00\"/></svg>\n");
}

void TestLoading::modulesOnlyWhenNeeded_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("decoders");
    QTest::addColumn<bool>("codecs");
    QTest::addColumn<bool>("svg");
    const QString cli = QStringLiteral(TESSALY_CLI);
    const QString window = QStringLiteral(TESSALY_WINDOW);
    QTest::newRow("one symbol") << cli << QStringList{"-o", "a.png", "one"} << false << false << false;
    QTest::newRow("a batch") << cli << QStringList{"--batch", "in.txt", "--name", "{n}.png"} << false << false
                             << false;
    QTest::newRow("--verify") << cli << QStringList{"--verify", "-o", "b.png", "two"} << true << false << false;
    QTest::newRow("--grade") << cli << QStringList{"--grade", "-o", "c.png", "three"} << true << false << false;
    QTest::newRow("--read") << cli << QStringList{"--read", "made.png"} << true << false << false;
    QTest::newRow("a TIFF file") << cli << QStringList{"-o", "a.tif", "tiff"} << false << true << false;
    QTest::newRow("a GIF file") << cli << QStringList{"-o", "a.gif", "gif"} << false << true << false;
    QTest::newRow("a JPEG file") << cli << QStringList{"-o", "a.jpg", "jpeg"} << false << true << false;
    QTest::newRow("an SVG file written") << cli << QStringList{"-o", "a.svg", "svg"} << false << false << false;
    QTest::newRow("an SVG logo") << cli << QStringList{"--logo", "logo.svg", "-o", "l.png", kLogoText} << false << false
                                 << true;
    QTest::newRow("an SVG file read") << cli << QStringList{"--read", "made.svg"} << true << false << true;
    QTest::newRow("window's command line") << window << QStringList{"-o", "d.png", "four"} << false << false
                                           << false;
    QTest::newRow("window up to its first show") << window << QStringList{} << false << false << false;
}

void TestLoading::modulesOnlyWhenNeeded()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, decoders);
    QFETCH(bool, codecs);
    QFETCH(bool, svg);
    const Loaded loaded = Run(program, arguments, m_dir.path());
    QVERIFY2(loaded.Status == 0, qPrintable(loaded.Err));
    // Something was loaded at all: the report is there to be read.
    QVERIFY(loaded.Objects.contains(QStringLiteral("libQt6Core.so.6")));
    QCOMPARE(LoadsDecoders(loaded), decoders);
    QCOMPARE(LoadsCodecs(loaded), codecs);
    if (!decoders)
        QCOMPARE(LoadsCodecLibraries(loaded), codecs);
    QCOMPARE(LoadsSvg(loaded), svg);
    // A read may bring Qt SVG by Qt's own image plug-ins; nothing else does.
    if (!decoders)
        QCOMPARE(LoadsAny(loaded, {"libQt6Svg"}), svg);
    // Nothing here prints.
    QVERIFY(!LoadsPrintSupport(loaded));
}

void TestLoading::installedProgramsFindTheirModules()
{
    // The programs as `cmake --install` lays them out, away from the build
    // tree: the decoders are found beside them, relative to the program.
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QProcess install;
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {"--install", QStringLiteral(TESSALY_BUILD_DIR), "--prefix", prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    const QString cli = prefix.path() + QStringLiteral("/bin/tessaly-cli");
    Loaded read = Run(cli, {"--read", "made.png"}, m_dir.path());
    QVERIFY2(read.Status == 0, qPrintable(read.Err));
    QVERIFY(LoadsDecoders(read));

    // Without them reading fails, naming the file, and making a symbol does not.
    QProcess find;
    find.start(QStringLiteral("find"), {prefix.path(), "-name", "tessaly-decoders.so"});
    QVERIFY(find.waitForFinished());
    const QString module = QString::fromUtf8(find.readAllStandardOutput()).trimmed();
    QVERIFY2(module.endsWith(QLatin1String("/tessaly/tessaly-decoders.so")), qPrintable(module));
    // The window's print module lies beside it.
    QVERIFY(QFile::exists(QFileInfo(module).dir().filePath(QStringLiteral("tessaly-printing.so"))));
    QVERIFY(QFile::remove(module));
    read = Run(cli, {"--read", "made.png"}, m_dir.path());
    QCOMPARE(read.Status, 1);
    // The file named as it lies, without a detour through the programs' folder.
    QVERIFY2(read.Err.contains(QStringLiteral("cannot open the barcode decoders: %1 is missing").arg(module)),
             qPrintable(read.Err));
    const Loaded made = Run(cli, {"-o", "e.png", "still made"}, m_dir.path());
    QCOMPARE(made.Status, 0);
    QCOMPARE(DecodeSymbol(QImage(m_dir.filePath("e.png"))).Text, QStringLiteral("still made"));
    // A grade cannot be measured without them: the symbol and each batch
    // item fail naming the file, and no image is written as if it passed.
    for (const QStringList &graded : {QStringList{"--grade", "-o", "h.png", "graded"},
                                      QStringList{"--grade", "--batch", "in.txt", "--name", "g{n}.png"}}) {
        const Loaded ungraded = Run(cli, graded, m_dir.path());
        QVERIFY2(ungraded.Status != 0, qPrintable(graded.join(u' ')));
        QVERIFY2(ungraded.Err.contains(QStringLiteral("cannot open the barcode decoders: %1 is missing").arg(module)),
                 qPrintable(ungraded.Err));
    }
    QVERIFY(!QFile::exists(m_dir.filePath("h.png")));
    QVERIFY(!QFile::exists(m_dir.filePath("g1.png")));

    // The image codecs alike: found, then missing, and then a TIFF file
    // fails naming the module, and leaves no file.
    const QString codecs = QFileInfo(module).dir().filePath(QStringLiteral("tessaly-codecs.so"));
    Loaded tiff = Run(cli, {"-o", "f.tif", "codecs"}, m_dir.path());
    QVERIFY2(tiff.Status == 0, qPrintable(tiff.Err));
    QVERIFY(LoadsCodecs(tiff));
    QCOMPARE(DecodeSymbol(QImage(m_dir.filePath("f.tif"))).Text, QStringLiteral("codecs"));
    QVERIFY(QFile::remove(codecs));
    tiff = Run(cli, {"-o", "g.tif", "no codecs"}, m_dir.path());
    QCOMPARE(tiff.Status, 1);
    QVERIFY2(tiff.Err.contains(QStringLiteral("cannot open the image codecs: %1 is missing").arg(codecs)),
             qPrintable(tiff.Err));
    QVERIFY(!QFile::exists(m_dir.filePath("g.tif")));

    // Qt SVG alike: without its module an SVG logo fails naming it, and
    // reading an SVG file says why it cannot.
    const QString svg = QFileInfo(module).dir().filePath(QStringLiteral("tessaly-svg.so"));
    Loaded logo = Run(cli, {"--logo", "logo.svg", "-o", "i.png", kLogoText}, m_dir.path());
    QVERIFY2(logo.Status == 0, qPrintable(logo.Err));
    QVERIFY(LoadsSvg(logo));
    QVERIFY(QFile::remove(svg));
    logo = Run(cli, {"--logo", "logo.svg", "-o", "j.png", kLogoText}, m_dir.path());
    QVERIFY(logo.Status != 0);
    QVERIFY2(logo.Err.contains(QStringLiteral("cannot open the SVG renderer: %1 is missing").arg(svg)),
             qPrintable(logo.Err));
    QVERIFY(!QFile::exists(m_dir.filePath("j.png")));
}

QTEST_GUILESS_MAIN(TestLoading)
#include "tst_loading.moc"

// The command line as a user runs it: real processes without a display
// (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed), real files in a
// temporary folder, and what each file written decodes to (ZXing-C++).
#include "toolmissing.h"
#include "decode.h"
#include "export/exportformat.h"
#include "filefaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int Status = -1;
    QString Err;
    QByteArray Out;
};

Run RunProgram(const QString &program, const QStringList &arguments, const QString &folder,
               const QByteArray &input = {}, const QString &extraVariable = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    if (!extraVariable.isEmpty())
        environment.insert(extraVariable, QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(300000))
        return {};
    Run run;
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Err = QString::fromUtf8(process.readAllStandardError());
    run.Out = process.readAllStandardOutput();
    return run;
}

Run RunCli(const QStringList &arguments, const QString &folder, const QByteArray &input = {})
{
    return RunProgram(QStringLiteral(TESSALY_CLI), arguments, folder, input);
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// "name=text" for every file but the inputs, with what it decodes to.
QStringList DecodedFiles(const QString &root, const QStringList &inputs)
{
    QStringList files;
    const QMap<QString, QByteArray> entries = Snapshot(root);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QString name = it.key().mid(1);
        if (inputs.contains(name) || it.value() == "<dir>")
            continue;
        const Decoded decoded = DecodeSymbol(QImage::fromData(it.value()));
        files << name + u'=' + (decoded.Valid ? decoded.Text : QStringLiteral("<unreadable>"));
    }
    return files;
}

/// Inputs a row may ask for, by name in the temporary folder.
const QMap<QString, QByteArray> &Inputs()
{
    static const QMap<QString, QByteArray> inputs{
        {"bom-lf.txt", "\xEF\xBB\xBFline one\nline two"},
        {"utf16.txt", QByteArray("\xFF\xFE", 2) + QByteArray("a\0\n\0b\0", 6)},
        {"cp1252.txt", "caf\xE9"},
        {"lines.txt", "one\nbad \\q escape\n\ntwo\\nlines\n"
                      + QByteArray(3000, 'x') + "\n\\x41\\tB\\\\\nlast"},
        {"names.csv", "id,text,file\r\n"
                      "1,\"comma, and \"\"quote\"\"\",good\r\n"
                      "2,up,../escape\r\n"
                      "3,abs,/tmp/abs\r\n"
                      "4,sep,a/b\r\n"
                      "5,\"two\nlines\",second.gif\r\n"
                      "6,clash,good\r\n"
                      "7,empty name,\r\n"
                      "8,\"open quote\r\n"},
        {"table.tsv", "label\tdata\nx\tfirst\ny\t\"tab\there\"\n"},
        {"utf16.csv", QByteArray("\xFF\xFE", 2) + QByteArray("t\0\n\0\xFC\0\n\0", 8)},
        {"two.txt", "alpha\nbeta\n"},
        {"rooms.csv", "ssid,password,room\nLab,secret123,101\nHall,\"x;y,z:12\",102\nBad,short,103\n"},
    };
    return inputs;
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void manPageAndCompletionFollowHelp();
    void invocations_data();
    void invocations();
    void badValues_data();
    void badValues();
    void existingFileNeedsForce();
    void standardStreams();
    void writeFaults_data();
    void writeFaults();
    void hugeInputs();
    void threadsGiveTheSameFiles();
    void progressOnlyOnATerminal();
    void windowProgramHandsOver();
    void verifyRefusesUnreadableSymbols();
    void readPrintsWhatImagesHold();
};

void TestCli::invocations_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("messages"); ///< each one line of stderr, in order
    QTest::addColumn<QStringList>("files");    ///< "name=decoded text", sorted

    const QStringList none;
    QTest::newRow("png") << QStringList{"-o", "a.png", "Hello"} << 0 << none << QStringList{"a.png=Hello"};
    QTest::newRow("format from -t, extension appended")
        << QStringList{"-t", "gif", "-o", "a", "x"} << 0 << none << QStringList{"a.gif=x"};
    QTest::newRow("micro qr, all settings") << QStringList{"-s", "microqr", "--ecc", "L", "--symversion", "M3",
                                                            "--mask", "2", "--quiet-zone", "standard", "--rotate",
                                                            "270", "--zoom", "1.5", "-o", "m.bmp", "12345"}
                                             << 0 << none << QStringList{"m.bmp=12345"};
    QTest::newRow("qr, all settings") << QStringList{"--ecc=H", "--symversion=7", "--mask=5", "--eci=utf8",
                                                      "--fg=#203040", "--bg", "f0f0e0", "--border", "all",
                                                      "--border-width", "3", "--output=q.tif", "--", "-Grüße-"}
                                       << 0 << none << QStringList{"q.tif=-Grüße-"};
    QTest::newRow("line breaks become CR LF") << QStringList{"-o", "a.png", "a\nb"} << 0 << none
                                              << QStringList{"a.png=a\r\nb"};
    QTest::newRow("input file, UTF-8 mark") << QStringList{"-i", "bom-lf.txt", "-o", "a.png"} << 0 << none
                                            << QStringList{"a.png=line one\r\nline two"};
    QTest::newRow("input file, UTF-16") << QStringList{"--input", "utf16.txt", "-o", "a.png"} << 0 << none
                                        << QStringList{"a.png=a\r\nb"};
    QTest::newRow("input file, Windows-1252") << QStringList{"-i", "cp1252.txt", "-o", "a.png"} << 0 << none
                                              << QStringList{"a.png=café"};
    QTest::newRow("too long for the symbol")
        << QStringList{"-s", "microqr", "-o", "a.png", QString(40, u'7')} << 1
        << QStringList{"tessaly: Error 562: Input data too long"} << none;
    QTest::newRow("missing input file") << QStringList{"-i", "nothere.txt", "-o", "a.png"} << 2
                                        << QStringList{"tessaly: nothere.txt: No such file or directory"} << none;
    QTest::newRow("folder as output") << QStringList{"-o", "sub", "x"} << 2
                                      << QStringList{"tessaly: sub: is a folder; --output takes a file name"} << none;
    QTest::newRow("missing folder") << QStringList{"-o", "nodir/a.png", "x"} << 1
                                    << QStringList{"tessaly: Could not write nodir/a.png: No such file or directory"}
                                    << none;
    QTest::newRow("unknown extension") << QStringList{"-o", "a.xyz", "x"} << 2
                                       << QStringList{"tessaly: a.xyz: cannot tell the format from the extension; "
                                                      "give --format " + ExportFormatNames()}
                                       << none;

    QTest::newRow("batch lines: bad ones reported, the rest written")
        << QStringList{"--batch", "lines.txt", "--name", "{n}-{text}.png"} << 1
        << QStringList{"tessaly: lines.txt:2: bad escape '\\q' (known: \\n \\r \\t \\\\ \\xHH)",
                       "tessaly: lines.txt:5: Error 561: Input too long for selected error correction level",
                       "tessaly: 2 of 6 items failed"}
        << QStringList{"1-one.png=one", "3-two-lines.png=two\r\nlines", "5-A-B.png=A\tB\\", "6-last.png=last"};
    QTest::newRow("batch table: names that leave the folder are refused")
        << QStringList{"--batch", "names.csv", "--csv", "--text-column", "text", "--name-column", "file", "-q"}
        << 1
        << QStringList{"tessaly: names.csv:3: the name '../escape' holds a path separator",
                       "tessaly: names.csv:4: the name '/tmp/abs' holds a path separator",
                       "tessaly: names.csv:5: the name 'a/b' holds a path separator",
                       "tessaly: names.csv:8: ./good.png: an earlier item already has this name",
                       "tessaly: names.csv:9: the file name is empty",
                       "tessaly: names.csv:10: a quoted field is not closed before the end of the input"}
        << QStringList{"good.png=comma, and \"quote\"", "second.gif=two\r\nlines"};
    QTest::newRow("batch template leaving the folder")
        << QStringList{"--batch", "two.txt", "--name", "../{n}.png", "-q"} << 1
        << QStringList{"tessaly: two.txt:1: the file name '../1.png' leaves the output folder",
                       "tessaly: two.txt:2: the file name '../2.png' leaves the output folder"}
        << none;
    QTest::newRow("batch tsv into a folder, format option")
        << QStringList{"--batch", "table.tsv", "--tsv", "--text-column", "data", "--name", "{text}",
                       "--output-dir", "sub", "-t", "jpg"}
        << 0 << none << QStringList{"sub/first.jpg=first", "sub/tab-here.jpg=tab\there"};
    QTest::newRow("batch, padded numbers and literal braces")
        << QStringList{"--batch", "two.txt", "--name", "l{{{n:03}}}.bmp"} << 0 << none
        << QStringList{"l{001}.bmp=alpha", "l{002}.bmp=beta"};
    QTest::newRow("batch csv in UTF-16, default names")
        << QStringList{"--batch", "utf16.csv", "--csv"} << 0 << none << QStringList{"000001.png=ü"};
    QTest::newRow("batch missing column") << QStringList{"--batch", "names.csv", "--csv", "--text-column", "data"}
                                          << 2
                                          << QStringList{"tessaly: names.csv:1: no column named 'data' (the header "
                                                         "has: id, text, file)"}
                                          << none;
    QTest::newRow("batch missing output folder")
        << QStringList{"--batch", "two.txt", "--output-dir", "nodir"} << 2
        << QStringList{"tessaly: nodir: no such folder (--output-dir)"} << none;
    QTest::newRow("batch missing input") << QStringList{"--batch", "nothere.txt"} << 2
                                         << QStringList{"tessaly: nothere.txt: No such file or directory"} << none;
    QTest::newRow("template, hostile password")
        << QStringList{"--template", "wifi", "--field", "ssid=Home", "--field", "password=a;b\"c:d,e\\f",
                       "--field", "security=WPA", "-o", "wifi.png"}
        << 0 << none << QStringList{"wifi.png=WIFI:T:WPA;S:Home;P:a\\;b\\\"c\\:d\\,e\\\\f;;"};
    QTest::newRow("template batch: a column per field, a bad row reported")
        << QStringList{"--template", "wifi", "--field", "security=WPA", "--csv", "--batch", "rooms.csv",
                       "--name-column", "room", "--name", "room-{name}.png"}
        << 1
        << QStringList{"tessaly: rooms.csv:4: A WPA password has 8 to 63 characters, or 64 hex digits.",
                       "tessaly: 1 of 3 items failed"}
        << QStringList{"room-101.png=WIFI:T:WPA;S:Lab;P:secret123;;",
                       "room-102.png=WIFI:T:WPA;S:Hall;P:x\\;y\\,z\\:12;;"};
    QTest::newRow("batch bad template") << QStringList{"--batch", "two.txt", "--name", "{n:x}.png"} << 2
                                        << QStringList{"tessaly: --name '{n:x}.png': unknown field {n:x} (known: "
                                                       "{n}, {n:0W}, {text}, {name})"}
                                        << none;
}

void TestCli::invocations()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    for (auto it = Inputs().cbegin(); it != Inputs().cend(); ++it)
        WriteFile(dir.filePath(it.key()), it.value());

    const Run run = RunCli(arguments, dir.path());
    QCOMPARE(run.Err.split(u'\n', Qt::SkipEmptyParts), messages);
    QCOMPARE(run.Status, status);
    QCOMPARE(DecodedFiles(dir.path(), Inputs().keys()), files);
}

void TestCli::badValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    auto row = [](const char *name, QStringList arguments, const char *message) {
        QTest::newRow(name) << (arguments << "-o" << "a.png" << "x") << QString::fromUtf8(message);
    };
    row("unknown option", {"--nope"}, "unknown option '--nope' (see --help)");
    row("flag with a value", {"--force=yes"}, "--force takes no value");
    QTest::newRow("format") << QStringList{"-t", "svgz", "-o", "a.png", "x"}
                            << "--format 'svgz': expected " + ExportFormatNames();
    row("symbology", {"-s", "code128"}, "--symbology 'code128': expected microqr|qr");
    row("ecc", {"--ecc", "X"}, "--ecc 'X': expected auto, L, M, Q or H");
    row("ecc H, micro qr", {"--ecc", "H", "-s", "microqr"}, "--ecc H: Micro QR has the levels L to Q");
    row("version 41", {"--symversion", "41"}, "--symversion '41': expected auto or 1 to 40 for QR");
    row("version 0", {"--symversion", "0"}, "--symversion '0': expected auto or 1 to 40 for QR");
    row("version M5", {"-s", "microqr", "--symversion", "M5"},
        "--symversion 'M5': expected auto or M1 to M4 for Micro QR");
    row("mask 8", {"--mask", "8"}, "--mask '8': expected auto or 0 to 7 for QR");
    row("mask 4, micro qr", {"--mask", "4", "-s", "microqr"}, "--mask '4': expected auto or 0 to 3 for Micro QR");
    row("mask -1", {"--mask=-1"}, "--mask '-1': expected auto or 0 to 7 for QR");
    row("eci", {"--eci", "latin1"}, "--eci 'latin1': expected utf8 or none");
    row("eci, micro qr", {"--eci", "utf8", "-s", "microqr"}, "--eci: Micro QR cannot mark its character set");
    row("quiet zone", {"--quiet-zone", "wide"}, "--quiet-zone 'wide': expected none or standard");
    row("rotate", {"--rotate", "45"}, "--rotate '45': expected 0, 90, 180 or 270");
    row("rotate 360", {"--rotate", "360"}, "--rotate '360': expected 0, 90, 180 or 270");
    row("fg", {"--fg", "12345"}, "--fg '12345': expected six hex digits RRGGBB");
    row("bg", {"--bg", "#GGHHII"}, "--bg '#GGHHII': expected six hex digits RRGGBB");
    row("border", {"--border", "round"}, "--border 'round': expected none, top-bottom or all");
    row("border width 0", {"--border-width", "0"}, "--border-width '0': expected 1 to 10");
    row("border width 11", {"--border-width", "11"}, "--border-width '11': expected 1 to 10");
    row("zoom 0", {"--zoom", "0"}, "--zoom '0': expected 0.01 to 2.00 in steps of 0.01");
    row("zoom 2.01", {"--zoom", "2.01"}, "--zoom '2.01': expected 0.01 to 2.00 in steps of 0.01");
    row("zoom 0.015", {"--zoom", "0.015"}, "--zoom '0.015': expected 0.01 to 2.00 in steps of 0.01");
    row("jobs 0", {"--jobs", "0"}, "--jobs '0': expected 1 to 256");
    row("module size", {"--module-mm", "0.05"}, "--module-mm '0.05': expected 0.1 to 10 in steps of 0.01");
    row("module size step", {"--module-mm", "0.333"}, "--module-mm '0.333': expected 0.1 to 10 in steps of 0.01");
    row("two texts", {"y"}, "more than one TEXT ('x'); quote a text with spaces");
    row("text and input", {"-i", "in.txt"}, "give the text either as TEXT or with --input, not both");
    row("output and batch", {"--batch", "in.txt"}, "--output and --batch exclude each other (a batch writes "
                                                   "into --output-dir)");
    row("batch option alone", {"--csv"}, "--csv, --tsv, --text-column, --name-column, --name and --output-dir "
                                         "need --batch");
    QTest::newRow("missing value") << QStringList{"-o", "a.png", "x", "--zoom"} << "--zoom needs a value (FACTOR)";
    QTest::newRow("no output") << QStringList{"x"}
                               << "nothing to write: give --output FILE (or -o - for standard output) or --batch FILE";
    QTest::newRow("no text") << QStringList{"-o", "a.png"} << "no text: give TEXT or --input FILE";
    // Refused before any display is looked for.
    QTest::newRow("screen region of width 0") << QStringList{"--read-screen", "10,20,0,30"}
                                              << "--read-screen '10,20,0,30': expected X,Y,W,H (whole numbers, "
                                                 "the width and height above 0)";
    QTest::newRow("screen region of three numbers") << QStringList{"--read-screen=1,2,3"}
                                                    << "--read-screen '1,2,3': expected X,Y,W,H (whole numbers, "
                                                       "the width and height above 0)";
    QTest::newRow("screen and an output") << QStringList{"--read-screen", "-o", "a.png"}
                                          << "--read-screen takes no TEXT, IMAGE or output (only --bytes and "
                                             "--quiet)";
    QTest::newRow("screen and a text") << QStringList{"--read-screen", "x"}
                                       << "--read-screen takes no TEXT, IMAGE or output (only --bytes and "
                                          "--quiet)";
    QTest::newRow("screen and images") << QStringList{"--read", "a.png", "--read-screen"}
                                       << "--read reads IMAGE files, --read-screen the screen: give one of them";
}

void TestCli::badValues()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const Run run = RunCli(arguments, dir.path());
    QCOMPARE(run.Err, QStringLiteral("tessaly: ") + message + u'\n');
    QCOMPARE(run.Status, 2);
    QVERIFY(Snapshot(dir.path()).isEmpty());
}

void TestCli::existingFileNeedsForce()
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("a.png"), "old");
    WriteFile(dir.filePath("000001.png"), "old");
    const QString lines = dir.filePath("in.txt");
    WriteFile(lines, "first\nsecond\n");

    Run run = RunCli({"-o", "a.png", "new"}, dir.path());
    QCOMPARE(run.Status, 1);
    QCOMPARE(run.Err, QStringLiteral("tessaly: a.png: the file exists; give --force to replace it\n"));
    QCOMPARE(ReadFile(dir.filePath("a.png")), QByteArray("old"));

    run = RunCli({"--batch", "in.txt"}, dir.path());
    QCOMPARE(run.Status, 1);
    QCOMPARE(run.Err, QStringLiteral("tessaly: in.txt:1: ./000001.png exists; give --force to replace it\n"
                                     "tessaly: 1 of 2 items failed\n"));
    QCOMPARE(ReadFile(dir.filePath("000001.png")), QByteArray("old"));
    QCOMPARE(DecodeSymbol(QImage(dir.filePath("000002.png"))).Text, QStringLiteral("second"));

    run = RunCli({"--force", "-o", "a.png", "new"}, dir.path());
    QCOMPARE(run.Status, 0);
    QCOMPARE(DecodeSymbol(QImage(dir.filePath("a.png"))).Text, QStringLiteral("new"));
    run = RunCli({"--force", "--batch", "in.txt"}, dir.path());
    QCOMPARE(run.Status, 0);
    QCOMPARE(DecodeSymbol(QImage(dir.filePath("000001.png"))).Text, QStringLiteral("first"));
}

void TestCli::standardStreams()
{
    QTemporaryDir dir;
    // Text from standard input, the image to standard output: the bytes of
    // the file the same options write.
    Run run = RunCli({"-i", "-", "-o", "-", "-t", "bmp"}, dir.path(), "from stdin\n");
    QCOMPARE(run.Status, 0);
    QCOMPARE(DecodeSymbol(QImage::fromData(run.Out)).Text, QStringLiteral("from stdin\r\n"));
    const Run file = RunCli({"-i", "-", "-o", "x.bmp"}, dir.path(), "from stdin\n");
    QCOMPARE(file.Status, 0);
    QCOMPARE(run.Out, ReadFile(dir.filePath("x.bmp")));

    // A batch from standard input; no progress line when stderr is no terminal.
    run = RunCli({"--batch", "-", "--name", "s{n}.png", "--output-dir", dir.path()}, dir.path(),
                 "one\nzwei\r\nthree\rfour");
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Err, QString());
    QCOMPARE(DecodedFiles(dir.path(), {"x.bmp"}),
             (QStringList{"s1.png=one", "s2.png=zwei", "s3.png=three", "s4.png=four"}));

    run = RunCli({"--help"}, dir.path());
    QCOMPARE(run.Status, 0);
    QVERIFY(run.Out.contains("Exit status: 0 all written, 1 something failed"));
    run = RunCli({"--version"}, dir.path());
    QCOMPARE(run.Out, QByteArray("tessaly " TESSALY_VERSION "\n"));
}

void TestCli::writeFaults_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // A file-size limit makes every write fail as a full disk would (EFBIG);
    // the symbols are a few hundred bytes, the limit 64.
    QTest::newRow("single, full") << QStringList{"-o", "a.png", "x"}
                                  << "tessaly: Could not write a.png: File too large\n";
    QTest::newRow("single, replacing") << QStringList{"--force", "-o", "old.png", "x"}
                                       << "tessaly: Could not write old.png: File too large\n";
    QTest::newRow("batch, full") << QStringList{"--batch", "in.txt", "--force", "--name", "old{n}.png"}
                                 << "tessaly: in.txt:1: Could not write ./old1.png: File too large\n"
                                    "tessaly: in.txt:2: Could not write ./old2.png: File too large\n"
                                    "tessaly: 2 of 2 items failed\n";
}

void TestCli::writeFaults()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    WriteFile(dir.filePath("old.png"), "old");
    WriteFile(dir.filePath("old1.png"), "old");
    WriteFile(dir.filePath("in.txt"), "first symbol\nsecond symbol\n");
    const QMap<QString, QByteArray> before = Snapshot(dir.path());
    Run run;
    {
        FileSizeLimit limit(64);
        if (!limit.Active())
            QSKIP("the file-size limit cannot be lowered here");
        run = RunCli(arguments, dir.path());
    }
    QCOMPARE(run.Err, message);
    QCOMPARE(run.Status, 1);
    QCOMPARE(Snapshot(dir.path()), before); // no partial or temporary file, nothing replaced
}

void TestCli::hugeInputs()
{
    // 100 MB, mostly a hole in the file: refused by its size before it is
    // read; in a batch the item is refused and its line read past without
    // being held.
    QTemporaryDir dir;
    constexpr qint64 size = 100 * 1000 * 1000;
    QFile big(dir.filePath("big.txt"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.write("first\n") == 6);
    QVERIFY(big.seek(size - 6));
    QVERIFY(big.write("\nlast\n") == 6);
    big.close();
    const QMap<QString, QByteArray> before = Snapshot(dir.path());

    Run run = RunCli({"-i", "big.txt", "-o", "a.png"}, dir.path());
    QCOMPARE(run.Status, 2);
    QCOMPARE(run.Err, QStringLiteral("tessaly: big.txt: the file holds 100000000 bytes, but the largest symbol "
                                     "holds at most 7089 characters (2953 bytes); the limit is 1048576 bytes\n"));
    QCOMPARE(Snapshot(dir.path()).size(), before.size());

    run = RunCli({"--batch", "big.txt", "--name", "{n}.png"}, dir.path());
    QCOMPARE(run.Status, 1);
    QCOMPARE(run.Err, QStringLiteral("tessaly: big.txt:2: the item holds more than 1048576 bytes; the largest "
                                     "symbol holds at most 7089 characters (2953 bytes)\n"
                                     "tessaly: 1 of 3 items failed\n"));
    QCOMPARE(DecodedFiles(dir.path(), {"big.txt"}), (QStringList{"1.png=first", "3.png=last"}));
}

void TestCli::threadsGiveTheSameFiles()
{
    // Items of different sizes (so threads finish out of order), some
    // failing, names from the text: the same names, bytes and messages for
    // any number of threads.
    QByteArray lines;
    for (int i = 0; i < 240; ++i) {
        if (i % 37 == 5)
            lines += "bad\\escape\n";
        else if (i % 53 == 7)
            lines += "same name\n";
        else
            lines += "item " + QByteArray::number(i) + ' ' + QByteArray((i * 97) % 700, char('a' + i % 26)) + '\n';
    }
    auto runWith = [&](const char *jobs, QMap<QString, QByteArray> &files, Run &run) {
        QTemporaryDir dir;
        WriteFile(dir.filePath("in.txt"), lines);
        run = RunCli({"--batch", "in.txt", "--name", "{text}.gif", "--jobs", jobs}, dir.path());
        files = Snapshot(dir.path());
    };
    QMap<QString, QByteArray> one, two, many;
    Run runOne, runTwo, runMany;
    runWith("1", one, runOne);
    runWith("2", two, runTwo);
    runWith("7", many, runMany);
    QCOMPARE(runOne.Status, 1);
    QVERIFY(runOne.Err.contains(QStringLiteral("in.txt:6: bad escape")));
    QVERIFY(runOne.Err.contains(QStringLiteral("in.txt:61: ./same-name.gif: an earlier item already has this name")));
    QCOMPARE(one.size(), 240 - 7 - 4 + 1); // and the input
    QCOMPARE(two.keys(), one.keys());
    QVERIFY(two == one);
    QVERIFY(many == one);
    QCOMPARE(runTwo.Err, runOne.Err);
    QCOMPARE(runMany.Err, runOne.Err);
}

void TestCli::progressOnlyOnATerminal()
{
    // script(1) gives the program a terminal for stderr.
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        TOOL_MISSING("script(1) is not installed");
    QTemporaryDir dir;
    QByteArray lines;
    for (int i = 0; i < 400; ++i)
        lines += "progress " + QByteArray::number(i) + '\n';
    WriteFile(dir.filePath("in.txt"), lines);
    const QString command = QStringLiteral(TESSALY_CLI " --batch in.txt --jobs 1 --force");
    Run run = RunProgram(QStringLiteral("script"), {"-q", "-e", "-c", command, "/dev/null"}, dir.path());
    QCOMPARE(run.Status, 0);
    const QString shown = QString::fromUtf8(run.Out);
    QVERIFY2(shown.contains(QRegularExpression(QStringLiteral(R"(\r\d+/400 symbols, \d+/s, \d+:\d\d left)"))),
             qPrintable(shown));
    QVERIFY(shown.endsWith(QStringLiteral("\r\x1b[K"))); // the line is gone at the end

    run = RunProgram(QStringLiteral("script"), {"-q", "-e", "-c", command + QStringLiteral(" --quiet"), "/dev/null"},
                     dir.path());
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Out, QByteArray());
}

void TestCli::windowProgramHandsOver()
{
    // The window's program with command-line options runs the command line,
    // without a display, and writes the same bytes.
    QTemporaryDir dir;
    const Run window = RunProgram(QStringLiteral(TESSALY_WINDOW), {"--zoom", "0.5", "-o", "w.png", "hand over"},
                                  dir.path());
    QCOMPARE(window.Err, QString());
    QCOMPARE(window.Status, 0);
    const Run cli = RunCli({"--zoom", "0.5", "-o", "c.png", "hand over"}, dir.path());
    QCOMPARE(cli.Status, 0);
    QCOMPARE(ReadFile(dir.filePath("w.png")), ReadFile(dir.filePath("c.png")));

    // Qt's own options still open the window (it prints "shown" and quits).
    const Run shown = RunProgram(QStringLiteral(TESSALY_WINDOW), {"-platform", "offscreen"}, dir.path(), {},
                                 QStringLiteral("TESSALY_EXIT_AFTER_SHOW"));
    QCOMPARE(shown.Out, QByteArray("shown\n"));
    QCOMPARE(shown.Status, 0);
}

void TestCli::verifyRefusesUnreadableSymbols()
{
    // Foreground and background almost alike: zint makes the symbol, but no
    // reader can tell its modules apart. --verify refuses it and writes
    // nothing; a readable one (here light on dark) passes.
    QTemporaryDir dir;
    Run run = RunCli({"--verify", "--fg", "808080", "--bg", "818181", "-o", "a.png", "low contrast"}, dir.path());
    QCOMPARE(run.Status, 1);
    QCOMPARE(run.Err, QStringLiteral("tessaly: scan check: Does not scan: foreground and background are too close in "
                                     "luminance (1.0:1, at least 3:1).\n"));
    QVERIFY(Snapshot(dir.path()).isEmpty());

    WriteFile(dir.filePath("in.txt"), "plain\nrotated\n");
    run = RunCli({"--verify", "--fg", "FFFFFF", "--bg", "000000", "--rotate", "90", "--border", "all", "--batch",
                  "in.txt", "-s", "microqr"},
                 dir.path());
    QCOMPARE(run.Err, QString());
    QCOMPARE(run.Status, 0);
}

void TestCli::readPrintsWhatImagesHold()
{
    QTemporaryDir dir;
    QCOMPARE(RunCli({"-o", "a.png", "first"}, dir.path()).Status, 0);
    QCOMPARE(RunCli({"-s", "microqr", "-o", "b.gif", "SECOND"}, dir.path()).Status, 0);
    QImage blank(60, 60, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QVERIFY(blank.save(dir.filePath(QStringLiteral("blank.png"))));

    Run run = RunCli({"--read", "a.png", "b.gif"}, dir.path());
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Out, QByteArray("first\nSECOND\n"));
    run = RunCli({"a.png", "--read", "--bytes"}, dir.path());
    QCOMPARE(run.Out, QByteArray("first"));
    // An image with none: said on stderr, exit status 1, the others still read.
    run = RunCli({"--read", "blank.png", "a.png"}, dir.path());
    QCOMPARE(run.Status, 1);
    QCOMPARE(run.Out, QByteArray("first\n"));
    QCOMPARE(run.Err.trimmed(), QStringLiteral("tessaly: blank.png: no QR Code or Micro QR Code found"));
    QCOMPARE(RunCli({"--read"}, dir.path()).Status, 2);
}

void TestCli::manPageAndCompletionFollowHelp()
{
    // Every option of --help is in the man page, and every option that takes
    // a value has its line in the bash completion (which reads the option
    // names themselves from --help).
    QTemporaryDir dir;
    const Run run = RunCli({"--help"}, dir.path());
    QCOMPARE(run.Status, 0);
    const QRegularExpression optionLine(QStringLiteral("^  (?:-[a-z], |    )(--[a-z][a-z-]*)( [A-Z=]+)?$"),
                                        QRegularExpression::MultilineOption);
    QStringList options, withValues;
    for (auto it = optionLine.globalMatch(QString::fromUtf8(run.Out)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        options << m.captured(1);
        if (!m.captured(2).isEmpty())
            withValues << m.captured(1);
    }
    QVERIFY2(options.size() > 20, qPrintable(options.join(u' ')));
    QVERIFY(withValues.contains(QStringLiteral("--module-mm")));

    const auto read = [](const char *path) {
        QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/") + QLatin1String(path));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // roff writes the hyphens of an option as "\-".
    const QString man = read("docs/tessaly.1").remove(u'\\');
    const QString completion = read("resources/tessaly.bash-completion");
    QVERIFY(!man.isEmpty() && !completion.isEmpty());
    QStringList missing;
    for (const QString &option : options)
        if (!man.contains(QRegularExpression(QRegularExpression::escape(option) + QStringLiteral("(?![a-z-])"))))
            missing << QStringLiteral("man page: ") + option;
    for (const QString &option : withValues)
        if (!completion.contains(QRegularExpression(QStringLiteral("[|( ]") + QRegularExpression::escape(option)
                                                    + QStringLiteral("[|)]"))))
            missing << QStringLiteral("completion: ") + option;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

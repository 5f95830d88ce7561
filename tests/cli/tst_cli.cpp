// The command line as a user runs it: real processes without a display
// (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed), real files in a
// temporary folder, and what each file written decodes to (ZXing-C++).
#include "decode.h"
#include "export/exportformat.h"
#include "filefaults.h"
#include "processrun.h"
#include "toolmissing.h"
#include "zbarread.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <png.h>
#include <tiffio.h>
#include <sys/stat.h>
#include <csignal>
#include <memory>
#include <tuple>

namespace {

using Run = ProcessRun;

// Checks the command-line program from outside: a test fills a temporary folder, runs the program
// there, compares exit status and output with exact expectations and decodes the files left
// behind. Table-driven tests take their rows from the matching _data slot. Snapshot and
// DecodedFiles turn a folder into comparable values, so a stray file fails a test as a missing one
// does. Status 0 stands for success, 1 for work that failed and 2 for a command line or input
// refused up front. Tests share no state but the constant Inputs(), and those needing an outside
// tool look for it first.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check marks the test as failed but returns from this helper alone; the calling test
    // goes on to its next line.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives an empty array, which the caller cannot tell from an empty
// file.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Runs the command line and returns its exit status, stderr and peak
/// resident memory in kB: VmHWM of /proc/PID/status, read until it ends.
/// (wait4's ru_maxrss would count this test's own memory: exec keeps the
/// high-water mark of the memory it replaces, the forked copy of this one.)
std::tuple<int, QString, long> RunCliMeasured(const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(TESSALY_CLI), arguments);
    if (!process.waitForStarted())
        return {-1, QString(), 0};
    long peak = 0;
    // The path needs the process number, which exists once the start has succeeded.
    QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
    do {
        // Opened afresh on each round, because the kernel makes the text anew when the file is
        // read.
        if (status.open(QIODevice::ReadOnly)) {
            const QByteArray text = status.readAll();
            status.close();
            const qsizetype at = text.indexOf("VmHWM:");
            // A process that has ended but is not yet collected has no VmHWM line, and the earlier
            // peak then stands. From "VmHWM:   12345 kB" the part after the colon is trimmed and
            // split, which leaves 12345.
            if (at >= 0)
                peak = std::max(peak, text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().split(' ').value(0).toLong());
        }
    } while (!process.waitForFinished(5));
    // The wait of at most 5 ms paces the loop. VmHWM is itself a high-water mark, so a short peak
    // between two samples is still seen; only growth in the last moments before the exit can be
    // missed.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError()), peak};
}

/// Writes a `size` x `size` RGB PNG of `symbol` scaled up (nearest pixel),
/// row by row with libpng at its fastest compression: a 400-megapixel file
/// never held in memory.
bool WriteScaledPng(const QString &path, const QImage &symbol, int size)
{
    // The copy below moves 3 bytes a pixel, so the source has to be in this format whatever the
    // file held.
    const QImage rgb = symbol.convertToFormat(QImage::Format_RGB888);
    // The deleter closes the file on each way out, after the PNG structures are gone.
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(QFile::encodeName(path).constData(), "wb"), &std::fclose);
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, which then returns false. It has to
    // be set before the calls below, which have no other way to report a failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The only pixel buffer: 60,000 bytes for a picture 20,000 pixels wide.
    std::vector<png_byte> row(size_t(size) * 3);
    // The source row that `row` now holds; -1 matches none, so the first pass fills it.
    int made = -1;
    for (int y = 0; y < size; ++y) {
        // Maps an output row to its source row. With 60 source rows and size 6000, rows 0 to 99
        // give 0 and row 100 gives 1.
        const int sy = int(qint64(y) * rgb.height() / size);
        // Rows that come from the same source row are written again from the buffer, which spares
        // nearly all of the copying.
        if (sy != made) {
            const uchar *source = rgb.constScanLine(sy);
            // The division comes before the factor 3, so the offset falls on the start of a pixel:
            // x = 150 with 60 source pixels and size 6000 gives pixel 1, byte 3.
            for (int x = 0; x < size; ++x)
                std::memcpy(&row[size_t(x) * 3], source + qint64(x) * rgb.width() / size * 3, 3);
            made = sy;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

/// The names in `folder` that are not a finished PNG file of the batch:
/// temporary files, and any file whose bytes do not end as a PNG file does.
QStringList UnfinishedFiles(const QString &folder)
{
    QStringList unfinished;
    // Hidden and system entries are included, since a temporary file may carry a name that a plain
    // listing leaves out.
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (info.fileName() == QLatin1String("in.txt"))
            continue;
        QFile file(info.filePath());
        // A PNG file closes with a 12-byte IEND chunk, whose last 8 bytes are the chunk's name and
        // its checksum. A file cut short lacks them.
        const bool complete = file.open(QIODevice::ReadOnly) && file.size() > 12 && file.seek(file.size() - 8)
            && file.read(8) == QByteArray("IEND\xAE\x42\x60\x82", 8);
        // Six digits and .png is the batch's default name, so both the name and the ending have to
        // be right.
        if (!QRegularExpression(QStringLiteral("^\\d{6}\\.png$")).match(info.fileName()).hasMatch() || !complete)
            unfinished << info.fileName();
    }
    return unfinished;
}

/// "name=text" for every file but the inputs, with what it decodes to.
QStringList DecodedFiles(const QString &root, const QStringList &inputs)
{
    QStringList files;
    // The map is ordered by path, which gives the result the sorted order the test tables are
    // written in.
    const QMap<QString, QByteArray> entries = Snapshot(root);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        // The keys start with a slash, as in "/in.txt"; it is dropped to match names relative to
        // the folder.
        const QString name = it.key().mid(1);
        // Folders appear in the snapshot with "<dir>" as their content and have nothing to decode.
        if (inputs.contains(name) || it.value() == "<dir>")
            continue;
        // The image type is taken from the bytes and not from the name, so a GIF written to a file
        // called just "a" decodes as well.
        const Decoded decoded = DecodeSymbol(QImage::fromData(it.value()));
        files << name + u'=' + (decoded.Valid ? decoded.Text : QStringLiteral("<unreadable>"));
    }
    return files;
}

/// Inputs a row may ask for, by name in the temporary folder.
const QMap<QString, QByteArray> &Inputs()
{
    // Built once and then shared. Entries with zero bytes inside give their length, since a plain
    // C string would end at the first zero. Several rows expect line numbers in these texts, so
    // adding or removing a line here changes the messages they must state.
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
        // As a spreadsheet saves it: a UTF-8 mark, CR LF, ';' between
        // fields, a quoted line break and rows left empty.
        {"sheet.csv", "\xEF\xBB\xBFId;Text\r\n1;Grüße aus Köln\r\n;\r\n2;\"zwei\r\nZeilen\"\r\n;;\r\n"
                      "3;東京タワー\r\n4;\"Привет, мир!\"\r\n"},
    };
    return inputs;
}

} // namespace

// Each slot works in a temporary folder of its own and the class has no fields, so the tests can
// run alone or in any order. A name ending in _data supplies the rows of the slot it is named
// after.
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
    void gradeAndMinimumGrade();
    void readPrintsWhatImagesHold();
    void paymentTemplatesKeepTheirRules();
    void splitWritesASequenceAndReadMergesIt();
    void linksAtTargets_data();
    void linksAtTargets();
    void racingBatchesNeverShareAName();
    void hostileTables();
    void interruptedBatch_data();
    void interruptedBatch();
    void unwritableStandardOutput_data();
    void unwritableStandardOutput();
    void readsLargeImages();
    void styledSymbols();
    void captionColumn();
    void mistypedOptions_data();
    void mistypedOptions();
    void streamsAsTargets();
    void binaryRoundTrip();
    void readSeveralImages();
    void listFields();
    void scaleAndResolution_data();
    void scaleAndResolution();
    void pngKinds();
    void readsOwnVectorFiles_data();
    void readsOwnVectorFiles();
    void refusesVectorsItCannotRender();
};

// The rows cover whole command lines that get as far as reading or writing something. Files have
// to be listed in path order, and an empty message list demands a silent standard error.
void TestCli::invocations_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("messages"); ///< each one line of stderr, in order
    QTest::addColumn<QStringList>("files");    ///< "name=decoded text", sorted

    const QStringList none;
    QTest::newRow("png") << QStringList{"-o", "a.png", "Hello"} << 0 << none << QStringList{"a.png=Hello"};
    // With --format given, the path stays as it is and gains no extension, unlike in the next row.
    QTest::newRow("format from -t, the path as given")
        << QStringList{"-t", "gif", "-o", "a", "x"} << 0 << none << QStringList{"a=x"};
    QTest::newRow("no -t: png added to a path without an extension")
        << QStringList{"-o", "noext", "x"} << 0 << none << QStringList{"noext.png=x"};
    QTest::newRow("transparent bmp: one warning, the file still written")
        << QStringList{"--transparent", "-o", "a.bmp", "x"} << 0
        << QStringList{"tessaly: warning: --transparent does nothing in bmp (it has no see-through pixels)"}
        << QStringList{"a.bmp=x"};
    QTest::newRow("module size of a raster: one warning")
        << QStringList{"--module-mm", "0.4", "-o", "a.png", "x"} << 0
        << QStringList{"tessaly: warning: --module-mm does nothing in png without --dpi (a raster has pixels, not "
                       "millimetres)"}
        << QStringList{"a.png=x"};
    QTest::newRow("border width without a border: one warning")
        << QStringList{"--border-width", "2", "-o", "a.png", "x"} << 0
        << QStringList{"tessaly: warning: --border-width does nothing without --border"} << QStringList{"a.png=x"};
    // 0.5 mm at 300 dots an inch is 0.5 / 25.4 * 300 = 5.9 pixels, rounded to 6; printed, 6 pixels
    // are 6 / 300 * 25.4 = 0.508 mm. The note states both because the size asked for is not met
    // exactly.
    QTest::newRow("module size and resolution make the scale")
        << QStringList{"--module-mm", "0.5", "--dpi", "300", "-o", "a.png", "x"} << 0
        << QStringList{"tessaly: note: --module-mm 0.5 at --dpi 300 is 6 pixels a module, 0.508 mm printed"}
        << QStringList{"a.png=x"};
    QTest::newRow("micro qr, all settings") << QStringList{"-s", "microqr", "--ecc", "L", "--symversion", "M3",
                                                            "--mask", "2", "--quiet-zone", "standard", "--rotate",
                                                            "270", "--zoom", "1.5", "-o", "m.bmp", "12345"}
                                             << 0 << none << QStringList{"m.bmp=12345"};
    // Mixes the forms "--name=value" and "--name value", and a colour with and without '#'. The
    // "--" ends the options, so a text starting with a dash is not taken for one.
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
    // The largest Micro QR Code holds 35 digits, so 40 cannot fit. The text is refused while
    // encoding, hence status 1 and no file.
    QTest::newRow("too long for the symbol")
        << QStringList{"-s", "microqr", "-o", "a.png", QString(40, u'7')} << 1
        << QStringList{"tessaly: Error 562: Input data too long"} << none;
    QTest::newRow("missing input file") << QStringList{"-i", "nothere.txt", "-o", "a.png"} << 2
                                        << QStringList{"tessaly: nothere.txt: No such file or directory"} << none;
    // A folder as the target is refused up front with status 2, while the missing folder in the
    // next row shows itself at the write and gives status 1.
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
    // Here the pattern itself holds the path separator, which is allowed, but the finished path
    // may not climb out of the output folder.
    QTest::newRow("batch template leaving the folder")
        << QStringList{"--batch", "two.txt", "--name", "../{n}.png", "-q"} << 1
        << QStringList{"tessaly: two.txt:1: the file name '../1.png' leaves the output folder",
                       "tessaly: two.txt:2: the file name '../2.png' leaves the output folder"}
        << none;
    // The pattern has no extension, so the format adds it. The tab in the second text becomes a
    // dash in the file name, while the symbol keeps the tab.
    QTest::newRow("batch tsv into a folder, format option")
        << QStringList{"--batch", "table.tsv", "--tsv", "--text-column", "data", "--name", "{text}",
                       "--output-dir", "sub", "-t", "jpg"}
        << 0 << none << QStringList{"sub/first.jpg=first", "sub/tab-here.jpg=tab\there"};
    // "{{" and "}}" stand for single braces and {n:03} pads to three digits, so item 1 turns
    // "l{{{n:03}}}.bmp" into "l{001}.bmp".
    QTest::newRow("batch, padded numbers and literal braces")
        << QStringList{"--batch", "two.txt", "--name", "l{{{n:03}}}.bmp"} << 0 << none
        << QStringList{"l{001}.bmp=alpha", "l{002}.bmp=beta"};
    // Without --text-column the table's single column is used, and without --name the file gets a
    // six-digit number.
    QTest::newRow("batch csv in UTF-16, default names")
        << QStringList{"--batch", "utf16.csv", "--csv"} << 0 << none << QStringList{"000001.png=ü"};
    // The column is looked up in the header before an item is made, so the command is refused as a
    // whole with status 2.
    QTest::newRow("batch missing column") << QStringList{"--batch", "names.csv", "--csv", "--text-column", "data"}
                                          << 2
                                          << QStringList{"tessaly: names.csv:1: no column named 'data' (the header "
                                                         "has: id, text, file)"}
                                          << none;
    QTest::newRow("batch into a missing folder: made with its parents")
        << QStringList{"--batch", "two.txt", "--output-dir", "new/deeper"} << 0 << none
        << QStringList{"new/deeper/000001.png=alpha", "new/deeper/000002.png=beta"};
    QTest::newRow("batch names in sub-folders")
        << QStringList{"--batch", "two.txt", "--name", "s/{n}/{text}.png", "--output-dir", "sub"} << 0 << none
        << QStringList{"sub/s/1/alpha.png=alpha", "sub/s/2/beta.png=beta"};
    // Rows made of nothing but separators are passed over without an error, so status 0 is
    // expected although the sheet has two of them.
    QTest::newRow("spreadsheet csv: BOM, CRLF, ';', quoted line break, empty rows, names in every script")
        << QStringList{"--batch", "sheet.csv", "--csv", "--delimiter", ";", "--text-column", "Text", "--name",
                       "{text}.png"}
        << 0 << none
        << QStringList{"Grüße-aus-Köln.png=Grüße aus Köln", "zwei-Zeilen.png=zwei\r\nZeilen",
                       "Привет-мир.png=Привет, мир!", "東京タワー.png=東京タワー"};
    // The pattern is checked against the other options before the input is used, so no item is
    // tried.
    QTest::newRow("{name} without --name-column") << QStringList{"--batch", "two.txt", "--name", "{name}.png"} << 2
                                                  << QStringList{"tessaly: --name '{name}.png' uses {name}, which "
                                                                 "needs --name-column"}
                                                  << none;
    QTest::newRow("template error names the key")
        << QStringList{"--template", "event", "--field", "start=2026-12-24 18:00", "-o", "e.png"} << 1
        << QStringList{"tessaly: --template event: the field 'summary' is required (the fields: summary, start, "
                       "end, utc, location, description)"}
        << none;
    QTest::newRow("template error names an unknown key")
        << QStringList{"--template", "wifi", "--field", "sid=Home", "-o", "w.png"} << 1
        << QStringList{"tessaly: --template wifi: no field 'sid' (the fields: ssid, security, password, hidden)"}
        << none;
    QTest::newRow("batch missing input") << QStringList{"--batch", "nothere.txt"} << 2
                                         << QStringList{"tessaly: nothere.txt: No such file or directory"} << none;
    // Inside a WIFI text the characters backslash, ';', ',', ':' and '\"' are escaped with a
    // backslash: a;b\"c:d,e\\f has to come out as a\\;b\\\"c\\:d\\,e\\\\f. Left bare, the
    // semicolon would end the password field.
    QTest::newRow("template, hostile password")
        << QStringList{"--template", "wifi", "--field", "ssid=Home", "--field", "password=a;b\"c:d,e\\f",
                       "--field", "security=WPA", "-o", "wifi.png"}
        << 0 << none << QStringList{"wifi.png=WIFI:T:WPA;S:Home;P:a\\;b\\\"c\\:d\\,e\\\\f;;"};
    // Columns named like a field of the template fill it row by row, while --field gives the value
    // shared by the rows. "short" has 5 characters, below the 8 a WPA password needs, so that row
    // fails and the other two are written.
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
    // The row gets the whole set of inputs whether it names them or not; their names are left out
    // again when the results are listed.
    for (auto it = Inputs().cbegin(); it != Inputs().cend(); ++it)
        WriteFile(dir.filePath(it.key()), it.value());

    const Run run = RunCli(arguments, dir.path());
    // Standard error is compared before the status, so a failing row shows the program's own words
    // first.
    QCOMPARE(run.Err.split(u'\n', Qt::SkipEmptyParts), messages);
    QCOMPARE(run.Status, status);
    QCOMPARE(DecodedFiles(dir.path(), Inputs().keys()), files);
}

void TestCli::badValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Completes the arguments with an output and a text, so that the value under test is the one
    // thing wrong with the command. Rows where the output, the text or their place matters are
    // added with newRow instead.
    auto row = [](const char *name, QStringList arguments, const char *message) {
        QTest::newRow(name) << (arguments << "-o" << "a.png" << "x") << QString::fromUtf8(message);
    };
    row("unknown option", {"--nope"}, "unknown option '--nope' (see --help)");
    row("flag with a value", {"--force=yes"}, "--force takes no value");
    QTest::newRow("format") << QStringList{"-t", "svgz", "-o", "a.png", "x"}
                            << "--format 'svgz': expected " + ExportFormatNames();
    row("symbology", {"-s", "code128"}, "--symbology 'code128': expected microqr|qr");
    row("ecc", {"--ecc", "X"}, "--ecc 'X': expected auto, L, M, Q or H");
    // The options are checked together: H is a valid level, but not for the symbology named after
    // it, so the order of the two must not matter.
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
    row("quiet zone", {"--quiet-zone", "wide"}, "--quiet-zone 'wide': expected none, standard or 0 to 20");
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
    // The added output is a.png, which contradicts the svg given here; neither of the two wins.
    row("extension and format disagree", {"-t", "svg"}, "a.png ends in .png, but --format names svg: give one format");
    row("scale", {"--scale", "0"}, "--scale '0': expected 1 to 100");
    row("dpi", {"--dpi", "10001"}, "--dpi '10001': expected 1 to 10000");
    row("quiet zone 21", {"--quiet-zone", "21"}, "--quiet-zone '21': expected none, standard or 0 to 20");
    row("delimiter", {"--delimiter", "|"}, "--delimiter '|': expected ',', ';' or tab");
    // The command becomes \"y -o a.png x\", so y is taken as the text and x is the one reported as
    // too many.
    row("two texts", {"y"}, "more than one TEXT ('x'); quote a text with spaces");
    // in.txt does not exist in this test's folder. The expected message shows that the conflict is
    // found before the file is opened.
    row("text and input", {"-i", "in.txt"}, "give the text either as TEXT or with --input, not both");
    row("output and batch", {"--batch", "in.txt"}, "--output and --batch exclude each other (a batch writes "
                                                   "into --output-dir)");
    row("batch option alone", {"--csv"}, "--csv, --tsv, --text-column, --name-column, --name and --output-dir "
                                         "need --batch");
    row("module shape", {"--module-shape", "star"}, "--module-shape 'star': expected square|dot|rounded");
    row("module size", {"--module-size", "0.4"}, "--module-size '0.4': expected 0.5 to 1 in steps of 0.05");
    row("finder shape", {"--finder-shape", "dot"}, "--finder-shape 'dot': expected square|rounded|circle");
    row("finder colour", {"--finder-colour", "red"}, "--finder-colour 'red': expected six hex digits RRGGBB");
    row("logo size 31", {"--logo-size", "31"}, "--logo-size '31': expected 5 to 30");
    row("logo size 4", {"--logo-size", "4"}, "--logo-size '4': expected 5 to 30");
    row("logo margin", {"--logo-margin", "5"}, "--logo-margin '5': expected 0 to 4");
    row("caption size", {"--caption-size", "1"}, "--caption-size '1': expected 2 to 12");
    row("caption place", {"--caption-place", "left"}, "--caption-place 'left': expected below|above");
    row("caption column alone", {"--caption-column", "c"}, "--caption-column needs --batch (a caption of its own: --caption)");
    // --zoom has to stand last for its value to be missing, so this row cannot use the helper.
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
    // A refused command line must leave the folder as empty as it was.
    QVERIFY(Snapshot(dir.path()).isEmpty());
}

void TestCli::existingFileNeedsForce()
{
    QTemporaryDir dir;
    // The old content is no image, so a file that was replaced cannot pass for one that was left
    // alone.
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
    // One existing name fails its own item only; the second item is still written, which the
    // decoded 000002.png shows.
    QCOMPARE(run.Err, QStringLiteral("tessaly: in.txt:1: ./000001.png exists; give --force to replace it\n"
                                     "tessaly: 1 of 2 items failed\n"));
    QCOMPARE(ReadFile(dir.filePath("000001.png")), QByteArray("old"));
    QCOMPARE(DecodeSymbol(QImage(dir.filePath("000002.png"))).Text, QStringLiteral("second"));

    run = RunCli({"--force", "-o", "a.png", "new"}, dir.path());
    QCOMPARE(run.Status, 0);
    QCOMPARE(DecodeSymbol(QImage(dir.filePath("a.png"))).Text, QStringLiteral("new"));
    // 000002.png from the earlier run is in the way as well, so --force has to work for both
    // items.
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
    // The same input and format written to a file, as the reference for the bytes sent to standard
    // output.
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
    // Taken after the files are in place, as the state the folder must be in again after the
    // failed writes.
    const QMap<QString, QByteArray> before = Snapshot(dir.path());
    Run run;
    {
        // The block ends the limit as soon as the program has run. The inputs above are written
        // before it starts, since the limit works through this process and is handed on to the
        // child.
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
    // Seeking past the end and writing there leaves a hole that takes no room on disk: 6 bytes at
    // the start, 99,999,988 zeros, 6 bytes at the end, together exactly 100,000,000.
    QVERIFY(big.seek(size - 6));
    QVERIFY(big.write("\nlast\n") == 6);
    big.close();
    const QMap<QString, QByteArray> before = Snapshot(dir.path());

    Run run = RunCli({"-i", "big.txt", "-o", "a.png"}, dir.path());
    QCOMPARE(run.Status, 2);
    QCOMPARE(run.Err, QStringLiteral("tessaly: big.txt: the file holds 100000000 bytes, but the largest symbol "
                                     "holds at most 7089 characters (2953 bytes); the limit is 1048576 bytes\n"));
    // Only the number of entries is compared, which is enough to show that no output was added.
    QCOMPARE(Snapshot(dir.path()).size(), before.size());

    run = RunCli({"--batch", "big.txt", "--name", "{n}.png"}, dir.path());
    QCOMPARE(run.Status, 1);
    // The zeros between the two line breaks are item 2. It is refused but still counted, so the
    // last line is item 3 and is written as 3.png.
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
    // Starts from an empty folder for each thread count. The snapshot is taken into the caller's
    // map because the folder is deleted when the lambda ends.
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
    // 240 lines less 7 bad escapes and 4 repeated names make 229 files, and in.txt makes 230. The
    // first of the five equal names is written.
    QCOMPARE(one.size(), 240 - 7 - 4 + 1); // and the input
    // The names are compared before the contents, so a failure tells which file is missing or
    // extra.
    QCOMPARE(two.keys(), one.keys());
    QVERIFY(two == one);
    QVERIFY(many == one);
    // Comparing the whole text fixes the order of the messages too: they have to follow the input
    // and not the moment a thread found them.
    QCOMPARE(runTwo.Err, runOne.Err);
    QCOMPARE(runMany.Err, runOne.Err);
}

void TestCli::progressOnlyOnATerminal()
{
    // script(1) gives the program a terminal for stderr.
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        TOOL_MISSING("script(1) is not installed");
    QTemporaryDir dir;
    // Enough items that the batch outlasts the first redraw (100 ms) on a
    // fast machine.
    QByteArray lines;
    for (int i = 0; i < 4000; ++i)
        lines += "progress " + QByteArray::number(i) + '\n';
    WriteFile(dir.filePath("in.txt"), lines);
    // script runs this line through a shell, so it is one string. A single job makes the batch
    // last longer, and --force lets the second run write over the files of the first.
    const QString command = QStringLiteral(TESSALY_CLI " --batch in.txt --jobs 1 --force");
    // -q drops script's own banner, -e passes on the command's exit status and -c names the
    // command; the recording goes to /dev/null. What the program sends to its terminal arrives on
    // script's standard output, hence run.Out.
    Run run = RunProgram(QStringLiteral("script"), {"-q", "-e", "-c", command, "/dev/null"}, dir.path());
    QCOMPARE(run.Status, 0);
    const QString shown = QString::fromUtf8(run.Out);
    QVERIFY2(shown.contains(QRegularExpression(QStringLiteral(R"(\r\d+/4000 symbols, \d+/s, \d+:\d\d left)"))),
             qPrintable(shown));
    // A carriage return and the erase-to-end-of-line sequence clear the progress line.
    QVERIFY(shown.endsWith(QStringLiteral("\r\x1b[K"))); // the line is gone at the end

    run = RunProgram(QStringLiteral("script"), {"-q", "-e", "-c", command + QStringLiteral(" --quiet"), "/dev/null"},
                     dir.path());
    QCOMPARE(run.Status, 0);
    // Both of the program's streams end in the same terminal, so nothing at all here means that
    // neither was written to.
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
    // Equal bytes, not just equal pixels, show that both programs write the file in the same way.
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
    // The two greys are one step apart out of 255, which rounds to a symbol contrast of 0 %.
    Run run = RunCli({"--verify", "--fg", "808080", "--bg", "818181", "-o", "a.png", "low contrast"}, dir.path());
    QCOMPARE(run.Status, 1);
    QCOMPARE(run.Err, QStringLiteral("tessaly: scan check: Does not scan (grade F): symbol contrast 0 % (1.0:1); "
                                     "choose darker modules.\n"));
    QVERIFY(Snapshot(dir.path()).isEmpty());

    // Light on dark reads, but many phone readers do not invert: refused
    // unless allowed.
    WriteFile(dir.filePath("in.txt"), "plain\nrotated\n");
    // Rotation, a border and Micro QR are added so that the check has to cope with them as well in
    // the run where it must pass.
    const QStringList lightOnDark = {"--verify", "--fg", "FFFFFF", "--bg", "000000", "--rotate", "90",
                                     "--border", "all", "--batch", "in.txt", "-s", "microqr"};
    run = RunCli(lightOnDark, dir.path());
    QCOMPARE(run.Status, 1);
    QVERIFY2(run.Err.contains(QLatin1String("in.txt:1: scan check: light on dark")), qPrintable(run.Err));
    // The input is the one file left, so a refused item leaves nothing behind in a batch either.
    QCOMPARE(Snapshot(dir.path()).keys(), QStringList{QStringLiteral("/in.txt")});
    run = RunCli(lightOnDark + QStringList{"--allow-inverted"}, dir.path());
    QCOMPARE(run.Err, QString());
    QCOMPARE(run.Status, 0);
}

void TestCli::gradeAndMinimumGrade()
{
    QTemporaryDir dir;
    // The table, then the grade on the last line.
    Run run = RunCli({"--grade", "-o", "a.png", "graded"}, dir.path());
    QCOMPARE(run.Status, 0);
    // The trailing line break is trimmed first; otherwise the last element would be empty and not
    // the grade.
    const QList<QByteArray> lines = run.Out.trimmed().split('\n');
    QVERIFY2(lines.size() >= 8, run.Out.constData());
    QVERIFY(lines.first().startsWith("decode "));
    QCOMPARE(lines.last(), QByteArray("grade: A (4.0)"));
    QVERIFY(run.Out.contains("symbol contrast") && run.Out.contains("unused error correction"));

    // Grey 140 on white: symbol contrast 45 %, grade C. Below B it fails and
    // is not written; C passes.
    run = RunCli({"--min-grade", "B", "--fg", "8C8C8C", "-o", "b.png", "grey"}, dir.path());
    QCOMPARE(run.Status, 1);
    QVERIFY2(run.Err.startsWith(QLatin1String("tessaly: grade C (2.0) is below the minimum B: Grade C (2.0): symbol "
                                              "contrast 45 %")),
             qPrintable(run.Err));
    QVERIFY(!QFile::exists(dir.filePath("b.png")));
    // The same symbol passes when the minimum equals its grade, and the letter is accepted in
    // lower case.
    QCOMPARE(RunCli({"--min-grade", "c", "--fg", "8C8C8C", "-o", "b.png", "grey"}, dir.path()).Status, 0);

    // A see-through background on a black page: black on black.
    run = RunCli({"--min-grade", "D", "--transparent", "--page-colour", "000000", "-o", "c.png", "page"},
                 dir.path());
    QCOMPARE(run.Status, 1);
    QVERIFY(!QFile::exists(dir.filePath("c.png")));
    QCOMPARE(RunCli({"--min-grade", "A", "--transparent", "--page-colour", "#FFFFFF", "-o", "c.png", "page"},
                    dir.path())
                 .Status,
             0);

    // A batch: one line an item, its file's name and its grade.
    WriteFile(dir.filePath("in.txt"), "one\ntwo\n");
    run = RunCli({"--grade", "--batch", "in.txt", "--name", "g{n}.png"}, dir.path());
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Out, QByteArray("g1.png: grade: A (4.0)\ng2.png: grade: A (4.0)\n"));

    // A print size given: the printed model's line joins the table.
    run = RunCli({"--grade", "--module-mm", "0.1", "-o", "d.png", "tiny"}, dir.path());
    QVERIFY2(run.Out.contains("printed at 0.10 mm a module: modules too small to print at this size"),
             run.Out.constData());
    run = RunCli({"--grade", "--module-mm", "0.5", "-o", "e.png", "fine"}, dir.path());
    QVERIFY2(run.Out.contains("printed at 0.50 mm a module: reads from "), run.Out.constData());

    // E is not among the grades, and a colour has to be given as hex digits, so both are refused
    // as a wrong command line and not as a poor symbol.
    QCOMPARE(RunCli({"--min-grade", "E", "-o", "f.png", "x"}, dir.path()).Status, 2);
    QCOMPARE(RunCli({"--page-colour", "white", "-o", "f.png", "x"}, dir.path()).Status, 2);
}

void TestCli::readPrintsWhatImagesHold()
{
    QTemporaryDir dir;
    QCOMPARE(RunCli({"-o", "a.png", "first"}, dir.path()).Status, 0);
    QCOMPARE(RunCli({"-s", "microqr", "-o", "b.gif", "SECOND"}, dir.path()).Status, 0);
    // A white picture is a valid image without a symbol, which keeps \"nothing found\" apart from
    // \"cannot be read\".
    QImage blank(60, 60, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QVERIFY(blank.save(dir.filePath(QStringLiteral("blank.png"))));

    // With more than one image each result carries its file's name; with one image, as further
    // down, the name is left out.
    Run run = RunCli({"--read", "a.png", "b.gif"}, dir.path());
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Out, QByteArray("a.png: first\nb.gif: SECOND\n"));
    // The image may stand before --read. With --bytes and a single image the output is the content
    // alone, without a line break at the end.
    run = RunCli({"a.png", "--read", "--bytes"}, dir.path());
    QCOMPARE(run.Out, QByteArray("first"));
    // An image with none: said on stderr, exit status 1, the others still read.
    run = RunCli({"--read", "blank.png", "a.png"}, dir.path());
    QCOMPARE(run.Status, 1);
    QCOMPARE(run.Out, QByteArray("a.png: first\n"));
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
    // Matches the lines that introduce an option, such as \"  -o, --output FILE\": a short form or
    // four blanks, the long name, and at most one word of value up to the line's end. Group 1 is
    // the name, group 2 the value and group 3 an opening bracket. Lines of description do not fit
    // the pattern.
    const QRegularExpression optionLine(QStringLiteral("^  (?:-[a-z], |    )(--[a-z][a-z-]*)( (\\[)?\\S+)?$"),
                                        QRegularExpression::MultilineOption);
    QStringList options, withValues;
    for (auto it = optionLine.globalMatch(QString::fromUtf8(run.Out)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        options << m.captured(1);
        // A value in brackets is optional: the next word may as well be
        // anything else, so the completion leaves it alone.
        if (!m.captured(2).isEmpty() && m.captured(3).isEmpty())
            withValues << m.captured(1);
    }
    // Guards the test itself: if the layout of the help changed and the pattern matched nothing,
    // the loops below would find nothing missing and pass.
    QVERIFY2(options.size() > 20, qPrintable(options.join(u' ')));
    QVERIFY(withValues.contains(QStringLiteral("--module-mm")));

    const auto read = [](const char *path) {
        QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/") + QLatin1String(path));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // roff writes the hyphens of an option as "\-" and switches fonts with
    // "\fB" and the like, right against an option's name.
    const QString man = read("docs/tessaly.1").remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]"))).remove(u'\\');
    const QString completion = read("resources/tessaly.bash-completion");
    QVERIFY(!man.isEmpty() && !completion.isEmpty());
    // Gaps are collected and reported together, so one run lists all that has to be added.
    QStringList missing;
    // The look-ahead refuses a longer name, so --read-screen in the page does not count as a
    // mention of --read.
    for (const QString &option : options)
        if (!man.contains(QRegularExpression(QRegularExpression::escape(option) + QStringLiteral("(?![a-z-])"))))
            missing << QStringLiteral("man page: ") + option;
    // In a case pattern of the completion an option stands after '|', '(' or a blank and before
    // '|' or ')'. Asking for both sides keeps a mention elsewhere in the script from counting.
    for (const QString &option : withValues)
        if (!completion.contains(QRegularExpression(QStringLiteral("[|( ]") + QRegularExpression::escape(option)
                                                    + QStringLiteral("[|)]"))))
            missing << QStringLiteral("completion: ") + option;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
}

void TestCli::paymentTemplatesKeepTheirRules()
{
    QTemporaryDir dir;
    // The IBAN is typed with blanks in groups of four; the symbol has to hold it without them.
    const QStringList epc{"--template", "epc", "--field", "name=Muster GmbH", "--field", "iban=DE89 3704 0044 0532 0130 00",
                          "--field", "amount=12.50", "--field", "text=Invoice 7"};
    Run run = RunCli(epc + QStringList{"-o", "epc.png"}, dir.path());
    QCOMPARE(run.Status, 0);
    const Decoded decoded = DecodeSymbol(QImage(dir.filePath("epc.png")));
    // As the window's editor holds it: CR LF between the elements.
    QCOMPARE(decoded.Bytes, QByteArray("BCD\r\n002\r\n1\r\nSCT\r\n\r\nMuster GmbH\r\nDE89370400440532013000\r\nEUR12.50"
                                       "\r\n\r\n\r\nInvoice 7"));
    QCOMPARE(decoded.EcLevel, QStringLiteral("M"));
    // A level set by the user is not changed quietly to the M this template needs; the command
    // fails instead.
    run = RunCli(epc + QStringList{"--ecc", "Q", "-o", "q.png"}, dir.path());
    QCOMPARE(run.Status, 1);
    QVERIFY2(run.Err.contains("needs error correction M; it is set to Q"), qPrintable(run.Err));
    // The number differs from the valid one in its last digit alone, so the check digits 89 no
    // longer fit.
    run = RunCli({"--template", "epc", "--field", "name=X", "--field", "iban=DE89370400440532013001", "-o", "bad.png"},
                 dir.path());
    QCOMPARE(run.Status, 1);
    QVERIFY2(run.Err.contains("--template epc: The IBAN's check digits do not match"), qPrintable(run.Err));
    // Read back and recognised whatever wrote it.
    run = RunCli({"--read", "--bytes", "epc.png"}, dir.path());
    QCOMPARE(run.Out, decoded.Bytes);
}

void TestCli::splitWritesASequenceAndReadMergesIt()
{
    QTemporaryDir dir;
    QString text;
    // The text grows past 5000 characters while a version 20 symbol holds 858 bytes at most, so it
    // has to be spread over several.
    for (int i = 0; text.size() < 5000; ++i)
        text += QStringLiteral("line %1 of a long text, Grüße\n").arg(i);
    WriteFile(dir.filePath("long.txt"), text.toUtf8());
    Run run = RunCli({"--split", "auto", "--symversion", "20", "-i", "long.txt", "-o", "long.png"}, dir.path());
    QCOMPARE(run.Status, 0);
    const QStringList files = QDir(dir.path()).entryList({"long-*.png"}, QDir::Files, QDir::Name);
    QVERIFY2(files.size() >= 2, qPrintable(files.join(' ')));
    const int count = int(files.size());
    QCOMPARE(files.front(), QStringLiteral("long-1of%1.png").arg(count));
    // File names count from 1 and the index stored in the symbol from 0, hence the i + 1.
    for (int i = 0; i < count; ++i) {
        const Decoded part = DecodeSymbol(QImage(dir.filePath(QStringLiteral("long-%1of%2.png").arg(i + 1).arg(count))));
        QCOMPARE(part.SequenceIndex, i);
        QCOMPARE(part.SequenceCount, count);
    }
    // The command line holds line breaks as CR LF, like the window.
    const QByteArray whole = QString(text).replace("\n", "\r\n").toUtf8();
    QStringList arguments{"--read", "--bytes", "--no-filename"};
    // The parts are handed over last to first. The right text can then only come from the
    // positions stored in the symbols, not from the order of the arguments.
    for (int i = count; i >= 1; --i)
        arguments << QStringLiteral("long-%1of%2.png").arg(i).arg(count);
    run = RunCli(arguments, dir.path());
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Out, whole);
    // Three options come first and the parts follow downwards, so index 3 is the last part and
    // index 4 the one before it: count - 1, the number the message has to name.
    arguments.removeAt(4);
    run = RunCli(arguments, dir.path());
    QCOMPARE(run.Status, 1);
    QVERIFY2(run.Err.contains(QStringLiteral("symbol %1 of %2 is missing").arg(count - 1).arg(count)),
             qPrintable(run.Err));

    run = RunCli({"--split", "3", "-o", "three.svg", "a short text split in three"}, dir.path());
    QCOMPARE(run.Status, 0);
    for (const char *name : {"three-1of3.svg", "three-2of3.svg", "three-3of3.svg"})
        QVERIFY(QFile::exists(dir.filePath(name)));
    QCOMPARE(RunCli({"--split", "3", "-o", "three.svg", "again"}, dir.path()).Status, 1); // exists
    // A split needs at least two parts, several files cannot go to standard output, and the
    // sequence is a QR Code feature that Micro QR lacks; each is refused before anything is
    // written.
    QCOMPARE(RunCli({"--split", "1", "-o", "x.png", "t"}, dir.path()).Status, 2);
    QCOMPARE(RunCli({"--split", "2", "-o", "-", "t"}, dir.path()).Status, 2);
    QCOMPARE(RunCli({"--split", "2", "-s", "microqr", "-o", "m.png", "t"}, dir.path()).Status, 2);
    // A text that fits one symbol under auto: one ordinary file.
    QCOMPARE(RunCli({"--split", "auto", "-o", "one.png", "short"}, dir.path()).Status, 0);
    // -1 marks a symbol that belongs to no sequence, as opposed to a sequence of one.
    QCOMPARE(DecodeSymbol(QImage(dir.filePath("one.png"))).SequenceCount, -1);
}

void TestCli::linksAtTargets_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("force");
    // Three nested loops give the eight combinations, and the row name is put together from the
    // same three values.
    for (const bool batch : {false, true})
        for (const bool dangling : {true, false})
            for (const bool force : {false, true})
                QTest::addRow("%s, %s link%s", batch ? "batch" : "-o", dangling ? "dangling" : "existing",
                              force ? ", --force" : "")
                    << batch << dangling << force;
}

void TestCli::linksAtTargets()
{
    // A symbolic link named like the output, pointing out of the folder: an
    // existing file. Without --force nothing is written; with it the link
    // itself is replaced, never what it points to. The folder given may be a
    // link itself (the user's choice).
    QFETCH(bool, batch);
    QFETCH(bool, dangling);
    QFETCH(bool, force);
    QTemporaryDir dir;
    // The real folder is \"out\"; the program is given \"chosen\", a link to it. \"elsewhere\"
    // holds what the link at the output's name points to.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")) && QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("out")), dir.filePath(QStringLiteral("chosen"))));
    const QString outside = dir.filePath(QStringLiteral("elsewhere/x.png"));
    if (!dangling)
        WriteFile(outside, "outside");
    const QString name = batch ? QStringLiteral("out/000001.png") : QStringLiteral("out/a.png");
    // For the dangling rows the target was not created, so this link points to a file that does
    // not exist.
    QVERIFY(QFile::link(outside, dir.filePath(name)));
    WriteFile(dir.filePath(QStringLiteral("in.txt")), "linked\n");
    QStringList arguments = batch ? QStringList{"--batch", "in.txt", "--output-dir", "chosen"}
                                  : QStringList{"-o", "chosen/a.png", "linked"};
    if (force)
        arguments << QStringLiteral("--force");
    const Run run = RunCli(arguments, dir.path());

    // exists() follows links. In the dangling rows this fails if the program wrote through the
    // link and so created the file.
    QCOMPARE(QFileInfo::exists(outside), !dangling);
    if (!dangling)
        QCOMPARE(ReadFile(outside), QByteArray("outside"));
    const QFileInfo target(dir.filePath(name));
    if (force) {
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Status, 0);
        // After --force the name has to be an ordinary file, decoded on the next line, and no
        // longer a link.
        QVERIFY(!target.isSymLink());
        QCOMPARE(DecodeSymbol(QImage(target.filePath())).Text, QStringLiteral("linked"));
    } else {
        QCOMPARE(run.Status, 1);
        QVERIFY2(run.Err.contains(QStringLiteral("give --force to replace it")), qPrintable(run.Err));
        QVERIFY(target.isSymLink());
    }
    // The System filter is needed for a dangling link to be listed. The target has to be the sole
    // entry, so a temporary file left beside it would fail the test.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList{target.fileName()});
}

void TestCli::racingBatchesNeverShareAName()
{
    // Two batches into one folder at once, without --force: each name is
    // written by exactly one of them, whichever comes first, and the other
    // reports it as existing.
    QTemporaryDir dir;
    constexpr int kItems = 400;
    QByteArray lines;
    for (int i = 0; i < kItems; ++i)
        lines += "race " + QByteArray::number(i) + '\n';
    WriteFile(dir.filePath(QStringLiteral("in.txt")), lines);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
    QProcess first, second;
    // Both are started before either is waited for, so that they really run side by side.
    for (QProcess *process : {&first, &second}) {
        process->setWorkingDirectory(dir.path());
        process->start(QStringLiteral(TESSALY_CLI), {"--batch", "in.txt", "--output-dir", "out", "--jobs", "2"});
    }
    qint64 written = 0;
    for (QProcess *process : {&first, &second}) {
        QVERIFY(process->waitForFinished(300000));
        const QString err = QString::fromUtf8(process->readAllStandardError());
        const auto failed = QRegularExpression(QStringLiteral("(\\d+) of (\\d+) items failed")).match(err);
        // A batch that lost some names reports \"F of T items failed\" and wrote T - F; one
        // without this line wrote all 400. If one reports 150 of 400 and the other 250 of 400,
        // they wrote 250 and 150, together 400.
        written += failed.hasMatch() ? failed.captured(2).toLongLong() - failed.captured(1).toLongLong() : kItems;
        // Losing a name has to be reported as an existing file and not as a failed write.
        QVERIFY(!err.contains(QStringLiteral("Could not write")));
    }
    QCOMPARE(written, qint64(kItems));
    QCOMPARE(UnfinishedFiles(dir.filePath(QStringLiteral("out"))), QStringList());
    // count() includes the entries \".\" and \"..\", hence the 2 on top of the items.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).count(), uint(kItems + 2));
}

void TestCli::hostileTables()
{
    QTemporaryDir dir;
    // A row of 100 MB of commas: refused by its line, the rows around it
    // still made, in bounded memory (the refused row is never stored).
    {
        // The inner block closes the file, so that its last bytes are on disk before the program
        // reads it.
        QFile table(dir.filePath(QStringLiteral("commas.csv")));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write("text\nfirst\n");
        const QByteArray commas(1000 * 1000, ',');
        for (int i = 0; i < 100; ++i)
            QCOMPARE(table.write(commas), commas.size());
        table.write("\nlast\n");
    }
    const auto [status, err, peakKb] = RunCliMeasured({"--batch", "commas.csv", "--csv", "--name", "c{n}.png"},
                                                      dir.path());
    QCOMPARE(err,
             QStringLiteral("tessaly: commas.csv:3: the row has more than 10000 fields\n"
                            "tessaly: 1 of 3 items failed\n"));
    QCOMPARE(status, 1);
    // The limit is 102,400 kB. Keeping a hundred million fields, even empty ones, would go far
    // beyond it.
    QVERIFY2(peakKb <= 100 * 1024, qPrintable(QStringLiteral("peak %1 kB").arg(peakKb)));
    QCOMPARE(DecodeSymbol(QImage(dir.filePath(QStringLiteral("c3.png")))).Text, QStringLiteral("last"));

    // Names with control characters are refused like a NUL; text in UTF-16
    // without a byte-order mark is named, not read silently as something else.
    WriteFile(dir.filePath(QStringLiteral("names.csv")), "text,file\nx,\"a\rb\"\ny,\"c\nd\"\nz,e\x1b[0m\nw,ok\n");
    Run run = RunCli({"--batch", "names.csv", "--csv", "--name-column", "file"}, dir.path());
    // (A quoted line break is a line of its own, and CR LF in the field.)
    QCOMPARE(run.Err, QStringLiteral("tessaly: names.csv:2: the name holds a control character (U+000D)\n"
                                     "tessaly: names.csv:4: the name holds a control character (U+000D)\n"
                                     "tessaly: names.csv:6: the name holds a control character (U+001B)\n"
                                     "tessaly: 3 of 4 items failed\n"));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("ok.png"))));
    // The length is given because the text holds zero bytes; it is \"ab\" and a line break in
    // UTF-16 with no mark before them.
    WriteFile(dir.filePath(QStringLiteral("wide.txt")), QByteArray("a\0b\0\n\0", 6));
    const QString warning = QStringLiteral("tessaly: wide.txt: warning: every second byte is 0, as in UTF-16 without a "
                                           "byte-order mark; the input is read as UTF-8 or Windows-1252 (save it as "
                                           "UTF-8, or as UTF-16 with a mark)\n");
    run = RunCli({"-i", "wide.txt", "-o", "wide.png"}, dir.path());
    // Compared by its start, as this test leaves open what else is printed once such a text goes
    // on to be encoded.
    QVERIFY2(run.Err.startsWith(warning), qPrintable(run.Err));
    run = RunCli({"--batch", "wide.txt", "--name", "w{n}.png"}, dir.path());
    QVERIFY2(run.Err.startsWith(warning), qPrintable(run.Err));
}

void TestCli::interruptedBatch_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void TestCli::interruptedBatch()
{
    // The signal comes once files are being written: the batch stops taking
    // items, completes or removes what is in flight and says how many it
    // wrote; no temporary or partial file stays.
    QFETCH(int, signal);
    QTemporaryDir dir;
    QByteArray lines;
    // Far more items than can be done before the signal arrives; the last check fails if the batch
    // came to its end after all.
    for (int i = 0; i < 100000; ++i)
        lines += "interrupted " + QByteArray::number(i) + '\n';
    WriteFile(dir.filePath(QStringLiteral("in.txt")), lines);
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(TESSALY_CLI), {"--batch", "in.txt", "--jobs", "2"});
    QVERIFY(process.waitForStarted());
    // Item 10 on disk shows that writing is under way and the program is past its start.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir.filePath(QStringLiteral("000010.png"))), 120000);
    QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
    QVERIFY(process.waitForFinished(120000));
    // The program has to handle the signal and leave by itself; being killed by it would count as
    // a crash here.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The shell's convention for a signal: 128 + 2 = 130 for SIGINT and 128 + 15 = 143 for
    // SIGTERM.
    QCOMPARE(process.exitCode(), 128 + signal);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The \\1 asks for the same number twice, as in \"37 of 37 items written\": each item that was
    // taken up must also have been finished.
    const auto stopped = QRegularExpression(QStringLiteral("^tessaly: stopped by %1: (\\d+) of \\1 items written, 0 failed\n$")
                                                .arg(QLatin1String(signal == SIGINT ? "SIGINT" : "SIGTERM")))
                             .match(err);
    QVERIFY2(stopped.hasMatch(), qPrintable(err));
    QCOMPARE(UnfinishedFiles(dir.path()), QStringList());
    // The input is taken off, and the count has to equal the number the program stated.
    const int files = int(QDir(dir.path()).entryList(QDir::Files).size()) - 1;
    QCOMPARE(files, stopped.captured(1).toInt());
    QVERIFY(files < 100000);
}

void TestCli::unwritableStandardOutput_data()
{
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    // Writing to /dev/full fails with \"no space left\", and \">&-\" starts the program with
    // standard output closed, which gives \"bad file descriptor\". The expected wording is taken
    // from the system.
    QTest::newRow("--read, full") << ">/dev/full" << QStringList{"--read", "a.png"} << qt_error_string(ENOSPC);
    QTest::newRow("--read, closed") << ">&-" << QStringList{"--read", "a.png"} << qt_error_string(EBADF);
    QTest::newRow("--version, full") << ">/dev/full" << QStringList{"--version"} << qt_error_string(ENOSPC);
    QTest::newRow("-o -, full") << ">/dev/full" << QStringList{"-o", "-", "x"} << qt_error_string(ENOSPC);
}

void TestCli::unwritableStandardOutput()
{
    QFETCH(QString, redirection);
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QCOMPARE(RunCli({"-o", "a.png", "read me"}, dir.path()).Status, 0);
    // The word after the script becomes $0 and the rest \"$@\", so the arguments pass through the
    // shell without being quoted again. exec replaces the shell, which makes the exit status the
    // program's own.
    const Run run = RunProgram(QStringLiteral("sh"),
                               QStringList{"-c", QStringLiteral("exec \"$0\" \"$@\" ") + redirection,
                                           QStringLiteral(TESSALY_CLI)} + arguments,
                               dir.path());
    // Compares from the last \"tessaly: \" to the end, so that anything printed before the final
    // message does not matter.
    QCOMPARE(run.Err.right(run.Err.size() - run.Err.lastIndexOf(QStringLiteral("tessaly: "))),
             QStringLiteral("tessaly: standard output: %1\n").arg(reason));
    QCOMPARE(run.Status, 1);
}

void TestCli::readsLargeImages()
{
    // RGB pictures beyond Qt's default allocation limit (128 MB, about 33.5
    // megapixels as 32-bit pixels): read scaled down, up to the 400 megapixels
    // --read takes.
    QTemporaryDir dir;
    QCOMPARE(RunCli({"-o", "small.png", "--zoom", "0.5", "large picture"}, dir.path()).Status, 0);
    const QImage symbol(dir.filePath(QStringLiteral("small.png")));
    QVERIFY(!symbol.isNull());
    // 6000 squared is 36 megapixels, just above Qt's limit; 20000 squared is 400 megapixels,
    // exactly the most that is accepted.
    for (const int size : {6000, 20000}) {
        const QString name = QStringLiteral("big%1.png").arg(size);
        QVERIFY(WriteScaledPng(dir.filePath(name), symbol, size));
        const Run run = RunCli({"--read", name}, dir.path());
        QCOMPARE(run.Err, QString());
        QCOMPARE(run.Out, QByteArray("large picture\n"));
        QCOMPARE(run.Status, 0);
        // Removed at once, so the two large files do not take up disk space together.
        QFile::remove(dir.filePath(name));
    }
}

void TestCli::mistypedOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("display");
    // The same command lines run with and without a display, as the window program could otherwise
    // treat them differently. \"-qo\" stands for short options run together, which are not split.
    for (const bool display : {false, true}) {
        const char *where = display ? "with a display" : "without a display";
        QTest::addRow("--outpt, %s", where) << QStringList{"--outpt", "a.png", "text"}
                                            << "tessaly: unknown option '--outpt' (see --help)" << display;
        QTest::addRow("-V, %s", where) << QStringList{"-V"} << "tessaly: unknown option '-V' (see --help)" << display;
        QTest::addRow("-qo, %s", where) << QStringList{"-qo", "b.png", "text"}
                                        << "tessaly: unknown option '-qo' (see --help)" << display;
    }
}

void TestCli::mistypedOptions()
{
    // The window's program: a mistyped option is the command line's to
    // refuse (exit 2), never a window nor Qt's abort for want of a display.
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(bool, display);
    QTemporaryDir dir;
    Run run;
    if (display) {
        // Should a window open in spite of the mistake, the offscreen platform lets it, and the
        // variable makes the program print \"shown\" and quit. The test then fails on that word
        // and does not hang.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TESSALY_EXIT_AFTER_SHOW"), QStringLiteral("1"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(TESSALY_WINDOW), arguments);
        QVERIFY(process.waitForFinished(60000));
        run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.Err = QString::fromUtf8(process.readAllStandardError());
        run.Out = process.readAllStandardOutput();
    } else {
        run = RunProgram(QStringLiteral(TESSALY_WINDOW), arguments, dir.path());
    }
    QCOMPARE(run.Err, message + u'\n');
    QCOMPARE(run.Status, 2);
    // Even with a display at hand the command must end before a window is shown.
    QVERIFY(!run.Out.contains("shown"));
    QVERIFY(Snapshot(dir.path()).isEmpty());
}

void TestCli::streamsAsTargets()
{
    QTemporaryDir dir;
    // /dev/stdout into a pipe: the symbol's bytes, read by both decoders;
    // no file named /dev/stdout.png anywhere.
    const Run run = RunCli({"-o", "/dev/stdout", "-t", "png", "piped"}, dir.path());
    QCOMPARE(run.Err, QString());
    QCOMPARE(run.Status, 0);
    // The format is named, so the bytes have to be PNG as -t asked and cannot pass as another
    // type.
    const QImage piped = QImage::fromData(run.Out, "PNG");
    QCOMPARE(DecodeSymbol(piped).Text, QStringLiteral("piped"));
    QCOMPARE(ZbarReadAll(piped), std::vector<QByteArray>{"piped"});
    QVERIFY(!QFileInfo::exists(QStringLiteral("/dev/stdout.png")));

    // A FIFO is written as it is, not replaced by a file.
    const QString fifo = dir.filePath("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // Started before the reading end is opened, since opening a FIFO waits until the other side is
    // there too.
    process.start(QStringLiteral(TESSALY_CLI), {"-o", "fifo", "-t", "bmp", "through a fifo"});
    QFile reader(fifo);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    // Reads until the program closes its end, which is when the whole image has come through.
    const QByteArray bytes = reader.readAll();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(DecodeSymbol(QImage::fromData(bytes, "BMP")).Text, QStringLiteral("through a fifo"));
    // Still there and not a regular file, so the FIFO was written into and not replaced.
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    // The System filter lists the FIFO; a temporary file beside it would show up as a second
    // entry.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"fifo"});
}

void TestCli::binaryRoundTrip()
{
    // Every byte value, CR and LF among them, from standard input and from a
    // file: stored as they are, read back as they are by both decoders.
    QByteArray all;
    // The bytes 0 to 255 once each, so zero, CR, LF and values that are not valid UTF-8 are all
    // among them.
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    QTemporaryDir dir;
    WriteFile(dir.filePath("all.bin"), all);
    Run run = RunCli({"--binary", "-i", "-", "-o", "-"}, dir.path(), all);
    QCOMPARE(run.Err, QString());
    QCOMPARE(run.Status, 0);
    // No format was given for standard output, and the result has to be PNG.
    const QImage image = QImage::fromData(run.Out, "PNG");
    QCOMPARE(DecodeSymbol(image).Bytes, all);
    QCOMPARE(ZbarReadAll(image), std::vector<QByteArray>{all});
    run = RunCli({"--binary", "-i", "all.bin", "-o", "f.png"}, dir.path());
    QCOMPARE(run.Status, 0);
    QCOMPARE(DecodeSymbol(QImage(dir.filePath("f.png"))).Bytes, all);

    // TEXT as given, and a line break that stays LF; without --binary, CR LF.
    run = RunCli({"--binary", "-o", "t.png", QString::fromUtf8("a\nb\xC3\xA9")}, dir.path());
    QCOMPARE(run.Status, 0);
    // The bytes of the symbol are compared rather than its text, so a line break turned into CR LF
    // could not go unnoticed.
    QCOMPARE(DecodeSymbol(QImage(dir.filePath("t.png"))).Bytes, QByteArray("a\nb\xC3\xA9"));
    run = RunCli({"-i", "-", "-o", "u.png"}, dir.path(), "URL\n");
    QCOMPARE(DecodeSymbol(QImage(dir.filePath("u.png"))).Bytes, QByteArray("URL\r\n"));
}

void TestCli::readSeveralImages()
{
    QTemporaryDir dir;
    QCOMPARE(RunCli({"-o", "one.png", "first"}, dir.path()).Status, 0);
    QCOMPARE(RunCli({"-o", "two.bmp", "second\nline"}, dir.path()).Status, 0);

    Run run = RunCli({"--read", "one.png", "two.bmp"}, dir.path());
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Out, QByteArray("one.png: first\ntwo.bmp: second\r\nline\n"));
    run = RunCli({"--read", "--no-filename", "one.png", "two.bmp"}, dir.path());
    QCOMPARE(run.Out, QByteArray("first\nsecond\r\nline\n"));
    // --bytes: each image's bytes after a line with its name and their count.
    run = RunCli({"--read", "--bytes", "one.png", "two.bmp"}, dir.path());
    // The count makes the output divisible although nothing is added after the content: \"first\"
    // has 5 bytes, and \"second\", CR LF and \"line\" have 6 + 2 + 4 = 12.
    QCOMPARE(run.Out, QByteArray("one.png: 5\nfirsttwo.bmp: 12\nsecond\r\nline"));
    // Standard input, named "-" as given.
    run = RunCli({"--read", "-"}, dir.path(), ReadFile(dir.filePath("one.png")));
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Out, QByteArray("first\n"));
    // \"-\" may stand among file names, and its result is then labelled like theirs.
    run = RunCli({"--read", "-", "two.bmp"}, dir.path(), ReadFile(dir.filePath("one.png")));
    QCOMPARE(run.Out, QByteArray("-: first\ntwo.bmp: second\r\nline\n"));
}

void TestCli::listFields()
{
    QTemporaryDir dir;
    const Run run = RunCli({"--template", "event", "--list-fields"}, dir.path());
    QCOMPARE(run.Status, 0);
    const QStringList lines = QString::fromUtf8(run.Out).split(u'\n', Qt::SkipEmptyParts);
    // One line for each field of the event template, in the order summary, start, end, utc,
    // location, description; index 3 further down is therefore utc, which takes yes or no.
    QCOMPARE(lines.size(), 6);
    QVERIFY2(lines.at(0).startsWith(QLatin1String("summary      required  ")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(3).contains(QLatin1String("optional")) && lines.at(3).contains(QLatin1String("yes or no")),
             qPrintable(lines.at(3)));
    QCOMPARE(RunCli({"--list-fields"}, dir.path()).Err, QStringLiteral("tessaly: --list-fields needs --template ID\n"));
}

void TestCli::scaleAndResolution_data()
{
    QTest::addColumn<QString>("format");
    for (const char *format : {"png", "jpg", "tif", "bmp"})
        QTest::newRow(format) << QString::fromLatin1(format);
}

/// The resolution a raster file states, in dots per inch, read by libtiff
/// for TIFF and by Qt's readers for the others.
double StatedDpi(const QString &path)
{
    // Gives -1 when the file cannot be opened, a tag is missing or the unit is not the inch, a
    // value no test expects as a resolution.
    if (path.endsWith(QLatin1String(".tif"))) {
        std::unique_ptr<TIFF, decltype(&TIFFClose)> tif(TIFFOpen(QFile::encodeName(path).constData(), "r"), &TIFFClose);
        float x = 0;
        uint16_t unit = 0;
        if (!tif || !TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit))
            return -1;
        return unit == RESUNIT_INCH ? x : -1;
    }
    const QImage image(path);
    // Qt keeps dots per metre as a whole number, so 300 dots an inch are stored as 11811 and come
    // back as 299.9994. The caller rounds for this reason.
    return image.dotsPerMeterX() * 0.0254;
}

void TestCli::scaleAndResolution()
{
    // --scale 10: 10 pixels a module, no frame: the finder's top edge is the
    // image's top-left run of 70 dark pixels. --dpi 300 read back from the file.
    QFETCH(QString, format);
    QTemporaryDir dir;
    const QString name = "s." + format;
    const Run run = RunCli({"--scale", "10", "--dpi", "300", "-o", name, "scaled"}, dir.path());
    QCOMPARE(run.Err, QString());
    QCOMPARE(run.Status, 0);
    // One byte a pixel lets the loop below compare brightness directly in each of the formats.
    const QImage image = QImage(dir.filePath(name)).convertToFormat(QImage::Format_Grayscale8);
    QCOMPARE(image.width(), 210); // version 1: 21 modules
    int run0 = 0;
    while (run0 < image.width() && image.constScanLine(5)[run0] < 128)
        ++run0;
    QCOMPARE(run0, 70);
    QCOMPARE(DecodeSymbol(image).Text, QStringLiteral("scaled"));
    QCOMPARE(qRound(StatedDpi(dir.filePath(name))), 300);
}

/// libpng's own encoding of `image` as RGB at its defaults (adaptive
/// filters, zlib's default level): what PNG files cost before.
QByteArray LibpngDefaultPng(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    info.width = png_uint_32(rgb.width());
    info.height = png_uint_32(rgb.height());
    info.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first pass writes no data and just works out the size; the second fills a buffer of that
    // size. The line length is passed along because QImage pads its rows.
    if (!png_image_write_get_memory_size(info, size, 0, rgb.constBits(), rgb.bytesPerLine(), nullptr))
        return {};
    QByteArray bytes(qsizetype(size), '\0');
    if (!png_image_write_to_memory(&info, bytes.data(), &size, 0, rgb.constBits(), rgb.bytesPerLine(), nullptr))
        return {};
    // Cut to what the second pass reports as written, because the caller compares the size.
    bytes.truncate(qsizetype(size));
    return bytes;
}

void TestCli::pngKinds()
{
    // The default: colour type 2, depth 8, no larger than libpng's defaults
    // made it. --png palette: the same pixels as colour type 3, depth 1; with
    // --transparent a tRNS entry makes the background see-through.
    QTemporaryDir dir;
    const QString text = QStringLiteral("https://example.org/products/2026/item-0042?ref=batch");
    QCOMPARE(RunCli({"--zoom", "2", "-o", "rgb.png", text}, dir.path()).Status, 0);
    QCOMPARE(RunCli({"--zoom", "2", "--png", "palette", "-o", "pal.png", text}, dir.path()).Status, 0);
    QCOMPARE(RunCli({"--zoom", "2", "--png", "palette", "--transparent", "-o", "see.png", text}, dir.path()).Status, 0);
    const QByteArray rgb = ReadFile(dir.filePath("rgb.png"));
    const QByteArray palette = ReadFile(dir.filePath("pal.png"));
    const QByteArray see = ReadFile(dir.filePath("see.png"));
    // Bytes 24 and 25 follow the 8-byte signature, the length and name of the first chunk and the
    // 4-byte width and height: 8 + 4 + 4 + 4 + 4 = 24. They hold the bit depth and the colour
    // type.
    QCOMPARE(rgb.mid(24, 2), QByteArray("\x08\x02", 2));
    QCOMPARE(palette.mid(24, 2), QByteArray("\x01\x03", 2));
    QVERIFY(!palette.contains("tRNS"));
    QVERIFY(see.contains("tRNS"));
    const QImage rgbImage = QImage::fromData(rgb, "PNG");
    // Brought to one format, since images in different formats do not compare as equal even with
    // the same colours.
    QCOMPARE(QImage::fromData(palette, "PNG").convertToFormat(QImage::Format_RGB888),
             rgbImage.convertToFormat(QImage::Format_RGB888));
    const QImage seeImage = QImage::fromData(see, "PNG").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(seeImage.pixel(0, 0)), 0);
    QCOMPARE(DecodeSymbol(rgbImage).Text, text);
    QCOMPARE(ZbarReadAll(QImage::fromData(palette, "PNG")), std::vector<QByteArray>{text.toUtf8()});
    // Encodes the pixels of the file just written, so the two sizes differ through the encoder
    // alone.
    const QByteArray before = LibpngDefaultPng(rgbImage);
    QVERIFY(!before.isEmpty());
    QVERIFY2(rgb.size() <= before.size(), qPrintable(QStringLiteral("%1 > %2").arg(rgb.size()).arg(before.size())));
    QVERIFY(palette.size() < rgb.size());
}

// Makes a QCoreApplication without a window system, so the tests run on a machine without a
// display.
QTEST_GUILESS_MAIN(TestCli)
void TestCli::readsOwnVectorFiles_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tool"); ///< the renderer it needs, empty for none

    // A long text at a fine module: read at the module size the file states
    // (a fixed resolution would give under 2 pixels a module at 0.1 mm).
    QTest::newRow("svg") << QStringList{} << "a.svg" << QString();
    QTest::newRow("svg, Micro QR, outlines") << QStringList{"-s", "microqr", "--svg-style", "outline"} << "a.svg"
                                              << QString();
    QTest::newRow("pdf") << QStringList{} << "a.pdf" << "pdftoppm";
    QTest::newRow("pdf, 0.1 mm modules") << QStringList{"--module-mm", "0.1"} << "a.pdf" << "pdftoppm";
    QTest::newRow("pdf, gray, rotated") << QStringList{"--colour-model", "gray", "--rotate", "90"} << "a.pdf"
                                        << "pdftoppm";
    QTest::newRow("eps") << QStringList{} << "a.eps" << "gs";
    QTest::newRow("eps, 0.1 mm modules, cmyk") << QStringList{"--module-mm", "0.1", "--colour-model", "cmyk"}
                                               << "a.eps" << "gs";
    // A name the renderers would take for an option: it reaches them as a
    // path all the same.
    QTest::newRow("pdf, name starting with a dash") << QStringList{} << "-a.pdf" << "pdftoppm";
    QTest::newRow("eps, name like an option") << QStringList{} << "-dNOSAFER.eps" << "gs";
}

void TestCli::readsOwnVectorFiles()
{
    QFETCH(QStringList, options);
    QFETCH(QString, file);
    QFETCH(QString, tool);
    // Looked up first, so that a missing renderer is reported as such and not as a failed read.
    if (!tool.isEmpty() && QStandardPaths::findExecutable(tool).isEmpty())
        TOOL_MISSING(tool + QStringLiteral(" is not installed"));
    QTemporaryDir dir;
    // Micro QR takes a short text only; the long one for QR Code makes a symbol of many modules,
    // where a resolution set too low would show.
    const bool micro = options.contains(QStringLiteral("microqr"));
    const QString text = micro ? QStringLiteral("VECTOR 42")
                               : QStringLiteral("Grüße, vector reading: ") + QString(300, u'x') + QStringLiteral("!");
    // The operator appends to the list it is used on, so it works on a copy of the options. After
    // -o the next word is the file's name, even when it starts with a dash.
    const Run made = RunCli(QStringList(options) << "-o" << file << text, dir.path());
    QCOMPARE(made.Status, 0);
    // The \"--\" is needed for the rows whose file name starts with a dash; without it the name
    // would be read as an option.
    const Run read = RunCli({"--read", "--bytes", "--", file}, dir.path());
    QCOMPARE(read.Err, QString());
    QCOMPARE(read.Status, 0);
    QCOMPARE(read.Out, text.toUtf8());
}

void TestCli::refusesVectorsItCannotRender()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        TOOL_MISSING(QStringLiteral("pdftoppm is not installed"));
    QTemporaryDir dir;
    // A PDF that is none: the renderer's reason, exit status 1.
    WriteFile(dir.filePath(QStringLiteral("broken.pdf")), "%PDF-1.4\nnothing else\n");
    // The message is compared up to the renderer's own words, which belong to the tool and not to
    // this program.
    Run run = RunCli({"--read", "broken.pdf"}, dir.path());
    QCOMPARE(run.Status, 1);
    QVERIFY2(run.Err.startsWith(QLatin1String("tessaly: broken.pdf: Cannot read the image broken.pdf: pdftoppm could "
                                              "not render it: ")),
             qPrintable(run.Err));
    // A vector file without a symbol: every resolution is tried, then said.
    WriteFile(dir.filePath(QStringLiteral("blank.svg")),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" "
              "fill=\"#fff\"/></svg>\n");
    run = RunCli({"--read", "blank.svg"}, dir.path());
    QCOMPARE(run.Status, 1);
    QCOMPARE(run.Err, QStringLiteral("tessaly: blank.svg: no QR Code or Micro QR Code found\n"));
    // A renderer that is not installed is named.
    const Run eps = RunCli({"-o", "a.eps", "x"}, dir.path());
    QCOMPARE(eps.Status, 0);
    // env sets PATH for this one run, so the program finds no renderer while the test's own
    // environment is left alone.
    run = RunProgram(QStringLiteral("/usr/bin/env"),
                     {QStringLiteral("PATH=/nonexistent"), QStringLiteral(TESSALY_CLI), "--read", "a.eps"}, dir.path());
    QCOMPARE(run.Status, 1);
    QCOMPARE(run.Err, QStringLiteral("tessaly: a.eps: Cannot read the EPS file a.eps: it is rendered with Ghostscript "
                                     "(gs, Debian package ghostscript), which is not installed\n"));
}

#include "tst_cli.moc"

namespace {

// A plain 40x40 square, enough for a logo whose place and size matter and not its drawing. The
// tests name it relative to the folder they run in.
QString WriteLogoPng(const QString &folder)
{
    QImage logo(40, 40, QImage::Format_ARGB32);
    logo.fill(QColor(200, 30, 30));
    const QString path = QDir(folder).filePath(QStringLiteral("logo.png"));
    logo.save(path);
    return path;
}

} // namespace

void TestCli::styledSymbols()
{
    QTemporaryDir dir;
    WriteLogoPng(dir.path());
    const QString text = QStringLiteral("https://example.org/styled/0123456789");
    // The styling options are combined in one symbol, because what they take from its readability
    // adds up. It has to decode all the same.
    Run run = RunCli({"--module-shape", "dot", "--finder-shape", "circle", "--finder-colour", "2040A0", "--logo",
                      "logo.png", "--logo-size", "15", "--caption", "Scan me", "--frame", "-o", "a.png", text},
                     dir.path());
    QVERIFY2(run.Status == 0, qPrintable(run.Err));
    const Decoded decoded = DecodeSymbol(QImage(dir.filePath("a.png")));
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, text);

    // A fixed level that cannot hold the logo: the item fails, naming the size that fits.
    run = RunCli({"--ecc", "L", "--logo", "logo.png", "--logo-size", "30", "-o", "b.png", text}, dir.path());
    QCOMPARE(run.Status, 1);
    QVERIFY2(QRegularExpression(QStringLiteral("needs more error correction than level L gives: (the largest logo "
                                               "that fits at level L is \\d+ %|no logo of 5 % or more fits)"))
                 .match(run.Err)
                 .hasMatch(),
             qPrintable(run.Err));
    // The refusal must come before a file is created.
    QVERIFY(!QFileInfo::exists(dir.filePath("b.png")));

    run = RunCli({"--logo", "missing.png", "-o", "c.png", text}, dir.path());
    QCOMPARE(run.Status, 1);
    QVERIFY2(run.Err.contains(QStringLiteral("Logo missing.png: ")), qPrintable(run.Err));

    // True shapes: one path per colour, the logo's bytes embedded.
    run = RunCli({"--module-shape", "rounded", "--finder-colour", "2040A0", "--logo", "logo.png", "-o", "d.svg", text},
                 dir.path());
    QVERIFY2(run.Status == 0, qPrintable(run.Err));
    QFile svg(dir.filePath("d.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray bytes = svg.readAll();
    // One path for the modules and one for the finder patterns in their own colour. A path for
    // each module would still look right but fail here.
    QCOMPARE(bytes.count("<path "), 2);
    QVERIFY(bytes.contains("data:image/png;base64,"));
}

void TestCli::captionColumn()
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("in.csv"), "text,label\nfirst,Table 1\nsecond,A longer caption\n");
    const Run run = RunCli({"--batch", "in.csv", "--csv", "--caption-column", "label", "--name", "{text}.png"},
                           dir.path());
    QVERIFY2(run.Status == 0, qPrintable(run.Err));
    const QImage first(dir.filePath("first.png"));
    const QImage second(dir.filePath("second.png"));
    QCOMPARE(DecodeSymbol(first).Text, QStringLiteral("first"));
    QCOMPARE(DecodeSymbol(second).Text, QStringLiteral("second"));
    // A caption makes the picture taller than the symbol alone.
    QVERIFY(first.height() > first.width());
    // The caption's fields come to the same picture as the caption written
    // out: {name} from the name column, {n} the item's number.
    const Run fields = RunCli({"--batch", "in.csv", "--csv", "--name-column", "label", "--caption", "{n}: {name}",
                               "--name", "f-{text}.png"},
                              dir.path());
    QVERIFY2(fields.Status == 0, qPrintable(fields.Err));
    // The second row has number 2 and the label \"A longer caption\", so \"{n}: {name}\" has to
    // give this text.
    const Run alone = RunCli({"second", "--caption", "2: A longer caption", "-o", "alone.png"}, dir.path());
    QVERIFY2(alone.Status == 0, qPrintable(alone.Err));
    QCOMPARE(QImage(dir.filePath("f-second.png")), QImage(dir.filePath("alone.png")));
    // The fields work without a batch too, where the one symbol counts as item 1: \"{n}: {text}\"
    // becomes \"1: second\".
    const Run single = RunCli({"second", "--caption", "{n}: {text}", "-o", "single.png"}, dir.path());
    const Run written = RunCli({"second", "--caption", "1: second", "-o", "written.png"}, dir.path());
    QVERIFY2(single.Status == 0 && written.Status == 0, qPrintable(single.Err + written.Err));
    QCOMPARE(QImage(dir.filePath("single.png")), QImage(dir.filePath("written.png")));
    const Run missing = RunCli({"--batch", "in.csv", "--csv", "--caption-column", "nope"}, dir.path());
    // A column that is not in the header refuses the whole batch up front, as it does for the text
    // column.
    QCOMPARE(missing.Status, 2);
    QVERIFY2(missing.Err.contains(QStringLiteral("no column named 'nope'")), qPrintable(missing.Err));
}

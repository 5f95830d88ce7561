// The headless symbol reader against images made by independent encoders
// (qrencode, segno, the zint command line), turned, shrunk, inverted and
// noised with QImage, in every pixel format, and against images that hold
// nothing, no image at all, or far too many pixels.
#include "toolmissing.h"
#include "scan/symbolreader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMetaEnum>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>
#include <zint.h>

// Lets an EccLevel travel in a QVariant, which is how the `ecc` column reaches QFETCH. The macro
// specialises a Qt template, so it has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(EccLevel)

namespace {

// A new value needs its own case in Command(). ZintCli is the one that leaves the switch there and
// is served by the code after it.
enum class Encoder { Qrencode, Segno, ZintCli };
// The value decides more than the picture: readsIndependentEncoders() expects LightOnDark for
// Invert alone, and does not compare the version after Turn33 and Shrink.
enum class Change { None, Turn90, Turn33, Shrink, Invert, Noise, SmallInLarge };

// Filled by position in braces at each use, so a change in the order of the members changes what
// the callers pass.
struct Encoding {
    Encoder Tool;
    QByteArray Data;
    bool Micro;
    // For Micro QR this is the digit after the M, 1 to 4: the segno script puts the 'M' in front
    // itself, and zint takes the bare number.
    int Version;
    EccLevel Ecc;
};

char EccLetter(EccLevel ecc)
{
    switch (ecc) {
    case EccLevel::M: return 'M';
    case EccLevel::Q: return 'Q';
    case EccLevel::H: return 'H';
    // M1 can only detect errors and has no level to choose. The '-' is a private sign between this
    // function and the segno script, which turns it into error=None.
    case EccLevel::DetectionOnly: return '-';
    default: return 'L';
    }
}

// Debian's own interpreter: a python3 earlier on the PATH may lack segno.
QString Python()
{
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFile::exists(debian) ? debian : QStringLiteral("python3");
}

/// The program and arguments that write `e` as a PNG file at `path`, the data
/// on standard input, 4 pixels per module.
QPair<QString, QStringList> Command(const Encoding &e, const QString &path)
{
    const QString version = QString::number(e.Version);
    const QString ecc = QString(QChar::fromLatin1(EccLetter(e.Ecc)));
    switch (e.Tool) {
    case Encoder::Qrencode:
        // With -8 qrencode writes the data as plain bytes whatever they are, and without a text
        // argument it reads standard input. -v sets the smallest version allowed, so a row's data
        // must fit its version or the later version check fails.
        return {QStringLiteral("qrencode"),
                {QStringLiteral("-8"), QStringLiteral("-s"), QStringLiteral("4"), QStringLiteral("-l"), ecc,
                 QStringLiteral("-v"), version, QStringLiteral("-o"), path}};
    case Encoder::Segno:
        // The four arguments after the script become sys.argv[1] to [4]: path, version, level,
        // micro flag. Their order must match the script. boost_error=False matters because segno
        // would otherwise raise the level when there is room, and the comparison of Ecc would
        // fail.
        return {Python(),
                {QStringLiteral("-c"),
                 QStringLiteral("import segno, sys\n"
                                "micro = sys.argv[4] == '1'\n"
                                "version = ('M' if micro else '') + sys.argv[2]\n"
                                "data = sys.stdin.buffer.read()\n"
                                "try:\n"
                                "    data = data.decode('ascii')  # digits may then go in numeric mode\n"
                                "except UnicodeDecodeError:\n"
                                "    pass\n"
                                "error = None if sys.argv[3] == '-' else sys.argv[3]  # M1\n"
                                "segno.make(data, version=version, error=error,"
                                " micro=micro, boost_error=False).save(sys.argv[1], scale=4)"),
                 path, version, ecc, e.Micro ? QStringLiteral("1") : QStringLiteral("0")}};
    case Encoder::ZintCli:
        break;
    }
    // Zint counts its levels from 1, so L gives 0 + 1 = 1 and H gives 4 as long as the enum runs
    // L, M, Q, H without gaps. DetectionOnly is outside that run and is handled first.
    const int secure = e.Ecc == EccLevel::DetectionOnly ? 1 : int(e.Ecc) - int(EccLevel::L) + 1;
    // --binary keeps zint from interpreting the input as UTF-8 text, and "-i -" makes it read
    // standard input. Zint draws a module 2 pixels wide at scale 1, so scale 2 gives the same 4
    // pixels as the other encoders.
    return {QStringLiteral("zint"),
            {QStringLiteral("-b"), QString::number(e.Micro ? BARCODE_MICROQR : BARCODE_QRCODE),
             QStringLiteral("--vers=") + version, QStringLiteral("--secure=") + QString::number(secure),
             QStringLiteral("--scale=2"), QStringLiteral("--binary"), QStringLiteral("-i"), QStringLiteral("-"),
             QStringLiteral("-o"), path}};
}

/// The symbol `e` as the independent encoder draws it, on a white margin of 20
/// pixels (segno draws the light modules transparent; zint leaves Micro QR
/// without quiet zone). A null image after a QFAIL.
QImage EncodeIndependently(const Encoding &e, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("symbol.png"));
    // Each call uses the same file name. Without this, an encoder that ended without writing
    // anything would leave the previous symbol in place to be read as the new one.
    QFile::remove(path);
    const auto [program, arguments] = Command(e, path);
    QProcess process;
    process.start(program, arguments);
    process.write(e.Data);
    // The encoders read until end of input. With the channel left open they would wait for more
    // data until the timeout below.
    process.closeWriteChannel();
    // waitForFinished() also returns false when the program could not be started. The exit code
    // means something only after a normal exit, so the status is asked first.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    const QImage drawn(path);
    // Twice 20 pixels are added in each direction. A version 1 symbol from qrencode, 21 modules
    // plus 4 of quiet zone on both sides, is 29 * 4 = 116 pixels wide and gets a canvas of 156.
    QImage canvas(drawn.size() + QSize(40, 40), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // canvas is returned.
    QPainter(&canvas).drawImage(20, 20, drawn);
    return canvas;
}

QImage Noised(const QImage &image)
{
    // Uniform noise of +-48 grey levels, the same every run.
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // The fixed seed gives the same noise to the same picture in each run, so a failure can be
    // repeated.
    QRandomGenerator random(42);
    for (int y = 0; y < grey.height(); ++y) {
        // The line is fetched anew for each row because QImage pads rows to a multiple of 4 bytes,
        // so the pixels are not one continuous block.
        uchar *line = grey.scanLine(y);
        // The upper bound of bounded() is exclusive, hence 49. The clamp keeps white white: 255 +
        // 30 is cut to 255, where a bare cast to uchar would wrap round to 29, nearly black.
        for (int x = 0; x < grey.width(); ++x)
            line[x] = uchar(qBound(0, line[x] + random.bounded(-48, 49), 255));
    }
    return grey;
}

QImage Changed(const QImage &image, Change change)
{
    switch (change) {
    case Change::None:
        return image;
    case Change::Turn90:
        // A quarter turn moves whole pixels without blending them, so the module grid stays on the
        // pixel grid and the version can still be compared.
        return image.transformed(QTransform().rotate(90));
    case Change::Turn33: {
        // Turning by 33 degrees enlarges the picture and leaves transparent corners. Painting it
        // on white below turns them into paper, so the row depends on the angle and not on how the
        // reader treats alpha.
        QImage turned = image.transformed(QTransform().rotate(33), Qt::SmoothTransformation);
        QImage opaque(turned.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter(&opaque).drawImage(0, 0, turned);
        return opaque;
    }
    case Change::Shrink:
        // A module of 4 pixels becomes 2.8 pixels wide, so its edges fall inside pixels and smooth
        // scaling turns them grey.
        return image.scaled(image.size() * 0.7, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    case Change::Invert: {
        // The white margin is inverted along with the modules, so the symbol keeps a quiet zone,
        // now a black one.
        QImage inverted = image.convertToFormat(QImage::Format_RGB32);
        inverted.invertPixels();
        return inverted;
    }
    case Change::Noise:
        return Noised(image);
    case Change::SmallInLarge: {
        // The ground is slightly off white, and the symbol covers little of it: an M4 of 17
        // modules is 17 * 4 + 40 = 108 pixels wide, in a picture of 1600.
        QImage large(1600, 1200, QImage::Format_RGB32);
        large.fill(QColor(230, 230, 225));
        QPainter(&large).drawImage(1100, 300, image);
        return large;
    }
    }
    // Reached only with a value outside the enum, since each case above returns.
    return image;
}

/// A white Grayscale8 picture of `size` with `symbol` drawn at `at`, scaled
/// `factor` times without smoothing.
QImage Placed(QSize size, const QImage &symbol, QPoint at, int factor)
{
    // QImage is null when its memory cannot be had, which is possible at the sizes used here. The
    // null image is passed on, so the caller's QVERIFY reports it and nothing is painted.
    QImage picture(size, QImage::Format_Grayscale8);
    if (picture.isNull())
        return {};
    picture.fill(255);
    // scaled() does not smooth by default, so a module of 4 pixels at factor 3 is a sharp block of
    // 12.
    QPainter(&picture).drawImage(at, symbol.scaled(symbol.size() * factor));
    return picture;
}

const char *FormatName(QImage::Format format)
{
    // The key is a static string of Qt's meta-object, so nobody has to keep it alive. It is null
    // for a value that is not in the enum.
    return QMetaEnum::fromType<QImage::Format>().valueToKey(format);
}

QRectF Bounds(const ReadSymbol &symbol)
{
    // Position is a quadrilateral that may stand at an angle. Its upright bounding rectangle is
    // enough to compare with where a symbol was painted.
    return symbol.Position.boundingRect();
}

} // namespace

class TestSymbolReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsIndependentEncoders_data();
    void readsIndependentEncoders();
    void readsEveryPixelFormat_data();
    void readsEveryPixelFormat();
    void readsTwoSymbolsWhereTheyAre();
    void readsNothingFromAPictureWithoutSymbols();
    void failsCleanlyOnNoImage();
    void truncatedFileFailsToLoad();
    void hundredMegapixelsAreReadDownscaled();
    void refusesAboveTheLimit();

private:
    // Shared by the tests, which run one after another, so the fixed file names in it do not
    // collide. The directory is deleted with the object.
    QTemporaryDir m_dir;
};

// QTest runs this slot first and skips the test functions if it fails, so an unusable directory is
// reported once and not for each row.
void TestSymbolReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *tool : {"qrencode", "zint"}) {
        // Searches the PATH, as QProcess does later when Command() gives it the bare name.
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            TOOL_MISSING(QStringLiteral("%1 is not installed (Debian packages qrencode and zint)").arg(tool));
    }
}

// Encoder and Change are stored as int and cast back in the test. The values streamed by `row`
// must follow the order in which the columns are added.
void TestSymbolReader::readsIndependentEncoders_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("micro");
    QTest::addColumn<int>("version");
    QTest::addColumn<EccLevel>("ecc");
    QTest::addColumn<int>("change");
    // The NUL also shows up any step between encoder and reader that would handle the data as a C
    // string.
    const QByteArray notUtf8 = QByteArray::fromHex("fffe00802072617720c328"); // NUL, lone bytes, bad pair
    auto row = [](const char *name, Encoder tool, const QByteArray &data, bool micro, int version,
                  EccLevel ecc, Change change) {
        QTest::newRow(name) << int(tool) << data << micro << version << ecc << int(change);
    };
    row("qrencode v1 L", Encoder::Qrencode, "Tessaly", false, 1, EccLevel::L, Change::None);
    row("qrencode v7 H turned 90", Encoder::Qrencode, "Kelvaro Tessaly", false, 7, EccLevel::H, Change::Turn90);
    row("qrencode bytes not UTF-8", Encoder::Qrencode, notUtf8, false, 2, EccLevel::M, Change::None);
    row("qrencode v12 Q turned 33", Encoder::Qrencode, "a turned picture", false, 12, EccLevel::Q, Change::Turn33);
    // Five digits are the most that M1 holds, and it takes nothing but digits, so this row relies
    // on the script passing segno a str and not bytes.
    row("segno M1", Encoder::Segno, "12345", true, 1, EccLevel::DetectionOnly, Change::None);
    row("segno M3 M inverted", Encoder::Segno, "Kelvaro", true, 3, EccLevel::M, Change::Invert);
    row("segno v10 M noised", Encoder::Segno, "noise all over", false, 10, EccLevel::M, Change::Noise);
    row("segno bytes not UTF-8", Encoder::Segno, notUtf8, false, 3, EccLevel::L, Change::Shrink);
    row("zint M4 L small in a large picture", Encoder::ZintCli, "Kelvaro", true, 4, EccLevel::L,
        Change::SmallInLarge);
    row("zint v40 L", Encoder::ZintCli, "the largest version", false, 40, EccLevel::L, Change::None);
    row("zint v5 H inverted and turned", Encoder::ZintCli, "light on dark", false, 5, EccLevel::H,
        Change::Invert);
}

void TestSymbolReader::readsIndependentEncoders()
{
    QFETCH(int, tool);
    QFETCH(QByteArray, data);
    QFETCH(bool, micro);
    QFETCH(int, version);
    QFETCH(EccLevel, ecc);
    QFETCH(int, change);
    const QImage drawn = EncodeIndependently({Encoder(tool), data, micro, version, ecc}, m_dir);
    QVERIFY(!drawn.isNull());
    const QImage image = Changed(drawn, Change(change));

    const ReadResult result = ReadSymbols(image);
    QCOMPARE(result.Error, ReadError::None);
    QVERIFY(result.ErrorText.isEmpty());
    // A failed QCOMPARE returns from the function, so front() below is never called on an empty
    // list. One symbol reported twice fails here too.
    QCOMPARE(result.Symbols.size(), size_t(1));
    const ReadSymbol &symbol = result.Symbols.front();
    QCOMPARE(symbol.Bytes, data);
    QCOMPARE(symbol.Symbology, micro ? Symbology::MicroQr : Symbology::QrCode);
    QCOMPARE(symbol.Ecc, ecc);
    QCOMPARE(symbol.LightOnDark, Change(change) == Change::Invert);
    QCOMPARE(symbol.Position.size(), 4);
    // The position is checked against the changed image, the one the reader was given, and not
    // against `drawn`, whose size may differ.
    QVERIFY(QRectF(image.rect()).contains(Bounds(symbol)));
    // Counting the modules needs the grid close to the pixel grid.
    if (Change(change) != Change::Turn33 && Change(change) != Change::Shrink)
        QCOMPARE(symbol.Version, version);
}

void TestSymbolReader::readsEveryPixelFormat_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<bool>("transparentGround");
    const QImage::Format opaque[] = {
        QImage::Format_Mono,        QImage::Format_MonoLSB,       QImage::Format_Indexed8,
        QImage::Format_RGB32,       QImage::Format_RGB16,         QImage::Format_RGB888,
        QImage::Format_BGR888,      QImage::Format_RGB444,        QImage::Format_Grayscale8,
        QImage::Format_Grayscale16, QImage::Format_RGBX64,        QImage::Format_BGR30,
        QImage::Format_RGBX32FPx4,
    };
    for (QImage::Format format : opaque)
        QTest::newRow(FormatName(format)) << format << false;
    // These formats can hold alpha, so their rows run with the ground made fully transparent
    // before the conversion.
    const QImage::Format withAlpha[] = {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                        QImage::Format_RGBA8888, QImage::Format_RGBA64,
                                        QImage::Format_ARGB4444_Premultiplied};
    for (QImage::Format format : withAlpha)
        QTest::addRow("%s transparent ground", FormatName(format)) << format << true;
}

void TestSymbolReader::readsEveryPixelFormat()
{
    QFETCH(QImage::Format, format);
    QFETCH(bool, transparentGround);
    const QByteArray data("every format");
    QImage drawn = EncodeIndependently({Encoder::Qrencode, data, false, 2, EccLevel::L}, m_dir);
    QVERIFY(!drawn.isNull());
    if (transparentGround) {
        // Black modules on nothing: read as if on white paper.
        drawn = drawn.convertToFormat(QImage::Format_ARGB32);
        // Paper and modules both get the colour black and differ only in alpha, so a reader that
        // ignored alpha would see one black area. A grey value above 127 counts as paper.
        for (int y = 0; y < drawn.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(drawn.scanLine(y));
            for (int x = 0; x < drawn.width(); ++x)
                line[x] = qGray(line[x]) > 127 ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 0, 255);
        }
    }
    const ReadResult result = ReadSymbols(drawn.convertToFormat(format));
    QCOMPARE(result.Symbols.size(), size_t(1));
    QCOMPARE(result.Symbols.front().Bytes, data);
    // Transparent pixels taken for black would turn the polarity round or hide the symbol.
    QVERIFY(!result.Symbols.front().LightOnDark);
}

void TestSymbolReader::readsTwoSymbolsWhereTheyAre()
{
    const QImage qr = EncodeIndependently({Encoder::Qrencode, "left one", false, 3, EccLevel::M}, m_dir);
    const QImage micro = EncodeIndependently({Encoder::Segno, "right", true, 3, EccLevel::L}, m_dir);
    QVERIFY(!qr.isNull() && !micro.isNull());
    QImage picture(900, 500, QImage::Format_RGB888);
    picture.fill(Qt::white);
    // With their margins the two pictures are 188 and 116 pixels wide, so they cover x from 40 to
    // 227 and from 600 to 715. They cannot overlap, and a swapped position fails.
    const QRect left(QPoint(40, 60), qr.size());
    const QRect right(QPoint(600, 300), micro.size());
    {
        // The inner block ends the painter before the picture is handed to the reader.
        QPainter painter(&picture);
        painter.drawImage(left.topLeft(), qr);
        painter.drawImage(right.topLeft(), micro);
    }
    std::vector<ReadSymbol> symbols = ReadSymbols(picture).Symbols;
    QCOMPARE(symbols.size(), size_t(2));
    // The test does not rely on the order of the results. Sorted by left edge, index 0 must be the
    // QR symbol and index 1 the Micro QR one.
    std::sort(symbols.begin(), symbols.end(),
              [](const ReadSymbol &a, const ReadSymbol &b) { return Bounds(a).x() < Bounds(b).x(); });
    QCOMPARE(symbols[0].Bytes, QByteArray("left one"));
    QCOMPARE(symbols[0].Symbology, Symbology::QrCode);
    QVERIFY(left.contains(Bounds(symbols[0]).center().toPoint()));
    QCOMPARE(symbols[1].Bytes, QByteArray("right"));
    QCOMPARE(symbols[1].Symbology, Symbology::MicroQr);
    QVERIFY(right.contains(Bounds(symbols[1]).center().toPoint()));
}

void TestSymbolReader::readsNothingFromAPictureWithoutSymbols()
{
    // Squares and noise that look a little like finder patterns, but no symbol.
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        for (int i = 0; i < 12; ++i) {
            // Each ring is 35 pixels wide: 7 black, 21 white, 7 black. It lacks the dark core of a
            // finder pattern. The rings stand at three heights, y = 40, 160 and 280.
            painter.fillRect(30 + i * 50, 40 + (i % 3) * 120, 35, 35, Qt::black);
            painter.fillRect(37 + i * 50, 47 + (i % 3) * 120, 21, 21, Qt::white);
        }
    }
    const ReadResult result = ReadSymbols(Noised(picture));
    // Finding no symbol is a normal result and not an error, unlike a null image in the next test.
    QCOMPARE(result.Error, ReadError::None);
    QVERIFY(result.Symbols.empty());
}

void TestSymbolReader::failsCleanlyOnNoImage()
{
    const ReadResult result = ReadSymbols(QImage());
    QCOMPARE(result.Error, ReadError::NoImage);
    QVERIFY(!result.ErrorText.isEmpty());
    QVERIFY(result.Symbols.empty());
}

void TestSymbolReader::truncatedFileFailsToLoad()
{
    const QImage drawn = EncodeIndependently({Encoder::Qrencode, "cut short", false, 2, EccLevel::L}, m_dir);
    QVERIFY(!drawn.isNull());
    const QString path = m_dir.filePath(QStringLiteral("truncated.png"));
    QVERIFY(drawn.save(path));
    QFile file(path);
    // ReadWrite keeps the content. WriteOnly would empty the file on opening, and half of its size
    // would then be 0.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(file.size() / 2));
    file.close();

    const ReadResult result = ReadSymbolsFromFile(path);
    QCOMPARE(result.Error, ReadError::CannotLoad);
    QVERIFY2(result.ErrorText.contains(path), qPrintable(result.ErrorText));
    QVERIFY(result.Symbols.empty());
    // A file that does not exist gives the same error as a damaged one.
    QCOMPARE(ReadSymbolsFromFile(m_dir.filePath(QStringLiteral("missing.png"))).Error, ReadError::CannotLoad);
}

void TestSymbolReader::hundredMegapixelsAreReadDownscaled()
{
    const QImage drawn = EncodeIndependently({Encoder::Qrencode, "a needle", false, 4, EccLevel::M}, m_dir);
    QVERIFY(!drawn.isNull());
    // The symbol picture is 204 pixels wide, 612 after enlarging, so its centre is near (6306,
    // 7306). Reported in pixels of a half-size copy, the centre would be near (3153, 3653),
    // outside the rectangle checked at the end.
    const QPoint at(6000, 7000);
    const QImage picture = Placed(QSize(10000, 10000), drawn, at, 3);
    QVERIFY(!picture.isNull());

    QElapsedTimer timer;
    timer.start();
    const ReadResult result = ReadSymbols(picture);
    // The time is only printed. No limit is set on it, so a slow machine does not fail the test.
    qInfo("100 megapixels read in %lld ms", timer.elapsed());
    QCOMPARE(result.Error, ReadError::None);
    QCOMPARE(result.Downscale, 2);
    QCOMPARE(result.Symbols.size(), size_t(1));
    QCOMPARE(result.Symbols.front().Bytes, QByteArray("a needle"));
    // The position is given in the full picture's pixels.
    const QRect placed(at, drawn.size() * 3);
    QVERIFY(placed.contains(Bounds(result.Symbols.front()).toRect().center()));
}

void TestSymbolReader::refusesAboveTheLimit()
{
    // 1 bit per pixel keeps the 402 megapixels at 50 MB.
    QImage huge(20100, 20000, QImage::Format_Mono);
    QVERIFY(!huge.isNull());
    huge.fill(1);
    const ReadResult result = ReadSymbols(huge);
    QCOMPARE(result.Error, ReadError::TooLarge);
    // 20100 * 20000 is 402,000,000, and the message must name that size so that the user learns
    // why the picture was refused.
    QVERIFY2(result.ErrorText.contains(QStringLiteral("402 megapixels")), qPrintable(result.ErrorText));
    QVERIFY(result.Symbols.empty());
}

// Starts a QCoreApplication only, so the test needs no display. Painting on a QImage works without
// a GUI application as long as no text is drawn.
QTEST_GUILESS_MAIN(TestSymbolReader)
#include "tst_symbolreader.moc"

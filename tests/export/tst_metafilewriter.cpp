/*
 * Checks the EMF and WMF files that SaveAsEMF writes, by structure and by playback. The structure
 * tests save a symbol against the fixed TestScreen, split the file into records, compare fields at
 * their byte offsets, then rebuild the bitmap from the file and decode it. The playback tests give
 * a saved file to an outside program and check the picture that it produces. Each test writes the
 * files it reads, so none depends on another having run before it.
 */
#include "toolmissing.h"
#include "decode.h"
#include "export/metafilewriter.h"
#include "writertestsupport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The reference screen of the structure tests: 1920 x 1080 pixels over
// 508 x 285.75 mm (96 dpi), as a Windows desktop reports it.
const ScreenMetrics TestScreen{QSize(1920, 1080), QSizeF(508.0, 285.75)};

// The GDI raster operation that copies source pixels unchanged; the bitmap records of both formats
// must carry it.
constexpr quint32 SrcCopy = 0x00CC0020;

// One record of either format. Offset counts from the start of the file and Size is in bytes, also
// for WMF, whose own size fields count 16-bit words.
struct Record {
    quint32 Type;
    qsizetype Offset;
    qsizetype Size;
};

/// The records of an EMF file walked by their Size fields; empty if a size
/// does not fit the file.
QList<Record> EmfRecords(const QByteArray &bytes)
{
    QList<Record> records;
    qsizetype at = 0;
    while (at + 8 <= bytes.size()) {
        // An EMF record starts with its type and then its size, four bytes each, hence the 8 bytes
        // the loop asks for.
        const quint32 size = LE32(bytes, at + 4);
        // A size under 8 could not hold these two fields, and a size of 0 would keep the loop on
        // the same spot for ever.
        if (size < 8 || size % 4 != 0 || at + qsizetype(size) > bytes.size())
            return {};
        records.append({LE32(bytes, at), at, qsizetype(size)});
        at += size;
    }
    // One to seven bytes left over after the last record also make the result empty.
    return at == bytes.size() ? records : QList<Record>{};
}

/// The records of a placeable WMF after its two headers, walked by their
/// RecordSize fields (in words) up to META_EOF.
QList<Record> WmfRecords(const QByteArray &bytes)
{
    QList<Record> records;
    // The placeable header takes 22 bytes and the standard header 18, so the first record starts
    // at byte 40.
    qsizetype at = 22 + 18;
    while (at + 6 <= bytes.size()) {
        const qsizetype size = qsizetype(LE32(bytes, at)) * 2;
        // Six bytes are the smallest record: a four-byte size and a two-byte type. This also
        // rejects a size of 0, which would stall the walk.
        if (size < 6 || at + size > bytes.size())
            return {};
        records.append({LE16(bytes, at + 4), at, size});
        at += size;
        if (records.last().Type == 0x0000)
            break;
    }
    // Bytes after META_EOF give an empty list. A file that stops exactly at a record's end without
    // META_EOF still returns its records, so the caller has to check the type of the last one.
    return at == bytes.size() ? records : QList<Record>{};
}

// Keeps the order of the records, so an index found in this list is also valid in `records`; wmf()
// relies on that.
QList<quint32> TypesOf(const QList<Record> &records)
{
    QList<quint32> types;
    for (const Record &r : records)
        types << r.Type;
    return types;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for its
// namesake, which then runs once per row.
class TestMetafileWriter : public QObject {
    Q_OBJECT

private slots:
    void frameExtent_data();
    void frameExtent();
    void primaryScreenMetrics();
    void emf_data() { AddSymbolRows(); }
    void emf();
    void wmf_data();
    void wmf();
    void wmfPlaysBackInLibwmf();
    void emfPlaysBackInEmf2svg();
    void emfPlaysBackInLibreOffice();

private:
    // Shared by the tests and deleted with this object. The rows of emf() reuse one file name,
    // each overwriting the file of the row before.
    QTemporaryDir m_dir;
};

void TestMetafileWriter::frameExtent_data()
{
    // The expected extents are in hundredths of a millimetre: pixels * millimetres * 100 /
    // screenPixels, rounded. For the first row, 105 * 508 * 100 / 1920 = 2778.125, so 2778.
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("millimetres");
    QTest::addColumn<int>("screenPixels");
    QTest::addColumn<int>("expected");
    QTest::newRow("105 px on 1920 px / 508 mm") << 105 << 508 << 1920 << 2778; // 2778.125
    QTest::newRow("whole screen width") << 1920 << 508 << 1920 << 50800;
    QTest::newRow("rounds up from above a half") << 109 << 508 << 1920 << 2884; // 2883.54
    QTest::newRow("a half rounds away from zero") << 3 << 1 << 8 << 38;          // 37.5
    QTest::newRow("no 32-bit overflow") << 30000 << 600 << 1000 << 1800000;      // 1.8e9 before the division
    QTest::newRow("no pixels") << 0 << 508 << 1920 << 0;
    // A screen without pixels would be a division by zero; the result must be 0 instead.
    QTest::newRow("no screen pixels") << 105 << 508 << 0 << 0;
}

void TestMetafileWriter::frameExtent()
{
    QFETCH(int, pixels);
    QFETCH(int, millimetres);
    QFETCH(int, screenPixels);
    QFETCH(int, expected);
    QCOMPARE(FrameExtent(pixels, millimetres, screenPixels), expected);
}

void TestMetafileWriter::primaryScreenMetrics()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const ScreenMetrics metrics = PrimaryScreenMetrics();
    // QScreen gives its size in device-independent pixels, so the ratio has to be applied: 960
    // across at a ratio of 2 are 1920 real pixels. The physical size needs no such step.
    QCOMPARE(metrics.Pixels, screen->size() * screen->devicePixelRatio());
    QCOMPARE(metrics.Millimetres, screen->physicalSize());
}

void TestMetafileWriter::emf()
{
    QFETCH(int, symbology);
    QFETCH(QString, text);
    const QImage image = SymbolImage(symbology, text);
    QVERIFY(!image.isNull());
    const int w = image.width();
    const int h = image.height();
    const QString path = m_dir.filePath(QStringLiteral("symbol.emf"));
    // A fixed screen makes the expected frame and device sizes the same on every machine.
    SaveAsEMF(path, image, TestScreen);

    const QByteArray bytes = ReadFileBytes(path);
    const QList<Record> records = EmfRecords(bytes);
    // This also catches a failed walk: the list would be empty, and the test ends here before
    // records[0] is touched.
    QCOMPARE(TypesOf(records), (QList<quint32>{1, 81, 14})); // EMR_HEADER, EMR_STRETCHDIBITS, EMR_EOF

    // EMR_HEADER
    QVERIFY(records[0].Size >= 88);
    QCOMPARE(LEi32(bytes, 8), 0); // Bounds, inclusive device pixels
    QCOMPARE(LEi32(bytes, 12), 0);
    // Inclusive bounds end one short of the size: a picture 105 pixels wide has its right edge at
    // 104.
    QCOMPARE(LEi32(bytes, 16), w - 1);
    QCOMPARE(LEi32(bytes, 20), h - 1);
    QCOMPARE(LEi32(bytes, 24), 0); // Frame, 0.01 mm
    QCOMPARE(LEi32(bytes, 28), 0);
    QCOMPARE(LEi32(bytes, 32), FrameExtent(w, 508, 1920));
    // The height of 285.75 mm counts as 286, the whole number that the header itself stores at
    // byte 84.
    QCOMPARE(LEi32(bytes, 36), FrameExtent(h, 286, 1080));
    QCOMPARE(LE32(bytes, 40), 0x464D4520u); // " EMF"
    QCOMPARE(LE32(bytes, 44), 0x00010000u);
    QCOMPARE(LE32(bytes, 48), quint32(bytes.size()));
    // The count covers all three records, the header and the end record included.
    QCOMPARE(LE32(bytes, 52), 3u);
    QVERIFY(LE16(bytes, 56) >= 1); // handle slot 0 is reserved
    QCOMPARE(LE32(bytes, 60), 0u); // no description
    QCOMPARE(LE32(bytes, 64), 0u);
    QCOMPARE(LE32(bytes, 68), 0u); // no palette
    QCOMPARE(LEi32(bytes, 72), 1920);
    QCOMPARE(LEi32(bytes, 76), 1080);
    QCOMPARE(LEi32(bytes, 80), 508);
    QCOMPARE(LEi32(bytes, 84), 286);

    // EMR_STRETCHDIBITS: the whole bitmap, unscaled, at (0, 0)
    const qsizetype r = records[1].Offset;
    QCOMPARE(LEi32(bytes, r + 8), 0);
    QCOMPARE(LEi32(bytes, r + 16), w - 1);
    QCOMPARE(LEi32(bytes, r + 20), h - 1);
    QCOMPARE(LEi32(bytes, r + 24), 0); // xDest
    QCOMPARE(LEi32(bytes, r + 28), 0); // yDest
    QCOMPARE(LEi32(bytes, r + 32), 0); // xSrc
    QCOMPARE(LEi32(bytes, r + 36), 0); // ySrc
    QCOMPARE(LEi32(bytes, r + 40), w); // cxSrc
    QCOMPARE(LEi32(bytes, r + 44), h); // cySrc
    // Both offsets count from the start of this record, not of the file, so `r` is added wherever
    // they are used.
    const quint32 offBmi = LE32(bytes, r + 48);
    const quint32 cbBmi = LE32(bytes, r + 52);
    const quint32 offBits = LE32(bytes, r + 56);
    const quint32 cbBits = LE32(bytes, r + 60);
    QCOMPARE(LE32(bytes, r + 64), 0u); // DIB_RGB_COLORS
    QCOMPARE(LE32(bytes, r + 68), SrcCopy);
    QCOMPARE(LEi32(bytes, r + 72), w); // cxDest
    QCOMPARE(LEi32(bytes, r + 76), h); // cyDest
    QCOMPARE(cbBmi, 40u);
    QCOMPARE(LEi32(bytes, r + offBmi + 4), w);
    // A positive height in a bitmap header means that the bottom row is stored first.
    QCOMPARE(LEi32(bytes, r + offBmi + 8), h); // bottom-up
    QCOMPARE(LE16(bytes, r + offBmi + 14), quint16(24));
    QCOMPARE(LE32(bytes, r + offBmi + 16), 0u); // BI_RGB
    // The pixels must follow the bitmap header without a gap, because both are cut out below as
    // one block for ImageFromDib.
    QCOMPARE(offBits, offBmi + cbBmi);
    QVERIFY(offBits + cbBits <= quint32(records[1].Size));
    const QImage pixels = ImageFromDib(bytes.mid(r + offBmi, cbBmi + cbBits));
    // The bitmap read back must match the source pixel for pixel, with nothing lost by the row
    // order or padding of the file.
    QCOMPARE(pixels, image);

    // EMR_EOF
    const qsizetype e = records[2].Offset;
    QCOMPARE(records[2].Size, qsizetype(20));
    QCOMPARE(LE32(bytes, e + 8), 0u);
    // The last field of the end record repeats its size of 20 bytes, which lets a reader find the
    // record from the end of the file.
    QCOMPARE(LE32(bytes, e + 16), 20u);

    // Equality alone would also pass for a wrong symbol saved faithfully; decoding proves that the
    // picture holds the text.
    const Decoded decoded = DecodeSymbol(pixels);
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, text);
}

void TestMetafileWriter::wmf_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("text");
    // The rows differ in the case of the extension, since the file name alone tells SaveAsEMF to
    // write a WMF, and each spelling must do so.
    QTest::newRow("qr.wmf") << "qr.wmf" << 58 << QStringLiteral("Tessaly WMF");
    QTest::newRow("qr.WMF") << "qr.WMF" << 58 << QStringLiteral("upper case");
    QTest::newRow("micro qr .Wmf") << "micro.Wmf" << 97 << QStringLiteral("12345");
}

void TestMetafileWriter::wmf()
{
    QFETCH(QString, name);
    QFETCH(int, symbology);
    QFETCH(QString, text);
    const QImage image = SymbolImage(symbology, text);
    QVERIFY(!image.isNull());
    const int w = image.width();
    const int h = image.height();
    const QString path = m_dir.filePath(name);
    SaveAsEMF(path, image, TestScreen);
    const QByteArray bytes = ReadFileBytes(path);

    // META_PLACEABLE
    QCOMPARE(LE32(bytes, 0), 0x9AC6CDD7u);
    QCOMPARE(LE16(bytes, 4), quint16(0));
    QCOMPARE(LE16(bytes, 6), quint16(0)); // bounding box
    QCOMPARE(LE16(bytes, 8), quint16(0));
    // Here the box ends at the full width and height, not one less as in the EMF bounds.
    QCOMPARE(LE16(bytes, 10), quint16(w));
    QCOMPARE(LE16(bytes, 12), quint16(h));
    // At 96 units to the inch, one unit is one pixel of a 96 dpi screen: 105 pixels come to about
    // 27.8 mm.
    QCOMPARE(LE16(bytes, 14), quint16(96));
    quint16 checksum = 0;
    // The checksum is the XOR of the ten 16-bit words before it, bytes 0 to 19, and is stored at
    // byte 20.
    for (int i = 0; i < 10; ++i)
        checksum ^= LE16(bytes, 2 * i);
    QCOMPARE(LE16(bytes, 20), checksum);

    // META_HEADER
    QCOMPARE(LE16(bytes, 22), quint16(1));
    QCOMPARE(LE16(bytes, 24), quint16(9));
    QCOMPARE(LE16(bytes, 26), quint16(0x0300));
    // The file size is given in words and leaves out the 22 bytes of the placeable header.
    QCOMPARE(qsizetype(LE32(bytes, 28)) * 2 + 22, bytes.size());
    QCOMPARE(LE16(bytes, 32), quint16(0)); // no objects

    const QList<Record> records = WmfRecords(bytes);
    // Needed before last(), which must not be called on an empty list.
    QVERIFY(!records.isEmpty());
    QCOMPARE(records.last().Type, 0x0000u); // META_EOF
    const QList<quint32> types = TypesOf(records);
    // Exactly one match also guarantees that the indexOf() calls below find a record rather than
    // return -1.
    QCOMPARE(types.count(0x0F43u), 1); // one META_STRETCHDIB
    for (quint32 type : types)
        QVERIFY2(type == 0x0F43 || type == 0x020B || type == 0x020C || type == 0x0000,
                 qPrintable(QString::number(type, 16)));
    qsizetype largest = 0;
    // The header states its largest record in words, so the byte sizes are halved before the
    // comparison.
    for (const Record &record : records)
        largest = qMax(largest, record.Size / 2);
    QCOMPARE(qsizetype(LE32(bytes, 34)), largest);

    // The parameters start at byte 6, after the size and type, and WMF stores them in reverse
    // order of the call, so heights come before widths and y before x.
    const qsizetype r = records[types.indexOf(0x0F43u)].Offset;
    QCOMPARE(LE32(bytes, r + 6), SrcCopy);
    QCOMPARE(LE16(bytes, r + 10), quint16(0)); // DIB_RGB_COLORS
    QCOMPARE(LE16(bytes, r + 12), quint16(h)); // SrcHeight
    QCOMPARE(LE16(bytes, r + 14), quint16(w)); // SrcWidth
    QCOMPARE(LE16(bytes, r + 16), quint16(0)); // YSrc
    QCOMPARE(LE16(bytes, r + 18), quint16(0)); // XSrc
    QCOMPARE(LE16(bytes, r + 20), quint16(h)); // DestHeight
    QCOMPARE(LE16(bytes, r + 22), quint16(w)); // DestWidth
    QCOMPARE(LE16(bytes, r + 24), quint16(0)); // YDest
    QCOMPARE(LE16(bytes, r + 26), quint16(0)); // XDest
    QCOMPARE(LE16(bytes, r + 28 + 14), quint16(24));
    // The record has no field for the bitmap's length, so everything from byte 28 to its end is
    // taken as header and pixels.
    const qsizetype recordSize = records[types.indexOf(0x0F43u)].Size;
    const QImage pixels = ImageFromDib(bytes.mid(r + 28, recordSize - 28));
    QCOMPARE(pixels, image);
    const Decoded decoded = DecodeSymbol(pixels);
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, text);
}

void TestMetafileWriter::wmfPlaysBackInLibwmf()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
    // TOOL_MISSING returns from the function it stands in, so it has to be used in the test
    // itself; inside a helper the test would carry on.
    if (tool.isEmpty())
        TOOL_MISSING("wmf2svg (Debian package libwmf-bin) is not installed: no independent WMF player");
    const QString text = QStringLiteral("played back by libwmf");
    const QImage image = SymbolImage(58, text);
    // A directory of its own, because the player leaves an extracted PNG here besides the two
    // files named below.
    QTemporaryDir dir;
    const QString wmf = dir.filePath(QStringLiteral("playback.wmf"));
    const QString svg = dir.filePath(QStringLiteral("playback.svg"));
    SaveAsEMF(wmf, image, TestScreen);

    // libwmf turns the metafile into an SVG page that places each bitmap it
    // met, extracted to a PNG file, at its playback rectangle.
    QProcess player;
    player.setWorkingDirectory(dir.path());
    player.start(tool, {QStringLiteral("-o"), svg, wmf});
    // This is also false if the program could not be started at all.
    QVERIFY(player.waitForFinished(60000));
    // The exit status is tested first, since the exit code means nothing after a crash.
    QVERIFY2(player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0,
             player.readAllStandardError().constData());
    QFile page(svg);
    QVERIFY(page.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&page);
    xml.setNamespaceProcessing(false); // libwmf leaves the xlink prefix undeclared
    QXmlStreamAttributes svgAttributes, imageAttributes;
    int images = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"svg")
            svgAttributes = xml.attributes();
        else if (xml.name() == u"image" && ++images == 1)
            imageAttributes = xml.attributes();
    }
    // A parse error ends the loop just as the end of the page does, so it can only be told apart
    // afterwards.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(images, 1);
    QCOMPARE(svgAttributes.value(QLatin1String("width")).toDouble(), double(image.width()));
    QCOMPARE(svgAttributes.value(QLatin1String("height")).toDouble(), double(image.height()));
    QCOMPARE(imageAttributes.value(QLatin1String("x")).toDouble(), 0.0);
    QCOMPARE(imageAttributes.value(QLatin1String("y")).toDouble(), 0.0);
    QCOMPARE(imageAttributes.value(QLatin1String("width")).toDouble(), double(image.width()));
    QCOMPARE(imageAttributes.value(QLatin1String("height")).toDouble(), double(image.height()));
    // The scale of 1 and shift of 0 are compared as text, so the six decimals are part of the
    // expected value.
    QCOMPARE(imageAttributes.value(QLatin1String("transform")).toString().simplified(),
             QStringLiteral("matrix(1.000000 0 0 1.000000 0.000000 0.000000)"));

    const QString href = imageAttributes.value(QLatin1String("xlink:href")).toString();
    // The PNG may load in another pixel format, and QImage treats pictures of different formats as
    // unequal, so it is converted first.
    const QImage played = QImage(QDir(dir.path()).absoluteFilePath(href)).convertToFormat(QImage::Format_RGB888);
    QCOMPARE(played, image);
    const Decoded decoded = DecodeSymbol(played);
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, text);
}

void TestMetafileWriter::emfPlaysBackInEmf2svg()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("emf2svg-conv"));
    if (tool.isEmpty())
        TOOL_MISSING("emf2svg-conv (Debian package emf2svg) is not installed: no independent EMF player");
    const QString text = QStringLiteral("played back by emf2svg");
    const QImage image = SymbolImage(58, text);
    const QString emf = m_dir.filePath(QStringLiteral("playback2.emf"));
    const QString svg = m_dir.filePath(QStringLiteral("playback2.svg"));
    SaveAsEMF(emf, image, TestScreen);

    // emf2svg places each bitmap record as an <image> with the bitmap inlined
    // as a PNG data address.
    QProcess player;
    player.start(tool, {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg});
    QVERIFY(player.waitForFinished(60000));
    QVERIFY2(player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0,
             player.readAllStandardError().constData());
    QFile page(svg);
    QVERIFY(page.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&page);
    // As for libwmf's page, an undeclared prefix must not stop the parser.
    xml.setNamespaceProcessing(false);
    QXmlStreamAttributes imageAttributes;
    int images = 0;
    while (!xml.atEnd()) {
        // The name is tested before the counter goes up, so `images` counts image elements alone,
        // and the attributes kept are those of the first.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"image" && ++images == 1)
            imageAttributes = xml.attributes();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(images, 1);
    QCOMPARE(imageAttributes.value(QLatin1String("x")).toDouble(), 0.0);
    QCOMPARE(imageAttributes.value(QLatin1String("y")).toDouble(), 0.0);
    QCOMPARE(imageAttributes.value(QLatin1String("width")).toDouble(), double(image.width()));
    QCOMPARE(imageAttributes.value(QLatin1String("height")).toDouble(), double(image.height()));
    const QString href = imageAttributes.value(QLatin1String("xlink:href")).toString();
    const QString prefix = QStringLiteral("data:image/png;base64,");
    // The prefix has to be confirmed first, because mid() below would cut off the same number of
    // characters from any other address.
    QVERIFY(href.startsWith(prefix));
    const QImage played = QImage::fromData(QByteArray::fromBase64(href.mid(prefix.size()).toLatin1()))
                              .convertToFormat(QImage::Format_RGB888);
    QCOMPARE(played, image);
    QCOMPARE(DecodeSymbol(played).Text, text);
}

void TestMetafileWriter::emfPlaysBackInLibreOffice()
{
    // The program goes by either of two names, depending on the installation.
    QString tool = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (tool.isEmpty())
        tool = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (tool.isEmpty())
        TOOL_MISSING("LibreOffice (soffice) is not installed: no independent EMF player");
    const QString text = QStringLiteral("played back by LibreOffice");
    const QImage image = SymbolImage(58, text);
    const QString emf = m_dir.filePath(QStringLiteral("playback.emf"));
    SaveAsEMF(emf, image, TestScreen);

    QTemporaryDir out;
    // A fresh profile keeps the run apart from the user's settings and from a LibreOffice that is
    // already open.
    QTemporaryDir profile;
    QProcess player;
    player.start(tool, {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("png"),
                        QStringLiteral("--outdir"), out.path(), emf});
    QVERIFY(player.waitForFinished(300000));
    // The converter names its output after the input file. Success is judged by this picture
    // loading, not by the exit code.
    const QImage played(out.filePath(QStringLiteral("playback.png")));
    QVERIFY2(!played.isNull(), player.readAllStandardError().constData());
    // Only the text is compared here, so the converter is free to choose the size and resolution
    // of the page.
    const Decoded decoded = DecodeSymbol(played);
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, text);
}

// Supplies main() with the application object that QGuiApplication::primaryScreen() needs. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestMetafileWriter)
#include "tst_metafilewriter.moc"

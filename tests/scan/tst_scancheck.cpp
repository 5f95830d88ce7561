// The scan check on symbols made by the real encoder (GenerateSymbol) in the
// window's 2-pixel frame: colours, quiet zones, border bars, zoom, versions.
#include "sampletext.h"
#include "generation/regeneration.h"
#include "generation/symbolgenerator.h"
#include "scan/luminance.h"
#include "scan/scancheck.h"
#include "scan/scanrequest.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <thread>
#include <vector>
#include <zint.h>

Q_DECLARE_METATYPE(ScanVerdict)
Q_DECLARE_METATYPE(ScanReason)

namespace {

/// A symbol as the window has it: the framed image and what the check is told.
struct Framed {
    QImage Image;
    ScanContext Context;
};

/// The real encoder's raster of `text` in the window's frame, and the
/// context the window hands the check (matrix and grid included). A null
/// image when the encoder fails.
Framed Frame(const GenerationSettings &settings, const QString &text)
{
    RegenerationCycle cycle;
    cycle.Settings = settings;
    if (!cycle.Regenerate(text).Ok)
        return {};
    const ScanRequest request = MakeScanRequest(cycle, text);
    return {request.Framed, request.Context};
}

/// The raw bytes as zint encodes them (no text conversion), framed.
QImage FrameBytes(int symbology, const QByteArray &bytes)
{
    ZintSymbolPtr symbol(ZBarcode_Create());
    symbol->symbology = symbology;
    if (ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                   int(bytes.size()), 0)
        >= ZINT_ERROR)
        return {};
    QImage raster(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB888);
    for (int y = 0; y < raster.height(); ++y)
        memcpy(raster.scanLine(y), symbol->bitmap + size_t(y) * size_t(raster.width()) * 3, size_t(raster.width()) * 3);
    return ComposeFramedImage(raster, 0x00FFFFFF);
}

GenerationSettings Settings(int symbology, ColorRef foreground, ColorRef background, int borderKind, float scale,
                            int rotation = 0)
{
    GenerationSettings settings;
    settings.Symbology = Symbology(symbology);
    settings.ForegroundColor = foreground;
    settings.BackgroundColor = background;
    // The quiet-zone flag rides along with the border kind in these rows.
    settings.BorderKind = BorderKind(borderKind & ~BARCODE_QUIET_ZONES);
    if (borderKind & BARCODE_QUIET_ZONES)
        settings.QuietZone = QuietZone::Standard;
    settings.Scale = scale;
    settings.Rotation = rotation;
    return settings;
}

constexpr ColorRef kBlack = 0x00000000;
constexpr ColorRef kWhite = 0x00FFFFFF;

} // namespace

class TestScanCheck : public QObject {
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
    void otherDataIsNamed();
    void bytesNotUtf8ComeBackExactly();
    void checksRunSideBySide();
    void requestOutlivesTheNextRegeneration();
    void abandonedRequestSkipsThePrintedModel();
    void pictureLiesOnItsPage_data();
    void pictureLiesOnItsPage();
};
void TestScanCheck::verdicts_data()
{
    QTest::addColumn<GenerationSettings>("settings");
    QTest::addColumn<QString>("text");
    QTest::addColumn<ScanVerdict>("verdict");
    QTest::addColumn<ScanReason>("reason");

    const QString text = QStringLiteral("Kelvaro Tessaly");
    const QString micro = QStringLiteral("Kelvaro");
    const QString v40 = PangramText(2900);
    const int quietZone = BARCODE_QUIET_ZONES; // zint's quiet zone without bars
    using V = ScanVerdict;
    using R = ScanReason;
    auto row = [](const char *name, const GenerationSettings &s, const QString &t, V v, R r) {
        QTest::newRow(name) << s << t << v << r;
    };
    row("black on white", Settings(BARCODE_QRCODE, kBlack, kWhite, 0, 1.0f), text, V::Decodes, R::None);
    row("Micro QR black on white", Settings(BARCODE_MICROQR, kBlack, kWhite, 0, 1.0f), micro, V::Decodes, R::None);
    row("white on black", Settings(BARCODE_QRCODE, kWhite, kBlack, 0, 1.0f), text, V::Decodes, R::LightOnDark);
    // Light on dark with no quiet zone of its own, on a white page: the page
    // touches the symbol where its dark quiet zone should be.
    row("grey on black", Settings(BARCODE_QRCODE, 0x00505050, kBlack, 0, 1.0f), text, V::DoesNotDecode,
        R::QuietZoneTooNarrow);
    row("black on black", Settings(BARCODE_QRCODE, kBlack, kBlack, 0, 1.0f), text, V::DoesNotDecode,
        R::LowContrast);
    row("dark grey on black", Settings(BARCODE_QRCODE, 0x00101010, kBlack, 0, 1.0f), text, V::DoesNotDecode,
        R::LowContrast);
    // zbar reads it; the grade (symbol contrast F) says what is wrong.
    row("pale grey on white", Settings(BARCODE_QRCODE, 0x00F0F0F0, kWhite, 0, 1.0f), text, V::Decodes, R::None);
    row("standard quiet zone", Settings(BARCODE_QRCODE, kBlack, kWhite, quietZone, 1.0f), text, V::Decodes,
        R::None);
    row("bars above and below", Settings(BARCODE_QRCODE, kBlack, kWhite, BARCODE_BIND, 1.0f), text, V::Decodes,
        R::None);
    row("box", Settings(BARCODE_MICROQR, kBlack, kWhite, BARCODE_BOX, 1.0f), micro, V::Decodes, R::None);
    row("turned 90", Settings(BARCODE_QRCODE, kBlack, kWhite, 0, 1.0f, 90), text, V::Decodes, R::None);
    // zint draws scales under 0.5 at 0.5: one pixel per module, which the decoder reads.
    row("zoom 0.01", Settings(BARCODE_QRCODE, kBlack, kWhite, 0, 0.01f), text, V::Decodes, R::None);
    // 1.2 pixels per module: modules 1 or 2 pixels wide, unevenly.
    row("zoom 0.60", Settings(BARCODE_QRCODE, kBlack, kWhite, quietZone, 0.6f), PangramText(100),
        V::DoesNotDecode, R::ModulesTooSmall);
    // The page gives it a quiet zone; its modules 1 or 2 pixels wide remain.
    row("zoom 0.80 without quiet zone", Settings(BARCODE_QRCODE, kBlack, kWhite, 0, 0.8f), PangramText(100),
        V::DoesNotDecode, R::ModulesTooSmall);
    // ZXing-C++ misses it on the page, zbar reads no Micro QR; graded C.
    row("Micro QR without quiet zone", Settings(BARCODE_MICROQR, kBlack, kWhite, 0, 1.1f), micro,
        V::CannotVerify, R::DecoderLimit);
    row("Micro QR with quiet zone", Settings(BARCODE_MICROQR, kBlack, kWhite, quietZone, 1.1f), micro,
        V::Decodes, R::None);
    // ZXing-C++ misses version 40 at 2 pixels a module; zbar reads it.
    row("version 40 zoom 1.00", Settings(BARCODE_QRCODE, kBlack, kWhite, 0, 1.0f), v40, V::Decodes, R::None);
    row("version 40 zoom 1.00 quiet zone, white on black", Settings(BARCODE_QRCODE, kWhite, kBlack, quietZone, 1.0f),
        v40, V::Decodes, R::LightOnDark);
    row("version 40 zoom 2.00", Settings(BARCODE_QRCODE, kBlack, kWhite, 0, 2.0f), v40, V::Decodes, R::None);
    // A whole number of pixels a module (--scale) in place of the zoom: the
    // grade's grid follows it, or it samples across module edges.
    for (const int pixels : {3, 4}) {
        GenerationSettings scaled = Settings(BARCODE_QRCODE, kBlack, kWhite, 0, 1.0f);
        scaled.PixelsPerModule = pixels;
        QTest::newRow(qPrintable(QStringLiteral("%1 pixels a module").arg(pixels)))
            << scaled << text << V::Decodes << R::None;
    }
}

void TestScanCheck::verdicts()
{
    QFETCH(GenerationSettings, settings);
    QFETCH(QString, text);
    QFETCH(ScanVerdict, verdict);
    QFETCH(ScanReason, reason);
    const Framed framed = Frame(settings, text);
    QVERIFY(!framed.Image.isNull());
    const ScanCheck check = CheckScan(framed.Image, EncoderBytes(text), framed.Context);
    QCOMPARE(check.Verdict, verdict);
    QCOMPARE(check.Reason, reason);
    QVERIFY(!check.Text.isEmpty());
    if (settings.PixelsPerModule > 0)
        QCOMPARE(check.Grade.Overall, 4);
}

void TestScanCheck::otherDataIsNamed()
{
    const Framed framed = Frame(Settings(BARCODE_QRCODE, kBlack, kWhite, 0, 1.0f), QStringLiteral("what it holds"));
    const ScanCheck check = CheckScan(framed.Image, QByteArray("what it should hold"), framed.Context);
    QCOMPARE(check.Verdict, ScanVerdict::OtherData);
    QCOMPARE(check.Reason, ScanReason::None);
}

void TestScanCheck::bytesNotUtf8ComeBackExactly()
{
    const QByteArray bytes = QByteArray::fromHex("fffe008020726177c328e9"); // NUL, lone bytes, bad pair
    for (const int symbology : {BARCODE_QRCODE, BARCODE_MICROQR}) {
        const QImage framed = FrameBytes(symbology, bytes);
        QVERIFY(!framed.isNull());
        ScanContext context;
        context.Symbology = Symbology(symbology);
        QCOMPARE(CheckScan(framed, bytes, context).Verdict, ScanVerdict::Decodes);
        // One byte off is other data, not a match.
        QByteArray other = bytes;
        other[0] = '\xfd';
        QCOMPARE(CheckScan(framed, other, context).Verdict, ScanVerdict::OtherData);
    }
}

void TestScanCheck::checksRunSideBySide()
{
    // The window runs the check off its thread, a new one per keystroke while
    // the last may still run: the same verdicts, however they interleave.
    const std::vector<Framed> cases = {
        Frame(Settings(BARCODE_QRCODE, kBlack, kWhite, 0, 1.0f), QStringLiteral("first")),
        Frame(Settings(BARCODE_QRCODE, kWhite, kBlack, 0, 1.0f), QStringLiteral("second")),
        Frame(Settings(BARCODE_MICROQR, 0x00F0F0F0, kWhite, 0, 1.0f), QStringLiteral("third")),
        Frame(Settings(BARCODE_MICROQR, kBlack, kWhite, BARCODE_BOX, 2.0f), QStringLiteral("fourth")),
    };
    const QByteArray expected[] = {"first", "second", "third", "fourth"};
    std::vector<ScanCheck> alone;
    for (size_t i = 0; i < cases.size(); ++i)
        alone.push_back(CheckScan(cases[i].Image, expected[i], cases[i].Context));

    std::vector<ScanCheck> together(cases.size() * 4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < together.size(); ++i) {
        threads.emplace_back([&, i] {
            const size_t c = i % cases.size();
            together[i] = CheckScan(cases[c].Image, expected[c], cases[c].Context);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (size_t i = 0; i < together.size(); ++i) {
        QCOMPARE(together[i].Verdict, alone[i % cases.size()].Verdict);
        QCOMPARE(together[i].Reason, alone[i % cases.size()].Reason);
    }
}

void TestScanCheck::requestOutlivesTheNextRegeneration()
{
    // The window's way: a request goes to a worker while the GUI thread
    // regenerates into its cycle's image again (same size, so the buffer is
    // reused). The request's pixels are its own: the worker reads nothing the
    // GUI thread writes.
    RegenerationCycle cycle;
    cycle.Settings = Settings(BARCODE_QRCODE, kBlack, kWhite, 0, 1.0f);
    QVERIFY(cycle.Regenerate(QStringLiteral("worker's copy")).Ok);
    const ScanRequest request = MakeScanRequest(cycle, QStringLiteral("worker's copy"));
    QVERIFY(request.Framed.constBits() != cycle.FramedImage().constBits());
    ScanCheck check;
    std::thread worker([&check, request] { check = RunScanRequest(request); });
    for (int i = 0; i < 20; ++i)
        QVERIFY(cycle.Regenerate(QStringLiteral("GUI's own %1").arg(i % 10)).Ok);
    worker.join();
    QCOMPARE(check.Verdict, ScanVerdict::Decodes);
}

void TestScanCheck::abandonedRequestSkipsThePrintedModel()
{
    // A newer keystroke or the window closing abandons a running check: the
    // read and grade made so far stand, the printed model (the long part)
    // is not run and says nothing, so its words never join a stale verdict.
    RegenerationCycle cycle;
    cycle.Settings = Settings(BARCODE_QRCODE, kBlack, kWhite, 0, 2.0f);
    QVERIFY(cycle.Regenerate(QStringLiteral("https://example.org/abandoned")).Ok);
    ScanRequest request = MakeScanRequest(cycle, QStringLiteral("https://example.org/abandoned"));
    request.PrintedSize = true;

    const ScanCheck whole = RunScanRequest(request);
    QCOMPARE(whole.Verdict, ScanVerdict::Decodes);
    QVERIFY2(!whole.Printed.Text.isEmpty(), qPrintable(whole.Text));

    auto abandoned = std::make_shared<std::atomic<bool>>(true);
    request.Abandoned = abandoned;
    const ScanCheck cut = RunScanRequest(request);
    QCOMPARE(cut.Verdict, ScanVerdict::Decodes);
    QVERIFY(cut.Printed.Text.isEmpty());
    QVERIFY2(!cut.Text.contains(whole.Printed.Text), qPrintable(cut.Text));
    QVERIFY(whole.Text.startsWith(cut.Text));
}

void TestScanCheck::pictureLiesOnItsPage_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("transparent");
    // Rows of 3, 12 and 21 bytes (4 pixels: no padding after the last),
    // runs of one pixel and of several, the background see-through or not.
    for (const int width : {1, 4, 7, 33})
        for (const int run : {1, 5})
            for (const bool transparent : {false, true})
                QTest::addRow("%d wide, runs of %d%s", width, run, transparent ? ", transparent" : "")
                    << width << run << transparent;
}

void TestScanCheck::pictureLiesOnItsPage()
{
    QFETCH(int, width);
    QFETCH(int, run);
    QFETCH(bool, transparent);

    // Runs of colours drawn from a few (one differs from the background in
    // blue alone), the background among them, rows
    // repeated now and then as a symbol's are.
    const QRgb colours[] = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 30, 30), qRgb(20, 140, 250),
                            qRgb(255, 255, 200)};
    QRandomGenerator random(uint(width * 16 + run));
    QImage framed(width, 9, QImage::Format_RGB888);
    for (int y = 0; y < framed.height(); ++y) {
        if (y > 0 && random.bounded(3) == 0) {
            std::memcpy(framed.scanLine(y), framed.constScanLine(y - 1), size_t(width) * 3);
            continue;
        }
        QRgb colour = colours[0];
        for (int x = 0; x < width; ++x) {
            if (x % run == 0)
                colour = colours[random.bounded(int(std::size(colours)))];
            framed.setPixel(x, y, colour);
        }
    }
    ScanContext context;
    context.Symbology = Symbology::QrCode;
    context.ModulePixels = 2;
    context.Background = QColor(colours[0]);
    context.Transparent = transparent;
    context.Page = QColor(90, 160, 70);
    const QImage picture = ScanPicture(framed, context);
    const int margin = 4 * 2; // the standard quiet zone of 2-pixel modules
    QCOMPARE(picture.format(), QImage::Format_Grayscale8);
    QCOMPARE(picture.size(), framed.size() + QSize(2 * margin, 2 * margin));
    const int page = LumaOf(context.Page);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QPoint source(x - margin, y - margin);
            int expected = page;
            if (framed.rect().contains(source)) {
                const QRgb pixel = framed.pixel(source);
                expected = transparent && pixel == colours[0] ? page : LumaOf(QColor(pixel));
            }
            QVERIFY2(picture.constScanLine(y)[x] == expected,
                     qPrintable(QStringLiteral("pixel (%1, %2): %3, not %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(picture.constScanLine(y)[x])
                                    .arg(expected)));
        }
}

QTEST_GUILESS_MAIN(TestScanCheck)
#include "tst_scancheck.moc"

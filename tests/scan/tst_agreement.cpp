// The scan check against independent readers on a grid of symbols: QR Code
// versions 2, 10 and 40, Micro QR M2 and M4; zoom 0.5 to 2; no quiet zone,
// the standard one, a box; colour pairs from black on white to yellow on
// white and light on dark; upright and turned. Readers: zbar, ZXing-C++ with
// its hardest search, and zxing-wasm (another ZXing build, from npm, run by
// node). Two promises are held:
//   - no "does not scan" on an image that two readers decode exactly;
//   - no grade of C or better on an image that no reader decodes in a
//     phone-like copy (resampled to 3 pixels a module, blurred, with noise),
//     Micro QR M1 aside (see below).
// The counts are printed.
#include "sampletext.h"
#include "generation/regeneration.h"
#include "scan/scancheck.h"
#include "scan/scanrequest.h"
#include "scan/zbarreader.h"

#include "decode.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <random>

namespace {

struct Item {
    QString Name;
    QByteArray Expected;
    ScanCheck Check;
    QImage OnPage; ///< the framed image with the page's quiet zone around it
    QImage Phone;  ///< the phone-like copy
};

/// The image with `margin` pixels of white around it, grey.
QImage OnWhite(const QImage &image, int margin)
{
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QImage padded(grey.width() + 2 * margin, grey.height() + 2 * margin, QImage::Format_Grayscale8);
    padded.fill(255);
    for (int y = 0; y < grey.height(); ++y)
        memcpy(padded.scanLine(y + margin) + margin, grey.constScanLine(y), size_t(grey.width()));
    return padded;
}

/// A phone's picture of the screen or print, simply: resampled smoothly to
/// 3 pixels a module, framed with page, a 3 x 3 box blur, and noise of +-10
/// grey levels.
QImage PhoneCopy(const QImage &grey, double modulePixels, unsigned seed)
{
    const double factor = 3.0 / modulePixels;
    // A camera frames the symbol with the page around it: 10 modules more
    // of it on every side (readers look for symbols in a picture, and some
    // miss one that fills a tiny picture to its edges).
    const QImage scaled = grey.scaled(QSize(int(grey.width() * factor), int(grey.height() * factor)),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_Grayscale8);
    const QImage copy = OnWhite(scaled, 30);
    QImage blurred = copy;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-10, 10);
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x) {
            int sum = 0, count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && yy >= 0 && xx < copy.width() && yy < copy.height()) {
                        sum += copy.constScanLine(yy)[xx];
                        ++count;
                    }
                }
            blurred.scanLine(y)[x] = uchar(std::clamp(sum / count + noise(random), 0, 255));
        }
    return blurred;
}

int ReadersOf(const QImage &grey, const QByteArray &expected, const QHash<QString, QByteArray> &wasm,
              const QString &key)
{
    int readers = 0;
    const std::vector<QByteArray> zbar = ZbarDecode(grey);
    const std::vector<QByteArray> zbarInverted = ZbarDecode([&] {
        QImage negative = grey;
        negative.invertPixels();
        return negative;
    }());
    if (std::find(zbar.begin(), zbar.end(), expected) != zbar.end()
        || std::find(zbarInverted.begin(), zbarInverted.end(), expected) != zbarInverted.end())
        ++readers;
    // ZXing-C++ 1.4 throws on some blurred pictures (std::out_of_range
    // from its bit reader): a miss.
    auto zxingReads = [&](const QImage &image) {
        try {
            const Decoded decoded = DecodeSymbol(image);
            return decoded.Valid && decoded.Bytes == expected;
        } catch (const std::exception &) {
            return false;
        }
    };
    QImage inverted = grey;
    inverted.invertPixels();
    if (zxingReads(grey) || zxingReads(inverted))
        ++readers;
    if (wasm.value(key) == expected)
        ++readers;
    return readers;
}

} // namespace

class TestAgreement : public QObject {
    Q_OBJECT

private slots:
    void grid();
};

void TestAgreement::grid()
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString script = QStringLiteral(TESSALY_TESTS_DIR "/common/zxingwasm-read.mjs");
    const bool installed = !node.isEmpty() && QDir(QStringLiteral(TESSALY_TESTS_DIR "/node_modules/zxing-wasm")).exists();
    if (!installed) {
        if (qgetenv("CI") == "true")
            QFAIL("node and zxing-wasm (scripts/deps test) are needed");
        QSKIP("node or tests/node_modules/zxing-wasm missing: run scripts/deps test");
    }

    struct Kind {
        Symbology S;
        int Length;
    };
    const Kind kinds[] = {{Symbology::QrCode, 20}, {Symbology::QrCode, 200}, {Symbology::QrCode, 2900},
                          {Symbology::MicroQr, 5}, {Symbology::MicroQr, 20}};
    const float zooms[] = {0.5f, 0.75f, 1.0f, 1.5f, 2.0f};
    const ColorRef colours[][2] = {
        {0x000000, 0xFFFFFF}, // black on white
        {0x800000, 0xFFFFFF}, // navy on white
        {0x8C8C8C, 0xFFFFFF}, // grey 140 on white
        {0x00FFFF, 0xFFFFFF}, // yellow on white
        {0xFFFFFF, 0x000000}, // white on black
    };
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    std::vector<Item> items;
    int index = 0;
    for (const Kind &kind : kinds)
        for (const float zoom : zooms)
            for (int zone = 0; zone < 3; ++zone)
                for (const auto &pair : colours) {
                    GenerationSettings settings;
                    settings.Symbology = kind.S;
                    settings.Scale = zoom;
                    settings.ForegroundColor = pair[0];
                    settings.BackgroundColor = pair[1];
                    settings.QuietZone = zone == 1 ? QuietZone::Standard : QuietZone::None;
                    settings.BorderKind = zone == 2 ? BorderKind::All : BorderKind::None;
                    settings.Rotation = (index++ % 2) * 90;
                    const QString text = kind.S == Symbology::MicroQr && kind.Length == 5 ? QStringLiteral("12345")
                                                                                           : PangramText(kind.Length);
                    RegenerationCycle cycle;
                    cycle.Settings = settings;
                    if (!cycle.Regenerate(text).Ok)
                        continue;
                    const ScanRequest request = MakeScanRequest(cycle, text);
                    Item item;
                    item.Name = QStringLiteral("%1-%2-z%3-q%4-%5")
                                    .arg(kind.S == Symbology::MicroQr ? QStringLiteral("micro") : QStringLiteral("qr"))
                                    .arg(kind.Length)
                                    .arg(double(zoom))
                                    .arg(zone)
                                    .arg(QString::fromLatin1(ColorText(pair[0])));
                    item.Expected = request.Expected;
                    item.Check = RunScanRequest(request);
                    const double pixels = request.Context.Grid.ModulePixels();
                    item.OnPage = OnWhite(request.Framed, int(std::ceil(4 * pixels)));
                    item.Phone = PhoneCopy(item.OnPage, pixels, unsigned(items.size()));
                    item.OnPage.save(folder.filePath(item.Name + QStringLiteral(".png")));
                    item.Phone.save(folder.filePath(item.Name + QStringLiteral("-phone.png")));
                    items.push_back(std::move(item));
                }

    // zxing-wasm in one node process for all files.
    QStringList files;
    for (const Item &item : items)
        files << folder.filePath(item.Name + QStringLiteral(".png"))
              << folder.filePath(item.Name + QStringLiteral("-phone.png"));
    QProcess process;
    process.start(node, QStringList{script} + files);
    QVERIFY(process.waitForFinished(600'000));
    QCOMPARE(process.exitCode(), 0);
    QHash<QString, QByteArray> wasm;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2 && !fields[1].isEmpty())
            wasm.insert(QFileInfo(QString::fromUtf8(fields[0])).completeBaseName(),
                        QByteArray::fromHex(fields[1].split(' ').first()));
    }

    int doesNotScan = 0, doesNotScanButTwoRead = 0, cannotVerify = 0, graded = 0, gradedButNoPhoneRead = 0;
    int detectionOnlyMisses = 0;
    QStringList wolves, misses;
    for (const Item &item : items) {
        const int readers = ReadersOf(item.OnPage, item.Expected, wasm, item.Name);
        const int phoneReaders = ReadersOf(item.Phone, item.Expected, wasm, item.Name + QStringLiteral("-phone"));
        if (item.Check.Verdict == ScanVerdict::DoesNotDecode) {
            ++doesNotScan;
            if (readers >= 2) {
                ++doesNotScanButTwoRead;
                wolves << item.Name + QStringLiteral(": ") + item.Check.Text;
            }
        }
        cannotVerify += item.Check.Verdict == ScanVerdict::CannotVerify ? 1 : 0;
        if (item.Check.Grade.Measured && item.Check.Grade.Overall >= 2) {
            ++graded;
            if (phoneReaders == 0) {
                ++gradedButNoPhoneRead;
                // Micro QR M1 corrects no error, and only the two ZXing
                // builds read Micro QR: one blurred module in the copy loses
                // it whatever the print quality. Counted, not held to.
                if (item.Name.startsWith(QLatin1String("micro-5-")))
                    ++detectionOnlyMisses;
                else
                    misses << item.Name + QStringLiteral(": ") + item.Check.Text;
            }
        }
    }
    qInfo("%d symbols; %d 'does not scan' (%d of them read exactly by two readers); %d 'cannot verify'; "
          "%d graded C or better (%d of them read by no reader in the phone-like copy, %d of those Micro QR M1)",
          int(items.size()), doesNotScan, doesNotScanButTwoRead, cannotVerify, graded, gradedButNoPhoneRead,
          detectionOnlyMisses);
    QVERIFY2(wolves.isEmpty(), qPrintable(wolves.join(u'\n')));
    QVERIFY2(misses.isEmpty(), qPrintable(misses.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestAgreement)
#include "tst_agreement.moc"

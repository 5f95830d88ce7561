// The scan check's first read takes the module grid from the symbol's
// bounding box (ReadEffort::Pure) instead of searching for finder patterns.
// It must not change a verdict: whatever it reads, the quick read that
// followed it before reads too, the same bytes; what it misses goes on to the
// same reads as before. Held on a grid of the check's own pictures: QR Code
// versions from 2 to 40 and Micro QR, zoom 0.5 to 2 and 1 to 6 whole pixels
// a module, no quiet zone, the standard one and a box, colour pairs
// from black on white to yellow on white and grey on grey, light on dark
// and transparent on a page, turned 0 to 270 degrees, and styled symbols (dots, rounded modules,
// round finder patterns, a logo, a caption and frame).
#include "sampletext.h"
#include "generation/regeneration.h"
#include "scan/scancheck.h"
#include "scan/scanrequest.h"
#include "scan/symbolreader.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {

/// Half of the pictures upright, where the pure read applies.
constexpr int kTurns[] = {0, 90, 0, 180, 0, 270};

std::optional<QByteArray> Read(const QImage &picture, ReadEffort effort)
{
    const std::vector<ReadSymbol> symbols = DecodeLuminance(picture, effort, 1, false);
    if (symbols.empty())
        return std::nullopt;
    return symbols.front().Bytes;
}

struct Tally {
    int Items = 0;
    int Quick = 0;       ///< read by the quick read
    int Applies = 0;     ///< a picture for the pure read
    int Pure = 0;        ///< read by the pure read
    int Upright = 0;     ///< upright, no box, the pure read applies, the quick read reads
    int UprightPure = 0; ///< of them read by the pure read
    QStringList Differences;
};

} // namespace

class TestPureReading : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void agreesWithTheQuickRead();

private:
    void Check(const GenerationSettings &settings, const QString &text, const QString &name, Tally &tally);
    QTemporaryDir m_folder;
    QString m_logo;
};

void TestPureReading::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QImage logo(64, 64, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(QRectF(2, 2, 60, 60));
    painter.end();
    m_logo = QDir(m_folder.path()).filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(m_logo));
}

void TestPureReading::Check(const GenerationSettings &settings, const QString &text, const QString &name,
                            Tally &tally)
{
    RegenerationCycle cycle;
    cycle.Settings = settings;
    if (!cycle.Regenerate(text).Ok)
        return;
    const ScanRequest request = MakeScanRequest(cycle, text);
    const QImage picture = ScanPicture(request.Framed, request.Context);
    QVERIFY(!picture.isNull());
    const QImage purePicture = PurePicture(picture, request.Context);
    // --verify reads first without the matrix: the same picture.
    ScanContext readOnly = request.Context;
    readOnly.Ideal = ModuleMatrix();
    QCOMPARE(PurePicture(picture, readOnly), purePicture);
    const std::optional<QByteArray> pure = Read(purePicture, ReadEffort::Pure);
    const std::optional<QByteArray> quick = Read(picture, ReadEffort::Quick);
    ++tally.Items;
    tally.Quick += quick ? 1 : 0;
    tally.Applies += purePicture.isNull() ? 0 : 1;
    tally.Pure += pure ? 1 : 0;
    if (pure && (!quick || *quick != *pure))
        tally.Differences << name + (quick ? QStringLiteral(": other bytes") : QStringLiteral(": quick read misses"));
    if (quick && !purePicture.isNull() && settings.Rotation == 0 && settings.BorderKind == BorderKind::None) {
        ++tally.Upright;
        tally.UprightPure += pure ? 1 : 0;
    }
}

void TestPureReading::agreesWithTheQuickRead()
{
    struct Kind {
        Symbology S;
        int Length;
    };
    const Kind kinds[] = {{Symbology::QrCode, 20},  {Symbology::QrCode, 200},  {Symbology::QrCode, 900},
                          {Symbology::QrCode, 2900}, {Symbology::MicroQr, 5}, {Symbology::MicroQr, 20}};
    struct Size {
        float Zoom;
        int PixelsPerModule;
    };
    const Size sizes[] = {{0.5f, 0}, {0.75f, 0}, {1.0f, 0}, {1.25f, 0}, {1.5f, 0}, {2.0f, 0}, {1.0f, 1}, {1.0f, 3}, {1.0f, 4}, {1.0f, 6}};
    struct Colours {
        ColorRef Foreground, Background, Page;
        bool Transparent;
    };
    const Colours colours[] = {
        {0x000000, 0xFFFFFF, 0xFFFFFF, false}, // black on white
        {0x800000, 0xFFFFFF, 0xFFFFFF, false}, // navy on white
        {0x8C8C8C, 0xFFFFFF, 0xFFFFFF, false}, // grey 140 on white
        {0x00FFFF, 0xFFFFFF, 0xFFFFFF, false}, // yellow on white
        {0x707070, 0x909090, 0xFFFFFF, false}, // grey 112 on grey 144
        {0xFFFFFF, 0x000000, 0xFFFFFF, false}, // white on black
        {0x000000, 0xFFFFFF, 0x000000, true},  // black, transparent, on a black page
        {0x204080, 0xFFFFFF, 0xE0F0F0, true},  // brown, transparent, on a pale page
    };
    Tally tally;
    int index = 0;
    for (const Kind &kind : kinds)
        for (const Size &size : sizes)
            for (int zone = 0; zone < 3; ++zone)
                for (const Colours &pair : colours) {
                    GenerationSettings settings;
                    settings.Symbology = kind.S;
                    settings.Scale = size.Zoom;
                    settings.PixelsPerModule = size.PixelsPerModule;
                    settings.ForegroundColor = pair.Foreground;
                    settings.BackgroundColor = pair.Background;
                    settings.PageColor = pair.Page;
                    settings.TransparentBackground = pair.Transparent;
                    settings.QuietZone = zone == 1 ? QuietZone::Standard : QuietZone::None;
                    settings.BorderKind = zone == 2 ? BorderKind::All : BorderKind::None;
                    settings.Rotation = kTurns[size_t(index++ % 6)];
                    const QString text = kind.S == Symbology::MicroQr && kind.Length == 5 ? QStringLiteral("12345")
                                                                                           : PangramText(kind.Length);
                    Check(settings, text,
                          QStringLiteral("%1-%2 zoom %3 px %4 zone %5 colours %6/%7 page %8%9 turned %10")
                              .arg(kind.S == Symbology::MicroQr ? QStringLiteral("micro") : QStringLiteral("qr"))
                              .arg(kind.Length)
                              .arg(double(size.Zoom))
                              .arg(size.PixelsPerModule)
                              .arg(zone)
                              .arg(QString::fromLatin1(ColorText(pair.Foreground)),
                                   QString::fromLatin1(ColorText(pair.Background)),
                                   QString::fromLatin1(ColorText(pair.Page)),
                                   pair.Transparent ? QStringLiteral(" transparent") : QString())
                              .arg(settings.Rotation),
                          tally);
                }

    // Styled: every module and finder shape, a logo, a caption and frame.
    const ModuleShape shapes[] = {ModuleShape::Square, ModuleShape::Dot, ModuleShape::Rounded};
    const FinderShape finders[] = {FinderShape::Square, FinderShape::Rounded, FinderShape::Circle};
    for (const Kind &kind : kinds)
        for (const ModuleShape shape : shapes)
            for (const FinderShape finder : finders)
                for (const float zoom : {0.75f, 1.0f, 2.0f})
                    for (int extra = 0; extra < 3; ++extra) {
                        GenerationSettings settings;
                        settings.Symbology = kind.S;
                        settings.Scale = zoom;
                        settings.Style.Modules = shape;
                        settings.Style.ModuleSize = 0.85;
                        settings.Style.Finders = finder;
                        settings.Style.FinderColour = 0x00A04020;
                        if (extra == 1 && kind.S == Symbology::QrCode) {
                            settings.Style.LogoFile = m_logo;
                            settings.Style.LogoSizePercent = 12;
                        }
                        if (extra == 2) {
                            settings.Style.Caption = QStringLiteral("Scan me");
                            settings.Style.Frame = true;
                        }
                        settings.Rotation = kTurns[size_t(index++ % 6)];
                        const QString text = kind.S == Symbology::MicroQr && kind.Length == 5
                                                 ? QStringLiteral("12345")
                                                 : PangramText(kind.Length);
                        Check(settings, text,
                              QStringLiteral("%1-%2 shape %3 finder %4 zoom %5 extra %6 turned %7")
                                  .arg(kind.S == Symbology::MicroQr ? QStringLiteral("micro") : QStringLiteral("qr"))
                                  .arg(kind.Length)
                                  .arg(int(shape))
                                  .arg(int(finder))
                                  .arg(double(zoom))
                                  .arg(extra)
                                  .arg(settings.Rotation),
                              tally);
                    }

    qInfo("%d pictures: the quick read reads %d; the pure read applies to %d and reads %d; of the upright "
          "ones without a box it applies to that the quick read reads, %d, it reads %d; it reads %d that the "
          "quick read does not read alike",
          tally.Items, tally.Quick, tally.Applies, tally.Pure, tally.Upright, tally.UprightPure,
          int(tally.Differences.size()));
    QVERIFY2(tally.Differences.isEmpty(), qPrintable(tally.Differences.join(u'\n')));
    // The point of the pure read: it reads the program's own plain pictures
    // (a box round the symbol is no bounding box of the symbol).
    QVERIFY(tally.Upright > 0);
    QCOMPARE(tally.UprightPure, tally.Upright);
}

QTEST_MAIN(TestPureReading)
#include "tst_purereading.moc"

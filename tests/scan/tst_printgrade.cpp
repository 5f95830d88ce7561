// The print grade on crafted images whose answers are known: colour pairs
// whose symbol contrast follows from the luma formula, codewords of one
// block spoilt (unused error correction worked out by hand), a damaged
// finder pattern, a quiet zone the page does not give, modules drawn 1 or 2
// pixels wide, a see-through background on a white and on a black page,
// reversed reflectance. Each row states the parameter grades it expects.
#include "generation/regeneration.h"
#include "generation/errorbudget.h"
#include "scan/luminance.h"
#include "scan/printgrade.h"
#include "scan/scancheck.h"
#include "scan/scanrequest.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QTransform>
#include <cmath>

namespace {

constexpr ColorRef kBlack = 0x00000000;
constexpr ColorRef kWhite = 0x00FFFFFF;
constexpr int kAny = -1; ///< a grade the row does not state

/// What is done to the window's image before it is graded.
enum class Damage {
    None,
    SpoilBlock1,    ///< Amount codewords of the second block inverted
    FinderRing,     ///< Amount modules of the top-left finder's dark ring made light
};

struct Spoilt {
    QImage Image;
    ScanContext Context;
    QByteArray Expected;
};

/// Inverts module (row, column) of the framed image, drawn at the grid.
void Invert(QImage &image, const ScanContext &context, int row, int column, bool dark)
{
    const double m = context.Grid.ModulePixels();
    const QPointF centre = context.Grid.Centre(row, column);
    QPainter painter(&image);
    painter.fillRect(QRectF(centre.x() - m / 2, centre.y() - m / 2, m, m),
                     dark ? context.Foreground : context.Background);
}

Spoilt Make(const GenerationSettings &settings, const QString &text, Damage damage, int amount)
{
    RegenerationCycle cycle;
    cycle.Settings = settings;
    if (!cycle.Regenerate(text).Ok)
        return {};
    const ScanRequest request = MakeScanRequest(cycle, text);
    Spoilt spoilt{request.Framed.copy(), request.Context, request.Expected};
    const ScanContext &context = spoilt.Context;
    const ModuleMatrix &ideal = context.Ideal;
    const std::optional<SymbolLayout> layout =
        LayoutOf(context.Symbology, context.Version, context.Level, context.Mask);
    if (!layout)
        return {};
    if (damage == Damage::SpoilBlock1) {
        std::vector<int> codewords;
        for (int i = 0; i < int(layout->BlockOf.size()) && int(codewords.size()) < amount; ++i)
            if (layout->BlockOf[size_t(i)] == 1)
                codewords.push_back(i);
        for (int row = 0; row < ideal.Size; ++row)
            for (int column = 0; column < ideal.Size; ++column)
                if (std::find(codewords.begin(), codewords.end(), layout->CodewordAt(row, column)) != codewords.end())
                    Invert(spoilt.Image, context, row, column, !ideal.At(row, column));
    } else if (damage == Damage::FinderRing) {
        for (int column = 1; column <= amount; ++column)
            Invert(spoilt.Image, context, 0, column, false);
    }
    return spoilt;
}

GenerationSettings Settings(ColorRef foreground, ColorRef background, float scale = 1.0f)
{
    GenerationSettings settings;
    settings.Symbology = Symbology::QrCode;
    settings.ForegroundColor = foreground;
    settings.BackgroundColor = background;
    settings.Scale = scale;
    settings.ErrorCorrection = ErrorCorrection::Q;
    settings.Version = 5;
    return settings;
}

/// Symbol contrast by the stated formula, worked out here on its own:
/// (luma of the light colour - luma of the dark) / 255, luma 0.299 R +
/// 0.587 G + 0.114 B rounded.
double ContrastOf(ColorRef dark, ColorRef light)
{
    auto luma = [](ColorRef c) {
        return std::lround(0.299 * (c & 0xFF) + 0.587 * (c >> 8 & 0xFF) + 0.114 * (c >> 16 & 0xFF));
    };
    return double(luma(light) - luma(dark)) / 255;
}

} // namespace

Q_DECLARE_METATYPE(GenerationSettings)
Q_DECLARE_METATYPE(Damage)

class TestPrintGrade : public QObject {
    Q_OBJECT

private slots:
    void crafted_data();
    void crafted();
    void gridFollowsEveryRotation();
    void fastSamplingIsExact_data();
    void fastSamplingIsExact();
};

void TestPrintGrade::crafted_data()
{
    QTest::addColumn<GenerationSettings>("settings");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<int>("amount");
    QTest::addColumn<double>("contrast");    ///< expected symbol contrast, or -1
    QTest::addColumn<int>("contrastGrade");
    QTest::addColumn<int>("modulationGrade");
    QTest::addColumn<int>("fixedGrade");
    QTest::addColumn<int>("gridGrade");      ///< the lower of axial and grid non-uniformity
    QTest::addColumn<double>("unused");      ///< expected unused error correction, or -1
    QTest::addColumn<int>("unusedGrade");
    QTest::addColumn<int>("overall");
    QTest::addColumn<bool>("reversed");

    auto row = [](const char *name, const GenerationSettings &s, Damage damage, int amount, double contrast,
                  int sc, int mod, int fpd, int grid, double unused, int uec, int overall, bool reversed) {
        QTest::newRow(name) << s << damage << amount << contrast << sc << mod << fpd << grid << unused << uec
                            << overall << reversed;
    };
    const Damage none = Damage::None;
    row("black on white", Settings(kBlack, kWhite), none, 0, 1.0, 4, 4, 4, 4, 1.0, 4, 4, false);
    // Colour pairs: grey levels 64, 112, 140 and 180 on white; yellow on
    // white (luma 226). Symbol contrast grades A from 70 %, B 55, C 40, D 20.
    for (const auto &[name, colour, grade] : {std::tuple{"grey 64", ColorRef(0x404040), 4},
                                              std::tuple{"grey 112", ColorRef(0x707070), 3},
                                              std::tuple{"grey 140", ColorRef(0x8C8C8C), 2},
                                              std::tuple{"grey 180", ColorRef(0xB4B4B4), 1},
                                              std::tuple{"yellow", ColorRef(0x0000FFFF), 0}})
        row(name, Settings(colour, kWhite), none, 0, ContrastOf(colour, kWhite), grade, 4, 4, 4, 1.0, 4, grade,
            false);
    // Version 5-Q: four blocks of 18 correction codewords, 9 errors each.
    // UEC = 1 - n / 9: 3 -> 0.667 (A from 0.62), 4 -> 0.556 (B from 0.50),
    // 5 -> 0.444 (C from 0.37), 6 -> 0.333 (D from 0.25), 7 -> 0.222 (F);
    // modulation, with the spoilt codewords its errors, follows.
    for (int n = 3; n <= 7; ++n) {
        const int grade = std::max(0, 7 - n);
        row(qPrintable(QStringLiteral("%1 codewords of block 2").arg(n)), Settings(kBlack, kWhite),
            Damage::SpoilBlock1, n, 1.0, 4, grade, 4, kAny, 1.0 - n / 9.0, grade, grade, false);
    }
    // 18004: each module in error in a finder pattern costs a grade.
    row("finder, 2 modules", Settings(kBlack, kWhite), Damage::FinderRing, 2, 1.0, 4, 4, 2, kAny, 1.0, 4, 2,
        false);
    row("finder, 5 modules", Settings(kBlack, kWhite), Damage::FinderRing, 5, 1.0, 4, 4, 0, kAny, 1.0, 4, 0,
        false);
    // No quiet zone of its own, on a black page: the page's black touches the
    // symbol where 4 light modules should be.
    GenerationSettings darkPage = Settings(kBlack, kWhite);
    darkPage.PageColor = kBlack;
    row("no quiet zone on a black page", darkPage, none, 0, 1.0, 4, 4, 0, 4, 1.0, 4, 0, false);
    GenerationSettings zoned = darkPage;
    zoned.QuietZone = QuietZone::Standard;
    row("its own quiet zone on a black page", zoned, none, 0, 1.0, 4, 4, 4, 4, 1.0, 4, 4, false);
    // Zoom 0.75: modules 1.5 pixels on average, drawn 1 or 2 wide. The
    // 0.8-module aperture (1.2 pixels) of a 1-pixel module takes in its
    // neighbours: some modules land on the wrong side of the threshold (one
    // codeword of 9 lost: UEC 89 %), and the modulation's codeword rule
    // holds only grade C. Module widths of 2/3 and 4/3, measured at the
    // threshold crossings a little wider apart still: a spread above 0.75,
    // grid grade F.
    row("zoom 0.75", Settings(kBlack, kWhite, 0.75f), none, 0, 1.0, 4, 2, 4, 0, 1 - 1 / 9.0, 4, 0, false);
    row("zoom 1.5", Settings(kBlack, kWhite, 1.5f), none, 0, -1, 4, kAny, kAny, kAny, -1, kAny, kAny, false);
    // A see-through background shows the page: white, or black (black
    // modules on black: no contrast at all).
    GenerationSettings clear = Settings(kBlack, kWhite);
    clear.TransparentBackground = true;
    row("transparent on white", clear, none, 0, 1.0, 4, 4, 4, 4, 1.0, 4, 4, false);
    clear.PageColor = kBlack;
    row("transparent on black", clear, none, 0, 0.0, 0, 0, kAny, kAny, -1, 0, 0, false);
    // White modules on a see-through ground, on a black page: reversed.
    GenerationSettings light = Settings(kWhite, kBlack);
    light.TransparentBackground = true;
    light.PageColor = kBlack;
    row("transparent white on black", light, none, 0, 1.0, 4, 4, 4, 4, 1.0, 4, 4, true);
    GenerationSettings reversed = Settings(kWhite, kBlack);
    reversed.QuietZone = QuietZone::Standard;
    row("reversed with its quiet zone", reversed, none, 0, 1.0, 4, 4, 4, 4, 1.0, 4, 4, true);
}

void TestPrintGrade::crafted()
{
    QFETCH(GenerationSettings, settings);
    QFETCH(Damage, damage);
    QFETCH(int, amount);
    QFETCH(double, contrast);
    QFETCH(int, contrastGrade);
    QFETCH(int, modulationGrade);
    QFETCH(int, fixedGrade);
    QFETCH(int, gridGrade);
    QFETCH(double, unused);
    QFETCH(int, unusedGrade);
    QFETCH(int, overall);
    QFETCH(bool, reversed);

    const Spoilt spoilt = Make(settings, QStringLiteral("Kelvaro Tessaly print grade"), damage, amount);
    QVERIFY(!spoilt.Image.isNull());
    const ScanCheck check = CheckScan(spoilt.Image, spoilt.Expected, spoilt.Context);
    const PrintGrade &grade = check.Grade;
    QVERIFY(grade.Measured);
    const QByteArray table = check.Details.toUtf8();
    auto expect = [&](GradeParameter p, int wanted) {
        if (wanted != kAny && grade[p].Grade != wanted)
            QFAIL(qPrintable(QStringLiteral("%1: %2, not %3\n%4")
                                 .arg(ParameterName(p))
                                 .arg(grade[p].Grade)
                                 .arg(wanted)
                                 .arg(check.Details)));
    };
    if (contrast >= 0)
        QVERIFY2(std::abs(grade[GradeParameter::SymbolContrast].Value - contrast) < 0.005, table);
    expect(GradeParameter::SymbolContrast, contrastGrade);
    expect(GradeParameter::Modulation, modulationGrade);
    expect(GradeParameter::FixedPatternDamage, fixedGrade);
    if (gridGrade != kAny)
        QVERIFY2(std::min(grade[GradeParameter::AxialNonUniformity].Grade,
                          grade[GradeParameter::GridNonUniformity].Grade)
                     == gridGrade,
                 table);
    if (unused >= 0)
        QVERIFY2(std::abs(grade[GradeParameter::UnusedErrorCorrection].Value - unused) < 1e-9, table);
    expect(GradeParameter::UnusedErrorCorrection, unusedGrade);
    if (overall != kAny)
        QVERIFY2(grade.Overall == overall, table);
    QCOMPARE(grade.Reversed, reversed);
    // Every graded symbol names its grade in the status line, or says it
    // does not scan.
    QVERIFY2(check.Text.contains(QLatin1String("Grade ")) || check.Verdict != ScanVerdict::Decodes,
             qPrintable(check.Text));
    if (reversed && check.Verdict == ScanVerdict::Decodes)
        QCOMPARE(check.Reason, ScanReason::LightOnDark);
}

void TestPrintGrade::gridFollowsEveryRotation()
{
    // The grid finds every module of the symbol in the turned raster: all
    // modules on their side of the threshold, with the box and its quiet
    // zones, at whole and uneven pixel widths.
    for (const int rotation : {0, 90, 180, 270})
        for (const float scale : {0.5f, 1.0f, 1.25f, 2.0f}) {
            GenerationSettings settings = Settings(kBlack, kWhite, scale);
            settings.Rotation = rotation;
            settings.BorderKind = BorderKind::All;
            settings.Version = 7; // with version information, which is not symmetric
            const Spoilt spoilt = Make(settings, QStringLiteral("turned"), Damage::None, 0);
            const ScanCheck check = CheckScan(spoilt.Image, spoilt.Expected, spoilt.Context);
            QVERIFY2(check.Grade.Budget.WrongCodewords == 0 && check.Grade[GradeParameter::FixedPatternDamage].Grade == 4,
                     qPrintable(QStringLiteral("%1 degrees, scale %2\n%3").arg(rotation).arg(scale).arg(check.Details)));
        }
}

/// How the window's image is changed before both samplings grade it.
enum class Copy {
    AsDrawn,  ///< the framed image as it is
    Resized,  ///< smoothly scaled by 1.37: grey edges, a grid of fractional steps
    Noisy,    ///< every pixel shifted by up to 40 grey levels
    Tilted,   ///< turned 7 degrees: walks off the image's axes
};
Q_DECLARE_METATYPE(Copy)

void TestPrintGrade::fastSamplingIsExact_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<ColorRef>("foreground");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<Copy>("copy");
    // Whole-pixel zooms (the remembered walks and apertures) and uneven ones
    // (walks cut short only), turned, in grey, damaged, blurred and noisy.
    for (const float scale : {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 3.0f})
        for (const int rotation : {0, 90, 270})
            QTest::addRow("zoom %.2f, %d degrees", double(scale), rotation)
                << scale << rotation << kBlack << Damage::None << Copy::AsDrawn;
    QTest::newRow("grey 140") << 2.0f << 0 << ColorRef(0x8C8C8C) << Damage::None << Copy::AsDrawn;
    QTest::newRow("5 codewords spoilt") << 2.0f << 0 << kBlack << Damage::SpoilBlock1 << Copy::AsDrawn;
    QTest::newRow("finder damaged") << 1.0f << 180 << kBlack << Damage::FinderRing << Copy::AsDrawn;
    for (const Copy copy : {Copy::Resized, Copy::Noisy, Copy::Tilted})
        for (const float scale : {1.0f, 2.0f})
            QTest::addRow("copy %d, zoom %.0f", int(copy), double(scale))
                << scale << 0 << kBlack << Damage::None << copy;
}

void TestPrintGrade::fastSamplingIsExact()
{
    QFETCH(float, scale);
    QFETCH(int, rotation);
    QFETCH(ColorRef, foreground);
    QFETCH(Damage, damage);
    QFETCH(Copy, copy);

    GenerationSettings settings = Settings(foreground, kWhite, scale);
    settings.Rotation = rotation;
    settings.Version = 7;
    const Spoilt spoilt = Make(settings, QStringLiteral("fast and general"), damage, 5);
    QVERIFY(!spoilt.Image.isNull());
    QImage grey = ToLuminance(spoilt.Image);
    ModuleGrid grid = spoilt.Context.Grid;
    if (copy == Copy::Resized || copy == Copy::Tilted) {
        const QTransform turn =
            copy == Copy::Resized ? QTransform::fromScale(1.37, 1.37) : QTransform().rotate(7);
        const QTransform placed = QImage::trueMatrix(turn, grey.width(), grey.height());
        // A pixel's corner (x, y) goes where the transform takes it.
        grid.Origin = placed.map(grid.Origin);
        grid.ColumnStep = turn.map(grid.ColumnStep);
        grid.RowStep = turn.map(grid.RowStep);
        QImage rgb = grey.convertToFormat(QImage::Format_RGB32).transformed(turn, Qt::SmoothTransformation);
        grey = ToLuminance(rgb);
    } else if (copy == Copy::Noisy) {
        QRandomGenerator random(7);
        for (int y = 0; y < grey.height(); ++y) {
            uchar *line = grey.scanLine(y);
            for (int x = 0; x < grey.width(); ++x)
                line[x] = uchar(std::clamp(int(line[x]) + int(random.bounded(81)) - 40, 0, 255));
        }
    }
    const ScanContext &context = spoilt.Context;
    const std::optional<SymbolLayout> layout =
        LayoutOf(context.Symbology, context.Version, context.Level, context.Mask);
    QVERIFY(layout);
    const PrintGrade fast = MeasurePrintGrade(grey, 255, context.Ideal, *layout, grid, GradeSampling::Fast);
    const PrintGrade general = MeasurePrintGrade(grey, 255, context.Ideal, *layout, grid, GradeSampling::General);
    QVERIFY(fast.Measured && general.Measured);
    // Every value to the last bit, not only the grades.
    for (int p = 0; p < kGradeParameterCount; ++p) {
        QCOMPARE(fast.Parameters[size_t(p)].Grade, general.Parameters[size_t(p)].Grade);
        QVERIFY2(fast.Parameters[size_t(p)].Value == general.Parameters[size_t(p)].Value,
                 qPrintable(QStringLiteral("%1: %2 against %3")
                                .arg(ParameterName(GradeParameter(p)))
                                .arg(fast.Parameters[size_t(p)].Value, 0, 'g', 17)
                                .arg(general.Parameters[size_t(p)].Value, 0, 'g', 17)));
    }
    QVERIFY(fast.Rmin == general.Rmin && fast.Rmax == general.Rmax);
    QCOMPARE(fast.Reversed, general.Reversed);
    QCOMPARE(fast.WorstPattern, general.WorstPattern);
    QCOMPARE(fast.Budget.WrongCodewords, general.Budget.WrongCodewords);
    QCOMPARE(fast.Budget.Weakest, general.Budget.Weakest);
}

QTEST_GUILESS_MAIN(TestPrintGrade)
#include "tst_printgrade.moc"

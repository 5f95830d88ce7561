// Styled symbols against the plain regeneration, version 40 at zoom 2:
//   plain/<case>          RegenerationCycle::Regenerate with the start values
//   styled/<shape>        the same with dots or rounded modules, round finder
//                         patterns in a colour of their own and a logo of
//                         10 % whose error budget is counted on every run
// The target: styled <= 1.5 x plain. The logo file is read once, as the
// window reads it once while the user types.
#include "benchcases.h"

#include "generation/regeneration.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString LogoFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        QImage logo(256, 256, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 30, 30));
        painter.drawEllipse(QRectF(8, 8, 240, 240));
        painter.end();
        const QString file = QDir(folder.path()).filePath(QStringLiteral("logo.png"));
        logo.save(file);
        return file;
    }();
    return path;
}

void Run(benchmark::State &state, const GenerationSettings &settings)
{
    const BenchCase &c = Version40Scale2();
    RegenerationCycle cycle;
    cycle.Settings = settings;
    if (!cycle.Regenerate(c.Text).Ok) {
        state.SkipWithError("the symbol cannot be made");
        return;
    }
    for (auto _ : state) {
        const RegenerationResult result = cycle.Regenerate(c.Text);
        benchmark::DoNotOptimize(result.Ok);
    }
}

void BM_Plain(benchmark::State &state)
{
    Run(state, Version40Scale2().Settings());
}

void BM_Styled(benchmark::State &state, ModuleShape shape)
{
    GenerationSettings s = Version40Scale2().Settings();
    s.Style.Modules = shape;
    s.Style.ModuleSize = 0.9;
    s.Style.Finders = FinderShape::Circle;
    s.Style.FinderColour = 0x00A04020;
    s.Style.LogoFile = LogoFile();
    s.Style.LogoSizePercent = 10;
    Run(state, s);
}

} // namespace

BENCHMARK(BM_Plain)->Name("plain/qr40_s2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Styled, dots, ModuleShape::Dot)->Name("styled/dots")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Styled, rounded, ModuleShape::Rounded)->Name("styled/rounded")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Styled, square, ModuleShape::Square)->Name("styled/square")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Fonts and image plug-ins want a QGuiApplication; no display is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

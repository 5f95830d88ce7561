// The regeneration cycle against bare libzint, case by case:
//   zint/<case>        the reference: create, set the fields, encode, buffer, delete
//   generate/<case>    GenerateSymbol: the reference plus the copy into a QImage
//   regenerate/<case>  RegenerationCycle::Regenerate (generate, copy, frame,
//                      preview image with marks) and the placement
//   regenerate+check/<case>  the same, plus the scan-check request the window
//                      hands to its worker thread (the GUI thread's share)
//   window/<case>      TfrmBarcode::Regenerate in the real window and the paint
//                      of "PaintArea" (QT_QPA_PLATFORM=offscreen unless set)
//   verdict/<case>     from the keystroke's regeneration to the scan check's
//                      verdict on screen, in wall time
#include "benchcases.h"
#include "benchwindow.h"

#include "app/application.h"
#include "generation/regeneration.h"
#include "generation/symbolgenerator.h"
#include "preview/previewimage.h"
#include "app/scancheckrunner.h"
#include "scan/scanrequest.h"

#include <QEvent>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <zint.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

// A box of about the size of the window's scroll box, where the preview is centred.
const QSize kPreviewBox(413, 258);

// ============================================================ reference

/// The zint fields GenerateSymbol sets, with the same values, prepared once.
struct ZintFields {
    int symbology;
    char bgcolour[10];
    char fgcolour[10];
    int whitespaceWidth;
    float height;
    int outputOptions;
    int borderWidth;
    float scale;
    int rotation;
};

ZintFields FieldsFor(const BenchCase &c)
{
    const GenerationSettings s = c.Settings();
    ZintFields f{};
    f.symbology = int(s.Symbology);
    std::snprintf(f.bgcolour, sizeof f.bgcolour, "%s", ColorText(s.BackgroundColor).constData());
    std::snprintf(f.fgcolour, sizeof f.fgcolour, "%s", ColorText(s.ForegroundColor).constData());
    f.whitespaceWidth = s.WhitespaceWidth;
    f.height = float(s.BarcodeHeight);
    f.outputOptions = s.BorderKind == BorderKind::None ? 0 : int(s.BorderKind) | BARCODE_QUIET_ZONES;
    f.borderWidth = s.BorderWidth;
    f.scale = s.Scale;
    f.rotation = s.Rotation;
    return f;
}

void BM_Zint(benchmark::State &state, const BenchCase &c)
{
    const ZintFields f = FieldsFor(c);
    const QByteArray bytes = c.Bytes();
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (auto _ : state) {
        ZintSymbolPtr symbol(ZBarcode_Create());
        symbol->symbology = f.symbology;
        std::memcpy(symbol->bgcolour, f.bgcolour, sizeof f.bgcolour);
        std::memcpy(symbol->fgcolour, f.fgcolour, sizeof f.fgcolour);
        symbol->whitespace_width = f.whitespaceWidth;
        symbol->height = f.height;
        symbol->output_options = f.outputOptions;
        symbol->border_width = f.borderWidth;
        symbol->scale = f.scale;
        if (ZBarcode_Encode(symbol.get(), data, int(bytes.size())) >= ZINT_ERROR
            || ZBarcode_Buffer(symbol.get(), f.rotation) >= ZINT_ERROR) {
            state.SkipWithError(symbol->errtxt);
            break;
        }
        benchmark::DoNotOptimize(symbol->bitmap);
        benchmark::ClobberMemory();
    }
}

// ============================================================ ours

void BM_Generate(benchmark::State &state, const BenchCase &c)
{
    const GenerationSettings settings = c.Settings();
    ZintSymbolPtr symbol = NullSymbol();
    QImage raster;
    QString message;
    for (auto _ : state) {
        if (!GenerateSymbol(symbol, settings, c.Text, raster, message)) {
            state.SkipWithError(message.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(raster.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2 px").arg(raster.width()).arg(raster.height()).toStdString());
}

void BM_Regenerate(benchmark::State &state, const BenchCase &c)
{
    RegenerationCycle cycle;
    cycle.Settings = c.Settings();
    QImage preview;
    for (auto _ : state) {
        const RegenerationResult result = cycle.Regenerate(c.Text);
        if (!result.Ok) {
            state.SkipWithError(result.Message.toUtf8().constData());
            break;
        }
        ShowFramedImage(cycle.FramedImage(), preview);
        const QPoint origin = CentredOrigin(kPreviewBox, preview.size());
        benchmark::DoNotOptimize(origin);
        benchmark::DoNotOptimize(preview.constBits());
    }
}

/// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// One window per case, made on first use and kept, so that the repetitions
// measure the cycle and not the window's construction.
std::map<const BenchCase *, std::unique_ptr<BenchWindow>> g_windows;

BenchWindow *WindowFor(const BenchCase &c, QString &error)
{
    auto &window = g_windows[&c];
    if (!window) {
        window = std::make_unique<BenchWindow>();
        if (!window->Exposed())
            error = QStringLiteral("the window was never exposed");
        else
            error = window->Apply(c);
        if (!error.isEmpty())
            window.reset();
    }
    return window.get();
}

void BM_Window(benchmark::State &state, const BenchCase &c)
{
    QString error;
    BenchWindow *window = WindowFor(c, error);
    if (!window) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    TfrmBarcode &form = window->Form();
    QWidget &paintArea = window->PaintArea();
    PaintCounter counter;
    paintArea.installEventFilter(&counter);
    for (auto _ : state) {
        form.Regenerate();
        paintArea.repaint();
    }
    paintArea.removeEventFilter(&counter);
    if (counter.Paints == 0)
        state.SkipWithError("PaintArea was never painted");
    else if (form.GenerationError())
        state.SkipWithError("the window reports an error");
}

// The regeneration as the GUI thread does it with the scan check on: the
// cycle, then the request handed to the check (the check itself runs on
// another thread; its own time is in bench_scancheck).
void BM_RegenerateChecked(benchmark::State &state, const BenchCase &c)
{
    RegenerationCycle cycle;
    cycle.Settings = c.Settings();
    QImage preview;
    for (auto _ : state) {
        const RegenerationResult result = cycle.Regenerate(c.Text);
        if (!result.Ok) {
            state.SkipWithError(result.Message.toUtf8().constData());
            break;
        }
        ScanRequest request = MakeScanRequest(cycle, c.Text);
        benchmark::DoNotOptimize(request.Framed.constBits());
    }
}

// From the keystroke to the verdict on screen: the window's cycle, the check
// on its worker thread, the verdict shown and the preview painted.
void BM_Verdict(benchmark::State &state, const BenchCase &c)
{
    QString error;
    BenchWindow *window = WindowFor(c, error);
    if (!window) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    TfrmBarcode &form = window->Form();
    QWidget &paintArea = window->PaintArea();
    for (auto _ : state) {
        form.Regenerate();
        form.ScanChecker().WaitForIdle();
        QCoreApplication::processEvents();
        paintArea.repaint();
    }
    if (form.GenerationError())
        state.SkipWithError("the window reports an error");
}

void RegisterAll()
{
    for (const BenchCase &c : BenchCases()) {
        const std::string name = c.Name;
        benchmark::RegisterBenchmark(("zint/" + name).c_str(), BM_Zint, c)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("generate/" + name).c_str(), BM_Generate, c)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("regenerate/" + name).c_str(), BM_Regenerate, c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("regenerate+check/" + name).c_str(), BM_RegenerateChecked, c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("window/" + name).c_str(), BM_Window, c)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("verdict/" + name).c_str(), BM_Verdict, c)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TessalyApplication app(argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    g_windows.clear();
    benchmark::Shutdown();
    return 0;
}

// The scan check beside the regeneration it follows, case by case:
//   zint/<case>        the reference: create, set the fields, encode, buffer, delete
//   regenerate/<case>  the window's regeneration (encode, raster, frame)
//   grade/<case>       the print grade's measurement alone on the image on its
//                      page: what grading adds to a keystroke's check
//   check/<case>       the whole check on the request the window would make
//                      (made once, untimed): page image, decoders, grade; the
//                      label is the verdict and the grade
// Cases: the 100-byte QR Code and the version 40 QR Code at scale 2 (both
// read at the first attempt), and version 40 at scale 1, which ZXing-C++
// misses and zbar reads: the check's slow path.
#include "benchcases.h"

#include "generation/regeneration.h"
#include "generation/symbolgenerator.h"
#include "scan/printgrade.h"
#include "scan/scancheck.h"
#include "scan/scanrequest.h"

#include <algorithm>
#include <cmath>
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <zint.h>

namespace {

const char *VerdictName(ScanVerdict verdict)
{
    switch (verdict) {
    case ScanVerdict::Decodes: return "decodes";
    case ScanVerdict::OtherData: return "other data";
    case ScanVerdict::DoesNotDecode: return "does not decode";
    case ScanVerdict::CannotVerify: return "cannot verify";
    }
    return "?";
}

void BM_Zint(benchmark::State &state, const BenchCase &c)
{
    const GenerationSettings s = c.Settings();
    const QByteArray bg = ColorText(s.BackgroundColor);
    const QByteArray fg = ColorText(s.ForegroundColor);
    const QByteArray bytes = c.Bytes();
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (auto _ : state) {
        ZintSymbolPtr symbol(ZBarcode_Create());
        symbol->symbology = int(s.Symbology);
        std::memcpy(symbol->bgcolour, bg.constData(), size_t(bg.size()) + 1);
        std::memcpy(symbol->fgcolour, fg.constData(), size_t(fg.size()) + 1);
        symbol->scale = s.Scale;
        if (ZBarcode_Encode(symbol.get(), data, int(bytes.size())) >= ZINT_ERROR
            || ZBarcode_Buffer(symbol.get(), s.Rotation) >= ZINT_ERROR) {
            state.SkipWithError(symbol->errtxt);
            break;
        }
        benchmark::DoNotOptimize(symbol->bitmap);
        benchmark::ClobberMemory();
    }
}

void BM_Regenerate(benchmark::State &state, const BenchCase &c)
{
    RegenerationCycle cycle;
    cycle.Settings = c.Settings();
    for (auto _ : state) {
        const RegenerationResult result = cycle.Regenerate(c.Text);
        benchmark::DoNotOptimize(result.Ok);
    }
}

/// The request the window would hand its worker, made once, untimed.
ScanRequest Request(benchmark::State &state, const BenchCase &c)
{
    RegenerationCycle cycle;
    cycle.Settings = c.Settings();
    if (!cycle.Regenerate(c.Text).Ok)
        state.SkipWithError("the encoder failed");
    return MakeScanRequest(cycle, c.Text);
}

// What the grade adds to the check: the image on its page as the check
// makes it, then the measurement alone.
void BM_Grade(benchmark::State &state, const BenchCase &c)
{
    const ScanRequest request = Request(state, c);
    const ScanContext &context = request.Context;
    const int margin = int(std::ceil(StandardQuietZone(context.Symbology) * context.Grid.ModulePixels()));
    const std::optional<SymbolLayout> layout =
        LayoutOf(context.Symbology, context.Version, context.Level, context.Mask);
    QImage grey = request.Framed.convertToFormat(QImage::Format_Grayscale8);
    QImage page(grey.width() + 2 * margin, grey.height() + 2 * margin, QImage::Format_Grayscale8);
    page.fill(255);
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(page.scanLine(y + margin) + margin, grey.constScanLine(y), size_t(grey.width()));
    PrintGrade grade;
    for (auto _ : state) {
        grade = MeasurePrintGrade(page, 255, context.Ideal, *layout, context.Grid.Shifted(margin, margin));
        benchmark::DoNotOptimize(grade.Overall);
    }
    state.SetLabel(std::string("grade ") + GradeLetter(grade.Overall));
}

void BM_Check(benchmark::State &state, const BenchCase &c)
{
    const ScanRequest request = Request(state, c);
    ScanCheck check;
    for (auto _ : state) {
        check = RunScanRequest(request);
        benchmark::DoNotOptimize(check.Verdict);
    }
    state.SetLabel(std::string(VerdictName(check.Verdict)) + ", grade " + GradeLetter(check.Grade.Overall) + ", "
                   + std::to_string(request.Framed.width()) + "x" + std::to_string(request.Framed.height())
                   + " px");
}

void RegisterAll()
{
    for (const BenchCase &c : BenchCases()) {
        const std::string name = c.Name;
        if (name != "qr_100B" && name != "qr40_2900B_s2" && name != "qr40_2900B_s1")
            continue;
        benchmark::RegisterBenchmark(("zint/" + name).c_str(), BM_Zint, c)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("regenerate/" + name).c_str(), BM_Regenerate, c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("grade/" + name).c_str(), BM_Grade, c)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("check/" + name).c_str(), BM_Check, c)->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The scan check against bare libzint encoding of the same symbol, case by case:
//   zint/<case>   the reference: create, set the fields, encode, buffer, delete
//   check/<case>  CheckScan on the framed image the window would have (made
//                 once, untimed), the expected bytes, the context and the
//                 callback that renders the symbol with zint's quiet zone
//                 (timed when the check calls it); the label is the verdict
// Cases: the 100-byte QR Code and the version 40 QR Code at scale 2 (both
// read at the first attempt), and version 40 at scale 1, which the decoder
// misses: the check's slowest path, every retry and confirmation tried.
#include "benchcases.h"

#include "generation/regeneration.h"
#include "generation/symbolgenerator.h"
#include "scan/scancheck.h"

#include <algorithm>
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

void BM_Check(benchmark::State &state, const BenchCase &c)
{
    const GenerationSettings s = c.Settings();
    ZintSymbolPtr symbol = NullSymbol();
    QImage raster;
    QString message;
    if (!GenerateSymbol(symbol, s, c.Text, raster, message)) {
        state.SkipWithError(message.toUtf8().constData());
        return;
    }
    const QImage framed = ComposeFramedImage(raster, s.BackgroundColor);
    ScanContext context;
    context.Symbology = s.Symbology;
    context.ModulePixels = 2.0 * std::max(double(s.Scale), 0.5);
    context.Version = (symbol->width - 17) / 4;
    context.QuietZoneModules = 2 / context.ModulePixels; // the frame only
    const QByteArray expected = c.Bytes();
    // As the window would: the same symbol with zint's quiet zone, when asked.
    auto withQuietZone = [&] {
        GenerationSettings standard = s;
        standard.QuietZone = QuietZone::Standard;
        ZintSymbolPtr other = NullSymbol();
        QImage image;
        QString text;
        return GenerateSymbol(other, standard, c.Text, image, text)
            ? ComposeFramedImage(image, standard.BackgroundColor)
            : QImage();
    };
    ScanCheck check;
    for (auto _ : state) {
        check = CheckScan(framed, expected, context, withQuietZone);
        benchmark::DoNotOptimize(check.Verdict);
    }
    state.SetLabel(std::string(VerdictName(check.Verdict)) + ", "
                   + std::to_string(framed.width()) + "x" + std::to_string(framed.height()) + " px");
}

void RegisterAll()
{
    for (const BenchCase &c : BenchCases()) {
        const std::string name = c.Name;
        if (name != "qr_100B" && name != "qr40_2900B_s2" && name != "qr40_2900B_s1")
            continue;
        benchmark::RegisterBenchmark(("zint/" + name).c_str(), BM_Zint, c)->Unit(benchmark::kMicrosecond);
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

// The vector writers against zint's own vector output of the same symbol,
// each writing a file into one temporary folder:
//   vector/<format>  VectorSymbolFrom on the encoded symbol, then
//                    SaveAsSVG / SaveAsPDF / SaveAsEPS
//   document/<format> the same document made in memory only (SvgDocument /
//                    PdfDocument / EpsDocument), no file: what the writer
//                    costs without the disk, whose sync wait dominates the
//                    real time of the small files
//   .../svg-outline  SVG with the dark modules as one filled path of outlines
//                    (SvgStyle::Outlines) instead of stroked runs
//   zint/<format>    ZBarcode_Print on the same encoded symbol, with an
//                    outfile ending in .svg or .eps (zint 2.11 writes no PDF)
// The symbol is a version 40 QR Code of 2,900 "a" at error correction level L,
// encoded once, before the runs: both sides start from its modules. Before
// each write the file system is synced, untimed, as in bench_writers: our
// writers commit with fdatasync, which would otherwise also wait for the
// reference's dirty pages. The label is the file's size.
#include "export/vectorwriters.h"
#include "vectorfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <zint.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using ZintPtr = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;
using VectorWriter = void (*)(const QString &path, const VectorSymbol &symbol, bool transparent);

using VectorDocument = QByteArray (*)(const ExportPicture &picture);

QTemporaryDir *g_dir = nullptr;
int g_dirFd = -1;
zint_symbol *g_symbol = nullptr;

struct VectorCase {
    const char *Name;
    const char *Extension;
    VectorWriter Writer;
    VectorDocument Document;
    bool ZintWritesIt;
    SvgStyle Svg = SvgStyle::Strokes;
};

const VectorCase kCases[] = {
    {"svg", ".svg", &SaveAsSVG, &SvgDocument, true},
    {"pdf", ".pdf", &SaveAsPDF, &PdfDocument, false},
    {"eps", ".eps", &SaveAsEPS, &EpsDocument, true},
    {"svg-outline", ".svg", &SaveAsSVG, &SvgDocument, false, SvgStyle::Outlines},
};

/// The benchmark's symbol as the case's grid.
VectorSymbol SymbolFor(const VectorCase &c)
{
    VectorSymbol symbol = VectorSymbolFrom(*g_symbol, 0);
    symbol.Svg = c.Svg;
    return symbol;
}


void SyncUntimed(benchmark::State &state)
{
    state.PauseTiming();
    syncfs(g_dirFd);
    state.ResumeTiming();
}

QString PathFor(const char *who, const VectorCase &c)
{
    return g_dir->filePath(QString::fromLatin1(who) + QLatin1Char('-') + QString::fromLatin1(c.Name)
                           + QString::fromLatin1(c.Extension));
}

void LabelWithSize(benchmark::State &state, const QString &path)
{
    state.SetLabel(std::to_string(QFileInfo(path).size()) + " bytes");
}

void BM_Vector(benchmark::State &state, const VectorCase &c)
{
    const QString path = PathFor("vector", c);
    for (auto _ : state) {
        SyncUntimed(state);
        try {
            c.Writer(path, SymbolFor(c), false);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    LabelWithSize(state, path);
}

void BM_Document(benchmark::State &state, const VectorCase &c)
{
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray document = c.Document(VectorPicture(SymbolFor(c)));
        size = document.size();
        benchmark::DoNotOptimize(document.constData());
    }
    state.SetLabel(std::to_string(size) + " bytes");
}

void BM_Zint(benchmark::State &state, const VectorCase &c)
{
    const QByteArray path = QFile::encodeName(PathFor("zint", c));
    if (size_t(path.size()) >= sizeof g_symbol->outfile) {
        state.SkipWithError("temporary path too long for zint");
        return;
    }
    std::memcpy(g_symbol->outfile, path.constData(), size_t(path.size()) + 1);
    for (auto _ : state) {
        SyncUntimed(state);
        if (ZBarcode_Print(g_symbol, 0) >= ZINT_ERROR) {
            state.SkipWithError(g_symbol->errtxt);
            return;
        }
    }
    LabelWithSize(state, QFile::decodeName(path));
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(dir.errorString()));
        return 1;
    }
    g_dir = &dir;
    // Owned for the whole run; closed when the process ends.
    g_dirFd = open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    if (g_dirFd < 0) {
        std::perror("temporary folder");
        return 1;
    }
    ZintPtr symbol(ZBarcode_Create(), &ZBarcode_Delete);
    symbol->symbology = BARCODE_QRCODE;
    symbol->option_1 = 1;  // error correction level L
    symbol->option_2 = 40; // version 40
    const std::string text(2900, 'a');
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(text.data()), int(text.size()))
        >= ZINT_ERROR) {
        std::fprintf(stderr, "no symbol: %s\n", symbol->errtxt);
        return 1;
    }
    g_symbol = symbol.get();
    for (const VectorCase &c : kCases) {
        benchmark::RegisterBenchmark(("vector/" + std::string(c.Name) + "_qr40").c_str(), BM_Vector, c)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("document/" + std::string(c.Name) + "_qr40").c_str(), BM_Document, c)
            ->Unit(benchmark::kMicrosecond);
        if (c.ZintWritesIt) {
            benchmark::RegisterBenchmark(("zint/" + std::string(c.Name) + "_qr40").c_str(), BM_Zint, c)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

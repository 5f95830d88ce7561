// Label sheets against separate files: the same 2,000-row CSV (an archive
// number and a caption per row, QR Code at 0.5 mm a module) written
//   labels/separate_pdfs/jobs:N  as 2,000 PDF files, the batch's own path
//                                (RunBatch, --format pdf, N threads)
//   labels/one_sheet             as one PDF of L7160 sheets with captions
//                                (RunLabelSheet, --caption-column)
// each run into an emptied folder (emptied untimed); the batch syncs its
// folder at its end, the sheet commits its one file with its own sync. The
// counter "bytes" is the total size of what a run wrote. The goals: the
// sheet in at most half the time and half the bytes of the separate files
// with one thread (the sheet uses one).
#include "cli/batch.h"
#include "cli/labelrun.h"
#include "cli/options.h"
#include "cli/reporter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 2000;

QTemporaryDir *g_dir = nullptr;

QString Input()
{
    const QString path = g_dir->filePath(QStringLiteral("labels.csv"));
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("code,caption\n");
        for (int i = 1; i <= kRows; ++i)
            file.write(QStringLiteral("ASN%1,Archive box %2\n").arg(i, 6, 10, QLatin1Char('0')).arg(i).toUtf8());
    }
    return path;
}

QString EmptiedFolder(const char *name)
{
    QDir folder(g_dir->filePath(QLatin1String(name)));
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    return folder.path();
}

qint64 BytesIn(const QString &folder)
{
    qint64 total = 0;
    for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

CliOptions BaseOptions()
{
    CliOptions o;
    o.Settings.Symbology = Symbology::QrCode;
    o.BatchFile = Input();
    o.Layout = BatchLayout::Csv;
    o.TextColumn = QStringLiteral("code");
    o.Quiet = true;
    o.Force = true;
    return o;
}

void SeparatePdfs(benchmark::State &state)
{
    CliOptions o = BaseOptions();
    o.Format = NamedFormat{ExportFormat::PDF, false};
    o.Jobs = int(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        o.OutputDir = EmptiedFolder("separate");
        state.ResumeTiming();
        Reporter reporter(false);
        if (RunBatch(o, reporter) != ExitStatus::Done)
            state.SkipWithError("the batch failed");
        state.PauseTiming();
        bytes = BytesIn(o.OutputDir);
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(bytes);
}

void OneSheet(benchmark::State &state)
{
    CliOptions o = BaseOptions();
    o.Sheet = QStringLiteral("L7160");
    o.Labels.Sheet = SheetPresetNamed(o.Sheet)->Geometry;
    o.CaptionColumn = QStringLiteral("caption");
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        o.Output = EmptiedFolder("sheet") + QStringLiteral("/labels.pdf");
        state.ResumeTiming();
        Reporter reporter(false);
        if (RunLabelSheet(o, reporter) != ExitStatus::Done)
            state.SkipWithError("the sheet failed");
        state.PauseTiming();
        bytes = QFileInfo(o.Output).size();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(bytes);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::RegisterBenchmark("labels/separate_pdfs", SeparatePdfs)
        ->ArgName("jobs")
        ->Arg(1)
        ->Arg(2)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("labels/one_sheet", OneSheet)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The command line against its peers, each timed from process start to exit.
//
//   tessaly_bench_cli --cli PATH --window PATH --bare PATH --work DIR [--runs N]
//                     [--startup-runs N] [--items N] [--json FILE]
//
// Batch: ITEMS (default 2,000) URLs of 45 to 80 bytes (fixed seed), QR Code,
// PNG, 4 pixels a module, one file each, into an emptied folder (emptied
// untimed): tessaly-cli with --jobs 1, --jobs 2, --jobs 2 --verify,
// --jobs 2 --png palette and --jobs 2 --grade (the grade's table of each
// item, measured against --jobs 2 alone in the same rounds);
// `zint --batch` (one process); segno in one python3 process; qrencode, one
// process per symbol. RUNS (default 3) runs of each, taking turns; the median
// wall time. After the runs the names and bytes of --jobs 1 and --jobs 2 are
// compared (they must be equal) and every file counted.
//
// Start-up: one symbol to a PNG file, tessaly-cli, tessaly (the window's
// program handing over) and `zint -o x.png -d TEXT`, and for scale the bare
// program of --bare (tessaly_bare_gui: Qt Gui linked, one QImage made),
// STARTUP-RUNS (default 30) runs each, taking turns; the median wall time,
// CPU time and peak resident set.
//
// Memory: the peak resident set (ru_maxrss) of tessaly-cli over 10,000 and
// over 100,000 items of the same kind.
//
// --batch-only 1 runs the batch alone (no start-up, no memory).
//
// Prints a Markdown table; with --json writes the figures. Exits 1 when a
// program fails or the thread check finds a difference.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Measured {
    double Seconds = 0;
    double CpuSeconds = 0; ///< user and system

    long PeakKiB = 0;
    bool Ok = false;
};

/// Runs `command` (program first) with stdout and stderr to /dev/null.
Measured RunOnce(const QStringList &command)
{
    std::vector<QByteArray> parts;
    for (const QString &part : command)
        parts.push_back(part.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &part : parts)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    Measured m;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return m;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    m.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.PeakKiB = usage.ru_maxrss;
    m.CpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!m.Ok)
        std::fprintf(stderr, "failed (status %d): %s\n", status, qPrintable(command.join(u' ')));
    return m;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// `count` URLs of 45 to 80 bytes, one a line.
void WriteUrls(const QString &path, int count)
{
    QRandomGenerator random(20240);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        QByteArray line("https://example.com/");
        const int length = int(random.bounded(45, 81));
        while (line.size() < length)
            line += letters[random.bounded(int(sizeof letters) - 1)];
        text += line + '\n';
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void EmptyFolder(const QString &path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

/// File name to SHA-1 of its bytes.
QMap<QString, QByteArray> Digests(const QString &folder)
{
    QMap<QString, QByteArray> digests;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            digests.insert(it.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
    }
    return digests;
}

struct Contender {
    QString Name;
    QStringList Command;
    std::vector<double> Seconds;
    std::vector<double> CpuSeconds;
    std::vector<double> PeakKiB;
};

/// Runs every contender `runs` times, taking turns, each into an emptied `out`.
bool RunRounds(std::vector<Contender> &contenders, int runs, const QString &out)
{
    for (int r = 0; r < runs; ++r)
        for (Contender &c : contenders) {
            EmptyFolder(out);
            ::sync(); // the last run's files are not this one's to flush
            const Measured m = RunOnce(c.Command);
            if (!m.Ok)
                return false;
            c.Seconds.push_back(m.Seconds);
            c.CpuSeconds.push_back(m.CpuSeconds);
            c.PeakKiB.push_back(double(m.PeakKiB));
        }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString cli, window, bare, work, jsonPath;
    int runs = 3, startupRuns = 30, items = 2000;
    bool batchOnly = false;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &key = args[i];
        const QString &value = args[i + 1];
        if (key == QLatin1String("--cli"))
            cli = value;
        else if (key == QLatin1String("--window"))
            window = value;
        else if (key == QLatin1String("--bare"))
            bare = value;
        else if (key == QLatin1String("--work"))
            work = value;
        else if (key == QLatin1String("--json"))
            jsonPath = value;
        else if (key == QLatin1String("--runs"))
            runs = value.toInt();
        else if (key == QLatin1String("--startup-runs"))
            startupRuns = value.toInt();
        else if (key == QLatin1String("--items"))
            items = value.toInt();
        else if (key == QLatin1String("--batch-only"))
            batchOnly = value.toInt() != 0;
    }
    if (cli.isEmpty() || window.isEmpty() || bare.isEmpty() || work.isEmpty() || runs < 1 || startupRuns < 1 || items < 1) {
        std::fprintf(stderr, "usage: tessaly_bench_cli --cli PATH --window PATH --bare PATH --work DIR [--runs N] "
                             "[--startup-runs N] [--items N] [--batch-only 1] [--json FILE]\n");
        return 2;
    }
    QDir().mkpath(work);
    const QString urls = work + QStringLiteral("/urls.txt");
    const QString out = work + QStringLiteral("/out");
    WriteUrls(urls, items);

    // The peers' settings: zint's scale 2 and qrencode's and segno's 4 are
    // 4 pixels a module, as Tessaly's --scale 4; none adds a quiet zone.
    // (--zoom 2 would add the window's light frame, 2 pixels a side: larger
    // images than zint's, 136 against 132 pixels for a version 4 symbol.)
    const QString segno = QStringLiteral(
        "import segno, sys\n"
        "for n, line in enumerate(open(sys.argv[1], encoding='utf-8'), 1):\n"
        "    segno.make_qr(line.rstrip('\\n')).save('%1/%05d.png' % n, scale=4, border=0)\n").arg(out);
    const QString qrencode = QStringLiteral(
        "n=0; while IFS= read -r line; do n=$((n+1)); qrencode -s 4 -m 0 -o \"%1/$n.png\" \"$line\"; done < \"$1\"")
                                 .arg(out);
    const QStringList tessaly{cli, "--batch", urls, "--scale", "4", "--output-dir", out, "-q", "--name", "{n:05}.png"};
    std::vector<Contender> batch{
        {"tessaly --jobs 1", QStringList(tessaly) << "--jobs" << "1", {}, {}, {}},
        {"tessaly --jobs 2", QStringList(tessaly) << "--jobs" << "2", {}, {}, {}},
        {"tessaly --jobs 2 --verify", QStringList(tessaly) << "--jobs" << "2" << "--verify", {}, {}, {}},
        {"tessaly --jobs 2 --png palette", QStringList(tessaly) << "--jobs" << "2" << "--png" << "palette", {}, {}, {}},
        {"tessaly --jobs 2 --grade", QStringList(tessaly) << "--jobs" << "2" << "--grade", {}, {}, {}},
        {"zint --batch", {"zint", "-b", "QRCODE", "--scale=2", "--batch", "--input=" + urls, "-o", out + "/~~~~~.png"}, {}, {}, {}},
        {"segno (one python3)", {"/usr/bin/python3", "-c", segno, urls}, {}, {}, {}},
        {"qrencode (a process each)", {"/bin/sh", "-c", qrencode, "sh", urls}, {}, {}, {}},
    };
    std::fprintf(stderr, "batch of %d, %d runs each\n", items, runs);
    if (!RunRounds(batch, runs, out))
        return 1;

    // Names and bytes must not depend on the number of threads.
    EmptyFolder(out);
    RunOnce(batch[0].Command);
    const auto one = Digests(out);
    EmptyFolder(out);
    RunOnce(batch[1].Command);
    const auto two = Digests(out);
    const bool same = one == two && one.size() == items;
    std::fprintf(stderr, "--jobs 1 and --jobs 2: %lld and %lld files, %s\n", (long long)one.size(),
                 (long long)two.size(), same ? "identical" : "DIFFERENT");

    const QString text = QStringLiteral("https://example.com/item/0123456789abcdef");
    const QString single = work + QStringLiteral("/single.png");
    std::vector<Contender> startup{
        {"tessaly-cli", {cli, "--force", "-o", single, text}, {}, {}, {}},
        {"tessaly (hand-over)", {window, "--force", "-o", single, text}, {}, {}, {}},
        {"zint", {"zint", "-o", single, "-d", text}, {}, {}, {}},
        {"(for scale) bare Qt Gui program", {bare}, {}, {}, {}},
    };
    std::vector<Contender> memory;
    if (!batchOnly) {
        std::fprintf(stderr, "start-up, %d runs each\n", startupRuns);
        if (!RunRounds(startup, startupRuns, out))
            return 1;
        for (int count : {10000, 100000}) {
            const QString many = work + QStringLiteral("/many%1.txt").arg(count);
            WriteUrls(many, count);
            QStringList command{cli, "--batch", many, "--zoom", "2", "--output-dir", out, "-q"};
            memory.push_back({QStringLiteral("tessaly-cli, %1 items").arg(count), command, {}, {}, {}});
        }
        std::fprintf(stderr, "memory\n");
        if (!RunRounds(memory, 1, out))
            return 1;
    } else {
        startup.clear();
    }
    EmptyFolder(out);

    const auto named = [&](const char *name) -> const Contender & {
        return *std::find_if(batch.begin(), batch.end(), [&](const Contender &c) { return c.Name == QLatin1String(name); });
    };
    const double zintBatch = Median(named("zint --batch").Seconds);
    const double zintStart = startup.empty() ? 0.0 : Median(startup[2].Seconds);
    // The files' sizes side by side: the default PNG, the palette one and zint's.
    auto folderBytes = [&out](const QStringList &command) {
        EmptyFolder(out);
        RunOnce(command);
        qint64 total = 0;
        for (QDirIterator it(out, QDir::Files); it.hasNext();) {
            it.next();
            total += it.fileInfo().size();
        }
        EmptyFolder(out);
        return total;
    };
    const qint64 rgbBytes = folderBytes(named("tessaly --jobs 2").Command);
    const qint64 paletteBytes = folderBytes(named("tessaly --jobs 2 --png palette").Command);
    const qint64 zintBytes = folderBytes(named("zint --batch").Command);
    std::printf("| Figure | Median | CPU time | Against | Target |\n|---|---:|---:|---:|---|\n");
    for (const Contender &c : batch)
        std::printf("| batch of %d: %s | %.2f s | %.2f s | %.2f × zint --batch throughput | %s |\n", items,
                    qPrintable(c.Name), Median(c.Seconds), Median(c.CpuSeconds), zintBatch / Median(c.Seconds),
                    c.Name == QLatin1String("tessaly --jobs 2")                 ? "≥ 1.6 ×"
                    : c.Name == QLatin1String("tessaly --jobs 2 --verify")        ? "≥ 1.0 ×"
                    : c.Name == QLatin1String("tessaly --jobs 2 --png palette") ? "≥ 2.0 ×"
                                                                                 : "");
    std::printf("| files of the batch: default png / --png palette / zint | %lld / %lld / %lld bytes | | %.2f × zint's "
                "(palette) | ≤ 1.0 × |\n",
                (long long)rgbBytes, (long long)paletteBytes, (long long)zintBytes,
                zintBytes ? double(paletteBytes) / double(zintBytes) : 0.0);
    for (const Contender &c : startup)
        std::printf("| one symbol, start to exit: %s | %.1f ms, %.1f MiB | %.1f ms | %.2f × zint's time | %s |\n",
                    qPrintable(c.Name), Median(c.Seconds) * 1000, Median(c.PeakKiB) / 1024, Median(c.CpuSeconds) * 1000,
                    Median(c.Seconds) / zintStart, c.Name == QLatin1String("tessaly-cli") ? "≤ 1.3 ×" : "");
    const double graded = Median(named("tessaly --jobs 2 --grade").Seconds);
    const double plain = Median(named("tessaly --jobs 2").Seconds);
    std::printf("| batch of %d: --grade against the same batch without it (--jobs 2) | %.2f s / %.2f s | | %.2f × | ≤ 1.5 × |\n",
                items, graded, plain, graded / plain);
    if (!memory.empty()) {
        const double grown = (memory[1].PeakKiB[0] - memory[0].PeakKiB[0]) / 1024;
        std::printf("| peak resident, 10,000 / 100,000 items | %.1f / %.1f MiB | | %+.2f MiB | ≤ +5 MiB |\n",
                    memory[0].PeakKiB[0] / 1024, memory[1].PeakKiB[0] / 1024, grown);
    }
    std::printf("| names and bytes, --jobs 1 against --jobs 2 | %s | | | equal |\n", same ? "equal" : "DIFFERENT");

    if (!jsonPath.isEmpty()) {
        QJsonArray rows;
        rows.append(QJsonObject{{"name", "batch file bytes"}, {"png", rgbBytes}, {"png_palette", paletteBytes},
                                {"zint", zintBytes}});
        for (const auto *group : {&batch, &startup, &memory})
            for (const Contender &c : *group)
                rows.append(QJsonObject{{"name", c.Name},
                                        {"median_s", Median(c.Seconds)},
                                        {"median_cpu_s", Median(c.CpuSeconds)},
                                        {"median_peak_rss_kib", Median(c.PeakKiB)}});
        QFile file(jsonPath);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QJsonDocument(QJsonObject{{"items", items}, {"runs", runs}, {"rows", rows},
                                                    {"threads_identical", same}})
                              .toJson()) < 0)
            return 1;
    }
    return same ? 0 : 1;
}

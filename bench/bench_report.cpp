// The summary table of one benchmark run: each figure beside its reference,
// the ratio and the target.
//
//   tessaly_bench_report [--regeneration FILE] [--writers FILE] [--startup FILE] [--memory FILE]
//
// FILEs are what the benchmark programs wrote: Google Benchmark JSON for the
// first two, the JSON of tessaly_startup and tessaly_bench_memory for the
// others. Of the repetitions the median is taken: of the CPU time for the
// regeneration, which never waits, so that other work on a shared machine
// counts as little as possible; of the real time for the writers, whose
// figure includes waiting for the disk. The table is
// Markdown, so it can go into docs/performance.md as printed. A missing file
// leaves its rows out; exits 1 when a file cannot be read or a needed
// benchmark is missing from it.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

// Turns benchmark JSON into Markdown tables on standard output. Each Report function takes one
// file: it reads it with ReadJson, looks figures up by benchmark or program name, prints a Header
// and then its rows, which belong to that header's table. The Google Benchmark files first pass
// through MedianMilliseconds, so their figures are compared in one unit. Problems go to stderr and
// set g_failed, which is not reset: the remaining tables are still printed and main turns the flag
// into the exit status.
QTextStream out(stdout);
bool g_failed = false;

// An unreadable file sets g_failed and yields an empty object, in which later lookups find
// nothing, so the caller needs no error path of its own.
QJsonObject ReadJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        g_failed = true;
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

/// The median over the repetitions, in milliseconds, of `field` ("real_time"
/// or "cpu_time") of each benchmark in a Google Benchmark file, by name
/// without the "/real_time" that UseRealTime() appends.
QMap<QString, double> MedianMilliseconds(const QJsonObject &doc, const char *field)
{
    // Factors that bring each time unit to milliseconds: 2500 "us" times 1e-3 is 2.5 ms. An entry
    // without a known unit is taken as nanoseconds.
    static const QMap<QString, double> toMs{{"ns", 1e-6}, {"us", 1e-3}, {"ms", 1.0}, {"s", 1e3}};
    QMap<QString, double> medians;
    QMap<QString, QList<double>> runs;
    for (const QJsonValue &v : doc.value(QLatin1String("benchmarks")).toArray()) {
        const QJsonObject b = v.toObject();
        // A failed run has no usable time. If no run of a benchmark succeeded, its name stays out
        // of the map and Need can report it.
        if (b.value(QLatin1String("error_occurred")).toBool())
            continue;
        // The aggregate's own name carries a suffix such as "_median", while run_name is the same
        // for all repetitions and aggregates, so both end up under one key.
        QString name = b.value(QLatin1String("run_name")).toString(b.value(QLatin1String("name")).toString());
        // "/real_time" is 10 characters long; without it callers can look up "writer/png_708px"
        // whether or not the benchmark used real time.
        if (name.endsWith(QLatin1String("/real_time")))
            name.chop(10);
        const double ms = b.value(QLatin1String(field)).toDouble()
            * toMs.value(b.value(QLatin1String("time_unit")).toString(), 1e-6);
        // Mean, standard deviation and the like are dropped here; in runs they would count as
        // further repetitions and shift the median.
        if (b.value(QLatin1String("run_type")).toString() == QLatin1String("aggregate")) {
            if (b.value(QLatin1String("aggregate_name")).toString() == QLatin1String("median"))
                medians[name] = ms;
        } else {
            runs[name].append(ms);
        }
    }
    // Without repetitions there is no aggregate: the median of the runs.
    for (auto it = runs.cbegin(); it != runs.cend(); ++it) {
        // The median that the file itself states wins over one computed from the single runs.
        if (medians.contains(it.key()))
            continue;
        QList<double> values = it.value();
        std::sort(values.begin(), values.end());
        const qsizetype n = values.size();
        // A key exists in runs only once a value was appended, so n is at least 1 and the even
        // branch at least 2. Sorted 3, 5, 9 gives values[1] = 5; 3, 5, 9, 11 gives (5 + 9) / 2 =
        // 7.
        medians[it.key()] = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    return medians;
}

QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString Milliseconds(double ms)
{
    // Keeps small figures readable: 12.34 becomes "12.3 ms", 0.5 becomes "0.50 ms" and 0.05
    // becomes "50.0 µs".
    return ms >= 10 ? Fixed(ms, 1) + QLatin1String(" ms") : ms >= 0.1 ? Fixed(ms, 2) + QLatin1String(" ms")
                                                                       : Fixed(ms * 1000, 1) + QStringLiteral(" µs");
}

// Sets the six columns that every row has to fill; the last, without a heading, holds the verdict.
// Markdown needs the blank line between the title and the table.
void Header(const QString &title)
{
    out << "\n" << title << "\n\n"
        << "| Figure | Measured | Reference | Ratio | Target | |\n"
        << "|---|---:|---:|---:|---:|---|\n";
}

/// A row with a ratio; `target` 0 means informational.
void RatioRow(const QString &figure, double value, double reference, double target)
{
    const double ratio = reference > 0 ? value / reference : 0;
    QString verdict;
    // Compares the unrounded ratio: with a target of 1.10, 1.104 is missed although the row prints
    // 1.10.
    if (target > 0)
        verdict = ratio <= target ? QStringLiteral("met") : QStringLiteral("**missed**");
    out << "| " << figure << " | " << Milliseconds(value) << " | " << Milliseconds(reference) << " | "
        << Fixed(ratio, 2) << " × | " << (target > 0 ? QStringLiteral("≤ ") + Fixed(target, 2) + " ×" : "") << " | "
        << verdict << " |\n";
}

// Call this before indexing the map: operator[] on a const QMap returns 0 for an absent name,
// which would pass for a measurement. It stops at the first missing name, so one call reports one
// name.
bool Need(const QMap<QString, double> &medians, const QStringList &names)
{
    for (const QString &name : names) {
        if (!medians.contains(name)) {
            std::fprintf(stderr, "no result for %s\n", qPrintable(name));
            g_failed = true;
            return false;
        }
    }
    return true;
}

// Fixes the order of the rows. Each entry must equal the part of the benchmark name after the
// slash, or its rows are left out.
const QStringList kCases = {"microqr_Kelvaro", "microqr_Kelvaro_b4r90", "qr_100B",       "qr_100B_b4r90",
                            "qr40_2900B_s1",   "qr40_2900B_s1_b4r90",   "qr40_2900B_s2", "qr40_2900B_s2_b4r90"};

void ReportRegeneration(const QString &path)
{
    const QMap<QString, double> m = MedianMilliseconds(ReadJson(path), "cpu_time");
    const QString target = QStringLiteral("qr40_2900B_s2");
    Header(QStringLiteral("Regeneration against bare libzint (median CPU time)"));
    // These three benchmarks carry the targets, so their absence is a failure, unlike that of the
    // cases below.
    if (Need(m, {"zint/" + target, "regenerate/" + target, "window/" + target})) {
        RatioRow(QStringLiteral("Regenerate, no paint, v40 scale 2"), m["regenerate/" + target], m["zint/" + target],
                 1.10);
        RatioRow(QStringLiteral("Regenerate + paint (window), v40 scale 2"), m["window/" + target],
                 m["zint/" + target], 1.25);
    }
    for (const QString &c : kCases) {
        if (!m.contains("zint/" + c))
            continue;
        // Target 0 leaves these rows without a verdict, and absent kinds are skipped silently, so
        // a run filtered to a few cases still gives a table.
        for (const char *kind : {"generate", "regenerate", "window"}) {
            const QString name = QLatin1String(kind) + u'/' + c;
            if (m.contains(name))
                RatioRow(QStringLiteral("%1 (%2)").arg(QLatin1String(kind), c), m[name], m["zint/" + c], 0);
        }
    }
}

void ReportWriters(const QString &path)
{
    const QJsonObject doc = ReadJson(path);
    const QMap<QString, double> m = MedianMilliseconds(doc, "real_time");
    const QMap<QString, double> cpu = MedianMilliseconds(doc, "cpu_time");
    Header(QStringLiteral("Writers against the bare library call, 708 × 708 (median real time; CPU time below)"));
    const char *formats[] = {"bmp", "jpg", "png", "gif", "tiff", "emf"};
    // Two passes put all real-time rows, which carry the target, before the CPU rows.
    for (bool cpuRows : {false, true}) {
        for (const char *format : formats) {
            const QString ours = QStringLiteral("writer/%1_708px").arg(QLatin1String(format));
            const QString bare = QStringLiteral("bare/%1_708px").arg(QLatin1String(format));
            const QString name = QStringLiteral("SaveAs%1").arg(QString::fromLatin1(format).toUpper());
            // Checking m is enough for cpu too: both maps come from the same entries, and the
            // chosen field does not affect which names are stored.
            if (!Need(m, {ours, bare}))
                continue;
            if (cpuRows)
                RatioRow(name + QStringLiteral(", CPU time"), cpu[ours], cpu[bare], 0);
            else
                RatioRow(name, m[ours], m[bare], 1.10);
        }
    }
    // Each benchmark compares the two files it left; a difference means the
    // reference no longer writes what the writer writes.
    QStringList differing;
    for (const QJsonValue &v : doc.value(QLatin1String("benchmarks")).toArray()) {
        const QJsonObject b = v.toObject();
        const QString name = b.value(QLatin1String("run_name")).toString().remove(QLatin1String("/real_time"));
        // Each repetition has its own entry with the label, hence the check against listing a name
        // twice. The warning leaves the exit status alone.
        if (b.value(QLatin1String("label")).toString().startsWith(QLatin1String("DIFFERENT"))
            && !differing.contains(name))
            differing << name;
    }
    if (!differing.isEmpty())
        out << "\nWarning: the writer and its reference wrote different files: " << differing.join(", ") << "\n";
}

void ReportStartup(const QString &path)
{
    const QJsonObject doc = ReadJson(path);
    QMap<QString, QJsonObject> programs;
    for (const QJsonValue &v : doc.value(QLatin1String("programs")).toArray())
        programs[v.toObject().value(QLatin1String("name")).toString()] = v.toObject();
    // Checked before the header is printed, so an incomplete file leaves no half-filled table.
    if (!programs.contains(QStringLiteral("tessaly")) || !programs.contains(QStringLiteral("bare"))) {
        std::fprintf(stderr, "%s lacks the programs \"tessaly\" and \"bare\"\n", qPrintable(path));
        g_failed = true;
        return;
    }
    const QJsonObject ours = programs[QStringLiteral("tessaly")];
    const QJsonObject bare = programs[QStringLiteral("bare")];
    Header(QStringLiteral("Start-up against a bare QMainWindow (median of %1 runs)")
               .arg(doc.value(QLatin1String("runs")).toInt()));
    RatioRow(QStringLiteral("Process start to first shown window"), ours.value(QLatin1String("median_ms")).toDouble(),
             bare.value(QLatin1String("median_ms")).toDouble(), 1.3);
    // This program is optional; the second row shows how much of the difference the text alone
    // accounts for.
    if (programs.contains(QStringLiteral("bare_text"))) {
        const double text = programs[QStringLiteral("bare_text")].value(QLatin1String("median_ms")).toDouble();
        RatioRow(QStringLiteral("Process start to first shown window, against the bare window with one line of text"),
                 ours.value(QLatin1String("median_ms")).toDouble(), text, 1.15);
        RatioRow(QStringLiteral("(for scale) bare window with one line of text"), text,
                 bare.value(QLatin1String("median_ms")).toDouble(), 0);
    }
    const double oursMiB = ours.value(QLatin1String("median_peak_rss_kib")).toDouble() / 1024;
    const double bareMiB = bare.value(QLatin1String("median_peak_rss_kib")).toDouble() / 1024;
    const double ratio = oursMiB / bareMiB;
    // Written out by hand because RatioRow formats its figures as times; the cells must still
    // match the header's six columns.
    out << "| Resident memory after start-up | " << Fixed(oursMiB, 1) << " MiB | " << Fixed(bareMiB, 1) << " MiB | "
        << Fixed(ratio, 2) << " × | ≤ 1.50 × | " << (ratio <= 1.5 ? "met" : "**missed**") << " |\n";
}

void ReportMemory(const QString &path)
{
    const QJsonObject doc = ReadJson(path);
    const int first = doc.value(QLatin1String("first")).toInt();
    const double early = doc.value(QLatin1String("after_first_kib")).toDouble();
    Header(QStringLiteral("Resident memory over a session (window, offscreen; at rest, showing the same symbol)"));
    auto row = [&](int count, double late) {
        const double growth = late - early;
        out << "| Resident after " << count << " regenerations | " << Fixed(late / 1024, 1) << " MiB | "
            << Fixed(early / 1024, 1) << " MiB after " << first << " | " << (growth >= 0 ? "+" : "")
            << Fixed(growth, 0) << " KiB | ≤ +1024 KiB | " << (growth <= 1024 ? "met" : "**missed**") << " |\n";
    };
    if (doc.contains(QLatin1String("at_10000")))
        row(doc.value(QLatin1String("at_10000")).toInt(), doc.value(QLatin1String("after_10000_kib")).toDouble());
    row(doc.value(QLatin1String("regenerations")).toInt(), doc.value(QLatin1String("after_all_kib")).toDouble());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QMap<QString, QString> files;
    for (int i = 1; i + 1 < args.size(); i += 2)
        files[args[i]] = args[i + 1];
    // The program name counts as an argument, so complete pairs give an odd size: "--memory x"
    // makes 3. An even size means an option without its file.
    if (args.size() % 2 == 0 || files.isEmpty()) {
        std::fprintf(stderr, "usage: tessaly_bench_report [--regeneration F] [--writers F] [--startup F] "
                             "[--memory F]\n");
        return 2;
    }
    // The tables come in this fixed order, whatever the order on the command line.
    if (files.contains(QStringLiteral("--regeneration")))
        ReportRegeneration(files[QStringLiteral("--regeneration")]);
    if (files.contains(QStringLiteral("--startup")))
        ReportStartup(files[QStringLiteral("--startup")]);
    if (files.contains(QStringLiteral("--memory")))
        ReportMemory(files[QStringLiteral("--memory")]);
    if (files.contains(QStringLiteral("--writers")))
        ReportWriters(files[QStringLiteral("--writers")]);
    out.flush();
    return g_failed ? 1 : 0;
}

// Resident memory over a long session in the real window (offscreen unless
// QT_QPA_PLATFORM says otherwise).
//
//   tessaly_bench_memory [--regenerations N] [--json FILE]
//
// Drives the window the way a user would, in rounds of about 40 changes:
// switch symbology now and then, move the zoom bar, change the border kind,
// border width and background colour, type and delete, rotate, paste a text
// of about 2,900 bytes (a version 40 symbol), rotate it, clear the text. Each
// change runs the regeneration cycle; after each the pending events (the
// paints) are processed. The scan check runs as in the window, on its worker
// thread, beside the changes. The first round uses the largest settings and
// waits for the checks of its largest symbol, so the first 100 regenerations
// already make the largest images and run the largest checks (the print grade and the
// printed model of a version 40 symbol at the largest zoom); the rest draw
// their settings at random and go as fast as the window regenerates, a check
// waiting for the worker replaced by the next as in the window. Reports the
// resident set after 100 regenerations, every 1,000 and after N (default
// 10,000), each taken three times: in the middle of the burst of changes;
// after the window came to rest as the session left it (no change for a
// moment, so the check runner gave the heaps' free pages back, as it does
// when a user pauses); and at rest once more after the window was brought
// to one reference symbol (a 100-byte QR Code at the settings of start-up).
// The figure is the growth in that reference state: what the window holds
// at rest as the session left it depends on the symbol, zoom and border
// drawn last (the images of a version 40 symbol at a large zoom are
// megabytes), which from one point of the trace to the next moves the
// resident set by more than the goal allows; shown the same symbol, the
// window should hold the same memory, and what it holds more is what the
// session left behind (blocks never freed, caches that keep growing, holes).
// The trace shows all three. With glibc, each line of the trace also gives,
// in the reference state, the size of malloc's heaps, so that a heap that
// grew can be told from pages of it touched for the first time, the bytes in
// use and the free chunks (a live set that grows, against holes), and the
// resident anonymous memory of the main heap apart from the rest (stacks,
// mapped blocks).
//
// The JSON has the reference-state figures after 100, after 10,000 (when the
// session went further) and after N, and the whole trace.
#include "benchcases.h"
#include "benchwindow.h"

#include "app/application.h"
#include "app/scancheckrunner.h"
#include "generation/symbologycatalogue.h"
#include "generation/zoom.h"
#include "preview/previewimage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};

/// The memory malloc holds from the system in all its arenas, in KiB; 0
/// where the C library does not say.
long InUseKiB()
{
#ifdef __GLIBC__
    return long(mallinfo2().uordblks / 1024);
#else
    return 0;
#endif
}

long HeapKiB()
{
#ifdef __GLIBC__
    return long(mallinfo2().arena / 1024);
#else
    return 0;
#endif
}

/// How many free chunks malloc's heaps hold (holes between blocks in use), 0
/// where the C library does not say.
long FreeChunks()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return long(info.ordblks + info.smblks);
#else
    return 0;
#endif
}

/// The resident anonymous memory of the main heap ([heap], the program break)
/// and of the other anonymous mappings (thread stacks, mapped blocks, other
/// arenas), in KiB, from /proc/self/smaps.
std::pair<long, long> AnonymousSplitKiB()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {0, 0};
    long heap = 0;
    long other = 0;
    bool inHeap = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const char first = line.at(0);
        if ((first >= '0' && first <= '9') || (first >= 'a' && first <= 'f')) {
            inHeap = line.endsWith("[heap]");
            continue;
        }
        if (line.startsWith("Anonymous:")) {
            const long kib = line.mid(10).trimmed().split(' ').value(0).toLong();
            (inHeap ? heap : other) += kib;
        }
    }
    return {heap, other};
}

/// Characters typed: ASCII, an accented letter, a character outside the BMP.
const QString kTyping = QStringLiteral("Kelvaro tessaly 0123 \u00e9 \U0001F600 QR-");

class Session {
public:
    Session(BenchWindow &window, int regenerations) : m_window(window), m_target(regenerations) {}

    /// Runs rounds until `regenerations` cycles ran; false when the window stopped regenerating.
    bool Run()
    {
        m_start = Count();
        for (int round = 0; Count() - m_start < m_target; ++round) {
            const int before = Count();
            PlayRound(round);
            if (Count() == before)
                return false;
        }
        return true;
    }

    struct Point {
        int Regenerations;
        long BurstKiB; ///< resident in the middle of the burst
        long LeftKiB; ///< resident once the window came to rest as the session left it
        long ResidentKiB; ///< resident at rest in the reference state
        long AnonymousKiB; ///< of which memory not backed by a file (the heaps, stacks)
        long HeapKiB;
        long InUseKiB; ///< of the heaps, what the program holds
        long FreeChunks; ///< holes in the heaps
        long HeapAnonymousKiB; ///< resident anonymous memory of the main heap
        long OtherAnonymousKiB; ///< of the other anonymous mappings
    };
    /// The resident set and the heaps after 100 regenerations, then every 1,000.
    const std::vector<Point> &Trace() const { return m_trace; }

private:
    int Count() const { return m_window.Form().RegenerationCount(); }

    // Lets the window come to rest: the last check ends and, after a moment
    // without changes, the runner releases the heaps' free pages.
    void Rest()
    {
        ScanCheckRunner &runner = m_window.Form().ScanChecker();
        runner.WaitForIdle();
        const quint64 rests = runner.Rests();
        QElapsedTimer waited;
        waited.start();
        while (runner.Rests() == rests && waited.elapsed() < 10 * ScanCheckRunner::kRestMilliseconds)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    // Brings the window to the reference symbol at the settings of start-up
    // (a 100-byte QR Code, plain), the same at every point of the trace.
    // Empty on success, otherwise what went wrong.
    QString ShowReference()
    {
        const BenchCase &reference = ReferenceCase();
        const GenerationSettings start = reference.Settings();
        // The width box takes a value only while there is a border.
        m_window.SetBorderKind(BorderKind::All);
        m_window.SetBorderWidth(start.BorderWidth);
        m_window.SetBackground(ToQColor(start.BackgroundColor));
        return m_window.Apply(reference);
    }
    static const BenchCase &ReferenceCase()
    {
        for (const BenchCase &c : BenchCases())
            if (QLatin1String(c.Name) == QLatin1String("qr_100B"))
                return c;
        qFatal("no reference case");
    }
    // Processes the paints the change asked for and notes the resident set at
    // the points of interest: in the burst, at rest as the session left the
    // window, and at rest in the reference state.
    void Settle()
    {
        if (m_largest)
            m_window.Form().ScanChecker().WaitForIdle();
        QCoreApplication::processEvents();
        const int done = Count() - m_start;
        const bool after100 = m_trace.empty() && done >= 100;
        const bool trace = done >= m_nextTrace;
        const bool last = done >= m_target && !m_finished;
        if (!after100 && !trace && !last)
            return;
        const long burst = ResidentKiB();
        Rest();
        const long left = ResidentKiB();
        const QString failure = ShowReference();
        if (!failure.isEmpty())
            qFatal("reference state: %s", qPrintable(failure));
        Rest();
        const auto [heapAnonymous, otherAnonymous] = AnonymousSplitKiB();
        m_trace.push_back({done, burst, left, ResidentKiB(), StatusKiB("RssAnon"), HeapKiB(), InUseKiB(),
                           FreeChunks(), heapAnonymous, otherAnonymous});
        while (m_nextTrace <= done)
            m_nextTrace += 1000;
        if (last)
            m_finished = true;
    }
    void PlayRound(int round)
    {
        // The first round takes the largest settings, so the largest images
        // of the session are made within the first 100 regenerations; later
        // rounds draw their settings at random.
        const bool first = round == 0;
        const int zoom = first ? kZoomMinimum : int(m_random() % (kZoomMaximum + 1));
        const auto borderKind = BorderKind(first ? 4 : int(m_random() % 3) * 2);
        const int borderWidth = first ? 10 : 1 + int(m_random() % 10);
        if (round % 5 == 0)
            Step([&] { m_window.SelectSymbology(round % 10 == 5 ? Symbology::MicroQr : Symbology::QrCode); });
        Step([&] { m_window.SetZoomPosition(zoom); });
        Step([&] { m_window.SetBorderKind(borderKind); });
        Step([&] { m_window.SetBorderWidth(borderWidth); });
        Step([&] { m_window.SetBackground(QColor::fromHsv(int(m_random() % 360), 40, 255)); });
        for (int i = 0; i < 20; ++i) {
            m_text += kTyping[int(m_random() % unsigned(kTyping.size()))];
            Step([&] { m_window.SetText(m_text); });
        }
        for (int i = 0; i < 10 && !m_text.isEmpty(); ++i) {
            m_text.chop(1);
            Step([&] { m_window.SetText(m_text); });
        }
        Step([&] { m_window.RotateRight(); });
        // The largest symbol: in the first round its checks run to the end.
        m_largest = first;
        Step([&] { m_window.SetText(LowerCaseText(2900 - int(m_random() % 50))); });
        Step([&] { m_window.RotateRight(); });
        m_largest = false;
        m_text.clear();
        Step([&] { m_window.SetText(m_text); });
    }

    template <typename F> void Step(F &&change)
    {
        if (Count() - m_start >= m_target)
            return;
        change();
        Settle();
    }

    BenchWindow &m_window;
    const int m_target;
    int m_start = 0;
    bool m_finished = false;
    int m_nextTrace = 1000;
    bool m_largest = false; ///< the first round's largest symbol: each change waits for its check
    std::vector<Point> m_trace;
    QString m_text;
    std::minstd_rand m_random{2024};
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TessalyApplication app(argc, argv);
    int regenerations = 10000;
    QString jsonPath;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--regenerations") && i + 1 < args.size()) {
            regenerations = args[++i].toInt();
        } else if (args[i] == QLatin1String("--json") && i + 1 < args.size()) {
            jsonPath = args[++i];
        } else {
            std::fprintf(stderr, "usage: tessaly_bench_memory [--regenerations N] [--json FILE]\n");
            return 2;
        }
    }
    if (regenerations < 100) {
        std::fprintf(stderr, "at least 100 regenerations\n");
        return 2;
    }

    BenchWindow window;
    if (!window.Exposed()) {
        std::fprintf(stderr, "the window was never exposed\n");
        return 1;
    }
    const long startKiB = ResidentKiB();
    Session session(window, regenerations);
    if (!session.Run()) {
        std::fprintf(stderr, "the window stopped regenerating\n");
        return 1;
    }
    const std::vector<Session::Point> &trace = session.Trace();
    const Session::Point &first = trace.front();
    const Session::Point &final = trace.back();
    // The first point at or past 10,000 regenerations, when the session went
    // further than that (otherwise the final point says it).
    auto tenThousand = std::find_if(trace.begin(), trace.end(),
                                    [](const Session::Point &p) { return p.Regenerations >= 10000; });
    if (tenThousand != trace.end() && &*tenThousand == &final)
        tenThousand = trace.end();
    std::printf("resident after start-up:             %8ld KiB\n", startKiB);
    std::printf("each point: at rest showing the reference symbol, then at rest as the session left the window,"
                " then in the burst\n");
    for (const Session::Point &point : trace)
        std::printf("resident after %6d regenerations: %8ld KiB (%ld KiB anonymous; heaps %ld KiB, %ld KiB in use,"
                    " %ld free chunks; anonymous %ld KiB in the main heap, %ld KiB elsewhere), %8ld KiB as left,"
                    " %8ld KiB in the burst\n",
                    point.Regenerations, point.ResidentKiB, point.AnonymousKiB, point.HeapKiB, point.InUseKiB,
                    point.FreeChunks, point.HeapAnonymousKiB, point.OtherAnonymousKiB, point.LeftKiB,
                    point.BurstKiB);
    auto growth = [&first](const Session::Point &point) {
        std::printf("growth from %d to %d regenerations, at rest showing the reference symbol: %+ld KiB"
                    " (as the session left the window: %+ld KiB)\n",
                    first.Regenerations, point.Regenerations, point.ResidentKiB - first.ResidentKiB,
                    point.LeftKiB - first.LeftKiB);
    };
    if (tenThousand != trace.end())
        growth(*tenThousand);
    growth(final);
    if (!jsonPath.isEmpty()) {
        const QByteArray path = QFile::encodeName(jsonPath);
        std::unique_ptr<FILE, FileCloser> out(std::fopen(path.constData(), "w"));
        if (!out) {
            std::perror(path.constData());
            return 1;
        }
        std::fprintf(out.get(), "{\n  \"start_kib\": %ld,\n  \"first\": %d,\n  \"after_first_kib\": %ld,\n",
                     startKiB, first.Regenerations, first.ResidentKiB);
        if (tenThousand != trace.end())
            std::fprintf(out.get(), "  \"at_10000\": %d,\n  \"after_10000_kib\": %ld,\n",
                         tenThousand->Regenerations, tenThousand->ResidentKiB);
        std::fprintf(out.get(), "  \"regenerations\": %d,\n  \"after_all_kib\": %ld,\n  \"trace\": [\n",
                     final.Regenerations, final.ResidentKiB);
        for (size_t i = 0; i < trace.size(); ++i) {
            const Session::Point &p = trace[i];
            std::fprintf(out.get(),
                         "    {\"regenerations\": %d, \"reference_kib\": %ld, \"left_kib\": %ld, \"burst_kib\": %ld, "
                         "\"anonymous_kib\": %ld, \"heap_kib\": %ld, \"in_use_kib\": %ld}%s\n",
                         p.Regenerations, p.ResidentKiB, p.LeftKiB, p.BurstKiB, p.AnonymousKiB, p.HeapKiB,
                         p.InUseKiB, i + 1 < trace.size() ? "," : "");
        }
        std::fprintf(out.get(), "  ]\n}\n");
        if (std::fclose(out.release()) != 0) {
            std::perror(path.constData());
            return 1;
        }
    }
    return 0;
}

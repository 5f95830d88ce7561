#include "scancheckrunner.h"

#include "generation/regeneration.h"

#include <QtConcurrent/QtConcurrentRun>
#include <new>

ScanCheckRunner::ScanCheckRunner(QObject *parent) : QObject(parent)
{
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1); // it ends when the runner comes to rest
    connect(&m_watcher, &QFutureWatcher<ScanCheck>::finished, this, [this] { Finished(); });
    m_restTimer.setSingleShot(true);
    m_restTimer.setInterval(kRestMilliseconds);
    connect(&m_restTimer, &QTimer::timeout, this, [this] { Rest(); });
}

ScanCheckRunner::~ScanCheckRunner()
{
    m_waiting.reset();
    AbandonRunning();
    m_watcher.waitForFinished();
}

void ScanCheckRunner::AbandonRunning()
{
    if (m_abandonRunning)
        m_abandonRunning->store(true);
}

void ScanCheckRunner::Start(ScanRequest request)
{
    ++m_newest;
    // Whichever way it goes, an older waiting request is now out of date.
    m_waiting.reset();
    if (m_watcher.isRunning()) {
        AbandonRunning();
        m_waiting = std::move(request);
    }
    else
        Launch(std::move(request));
}

void ScanCheckRunner::Cancel()
{
    ++m_newest;
    m_waiting.reset();
    AbandonRunning();
    ArmRest();
}

bool ScanCheckRunner::Busy() const
{
    return m_watcher.isRunning() || m_waiting.has_value();
}

void ScanCheckRunner::WaitForIdle()
{
    while (Busy()) {
        m_watcher.waitForFinished();
        Finished();
    }
}

void ScanCheckRunner::Launch(ScanRequest request)
{
    m_running = m_newest;
    m_abandonRunning = std::make_shared<std::atomic<bool>>(false);
    request.Abandoned = m_abandonRunning;
    m_watcher.setFuture(QtConcurrent::run(&m_worker, [request = std::move(request)] {
        // Lack of memory is the one failure the check reports by throwing; it
        // must not reach the GUI thread as an exception from result().
        try {
            return RunScanRequest(request);
        } catch (const std::bad_alloc &) {
            ScanCheck check;
            check.Text = QStringLiteral("Cannot verify: not enough memory for the check.");
            return check;
        }
    }));
}

void ScanCheckRunner::Finished()
{
    if (m_watcher.isRunning())
        return;
    const QFuture<ScanCheck> done = m_watcher.future();
    const quint64 finished = m_running;
    m_running = 0;
    if (m_waiting) {
        ScanRequest next = std::move(*m_waiting);
        m_waiting.reset();
        Launch(std::move(next));
    }
    if (finished != 0 && finished == m_newest && done.isValid() && done.resultCount() > 0 && OnVerdict)
        OnVerdict(done.result());
    ArmRest();
}

void ScanCheckRunner::ArmRest()
{
    // Not restarted by every request, which would add a timer's restart to
    // every keystroke; Rest looks back at the requests instead.
    if (Busy() || m_restTimer.isActive())
        return;
    m_restArmedAt = m_newest;
    m_restTimer.start();
}

void ScanCheckRunner::Rest()
{
    if (Busy())
        return; // the check's end arms it again
    if (m_restArmedAt != m_newest) {
        // Requests came during the countdown: wait a whole interval after the last.
        m_restArmedAt = m_newest;
        m_restTimer.start();
        return;
    }
    // The worker's thread ends first (it is idle: nothing runs or waits), so
    // that the blocks its thread's cache of malloc kept go back to the heap
    // before the heap's free pages are given back.
    m_worker.waitForDone();
    ReleaseFreeHeapPages();
    ++m_rests;
}

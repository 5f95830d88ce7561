#pragma once

#include "scan/scanrequest.h"

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

/// Runs the scan check off the GUI thread, one check at a time, the newest
/// request winning: a request made while a check runs waits, replacing any
/// request that was waiting, and a result is handed to OnVerdict only when no
/// newer request (or Cancel) came after it. So the verdict shown always
/// belongs to the image shown.
///
/// The checks run on a thread of the runner's own, not in Qt's global thread
/// pool: Qt's raster painting splits its larger fills across that pool and
/// waits for them, so a check there held up every paint meanwhile wherever
/// the pool has one thread (a machine with one core: 0.6 s of a frozen window
/// after each change of a version 40 symbol), and each check could land on
/// another of the pool's threads (as many as the machine has cores), each
/// keeping the blocks of its checks in its thread's cache of malloc, where
/// no trim reaches them: the window's memory at rest grew with the cores.
/// One thread runs every check while they come; it ends when the runner
/// comes to rest (below), and the next check starts it again.
///
/// What the worker shares with the GUI thread: only the ScanRequest, a value
/// copied before the check starts, whose framed image is a deep copy that
/// only the worker reads (MakeScanRequest). The result
/// comes back through the watcher's signal on the GUI thread, and one flag
/// (ScanRequest::Abandoned, an atomic the GUI thread sets and the worker
/// reads) tells a running check that it is out of date: a newer request,
/// Cancel or the destructor sets it, and the check's printed model stops
/// before its next picture. The destructor then waits for the check, so
/// nothing outlives the window, and closing the window never waits for a
/// whole printed model.
///
/// At rest, when no check has run or waited for kRestMilliseconds, the
/// runner ends the worker's thread and gives the heaps' free pages back to
/// the system (ReleaseFreeHeapPages): the images of the regenerations and
/// the checks were kept for the next keystroke while typing went on, and
/// would otherwise stay resident, and grow with the heap's holes over a long
/// session. A request during the countdown starts it again, so typing never
/// pays for it.
class ScanCheckRunner : public QObject {
public:
    explicit ScanCheckRunner(QObject *parent = nullptr);
    ~ScanCheckRunner() override;

    /// Called on the GUI thread with the verdict for the newest request.
    std::function<void(const ScanCheck &)> OnVerdict;

    void Start(ScanRequest request);
    /// Forgets the waiting request and any result still to come.
    void Cancel();
    /// True while a check runs or waits.
    bool Busy() const;
    /// Blocks until no check runs (tests, shutdown).
    void WaitForIdle();
    /// How many times the runner came to rest and released free memory.
    quint64 Rests() const { return m_rests; }

    static constexpr int kRestMilliseconds = 1000;

private:
    void Launch(ScanRequest request);
    void AbandonRunning();
    void Finished();
    void ArmRest();
    void Rest();

    /// The checks' own thread: a pool of one, ended at rest (see above).
    QThreadPool m_worker;
    QFutureWatcher<ScanCheck> m_watcher;
    std::optional<ScanRequest> m_waiting;
    quint64 m_newest = 0;  ///< number of the newest request
    quint64 m_running = 0; ///< number of the request being checked
    /// The running check's flag; set when its result is no longer wanted.
    std::shared_ptr<std::atomic<bool>> m_abandonRunning;
    QTimer m_restTimer;
    quint64 m_rests = 0;
    quint64 m_restArmedAt = 0; ///< the newest request when the countdown began
};

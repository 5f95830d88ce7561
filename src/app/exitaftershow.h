#pragma once

// For the start-up benchmark: with TESSALY_EXIT_AFTER_SHOW set, once the
// first window is exposed and that expose has been painted, print "shown"
// and quit. With TESSALY_STARTUP_PHASES set as well, the steps of the start
// are marked on the way ("phase NAME SECONDS", MarkStartupPhase), so that
// the benchmark can say where the time went. Header-only, so the bare
// reference window uses the very same hooks without linking any of the
// program.

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

/// Prints "phase NAME SECONDS" to standard output, SECONDS on the steady
/// clock (the launcher's), when TESSALY_STARTUP_PHASES is set; otherwise
/// does nothing.
inline void MarkStartupPhase(const char *name)
{
    static const bool marking = std::getenv("TESSALY_STARTUP_PHASES") != nullptr;
    if (!marking)
        return;
    const std::chrono::duration<double> now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("phase %s %.6f\n", name, now.count());
    std::fflush(stdout);
}

class ExitAfterShow : public QObject {
public:
    /// Installs itself on `app` when the environment asks for it.
    explicit ExitAfterShow(QCoreApplication &app)
    {
        if (qEnvironmentVariableIsSet("TESSALY_EXIT_AFTER_SHOW"))
            app.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Expose && watched->isWindowType()
            && static_cast<QWindow *>(watched)->isExposed()) {
            m_done = true;
            MarkStartupPhase("exposed");
            QTimer::singleShot(0, qApp, [] {
                std::puts("shown");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_done = false;
};

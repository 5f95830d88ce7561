#pragma once

// For the start-up benchmark: with TESSALY_EXIT_AFTER_SHOW set, once the
// first window is exposed and that expose has been painted, print "shown"
// and quit. Header-only, so the bare reference window uses the very same
// hook without linking any of the program.

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <cstdio>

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

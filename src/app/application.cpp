#include "application.h"

#include "dialogs.h"
#include "export/exporterror.h"
#include "fontwarmup.h"
#include "generation/regeneration.h"

#include <QMessageBox>
#include <QThreadPool>
#include <exception>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

Dialogs *g_dialogs = nullptr;

// The window's threads share the GUI thread's heap (one malloc arena). glibc
// gives each thread that allocates an arena of its own, up to eight per core,
// and with the fixed trim threshold (KeepImageMemoryInHeap) an arena never shrinks: each thread
// that ran a scan check kept the largest images and buffers of its checks as
// its arena's high-water mark, beside the GUI thread's own, and the marks
// crept up as sizes varied (+31 MB over 10,000 regenerations with the print
// grade). In one heap the freed blocks of either thread serve the other, so
// the process holds about the larger of the two working sets, not their sum.
// It is safe: glibc locks an arena for every allocation whatever the count,
// so the limit trades only contention for memory; the window's threads are
// few (the GUI thread, the one check at a time, Qt's own helpers), and small
// blocks come from per-thread caches without taking the lock. Set before
// QApplication starts a thread of its own (the X11 event reader), so that no
// thread gets an arena of its own. The command line's batch, whose workers
// run side by side, keeps glibc's default.
int &ShareOneHeap(int &argc)
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
    // The first thread of the program's own, started once the heap is one:
    // it reads fontconfig's configuration while QApplication sets up.
    StartFontConfiguration();
    return argc;
}

} // namespace

TessalyApplication::TessalyApplication(int &argc, char **argv) : QApplication(ShareOneHeap(argc), argv)
{
    setApplicationName(QStringLiteral("Tessaly"));
    setApplicationDisplayName(QStringLiteral("Tessaly"));
    setApplicationVersion(QStringLiteral(TESSALY_VERSION));
    setOrganizationName(QStringLiteral("Tessaly"));
    // The name of the installed desktop entry (resources/org.tessaly.Tessaly.desktop),
    // which is also the AppStream id: Wayland compositors match windows by it.
    setDesktopFileName(QStringLiteral("org.tessaly.Tessaly"));
    KeepImageMemoryInHeap();
    // Qt's raster engine splits each fill or line of more than 96 spans
    // across its global thread pool and waits for the pieces: a frame's edge,
    // the tool bar's lines, a tall image. For the first paint of the window
    // that means making the pool's threads, one for each core, and waking
    // them some hundred times for pieces a few microseconds long. One thread
    // does them in turn, sooner; the pool gets its size back once the first
    // expose has been painted. Nothing of the program's own runs in that pool
    // (the scan check has a thread of its own), so nothing waits behind it.
    QThreadPool &pool = *QThreadPool::globalInstance();
    m_poolSizeAfterFirstPaint = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
}

void TessalyApplication::SetDialogs(Dialogs *dialogs)
{
    g_dialogs = dialogs;
}

bool TessalyApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        if (m_poolSizeAfterFirstPaint > 0 && event->type() == QEvent::Expose) {
            // The window's backing store is painted while the expose is handled.
            const bool handled = QApplication::notify(receiver, event);
            QThreadPool::globalInstance()->setMaxThreadCount(std::exchange(m_poolSizeAfterFirstPaint, 0));
            return handled;
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException(g_dialogs, activeWindow());
        return false;
    }
}

void ShowCurrentException(Dialogs *dialogs, QWidget *parent)
{
    QString message;
    try {
        throw;
    } catch (const ExportError &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        // Nothing to say about an exception of unknown kind: an empty box, as before.
    }
    if (dialogs)
        dialogs->ShowError(parent, message);
    else
        QMessageBox::critical(parent, QApplication::applicationDisplayName(), message);
}

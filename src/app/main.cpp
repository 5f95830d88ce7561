#include "application.h"
#include "barcodeform.h"
#include "dialogs.h"
#include "icons.h"

#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

// For the start-up benchmark (TESSALY_EXIT_AFTER_SHOW set): once the first
// window is exposed and its expose has been painted, print "shown" and quit.
class ExitAfterShow : public QObject {
public:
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

} // namespace

int main(int argc, char *argv[])
{
    TessalyApplication app(argc, argv);
    ExitAfterShow exitAfterShow;
    if (qEnvironmentVariableIsSet("TESSALY_EXIT_AFTER_SHOW"))
        app.installEventFilter(&exitAfterShow);
    QtDialogs dialogs;
    TessalyApplication::SetDialogs(&dialogs);
    app.setWindowIcon(ProgramIcon("tessaly", "tessaly"));
    try {
        TfrmBarcode form(dialogs);
        form.show();
        app.exec();
    } catch (...) {
        ShowCurrentException(&dialogs, nullptr);
    }
    TessalyApplication::SetDialogs(nullptr);
    return 0;
}

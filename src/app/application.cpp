#include "application.h"

#include "dialogs.h"
#include "export/exporterror.h"
#include "generation/regeneration.h"

#include <QMessageBox>
#include <exception>

namespace {

Dialogs *g_dialogs = nullptr;

} // namespace

TessalyApplication::TessalyApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tessaly"));
    setApplicationDisplayName(QStringLiteral("Tessaly"));
    setApplicationVersion(QStringLiteral(TESSALY_VERSION));
    setOrganizationName(QStringLiteral("Tessaly"));
    // The name of the installed desktop entry (resources/org.tessaly.Tessaly.desktop),
    // which is also the AppStream id: Wayland compositors match windows by it.
    setDesktopFileName(QStringLiteral("org.tessaly.Tessaly"));
    KeepImageMemoryInHeap();
}

void TessalyApplication::SetDialogs(Dialogs *dialogs)
{
    g_dialogs = dialogs;
}

bool TessalyApplication::notify(QObject *receiver, QEvent *event)
{
    try {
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

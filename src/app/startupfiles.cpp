#include "startupfiles.h"

#include "application.h"
#include "barcodeform.h"

#include <QFileInfo>
#include <QTimer>

void OpenStartupFiles(TfrmBarcode &form, Dialogs &dialogs, const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (!QFileInfo(argument).isFile())
            continue;
        // Queued, so that the window is on screen before a message about the
        // file shows above it.
        QTimer::singleShot(0, &form, [&form, &dialogs, argument] {
            try {
                form.OpenDroppedFile(argument);
            } catch (...) {
                ShowCurrentException(&dialogs, &form);
            }
        });
        break;
    }
}

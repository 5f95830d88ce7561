#include "application.h"
#include "cli/commandline.h"
#include "barcodeform.h"
#include "dialogs.h"
#include "exitaftershow.h"
#include "icons.h"

#include <QFileInfo>
#include <QTimer>
#include <exception>
#include <memory>

int main(int argc, char *argv[])
{
    if (WantsCommandLine(argc, argv))
        return RunCommandLine(argc, argv);
    TessalyApplication app(argc, argv);
    ExitAfterShow exitAfterShow(app);
    QtDialogs dialogs;
    TessalyApplication::SetDialogs(&dialogs);
    app.setWindowIcon(ProgramIcon("tessaly", "tessaly"));
    try {
        TfrmBarcode form(dialogs);
        form.show();
        // A file handed over by the desktop (the entry's %F) is opened as a
        // dropped one is: an image is read, a text file loaded.
        const QStringList arguments = app.arguments().mid(1);
        for (const QString &argument : arguments) {
            if (!QFileInfo(argument).isFile())
                continue;
            QTimer::singleShot(0, &form, [&form, &dialogs, argument] {
                try {
                    form.OpenDroppedFile(argument);
                } catch (...) {
                    ShowCurrentException(&dialogs, &form);
                }
            });
            break;
        }
        app.exec();
    } catch (...) {
        ShowCurrentException(&dialogs, nullptr);
    }
    TessalyApplication::SetDialogs(nullptr);
    return 0;
}

/*
 * Runs the command line alone when the arguments ask for it, otherwise opens the window and runs
 * the event loop until it ends.
 */
#include "application.h"
#include "cli/commandline.h"
#include "barcodeform.h"
#include "dialogs.h"
#include "exitaftershow.h"
#include "icons.h"
#include "startupfiles.h"

#include <exception>
#include <memory>

int main(int argc, char *argv[])
{
    if (WantsCommandLine(argc, argv))
        return RunCommandLine(argc, argv);
    MarkStartupPhase("main");
    TessalyApplication app(argc, argv);
    MarkStartupPhase("application");
    ExitAfterShow exitAfterShow(app);
    DeferExtensionIcons(app);
    QtDialogs dialogs;
    TessalyApplication::SetDialogs(&dialogs);
    app.setWindowIcon(ProgramWindowIcon());
    try {
        TfrmBarcode form(dialogs);
        MarkStartupPhase("window");
        form.show();
        MarkStartupPhase("show");
        OpenStartupFiles(form, dialogs, app.arguments().mid(1));
        app.exec();
    } catch (...) {
        // Unwinding has already destroyed the form here, so the error has no parent window.
        ShowCurrentException(&dialogs, nullptr);
    }
    // dialogs is destroyed before app, so the application's pointer to it is cleared first.
    TessalyApplication::SetDialogs(nullptr);
    return 0;
}

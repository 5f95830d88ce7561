// The start-up reference: a bare Qt 6 QMainWindow of the program's window
// size, built with the same compiler flags against the same Qt. With
// TESSALY_EXIT_AFTER_SHOW set it quits the way the program does (see
// src/app/main.cpp): "shown" on standard output once the first window is
// exposed and painted.
//
//   tessaly_bare_window [--text]
//
// --text puts one line of text in the window, which makes Qt load its fonts:
// the share of the start-up that any window with text pays.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "app/exitaftershow.h"

int main(int argc, char *argv[])
{
    MarkStartupPhase("main");
    QApplication app(argc, argv);
    MarkStartupPhase("application");
    ExitAfterShow exitAfterShow(app);
    QMainWindow window;
    if (QCoreApplication::arguments().contains(QStringLiteral("--text")))
        window.setCentralWidget(new QLabel(QStringLiteral("Tessaly"), &window));
    // The program's window: a 717 x 523 client area below a menu bar.
    window.resize(717, 546);
    MarkStartupPhase("window");
    window.show();
    MarkStartupPhase("show");
    return app.exec();
}

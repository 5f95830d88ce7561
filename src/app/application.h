#pragma once

#include <QApplication>

class Dialogs;

/// The application object. An exception that escapes an event handler is
/// shown in an error box with its message and the event loop carries on.
class TessalyApplication : public QApplication {
public:
    TessalyApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    /// Where escaped exceptions are shown; null shows a QMessageBox directly.
    static void SetDialogs(Dialogs *dialogs);

private:
    /// Qt's global thread pool's size, held at one thread until the first
    /// window's first expose has been painted (0 once it is given back).
    int m_poolSizeAfterFirstPaint = 0;
};

/// Shows the message of the exception being handled (call inside a catch).
void ShowCurrentException(Dialogs *dialogs, QWidget *parent);

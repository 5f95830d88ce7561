#pragma once

#include <QStringList>

class Dialogs;
class TfrmBarcode;

/// Opens the first of `arguments` (the program's, without its name) that is
/// an existing file in `form`, as a dropped file is opened: an image is read,
/// a text file loaded. The desktop hands files over so (its entry's %F). It
/// runs once the event loop turns, after the window's first show; a failure
/// is shown through `dialogs`. Arguments that are no file are passed over.
void OpenStartupFiles(TfrmBarcode &form, Dialogs &dialogs, const QStringList &arguments);

#pragma once

#include "export/exportformat.h"

#include <QImage>
#include <QString>
#include <vector>

class Dialogs;
class QWidget;

/// The export command. Refuses with "No image!" while `generationError` is
/// set; otherwise asks for the path (the dialog opens on `savePath`, which then
/// carries the chosen path), completes the extension, asks before overwriting
/// an existing file (Yes, No: choose again, Cancel) and calls the format's
/// writer with `picture`. Writer errors (ExportError) propagate to the caller.
void ExportImage(ExportFormat format, const ExportPicture &picture, bool generationError, Dialogs &dialogs,
                 QWidget *parent, QString &savePath);

/// The overwrite question for `path`, as the program has always worded it.
QString OverwriteQuestion(const QString &path);

/// The export of a structured-append sequence: asks for one path, then
/// writes each picture to its own file, "name-1of3.png" and so on
/// (SequenceFileName). When one of the names is taken it asks once, for the
/// first such name; anything but Yes writes nothing. Writer errors propagate.
void ExportSequence(ExportFormat format, const std::vector<ExportPicture> &pictures, Dialogs &dialogs, QWidget *parent,
                    QString &savePath);

#pragma once

#include "generation/generationsettings.h"

#include <QString>

class Dialogs;
class QWidget;

/// File > Print labels...: refuses with "No image!" while `generationError`
/// is set; otherwise asks for the sheet and its labels (LabelSheetDialog,
/// through `dialogs`), then for the PDF's path (opened on `savePath`, which
/// then carries it; asks before replacing a file), and writes `text`
/// encoded with `settings` and the rules of its content on every label, or one label a row of the file
/// chosen in the dialog (RecordReader: lines as they stand, or CSV/TSV with
/// a header row; a row that cannot be used takes no label and is listed
/// afterwards; each row with the rules of its own content), with the
/// dialog's caption filled in for each label ({n}, {text}) where no caption
/// column gives one, as vectors with real text, through the safe write. A symbol too large for its label is an error
/// unless the dialog asks to fit it; fitting and clipped captions are said
/// afterwards. Writer errors (ExportError) propagate to the caller.
void PrintLabels(const GenerationSettings &settings, const QString &text, bool generationError, Dialogs &dialogs,
                 QWidget *parent, QString &savePath);

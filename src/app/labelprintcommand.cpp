#include "labelprintcommand.h"

#include "dialogs.h"
#include "exportcommand.h"
#include "labelsheetdialog.h"
#include "export/exportformat.h"
#include "export/labelsheetrun.h"
#include "export/pathcompletion.h"
#include "export/safefile.h"

#include <QFileInfo>

void PrintLabels(const GenerationSettings &settings, const QString &text, bool generationError, Dialogs &dialogs,
                 QWidget *parent, QString &savePath)
{
    if (generationError) {
        dialogs.ShowError(parent, QStringLiteral("No image!"));
        return;
    }
    LabelSheetDialog dialog(settings.ColourModel, parent);
    if (dialogs.Exec(dialog) != QDialog::Accepted)
        return;
    const LabelSheetOptions options = dialog.Options();
    const QString caption = dialog.Caption();

    std::optional<TrueTypeFont> font;
    if (!caption.isEmpty()) {
        QString file, error;
        font = LoadCaptionFont(options.CaptionFont, file, error);
        if (!font) {
            dialogs.ShowError(parent, file.isEmpty() ? error : QStringLiteral("%1: %2").arg(file, error));
            return;
        }
    }
    GenerationSettings labelSettings = settings;
    labelSettings.ColourModel = options.Colours;
    LabelSheetRun run(labelSettings, options, font ? &*font : nullptr);
    const long long count = dialog.Count();
    LabelOutcome first;
    bool clipped = false;
    for (long long i = 0; i < count; ++i) {
        const LabelOutcome outcome = run.Add(text, caption);
        if (!outcome.Placed()) {
            // Every label holds the same symbol: what fails once fails each time.
            dialogs.ShowError(parent, QStringLiteral("No label printed: %1.").arg(outcome.Error));
            return;
        }
        if (i == 0)
            first = outcome;
        clipped |= outcome.Placement.Clipped;
    }

    const ExportFormatInfo &pdf = ExportFormatOf(ExportFormat::PDF);
    const auto chosen = dialogs.ChooseSaveFile(parent, QString::fromLatin1(pdf.Filter), savePath);
    if (!chosen)
        return;
    savePath = *chosen;
    const QString target = CompleteExtension(*chosen, QString::fromLatin1(pdf.Extension));
    if (QFileInfo::exists(target) && dialogs.AskYesNoCancel(parent, OverwriteQuestion(target)) != Dialogs::Answer::Yes)
        return;
    WriteFileSafely(target, run.Finish(), FlushPolicy::EachFile);

    QStringList notes;
    if (first.Placement.Scale < 1.0)
        notes << QStringLiteral("The symbols were scaled down to fit their labels: %1 mm per module.")
                     .arg(first.ModuleMm, 0, 'f', 3);
    if (clipped)
        notes << QStringLiteral("The caption is clipped: it is wider than the label at %1 pt.").arg(kCaptionMinimumPt);
    if (!notes.isEmpty())
        dialogs.ShowMessage(parent, notes.join(u' '));
}

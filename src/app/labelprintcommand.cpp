#include "labelprintcommand.h"

#include "dialogs.h"
#include "exportcommand.h"
#include "labelsheetdialog.h"
#include "export/exportformat.h"
#include "export/labelsheetrun.h"
#include "export/pathcompletion.h"
#include "export/safefile.h"
#include "text/payloads.h"
#include "text/records.h"
#include "text/textfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The rows of the dialog's file on the labels, read as the command line
// reads a batch (RecordReader): the text from the text column (a line's
// whole text), the caption from the caption column or the caption template
// filled in for the label. A
// row that cannot be used takes no label and is listed in `skipped`; the
// return is a problem with the file as a whole (it cannot be opened, a
// column is missing), empty otherwise.
QString AddFileRows(LabelSheetRun &run, const LabelSheetDialog &dialog, const FieldTemplate &captions,
                    LabelOutcome &first, bool &clipped, QStringList &skipped)
{
    QFile input(dialog.RowsFile());
    if (!input.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(dialog.RowsFile(), input.errorString());
    RecordReader reader(input, dialog.RowsLayout());
    int textIndex = 0;
    int captionIndex = -1;
    if (dialog.RowsLayout() != BatchLayout::Lines) {
        const auto header = reader.Next();
        if (!header || !header->Error.isEmpty() || header->TooLong)
            return QStringLiteral("%1 has no header row").arg(dialog.RowsFile());
        const auto column = [&](const QString &name, int &index) {
            index = int(header->Fields.indexOf(name));
            return index >= 0 ? QString()
                              : QStringLiteral("no column named '%1' (the header has: %2)")
                                    .arg(name, QStringList(header->Fields).join(QStringLiteral(", ")));
        };
        if (!dialog.TextColumn().isEmpty())
            if (const QString error = column(dialog.TextColumn(), textIndex); !error.isEmpty())
                return error;
        if (!dialog.CaptionColumn().isEmpty())
            if (const QString error = column(dialog.CaptionColumn(), captionIndex); !error.isEmpty())
                return error;
    }
    while (const auto record = reader.Next()) {
        const auto skip = [&](const QString &why) {
            skipped << QStringLiteral("line %1: %2").arg(record->Line).arg(why);
        };
        if (!record->Error.isEmpty()) {
            skip(record->Error);
            continue;
        }
        if (record->TooLong) {
            skip(QStringLiteral("longer than %1 bytes").arg(kMaxTextFileBytes));
            continue;
        }
        if (std::max(textIndex, captionIndex) >= record->Fields.size()) {
            skip(QStringLiteral("the row has %1 fields, fewer than the header").arg(record->Fields.size()));
            continue;
        }
        const QString text = record->Fields.at(textIndex);
        if (text.isEmpty()) {
            skip(QStringLiteral("the text is empty"));
            continue;
        }
        const LabelOutcome outcome =
            run.Add(text, captionIndex >= 0 ? record->Fields.at(captionIndex) : captions.Caption({run.Count() + 1, text, {}}),
                    ContentSymbolRules(text));
        if (!outcome.Placed()) {
            skip(outcome.Error);
            continue;
        }
        if (run.Count() == 1)
            first = outcome;
        clipped |= outcome.Placement.Clipped;
    }
    if (!reader.ReadError().isEmpty())
        skipped << QStringLiteral("reading stopped: %1").arg(reader.ReadError());
    return {};
}

} // namespace

void PrintLabels(const GenerationSettings &settings, const QString &text, bool generationError, Dialogs &dialogs,
                 QWidget *parent, QString &savePath)
{
    if (generationError) {
        dialogs.ShowError(parent, QStringLiteral("No image!"));
        return;
    }
    LabelSheetDialog dialog(settings.ColourModel, parent, [&dialogs, &dialog] { return dialogs.ChooseOpenFile(&dialog); });
    // A label's symbol is drawn plain from its modules, with the label's own
    // caption: say so rather than leave the style out unsaid.
    if (!settings.Style.IsPlain())
        dialog.ShowNote(QStringLiteral("Labels carry plain symbols: the shapes, finder colour, logo, caption and "
                                       "frame chosen on the Style page are not drawn on them."));
    if (dialogs.Exec(dialog) != QDialog::Accepted)
        return;
    const LabelSheetOptions options = dialog.Options();
    const QString caption = dialog.Caption();
    // The dialog keeps OK disabled while the caption cannot be used.
    const std::optional<FieldTemplate> captions = dialog.CaptionTemplate();
    if (!captions)
        return;
    const bool rows = dialog.LabelSource() == LabelSheetDialog::Source::FileRows;

    std::optional<TrueTypeFont> font;
    if (!caption.isEmpty() || (rows && !dialog.CaptionColumn().isEmpty())) {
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
    LabelOutcome first;
    bool clipped = false;
    QStringList skipped; ///< rows that took no label, "line N: why"
    if (rows) {
        QString error = AddFileRows(run, dialog, *captions, first, clipped, skipped);
        if (error.isEmpty() && run.Count() == 0)
            error = skipped.isEmpty() ? QStringLiteral("the file holds no rows") : skipped.join(u'\n');
        if (!error.isEmpty()) {
            dialogs.ShowError(parent, QStringLiteral("No label printed: %1").arg(error));
            return;
        }
    } else {
        const long long count = dialog.Count();
        const SymbolRules rules = ContentSymbolRules(text);
        for (long long i = 0; i < count; ++i) {
            const LabelOutcome outcome = run.Add(text, captions->Caption({run.Count() + 1, text, {}}), rules);
            if (!outcome.Placed()) {
                // Every label holds the same symbol: what fails once fails each time.
                dialogs.ShowError(parent, QStringLiteral("No label printed: %1.").arg(outcome.Error));
                return;
            }
            if (i == 0)
                first = outcome;
            clipped |= outcome.Placement.Clipped;
        }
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
    if (!skipped.isEmpty()) {
        // A long list is cut short: the first rows show what went wrong.
        constexpr int kRowsShown = 10;
        QStringList shown = skipped.mid(0, kRowsShown);
        if (skipped.size() > kRowsShown)
            shown << QStringLiteral("and %1 more").arg(skipped.size() - kRowsShown);
        notes << QStringLiteral("Rows that took no label:\n%1").arg(shown.join(u'\n'));
    }
    if (!notes.isEmpty())
        dialogs.ShowMessage(parent, notes.join(u' '));
}

/*
 * Turns one text or a batch of records into a PDF of label sheets. The output path, caption font
 * and caption template are checked before any input is read; then both kinds of input go through
 * the same place step, which adds a label or reports why not. The PDF is made and written only
 * after the last item, so a failed item does not keep the others from being written, while a bad
 * header or unreadable input file ends the run with nothing written.
 */
#include "labelrun.h"

#include "batch.h"
#include "commandline.h"
#include "text/fieldtemplate.h"
#include "text/payloads.h"
#include "text/records.h"
#include "reporter.h"
#include "export/exporterror.h"
#include "export/labelsheetrun.h"
#include "export/safefile.h"
#include "text/textfile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

ExitStatus RunLabelSheet(const CliOptions &o, Reporter &reporter)
{
    const bool toStdout = o.Output == QLatin1String("-");
    // The completed name is the one tested and written below, so the check for an existing file
    // looks at the file that would be replaced.
    const QString target = toStdout ? o.Output : CompletedTarget(ExportFormatOf(ExportFormat::PDF), o.Output);
    if (!toStdout) {
        // The slash is looked for in the path as given, which catches a folder that does not exist
        // yet.
        if (QFileInfo(target).isDir() || o.Output.endsWith(u'/')) {
            reporter.Message(QStringLiteral("is a folder; --output takes a file name"), o.Output);
            return ExitStatus::BadUsage;
        }
        if (!o.Force && QFileInfo::exists(target)) {
            reporter.Message(QStringLiteral("the file exists; give --force to replace it"), target);
            return ExitStatus::ItemsFailed;
        }
    }
    // A font is loaded only when a caption can occur. It is declared before the run, which is
    // given a pointer to it, and so outlives it.
    std::optional<TrueTypeFont> font;
    if (!o.Caption.isEmpty() || !o.CaptionColumn.isEmpty()) {
        QString fontFile, error;
        font = LoadCaptionFont(o.Labels.CaptionFont, fontFile, error);
        // Without a font file to blame, the message stands alone.
        if (!font) {
            if (fontFile.isEmpty())
                reporter.Message(error);
            else
                reporter.Message(error, fontFile);
            return ExitStatus::BadUsage;
        }
    }

    // --caption with fields is filled in for each label: {n} counts the
    // labels from 1, {text} is the label's text; {name} is refused, as a
    // sheet takes no --name-column.
    std::optional<FieldTemplate> captions;
    if (!o.Caption.isEmpty()) {
        QString error;
        captions = FieldTemplate::Parse(o.Caption, "--caption", error);
        // Parse leaves nothing on failure, so {name} is looked for only in a template that was
        // read; both failures then meet in the one error test below.
        if (captions && captions->UsesName())
            error = QStringLiteral("--caption '%1': {name} is the --name-column field, which a label sheet does not "
                                   "take; give --caption-column")
                        .arg(o.Caption);
        if (!error.isEmpty()) {
            reporter.Message(error);
            return ExitStatus::BadUsage;
        }
    }

    LabelSheetRun run(o.Settings, o.Labels, font ? &*font : nullptr);
    // Must be called before the label is added: Count() + 1 is then the number that label gets.
    // With 4 labels placed, {n} is 5, and it stays 5 for the next item if this one fails.
    const auto captionOf = [&](const QString &text) {
        return captions ? captions->Caption({run.Count() + 1, text, QString()}) : QString();
    };
    bool failed = false;
    bool scaledSaid = false;
    // Adds one label and reports on it. A refusal sets `failed` and skips ItemDone; scaling and
    // clipping are only notices, silenced by --quiet, and leave the exit status alone.
    const auto place = [&](const QString &text, const QString &caption, const QString &source, qint64 line) {
        // A payment code brings its standard's rules, label by label, as a
        // symbol of its own does.
        const LabelOutcome outcome = run.Add(text, caption, ContentSymbolRules(text));
        if (!outcome.Placed()) {
            reporter.Message(outcome.Error, source, line);
            failed = true;
            return;
        }
        const LabelPlacement &placed = outcome.Placement;
        // Said for the first scaled symbol only, while a clipped caption is reported for each
        // label it happens to.
        if (placed.Scale < 1.0 && !scaledSaid && !o.Quiet) {
            reporter.Message(QStringLiteral("symbols scaled down to fit their labels (the first to %1 mm per module)")
                                 .arg(outcome.ModuleMm, 0, 'f', 3),
                             source, line);
            scaledSaid = true;
        }
        if (placed.Clipped && !o.Quiet)
            reporter.Message(QStringLiteral("the caption is clipped: it is wider than the label at %1 pt")
                                 .arg(kCaptionMinimumPt),
                             source, line);
        reporter.ItemDone();
    };

    if (o.BatchFile.isEmpty()) {
        QString error;
        const QString text = SingleText(o, error);
        const QString source = o.InputFile.isEmpty() ? QString() : StreamName(o.InputFile);
        if (!error.isEmpty()) {
            reporter.Message(error, source);
            // A text that cannot be made from --template counts as a failed item; trouble with
            // TEXT or --input counts as bad usage.
            return o.Template.isEmpty() ? ExitStatus::BadUsage : ExitStatus::ItemsFailed;
        }
        const long long perPage = o.Labels.Sheet.LabelsPerPage();
        // Without --count the rest of the first sheet is filled: 24 labels a page starting at
        // label 5 gives 24 - 4 = 20.
        const long long count = o.Count > 0 ? o.Count : perPage - (o.Labels.StartLabel - 1);
        // Every round places the same text, so the first failure ends the loop and is reported
        // once.
        for (long long i = 0; i < count && !failed; ++i)
            place(text, captionOf(text), source, 0);
    } else {
        const QString inputName = StreamName(o.BatchFile);
        QFile input;
        QString error;
        if (const Result<> opened = OpenTextInput(input, o.BatchFile); !opened) {
            reporter.Message(opened.Error(), inputName);
            return ExitStatus::BadUsage;
        }
        RecordReader reader(input, o.Layout, o.Delimiter, o.Binary);
        RecordTexts texts{o};
        // Stays -1 when no caption column is in use; the row test and the choice of caption below
        // rely on that.
        int captionIndex = -1;
        if (o.Layout != BatchLayout::Lines) {
            // A table's first record names the columns and takes no label. It has to be read
            // before the loop, as the texts and the caption column are looked up by it.
            const auto header = reader.Next();
            if (!header || !header->Error.isEmpty() || header->TooLong) {
                reporter.Message(QStringLiteral("no header row"), inputName, 1);
                return ExitStatus::BadUsage;
            }
            error = texts.UseHeader(header->Fields);
            if (error.isEmpty() && !o.CaptionColumn.isEmpty()) {
                captionIndex = int(header->Fields.indexOf(o.CaptionColumn));
                if (captionIndex < 0)
                    error = QStringLiteral("no column named '%1' (the header has: %2)")
                                .arg(o.CaptionColumn, QStringList(header->Fields).join(QStringLiteral(", ")));
            }
            if (!error.isEmpty()) {
                reporter.Message(error, inputName, header->Line);
                return ExitStatus::BadUsage;
            }
        }
        while (const auto record = reader.Next()) {
            const QString text = texts.TextOf(*record, error);
            // Keeps at() below in range: caption index 3 needs four fields, so a row of three is
            // refused. An index of -1 passes.
            if (error.isEmpty() && captionIndex >= record->Fields.size())
                error = QStringLiteral("the row has %1 fields, fewer than the header").arg(record->Fields.size());
            if (!error.isEmpty()) {
                reporter.Message(error, inputName, record->Line);
                failed = true;
                continue;
            }
            // A caption column wins over --caption when both are given.
            place(text, captionIndex >= 0 ? record->Fields.at(captionIndex) : captionOf(text), inputName,
                  record->Line);
        }
        // The loop also ends when reading breaks off, so the error is asked for afterwards. Labels
        // placed until then are still written, but the status tells of the failure.
        if (!reader.ReadError().isEmpty()) {
            reporter.Message(QStringLiteral("reading stopped: %1").arg(reader.ReadError()), inputName);
            failed = true;
        }
    }
    reporter.EndProgress();
    // No labels because items failed gives status 1; no labels because the input held no items is
    // bad usage.
    if (run.Count() == 0) {
        reporter.Message(QStringLiteral("no label to write"));
        return failed ? ExitStatus::ItemsFailed : ExitStatus::BadUsage;
    }
    const QByteArray pdf = run.Finish();
    if (toStdout) {
        // The flush is part of the test: fwrite may only fill the buffer, and a full disk then
        // shows when it is emptied.
        if (std::fwrite(pdf.constData(), 1, size_t(pdf.size()), stdout) != size_t(pdf.size()) || std::fflush(stdout) != 0) {
            reporter.Message(QStringLiteral("could not write to standard output"));
            return ExitStatus::ItemsFailed;
        }
    } else {
        // A failed write arrives as an exception and is turned into a message and a status here.
        try {
            WriteFileSafely(target, pdf, FlushPolicy::EachFile);
        } catch (const ExportError &e) {
            reporter.Message(e.message());
            return ExitStatus::ItemsFailed;
        }
    }
    return failed ? ExitStatus::ItemsFailed : ExitStatus::Done;
}

#include "labelrun.h"

#include "batch.h"
#include "commandline.h"
#include "records.h"
#include "reporter.h"
#include "export/exporterror.h"
#include "export/labelpdf.h"
#include "export/safefile.h"
#include "generation/vectorsymbol.h"
#include "generation/symbolgenerator.h"
#include "text/textfile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

/// Encodes texts into label pictures with the options' settings. Only the
/// modules are needed: no raster is made.
class LabelPictures {
public:
    explicit LabelPictures(const GenerationSettings &settings) : m_settings(settings) {}

    bool Make(const QString &text, ExportPicture &picture, QString &error)
    {
        if (!EncodeSymbol(m_symbol, m_settings, text, error))
            return false;
        picture.Vector = VectorSymbolFrom(*m_symbol, m_settings.Rotation);
        if (picture.Vector.IsEmpty()) {
            error = QStringLiteral("the symbol has no modules");
            return false;
        }
        picture.Vector.ModuleMm = m_settings.ModuleMillimetres;
        picture.Transparent = m_settings.TransparentBackground;
        picture.Colours = m_settings.ColourModel;
        return true;
    }

private:
    GenerationSettings m_settings;
    ZintSymbolPtr m_symbol = NullSymbol();
};

QString SingleText(const CliOptions &o, QString &error)
{
    if (!o.Template.isEmpty()) {
        const ComposedPayload payload = PayloadTemplateById(o.Template)->Compose(o.Fields);
        if (!payload.Ok()) {
            error = QStringLiteral("--template %1: %2").arg(o.Template, payload.Error);
            return QString();
        }
        return NormalizeLineBreaks(payload.Text);
    }
    if (o.Text)
        return NormalizeLineBreaks(*o.Text);
    const Result<QString> read = ReadTextInput(o.InputFile);
    if (!read) {
        error = read.Error();
        return QString();
    }
    return read.Value();
}

} // namespace

ExitStatus RunLabelSheet(const CliOptions &o, Reporter &reporter)
{
    const bool toStdout = o.Output == QLatin1String("-");
    const QString target = toStdout ? o.Output : CompletedTarget(ExportFormatOf(ExportFormat::PDF), o.Output);
    if (!toStdout) {
        if (QFileInfo(target).isDir() || o.Output.endsWith(u'/')) {
            reporter.Message(QStringLiteral("is a folder; --output takes a file name"), o.Output);
            return ExitStatus::BadUsage;
        }
        if (!o.Force && QFileInfo::exists(target)) {
            reporter.Message(QStringLiteral("the file exists; give --force to replace it"), target);
            return ExitStatus::ItemsFailed;
        }
    }
    std::optional<TrueTypeFont> font;
    if (!o.Caption.isEmpty() || !o.CaptionColumn.isEmpty()) {
        const QString fontFile = o.Labels.CaptionFont.isEmpty() ? DefaultCaptionFont() : o.Labels.CaptionFont;
        if (fontFile.isEmpty()) {
            reporter.Message(QStringLiteral("no caption font: DejaVu Sans is not installed (Debian: fonts-dejavu-core); "
                                            "give --caption-font FILE"));
            return ExitStatus::BadUsage;
        }
        QString error;
        font = TrueTypeFont::Load(fontFile, error);
        if (!font) {
            reporter.Message(QStringLiteral("the caption font cannot be used: %1").arg(error), fontFile);
            return ExitStatus::BadUsage;
        }
    }

    LabelSheetDocument document(o.Labels, font ? &*font : nullptr);
    LabelPictures pictures(o.Settings);
    bool failed = false;
    bool scaledSaid = false;
    const auto place = [&](const QString &text, const QString &caption, const QString &source, qint64 line) {
        ExportPicture picture;
        QString error;
        if (!pictures.Make(text, picture, error)) {
            reporter.Message(error, source, line);
            failed = true;
            return;
        }
        const LabelPlacement placed = document.Add(picture, caption, error);
        if (!error.isEmpty()) {
            reporter.Message(error, source, line);
            failed = true;
            return;
        }
        if (placed.Scale < 1.0 && !scaledSaid && !o.Quiet) {
            reporter.Message(QStringLiteral("symbols scaled down to fit their labels (the first to %1 mm per module)")
                                 .arg(picture.Vector.ModuleMm * placed.Scale, 0, 'f', 3),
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
            return o.Template.isEmpty() ? ExitStatus::BadUsage : ExitStatus::ItemsFailed;
        }
        const long long perPage = o.Labels.Sheet.LabelsPerPage();
        const long long count = o.Count > 0 ? o.Count : perPage - (o.Labels.StartLabel - 1);
        for (long long i = 0; i < count && !failed; ++i)
            place(text, o.Caption, source, 0);
    } else {
        const QString inputName = StreamName(o.BatchFile);
        QFile input;
        QString error;
        if (const Result<> opened = OpenTextInput(input, o.BatchFile); !opened) {
            reporter.Message(opened.Error(), inputName);
            return ExitStatus::BadUsage;
        }
        RecordReader reader(input, o.Layout);
        RecordTexts texts{o};
        int captionIndex = -1;
        if (o.Layout != BatchLayout::Lines) {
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
            if (error.isEmpty() && captionIndex >= record->Fields.size())
                error = QStringLiteral("the row has %1 fields, fewer than the header").arg(record->Fields.size());
            if (!error.isEmpty()) {
                reporter.Message(error, inputName, record->Line);
                failed = true;
                continue;
            }
            place(text, captionIndex >= 0 ? record->Fields.at(captionIndex) : o.Caption, inputName, record->Line);
        }
        if (!reader.ReadError().isEmpty()) {
            reporter.Message(QStringLiteral("reading stopped: %1").arg(reader.ReadError()), inputName);
            failed = true;
        }
    }
    reporter.EndProgress();
    if (document.Count() == 0) {
        reporter.Message(QStringLiteral("no label to write"));
        return failed ? ExitStatus::ItemsFailed : ExitStatus::BadUsage;
    }
    const QByteArray pdf = document.Finish();
    if (toStdout) {
        if (std::fwrite(pdf.constData(), 1, size_t(pdf.size()), stdout) != size_t(pdf.size()) || std::fflush(stdout) != 0) {
            reporter.Message(QStringLiteral("could not write to standard output"));
            return ExitStatus::ItemsFailed;
        }
    } else {
        try {
            WriteFileSafely(target, pdf, FlushPolicy::EachFile);
        } catch (const ExportError &e) {
            reporter.Message(e.message());
            return ExitStatus::ItemsFailed;
        }
    }
    return failed ? ExitStatus::ItemsFailed : ExitStatus::Done;
}

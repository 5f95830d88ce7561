/*
 * Turns the program's arguments into a CliOptions, and decides beforehand whether they ask for the
 * command line or the window. ParseCommandLine first lets the table row of each option store its
 * value, either straight in the options or as raw text in a Pending when its meaning depends on
 * other options. Once the last argument is read, four steps run in a fixed order: symbology
 * limits, sheet geometry, forbidden combinations, then notes about idle options. The checks hand
 * back an empty string for success or the error text, and the first error ends the parse. Because
 * the checks wait for the end, the order of the options does not matter to them.
 */
#include "options.h"

#include "nametemplate.h"
#include "optiontable.h"

#include "export/pathcompletion.h"
#include "generation/symbologycatalogue.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Checks version, mask, error correction and character set against the chosen symbology's row, and
// writes the parsed version and mask into the settings. Must run after the whole argument loop,
// since the symbology may be named after the options it limits. Returns the error text, or an
// empty string.
QString CheckAgainstSymbology(CliOptions &o, const Pending &p)
{
    // The row pointer is used without a null test, so each symbology the settings can hold needs a
    // row in the catalogue.
    const SymbologyRow &row = *SymbologyRowOf(o.Settings.Symbology);
    const QString name = QLatin1String(row.ShortName);
    const QString prefix = QLatin1String(row.VersionPrefix);
    // An empty value means the option was not given. Both that and "auto", in any case, leave
    // Settings.Version as it was.
    if (!p.Version.isEmpty() && p.Version.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
        QString digits = p.Version;
        // The prefix is optional and its case is ignored: with prefix "M" and a MaxVersion of 4,
        // "M3", "m3" and "3" all give 3, while "M5" is refused.
        if (!prefix.isEmpty() && digits.startsWith(prefix, Qt::CaseInsensitive))
            digits.remove(0, prefix.size());
        const auto version = IntIn(digits, 1, row.MaxVersion);
        if (!version)
            return Bad(QStringLiteral("--symversion"), p.Version,
                       QStringLiteral("auto or %1 to %2 for %3").arg(prefix + u'1', prefix + QString::number(row.MaxVersion), name));
        o.Settings.Version = *version;
    }
    // Masks count from 0, so the highest one allowed is MaskCount - 1: a row with 4 masks takes 0
    // to 3.
    if (!p.Mask.isEmpty() && p.Mask.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
        const auto mask = IntIn(p.Mask, 0, row.MaskCount - 1);
        if (!mask)
            return Bad(QStringLiteral("--mask"), p.Mask,
                       QStringLiteral("auto or 0 to %1 for %2").arg(row.MaskCount - 1).arg(name));
        o.Settings.Mask = *mask;
    }
    // The comparison relies on the levels being declared in ascending order. The message names H
    // and "L to Q", so it fits a row whose highest level is Q.
    if (o.Settings.ErrorCorrection > row.MaxErrorCorrection)
        return QStringLiteral("--ecc H: %1 has the levels L to Q").arg(name);
    if (o.Settings.CharacterSet == CharacterSet::Utf8Eci && !row.HasEci)
        return QStringLiteral("--eci: %1 cannot mark its character set").arg(name);
    return QString();
}

/// The custom sheet's sizes and the start position, once the sheet is known.
QString ResolveSheet(CliOptions &o, const Pending &p)
{
    // True when any size of a custom sheet was given. Such sizes are refused both without --sheet
    // and with a preset.
    const bool sizes = !p.SheetPage.isEmpty() || !p.SheetMargins.isEmpty() || !p.SheetLabel.isEmpty()
                       || !p.SheetPitch.isEmpty() || !p.SheetGrid.isEmpty();
    // Without a sheet, each label option still has to be at its default, which is how a given one
    // is noticed. A new label option needs its own test here, or it would be ignored in silence.
    if (o.Sheet.isEmpty()) {
        // --caption and --caption-column also caption a symbol of its own.
        if (sizes || !p.Start.isEmpty() || o.Count != 0
            || o.Labels.Border || o.Labels.CropMarks || o.Labels.FitToLabel || !o.Labels.OffsetMm.isNull()
            || o.Labels.Order != LabelOrder::Across || !o.Labels.CaptionFont.isEmpty()
            || o.Labels.CaptionPt != kCaptionDefaultPt)
            return QStringLiteral("the label options (--sheet-*, --start, --offset, --order, --label-border, "
                                  "--crop-marks, --fit, --caption-pt, --caption-font, --count) need --sheet");
        return QString();
    }
    // A reference into the options, so the assignments below take effect at once. With a preset
    // nothing here fills it in, and the --start check below reads the geometry already held there.
    SheetGeometry &sheet = o.Labels.Sheet;
    if (o.Sheet == QLatin1String("custom")) {
        // Page, label and grid have no defaults; margins and pitch may be left out.
        if (p.SheetPage.isEmpty() || p.SheetLabel.isEmpty() || p.SheetGrid.isEmpty())
            return QStringLiteral("--sheet custom needs --sheet-page, --sheet-label and --sheet-grid");
        if (p.SheetPage.compare(QLatin1String("a4"), Qt::CaseInsensitive) == 0) {
            sheet.PageMm = QSizeF(kA4WidthMm, kA4HeightMm);
        } else if (p.SheetPage.compare(QLatin1String("letter"), Qt::CaseInsensitive) == 0) {
            sheet.PageMm = QSizeF(kLetterWidthMm, kLetterHeightMm);
        } else {
            const auto page = Pair(p.SheetPage, u'x');
            if (!page)
                return Bad(QStringLiteral("--sheet-page"), p.SheetPage, QStringLiteral("WxH in mm, a4 or letter"));
            sheet.PageMm = QSizeF(page->first, page->second);
        }
        const auto label = Pair(p.SheetLabel, u'x');
        if (!label)
            return Bad(QStringLiteral("--sheet-label"), p.SheetLabel, QStringLiteral("WxH in mm"));
        sheet.LabelMm = QSizeF(label->first, label->second);
        // Without --sheet-margins the top and left margins keep the values the geometry already
        // has.
        if (!p.SheetMargins.isEmpty()) {
            const auto margins = Pair(p.SheetMargins, u',');
            if (!margins)
                return Bad(QStringLiteral("--sheet-margins"), p.SheetMargins, QStringLiteral("TOP,LEFT in mm"));
            sheet.TopMm = margins->first;
            sheet.LeftMm = margins->second;
        }
        // The pitch starts out as the label's own size, so labels touch with no gap unless
        // --sheet-pitch replaces it. A label of 70x37 alone gives a horizontal pitch of 70 and a
        // vertical one of 37.
        sheet.PitchXMm = label->first;
        sheet.PitchYMm = label->second;
        if (!p.SheetPitch.isEmpty()) {
            const auto pitch = Pair(p.SheetPitch, u'x');
            if (!pitch)
                return Bad(QStringLiteral("--sheet-pitch"), p.SheetPitch, QStringLiteral("HxV in mm"));
            sheet.PitchXMm = pitch->first;
            sheet.PitchYMm = pitch->second;
        }
        // Pair accepts fractions, so whole numbers are tested for here: "2.5x8" is refused. The
        // limit of 1000 is tested before the conversion to int and keeps columns times rows at
        // 1,000,000 or less.
        const auto grid = Pair(p.SheetGrid, u'x');
        if (!grid || grid->first != std::floor(grid->first) || grid->second != std::floor(grid->second)
            || grid->first < 1 || grid->second < 1 || grid->first > 1000 || grid->second > 1000)
            return Bad(QStringLiteral("--sheet-grid"), p.SheetGrid, QStringLiteral("CxR, whole numbers from 1"));
        sheet.Columns = int(grid->first);
        sheet.Rows = int(grid->second);
        // Asked last, because it judges the sizes, margins, pitch and grid together.
        const QString problem = sheet.Problem();
        if (!problem.isEmpty())
            return QStringLiteral("--sheet custom: %1").arg(problem);
    } else if (sizes) {
        return QStringLiteral("--sheet-page, --sheet-margins, --sheet-label, --sheet-pitch and --sheet-grid go with "
                              "--sheet custom, not a preset");
    }
    // Needs the final grid, so it comes after both the custom sheet and the preset case.
    if (!p.Start.isEmpty()) {
        const int perPage = sheet.LabelsPerPage();
        // A comma means ROW,COL, both counted from 1. Without one, the value is a label number.
        if (p.Start.contains(u',')) {
            const auto at = Pair(p.Start, u',');
            if (!at || at->first != std::floor(at->first) || at->second != std::floor(at->second) || at->first < 1
                || at->second < 1 || at->first > sheet.Rows || at->second > sheet.Columns)
                return Bad(QStringLiteral("--start"), p.Start,
                           QStringLiteral("ROW,COL within %1 rows and %2 columns").arg(sheet.Rows).arg(sheet.Columns));
            const int row = int(at->first) - 1, column = int(at->second) - 1;
            // Turns the cell into a label number from 1, counted in the order the sheet is filled.
            // On 3 columns by 8 rows, "2,3" becomes row 1, column 2: across gives 1 * 3 + 2 + 1 =
            // 6, down gives 2 * 8 + 1 + 1 = 18.
            o.Labels.StartLabel = (o.Labels.Order == LabelOrder::Across ? row * sheet.Columns + column
                                                                        : column * sheet.Rows + row) + 1;
        } else {
            // A plain number is stored as it is, without regard to --order, so the cell it means
            // depends on that order.
            const auto number = IntIn(p.Start, 1, perPage);
            if (!number)
                return Bad(QStringLiteral("--start"), p.Start, QStringLiteral("ROW,COL or 1 to %1").arg(perPage));
            o.Labels.StartLabel = *number;
        }
    }
    // Copied only now, when all options have been read, so that a colour option after --sheet
    // counts too.
    o.Labels.Colours = o.Settings.ColourModel;
    return QString();
}

/// The command-line name of a format ("png", "wmf").
QString FormatName(const NamedFormat &format)
{
    const ExportFormatInfo &row = ExportFormatOf(format.Format);
    return QLatin1String(format.Variant ? row.Variant.Name : row.Name);
}

// Whether a name template holds {name}. A template that does not parse, an empty one included,
// gives false and its error text is dropped, so a caller learns nothing about faulty templates
// from this.
bool UsesNameField(const QString &pattern)
{
    QString error;
    const auto names = NameTemplate::Parse(pattern, error);
    return names && names->UsesName();
}

/// The format the output will have, as far as the options tell: --format,
/// else the single output's extension (png without one), else the batch's
/// --name extension; nullopt when it is not known before the items.
std::optional<NamedFormat> ChosenFormat(const CliOptions &o)
{
    // An explicit --format wins over everything below, file extensions included.
    if (o.Format)
        return o.Format;
    if (!o.Sheet.isEmpty())
        return NamedFormat{ExportFormat::PDF, false};
    // Standard output has no extension to go by, so it counts as PNG, like a file name without
    // one.
    if (!o.Output.isEmpty()) {
        if (o.Output == QLatin1String("-") || ExtensionOf(o.Output).isEmpty())
            return NamedFormat{ExportFormat::PNG, false};
        return ExportFormatOfPath(o.Output);
    }
    // An empty --name stands for DefaultNameTemplate: PNG when there is no name column, otherwise
    // "{name}", whose extension differs from item to item and is not known yet. The two functions
    // must stay in step.
    if (o.NameTemplate.isEmpty())
        return o.NameColumn.isEmpty() ? std::optional<NamedFormat>(NamedFormat{ExportFormat::PNG, false}) : std::nullopt;
    // A template that ends in a field, such as "{name}", may get its extension from the item's
    // value, so no format can be told from the pattern.
    if (o.NameTemplate.endsWith(u'}'))
        return std::nullopt;
    return ExtensionOf(o.NameTemplate).isEmpty() ? NamedFormat{ExportFormat::PNG, false}
                                                 : ExportFormatOfPath(o.NameTemplate);
}

/// Lines for standard error about options that change nothing in the chosen
/// format, and the pixels a module that --module-mm and --dpi make (set here).
QStringList SizesAndIdleOptions(CliOptions &o, const Pending &p)
{
    // Runs only on options that passed the checks. When the format is unknown, raster and vector
    // are both false and the notes that depend on the format are left out; the one about
    // --border-width can still appear.
    QStringList notes;
    const std::optional<NamedFormat> format = ChosenFormat(o);
    // EMF is taken out explicitly, whatever its row says it draws, and so counts as a vector
    // format in the notes below.
    const bool raster = format && ExportFormatOf(format->Format).Draws == PictureSource::FramedImage
        && format->Format != ExportFormat::EMF;
    const bool vector = format && !raster;
    const QString name = format ? FormatName(*format) : QString();
    GenerationSettings &s = o.Settings;
    if (s.TransparentBackground && format
        && (format->Format == ExportFormat::BMP || format->Format == ExportFormat::JPG
            || format->Format == ExportFormat::EMF))
        notes << QStringLiteral("warning: --transparent does nothing in %1 (it has no see-through pixels)").arg(name);
    // Taken from Pending, which tells a width that was given from the default one.
    if (p.BorderWidth && s.BorderKind == BorderKind::None)
        notes << QStringLiteral("warning: --border-width does nothing without --border");
    // Only when no pixel size was set: an explicit --scale goes before the size worked out from
    // millimetres.
    if (raster && o.Checks.PrintedSize && s.Dpi > 0 && s.PixelsPerModule == 0) {
        // The nearest whole number of pixels a module; what that prints at
        // is said, since it is rarely the size asked for.
        const int pixels = std::max(1, int(std::lround(s.ModuleMillimetres * s.Dpi / 25.4)));
        // For 0.5 mm at 300 dpi, 0.5 * 300 / 25.4 is 5.9, rounded to 6 pixels, which print as 6 *
        // 25.4 / 300 = 0.508 mm. The result is at least 1 and at most kPixelsPerModuleMaximum, and
        // the printed size in the note is worked out from the limited value.
        s.PixelsPerModule = std::min(pixels, kPixelsPerModuleMaximum);
        notes << QStringLiteral("note: --module-mm %1 at --dpi %2 is %3 pixels a module, %4 mm printed")
                     .arg(QString::number(s.ModuleMillimetres), QString::number(s.Dpi))
                     .arg(s.PixelsPerModule)
                     .arg(QString::number(s.PixelsPerModule * 25.4 / s.Dpi, 'f', 3));
    } else if (raster && o.Checks.PrintedSize && !o.Checks.Grade) {
        notes << QStringLiteral("warning: --module-mm does nothing in %1 without --dpi (a raster has pixels, "
                                "not millimetres)").arg(name);
    }
    // The pixel size worked out above is for rasters only, so a value seen here for a vector
    // format does not come from that step.
    if (vector && s.PixelsPerModule > 0)
        notes << QStringLiteral("warning: --scale does nothing in %1 (its size is --module-mm)").arg(name);
    if (format && s.PngKind != PngKind::Rgb && format->Format != ExportFormat::PNG)
        notes << QStringLiteral("warning: --png does nothing in %1").arg(name);
    if (format && s.Dpi > 0 && (vector || format->Format == ExportFormat::GIF))
        notes << QStringLiteral("warning: --dpi does nothing in %1").arg(name);
    return notes;
}

// The rules for --sheet, which replace the rest of CheckCombination: its result is returned as it
// is. That is why the tests on TEXT, --input and the column options appear here again, with sheet
// wording.
QString CheckSheetCombination(const CliOptions &o)
{
    if (o.Output.isEmpty())
        return QStringLiteral("--sheet writes one PDF: give --output FILE");
    if (o.Format && o.Format->Format != ExportFormat::PDF)
        return QStringLiteral("--sheet writes a PDF: --format can only be pdf");
    // Standard output and a name without an extension both pass; only a different extension is
    // refused, and ".PDF" is as good as ".pdf".
    if (o.Output != QLatin1String("-") && !ExtensionOf(o.Output).isEmpty()
        && ExtensionOf(o.Output).compare(QLatin1String(".pdf"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("--sheet writes a PDF: %1 does not end in .pdf").arg(o.Output);
    // The output folder counts as given when it differs from its default ".", so "--output-dir ."
    // goes unnoticed.
    if (!o.NameColumn.isEmpty() || !o.NameTemplate.isEmpty() || o.OutputDir != QLatin1String("."))
        return QStringLiteral("--name, --name-column and --output-dir do not go with --sheet (it writes one file)");
    if (o.Checks.Any())
        return QStringLiteral("--verify and --grade do not go with --sheet");
    // A label's symbol is drawn plain, from its modules; the caption is the
    // label's own line, not the style's.
    SymbolStyle style = o.Settings.Style;
    // Clears the caption on a copy only, so a style with nothing but a caption passes as plain and
    // the options keep theirs.
    style.Caption.clear();
    if (!style.IsPlain())
        return QStringLiteral("--sheet draws plain symbols: --module-shape, --finder-shape, --finder-colour, --logo "
                              "and --frame do not go with it");
    if (!o.Caption.isEmpty() && !o.CaptionColumn.isEmpty())
        return QStringLiteral("give either --caption or --caption-column, not both");
    const bool batch = !o.BatchFile.isEmpty();
    // Lines is the layout without columns, so a column name has nothing to refer to there.
    if (!o.CaptionColumn.isEmpty() && (!batch || o.Layout == BatchLayout::Lines))
        return QStringLiteral("--caption-column needs a --batch with --csv or --tsv");
    if (batch) {
        if (o.Text || !o.InputFile.isEmpty())
            return QStringLiteral("a batch takes its texts from --batch FILE, not from TEXT or --input");
        if (o.Count != 0)
            return QStringLiteral("--count repeats a single symbol; a batch has a label per item");
        if (o.Layout == BatchLayout::Lines && !o.TextColumn.isEmpty())
            return QStringLiteral("--text-column needs --csv or --tsv");
        return QString();
    }
    if (o.Text && !o.InputFile.isEmpty())
        return QStringLiteral("give the text either as TEXT or with --input, not both");
    // A --template counts as a source of text, since it composes one from the --field values.
    if (!o.Text && o.InputFile.isEmpty() && o.Template.isEmpty())
        return QStringLiteral("no text: give TEXT, --input FILE or --batch FILE");
    if (o.Layout != BatchLayout::Lines || !o.TextColumn.isEmpty())
        return QStringLiteral("--csv, --tsv and --text-column need --batch");
    return QString();
}

// Finds the first forbidden combination and returns its message, or an empty string; it changes
// nothing. The order matters: the two reading modes return early, then come rules shared by
// single, batch and sheet output, then the rules of each kind.
QString CheckCombination(const CliOptions &o)
{
    const bool single = !o.Output.isEmpty();
    const bool batch = !o.BatchFile.isEmpty();
    if (o.Read && o.ReadScreen)
        return QStringLiteral("--read reads IMAGE files, --read-screen the screen: give one of them");
    // TEXT needs no test here: with --read the parser puts every bare argument into Images. The
    // --read-screen branch below has to test it.
    if (o.Read) {
        if (single || batch || !o.InputFile.isEmpty() || !o.Template.isEmpty())
            return QStringLiteral("--read takes only IMAGE arguments (and --bytes, --quiet)");
        if (o.Images.isEmpty())
            return QStringLiteral("--read needs at least one IMAGE");
        return QString();
    }
    if (o.ReadScreen) {
        if (single || batch || !o.InputFile.isEmpty() || !o.Template.isEmpty() || o.Text)
            return QStringLiteral("--read-screen takes no TEXT, IMAGE or output (only --bytes and --quiet)");
        return QString();
    }
    // Both reading modes have returned by now, so --bytes has nothing left to apply to.
    if (o.Bytes)
        return QStringLiteral("--bytes goes with --read or --read-screen");
    if (o.NoFilename)
        return QStringLiteral("--no-filename goes with --read");
    if (o.Delimiter && o.Layout == BatchLayout::Lines)
        return QStringLiteral("--delimiter needs --csv or --tsv");
    // Only an extension that names a known format can contradict --format. An unknown one is left
    // alone, as in "label.xyz" with --format png. Variants are compared too, since two names can
    // share one row.
    if (o.Format && !o.Output.isEmpty() && o.Output != QLatin1String("-")) {
        const auto named = ExportFormatOfPath(o.Output);
        if (named && (named->Format != o.Format->Format || named->Variant != o.Format->Variant))
            return QStringLiteral("%1 ends in %2, but --format names %3: give one format")
                .arg(o.Output, ExtensionOf(o.Output), FormatName(*o.Format));
    }
    // Stands before the sheet and output checks, and covers only a --name that parses.
    if (batch && o.NameColumn.isEmpty() && UsesNameField(o.NameTemplate))
        return QStringLiteral("--name '%1' uses {name}, which needs --name-column").arg(o.NameTemplate);
    if (!o.Fields.isEmpty() && o.Template.isEmpty())
        return QStringLiteral("--field needs --template");
    if (!o.Template.isEmpty()) {
        if (o.Text || !o.InputFile.isEmpty())
            return QStringLiteral("--template composes the text from --field values: give no TEXT or --input");
        if (batch && o.Layout == BatchLayout::Lines)
            return QStringLiteral("--template in a batch needs --csv or --tsv (a column per field)");
    }
    // From here on nothing applies to a sheet. A rule that must hold for sheets as well belongs
    // above this line or in CheckSheetCombination.
    if (!o.Sheet.isEmpty())
        return CheckSheetCombination(o);
    if (!single && !batch)
        return QStringLiteral("nothing to write: give --output FILE (or -o - for standard output) or --batch FILE");
    if (single && batch)
        return QStringLiteral("--output and --batch exclude each other (a batch writes into --output-dir)");
    if (o.Split) {
        if (!single)
            return QStringLiteral("--split goes with --output (one file per symbol), not with --batch");
        if (o.Output == QLatin1String("-"))
            return QStringLiteral("--split writes one file per symbol: give --output NAME, not standard output");
        if (o.Settings.Symbology != Symbology::QrCode)
            return QStringLiteral("--split: only QR Code symbols form a sequence");
    }
    if (single) {
        if (o.Text && !o.InputFile.isEmpty())
            return QStringLiteral("give the text either as TEXT or with --input, not both");
        if (!o.Text && o.InputFile.isEmpty() && o.Template.isEmpty())
            return QStringLiteral("no text: give TEXT or --input FILE");
        if (o.Layout != BatchLayout::Lines || !o.TextColumn.isEmpty() || !o.NameColumn.isEmpty()
            || !o.NameTemplate.isEmpty() || o.OutputDir != QLatin1String("."))
            return QStringLiteral("--csv, --tsv, --text-column, --name-column, --name and --output-dir need --batch");
        if (!o.CaptionColumn.isEmpty())
            return QStringLiteral("--caption-column needs --batch (a caption of its own: --caption)");
        // The extension is not needed to find the format in these two cases, so an unknown one is
        // no error.
        if (o.Output == QLatin1String("-") || o.Format)
            return QString();
        // A name without any extension passes as well; ChosenFormat then takes it for PNG.
        if (!ExtensionOf(o.Output).isEmpty() && !ExportFormatOfPath(o.Output))
            return QStringLiteral("%1: cannot tell the format from the extension; give --format %2")
                .arg(o.Output, ExportFormatNames());
        return QString();
    }
    // Only a batch gets this far: a single output has returned above, and having neither or both
    // was refused.
    if (o.Text || !o.InputFile.isEmpty())
        return QStringLiteral("a batch takes its texts from --batch FILE, not from TEXT or --input");
    if (o.Layout == BatchLayout::Lines && (!o.TextColumn.isEmpty() || !o.NameColumn.isEmpty()))
        return QStringLiteral("--text-column and --name-column need --csv or --tsv");
    if (o.Layout == BatchLayout::Lines && !o.CaptionColumn.isEmpty())
        return QStringLiteral("--caption-column needs --csv or --tsv");
    return QString();
}

} // namespace

// Stops at the first error and returns with parsed.Error set; the options may then be half filled
// and are not meant for use. Notes are made only when every check has passed.
ParsedCommandLine ParseCommandLine(const QStringList &arguments)
{
    ParsedCommandLine parsed;
    CliOptions &o = parsed.Options;
    // Set before the loop, so that an option naming another symbology replaces it.
    o.Settings.Symbology = Symbology::QrCode;
    Pending pending;
    // With --read every argument that is no option is an image, wherever
    // --read stands.
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    // Looks only before the first "--". In "-o a.png -- --read" the end is 2, so "--read" is not
    // found and becomes the TEXT.
    o.Read = arguments.mid(0, end < 0 ? arguments.size() : end).contains(QStringLiteral("--read"));
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // A lone "-" is too short to be an option and is taken as TEXT or an image, as is
        // everything after "--".
        const bool isOption = !optionsEnded && argument.size() > 1 && argument.startsWith(u'-');
        // Must come before the lookup, because "--" also passes the option test above. Only the
        // first one is dropped; a second one is an ordinary argument.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!isOption) {
            if (o.Read) {
                o.Images << argument;
                continue;
            }
            if (o.Text) {
                parsed.Error = QStringLiteral("more than one TEXT ('%1'); quote a text with spaces").arg(argument);
                return parsed;
            }
            o.Text = argument;
            o.TextArgument = i;
            continue;
        }
        // Stays empty unless the value is attached to the option itself. Being optional, it keeps
        // an empty value apart from none, so an empty one does not make the parser take the next
        // argument.
        std::optional<QString> value;
        const OptionRow *row = Lookup(argument, value);
        if (!row) {
            parsed.Error = QStringLiteral("unknown option '%1' (see --help)").arg(argument);
            return parsed;
        }
        if (row->OptionalValue && !value) {
            // "--read-screen X,Y,W,H": the next argument is the value when it
            // looks like one (numbers and commas), so that a wrong one is
            // refused as such; anything else is left to be what it is.
            static const QRegularExpression looksLikeValue(QStringLiteral("^[-+0-9., ]*,[-+0-9., ]*$"));
            // At least one comma is required: "10,20,300,200" is taken and so is the malformed
            // "10,20", but "5" and "photo.png" are left for the next round of the loop.
            if (i + 1 < arguments.size() && looksLikeValue.match(arguments.at(i + 1)).hasMatch())
                value = arguments.at(++i);
        } else if (row->Value && !value) {
            if (i + 1 >= arguments.size()) {
                parsed.Error = QStringLiteral("%1 needs a value (%2)").arg(argument, QLatin1String(row->Value));
                return parsed;
            }
            // Taken whatever it looks like, even with a leading dash, which is what lets "-o -"
            // mean standard output. Advancing i keeps it from being read again as an argument.
            value = arguments.at(++i);
        }
        if (!row->Value && value) {
            parsed.Error = QStringLiteral("%1 takes no value").arg(QLatin1String(row->Long));
            return parsed;
        }
        // An option without a value gets an empty string. The setter may write to the options or
        // to Pending, and a non-empty return is the usage error.
        const QString error = row->Set(o, pending, value.value_or(QString()));
        if (!error.isEmpty()) {
            parsed.Error = error;
            return parsed;
        }
    }
    // Returns before the checks, so --help works without an output or a text. A mistake met in the
    // loop has already been reported by then.
    if (o.Help || o.Version)
        return parsed;
    if (o.ListFields) {
        if (o.Template.isEmpty())
            parsed.Error = QStringLiteral("--list-fields needs --template ID");
        return parsed;
    }
    // The order is needed: the steps store what later ones read, such as the version, mask and
    // sheet. SizesAndIdleOptions comes last because it assumes a valid combination and may set the
    // pixels per module.
    parsed.Error = CheckAgainstSymbology(o, pending);
    if (parsed.Error.isEmpty())
        parsed.Error = ResolveSheet(o, pending);
    if (parsed.Error.isEmpty())
        parsed.Error = CheckCombination(o);
    if (parsed.Error.isEmpty())
        parsed.Notes = SizesAndIdleOptions(o, pending);
    return parsed;
}

namespace {

/// Qt's own command-line options (QGuiApplication, QApplication and the
/// xcb platform), without their leading dash, and whether each takes a value.
struct QtOption {
    const char *Name;
    bool TakesValue;
};

// The names are matched exactly, case included. TakesValue tells AsksForCommandLine to skip the
// argument that follows; an option left out of this table is taken for one of the command line's.
const QtOption kQtOptions[] = {
    {"platform", true},  {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true},
    {"style", true},     {"stylesheet", true},         {"session", true},       {"display", true},
    {"geometry", true},  {"title", true},              {"name", true},          {"visual", true},
    {"reverse", false},  {"widgetcount", false},       {"nograb", false},       {"dograb", false},
    {"sync", false},     {"fontengine", true},         {"ncols", true},         {"cmap", false},
    {"graphicssystem", true},
};

/// The row of Qt's option `argument` ("-style", "--style", "-style=fusion"), or null.
const QtOption *QtOptionNamed(const QString &argument)
{
    // Expects an argument that starts with a dash. It is a view into the argument, cut down in
    // place without copying: "--style=fusion" loses two dashes, then everything from the "=" on,
    // and leaves "style".
    QStringView name(argument);
    name = name.mid(name.startsWith(u"--") ? 2 : 1);
    const qsizetype equals = name.indexOf(u'=');
    if (equals >= 0)
        name = name.left(equals);
    for (const QtOption &option : kQtOptions)
        if (name == QLatin1String(option.Name))
            return &option;
    return nullptr;
}

} // namespace

// Bare arguments and a lone "-" do not count, so a file name alone opens the window. The first
// argument that belongs to the command line settles the answer.
bool AsksForCommandLine(const QStringList &arguments)
{
    // Every argument that starts with '-' and is not one of Qt's own
    // options belongs to the command line, a mistyped one too: its parser
    // names the mistake and exits 2, where the window would open (or, with
    // no display, abort) and leave a script waiting.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument.size() < 2 || !argument.startsWith(u'-'))
            continue;
        // "-ovalue" is not looked for: Qt's own -style and -title would read
        // as -s and -t with a value.
        std::optional<QString> value;
        // Asked before Qt's table, so a name found in both belongs to the command line.
        if (Lookup(argument, value, false))
            return true;
        const QtOption *qt = QtOptionNamed(argument);
        // Also catches "--": with its dashes removed the name is empty and matches no row.
        if (!qt)
            return true;
        // Steps over the value so that it is not judged as an option: in "-title --help" the
        // second word is only the title. With "-title=x" the value is attached and nothing is
        // skipped.
        if (qt->TakesValue && !argument.contains(u'='))
            ++i;
    }
    return false;
}

// With a name column no extension is added, not even that of --format, so the name field has to
// bring its own.
QString DefaultNameTemplate(const CliOptions &options)
{
    if (!options.NameColumn.isEmpty())
        return QStringLiteral("{name}");
    const ExportFormat format = options.Format ? options.Format->Format : ExportFormat::PNG;
    const ExportFormatInfo &row = ExportFormatOf(format);
    // A variant shares its format's row but has its own extension, so "-t wmf" must not get the
    // main one.
    const char *extension = options.Format && options.Format->Variant ? row.Variant.Extension : row.Extension;
    // The extension is joined on directly, so the table's entry has to include the dot.
    return QStringLiteral("{n:06}") + QLatin1String(extension);
}


/*
 * Turns command-line options into settings by way of one table, in which each row ties an option's
 * names, value placeholder and help text to a small function that takes the value. Lookup finds
 * the row for an argument and splits off a value attached to it; the row's function then writes to
 * CliOptions and returns an empty QString, or returns an error text, mostly built by Bad. A few
 * functions put the raw text into Pending instead, unread, for options such as the symbol version,
 * the mask and the custom sheet's measures. The helpers at the top parse numbers, pairs and screen
 * regions and answer with an empty optional for bad input, so the wording of an error stays with
 * the row that knows what was expected.
 */
#include "optiontable.h"

#include "export/colourmodel.h"
#include "export/pathcompletion.h"
#include "generation/symbolstyle.h"
#include "generation/symbologycatalogue.h"
#include "generation/zoom.h"

#include <QRegularExpression>
#include <cmath>

// Builds the common error text: Bad("--dpi", "0", "1 to 10000") gives "--dpi '0': expected 1 to
// 10000". All three parts go through a single arg() call, which fills the places in one pass, so a
// value that itself contains "%1" or "%3" is shown as typed and is not filled in again.
QString Bad(const QString &option, const QString &value, const QString &expected)
{
    return QStringLiteral("%1 '%2': expected %3").arg(option, value, expected);
}

// Accepts a whole decimal number from low to high, both ends included. The result must be tested
// as an optional: 0 is a valid answer for several options and differs from "no number".
std::optional<int> IntIn(const QString &text, int low, int high)
{
    bool ok = false;
    // The base is fixed at 10, so "010" is ten and "0x10" is refused.
    const int value = text.toInt(&ok, 10);
    // The ok test can't be dropped in favour of the range: toInt gives 0 on failure, and 0 lies
    // within the range of options such as --rotate and --logo-margin. The last test refuses "+5",
    // which toInt would read as 5.
    if (!ok || value < low || value > high || text.startsWith(u'+'))
        return std::nullopt;
    return value;
}

// Splits the text at the first separator and reads both halves as finite numbers, so "-1.5,2" with
// a comma gives -1.5 and 2. Spaces round either half are dropped. No range is checked here, so a
// caller that needs one has to test both numbers itself.
std::optional<std::pair<double, double>> Pair(const QString &text, QChar separator)
{
    // Ignoring case lets a separator of x match X as well. Just the first separator splits:
    // "1,2,3" leaves "2,3" as the second half, which is no number and is refused below.
    const qsizetype at = text.indexOf(separator, 0, Qt::CaseInsensitive);
    if (at <= 0)
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    const double a = text.left(at).trimmed().toDouble(&ok1);
    const double b = text.mid(at + 1).trimmed().toDouble(&ok2);
    if (!ok1 || !ok2 || !std::isfinite(a) || !std::isfinite(b))
        return std::nullopt;
    return std::make_pair(a, b);
}

// Joins the names of the enabled catalogue rows with '|'. The --symbology row skips disabled rows
// in the same way, so its error lists just the names it would accept; a change to one filter
// belongs in the other too.
QString SymbologyNames()
{
    QStringList names;
    for (const SymbologyRow &row : SymbologyCatalogue)
        if (row.Enabled)
            names << QLatin1String(row.CliName);
    return names.join(u'|');
}

namespace {

/// X,Y,W,H: whole numbers, the width and height above 0 (X and Y may be
/// negative: a monitor left of or above the primary one).
std::optional<QRect> ParseRegion(const QString &text)
{
    // The pattern is compiled once and kept. At most six digits a number keeps the toInt calls
    // below clear of overflow, and since width and height have no place for a minus sign they
    // can't come out negative.
    static const QRegularExpression pattern(QStringLiteral("^(-?\\d{1,6}),(-?\\d{1,6}),(\\d{1,6}),(\\d{1,6})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The captures go in as left, top, width and height, not as two corners: "-1920,0,1920,1080"
    // is an area 1920 wide that starts 1920 to the left of the origin.
    const QRect region(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                       match.captured(4).toInt());
    // The pattern still lets a width or height of 0 through, as in "0,0,0,100"; QRect calls such a
    // rectangle empty.
    if (region.isEmpty())
        return std::nullopt;
    return region;
}

} // namespace

// Gives the one table of options, built on the first call and kept until the program ends. Since
// it is constant, the row pointers that Lookup hands out stay valid. To add an option, add a row:
// Lookup searches whatever the table holds.
const std::vector<OptionRow> &OptionRows()
{
    // A row holds the short name or nullptr, the long name, the value's placeholder, the help text
    // and the function that takes the value. A null placeholder marks a plain switch, whose
    // function ignores its text. The help is nullptr for --format, --symbology and --sheet, whose
    // accepted names come from other tables, so code that prints help must allow for that. An
    // empty QString from the function means the value was taken.
    static const std::vector<OptionRow> rows = {
        {"-o", "--output", "FILE", "write the symbol to FILE ('-' for standard output)",
         [](CliOptions &o, Pending &, const QString &v) { o.Output = v; return QString(); }},
        {"-t", "--format", "FORMAT", nullptr,
         [](CliOptions &o, Pending &, const QString &v) {
             // The result is stored before it is tested, so after an unknown name o.Format is
             // empty and any format set earlier is gone; the error text returned here reports it.
             o.Format = ExportFormatNamed(v);
             return o.Format ? QString() : Bad(QStringLiteral("--format"), v, ExportFormatNames());
         }},
        {"-s", "--symbology", "NAME", nullptr,
         [](CliOptions &o, Pending &, const QString &v) {
             // A disabled row is passed over even when its name matches, so that name ends in the
             // same error as an unknown one.
             for (const SymbologyRow &row : SymbologyCatalogue)
                 if (row.Enabled && v.compare(QLatin1String(row.CliName), Qt::CaseInsensitive) == 0) {
                     o.Settings.Symbology = row.Id;
                     return QString();
                 }
             return Bad(QStringLiteral("--symbology"), v, SymbologyNames());
         }},
        {nullptr, "--ecc", "LEVEL", "error correction: auto, L, M, Q or H (default auto)",
         [](CliOptions &o, Pending &, const QString &v) {
             // The position in this list is cast to ErrorCorrection below, so the order must match
             // the enum's values: "q" matches the entry at index 3 and becomes ErrorCorrection(3).
             static const char *const levels[] = {"auto", "L", "M", "Q", "H"};
             // The bound is the length of levels written out by hand; a level added to the list
             // needs it raised as well.
             for (int i = 0; i < 5; ++i)
                 if (v.compare(QLatin1String(levels[i]), Qt::CaseInsensitive) == 0) {
                     o.Settings.ErrorCorrection = ErrorCorrection(i);
                     return QString();
                 }
             return Bad(QStringLiteral("--ecc"), v, QStringLiteral("auto, L, M, Q or H"));
         }},
        {nullptr, "--symversion", "VERSION", "auto, 1 to 40 (QR Code) or M1 to M4 (Micro QR) (default auto)",
         [](CliOptions &, Pending &p, const QString &v) { p.Version = v; return QString(); }},
        {nullptr, "--mask", "MASK", "auto, 0 to 7 (QR Code) or 0 to 3 (Micro QR) (default auto)",
         [](CliOptions &, Pending &p, const QString &v) { p.Mask = v; return QString(); }},
        {nullptr, "--eci", "CHARSET", "utf8: mark the text as UTF-8 (ECI 26; QR Code only); none (default)",
         [](CliOptions &o, Pending &, const QString &v) {
             // Lower-casing a copy makes "UTF-8" and "None" match, while the error text still
             // shows v as the user typed it.
             const QString l = v.toLower();
             if (l == QLatin1String("utf8") || l == QLatin1String("utf-8") || l == QLatin1String("26"))
                 o.Settings.CharacterSet = CharacterSet::Utf8Eci;
             else if (l == QLatin1String("none"))
                 o.Settings.CharacterSet = CharacterSet::DataMode;
             else
                 return Bad(QStringLiteral("--eci"), v, QStringLiteral("utf8 or none"));
             return QString();
         }},
        {nullptr, "--quiet-zone", "ZONE",
         "none (default), standard (4 modules for QR Code, 2 for Micro QR) or N modules, 0 to 20; the image "
         "also carries a 1-module light frame, except with --scale",
         [](CliOptions &o, Pending &, const QString &v) {
             // Both widths are cleared first so that a repeated option leaves nothing behind:
             // after "--quiet-zone 3", a later "--quiet-zone standard" ends with whitespace 0 and
             // not 3.
             o.Settings.WhitespaceWidth = o.Settings.WhitespaceHeight = 0;
             if (v == QLatin1String("none")) {
                 o.Settings.QuietZone = QuietZone::None;
             } else if (v == QLatin1String("standard")) {
                 o.Settings.QuietZone = QuietZone::Standard;
             } else if (const auto modules = IntIn(v, 0, kQuietZoneModulesMaximum)) {
                 // A number is carried by the whitespace widths alone, with the named zone set to
                 // None so that the two are not both in force. "0" therefore ends in the same
                 // settings as "none".
                 o.Settings.QuietZone = QuietZone::None;
                 o.Settings.WhitespaceWidth = o.Settings.WhitespaceHeight = *modules;
             } else {
                 return Bad(QStringLiteral("--quiet-zone"), v, QStringLiteral("none, standard or 0 to 20"));
             }
             return QString();
         }},
        {nullptr, "--scale", "N",
         "raster formats: N pixels a module, 1 to 100, and no light frame round the symbol (default: --zoom)",
         [](CliOptions &o, Pending &, const QString &v) {
             // The limit comes from the constant, but the error and the help text spell the range
             // out, so all three have to be changed together. The same holds for the other rows
             // that pair a constant with a written range.
             const auto pixels = IntIn(v, 1, kPixelsPerModuleMaximum);
             if (!pixels)
                 return Bad(QStringLiteral("--scale"), v, QStringLiteral("1 to 100"));
             o.Settings.PixelsPerModule = *pixels;
             return QString();
         }},
        {nullptr, "--dpi", "N",
         "raster formats: the resolution written into png, jpg, tif and bmp, 1 to 10000 dots per inch (default: "
         "none; tif says 100); with --module-mm the pixels a module follow (rounded, the size that results is said)",
         [](CliOptions &o, Pending &, const QString &v) {
             const auto dpi = IntIn(v, 1, kDpiMaximum);
             if (!dpi)
                 return Bad(QStringLiteral("--dpi"), v, QStringLiteral("1 to 10000"));
             o.Settings.Dpi = *dpi;
             return QString();
         }},
        {nullptr, "--rotate", "DEGREES", "0 (default), 90, 180 or 270, clockwise",
         [](CliOptions &o, Pending &, const QString &v) {
             // The range and the remainder together leave exactly 0, 90, 180 and 270: 45 leaves a
             // remainder of 45, and 360 is already out of range.
             const auto degrees = IntIn(v, 0, 270);
             if (!degrees || *degrees % 90 != 0)
                 return Bad(QStringLiteral("--rotate"), v, QStringLiteral("0, 90, 180 or 270"));
             o.Settings.Rotation = *degrees;
             return QString();
         }},
        {nullptr, "--fg", "RRGGBB", "foreground colour, a leading # allowed (default 000000)",
         [](CliOptions &o, Pending &, const QString &v) {
             // The hex text is read by ColorFromText, which the other colour options use too, so
             // they all accept the same spellings.
             const auto colour = ColorFromText(v);
             if (!colour)
                 return Bad(QStringLiteral("--fg"), v, QStringLiteral("six hex digits RRGGBB"));
             o.Settings.ForegroundColor = *colour;
             return QString();
         }},
        {nullptr, "--bg", "RRGGBB", "background colour, a leading # allowed (default FFFFFF)",
         [](CliOptions &o, Pending &, const QString &v) {
             const auto colour = ColorFromText(v);
             if (!colour)
                 return Bad(QStringLiteral("--bg"), v, QStringLiteral("six hex digits RRGGBB"));
             o.Settings.BackgroundColor = *colour;
             return QString();
         }},
        {nullptr, "--page-colour", "RRGGBB",
         "the page the symbol lies on, for --verify and --grade: around the image, and under a --transparent "
         "background (default FFFFFF)",
         [](CliOptions &o, Pending &, const QString &v) {
             // The page has its own colour, apart from BackgroundColor, so that checks can place
             // the symbol on a page that differs from its own background.
             const auto colour = ColorFromText(v);
             if (!colour)
                 return Bad(QStringLiteral("--page-colour"), v, QStringLiteral("six hex digits RRGGBB"));
             o.Settings.PageColor = *colour;
             return QString();
         }},
        {nullptr, "--border", "KIND", "none (default), top-bottom or all",
         [](CliOptions &o, Pending &, const QString &v) {
             // These words are compared exactly, so "All" is refused, unlike the names of --ecc or
             // --symbology, where case does not matter.
             if (v == QLatin1String("none"))
                 o.Settings.BorderKind = BorderKind::None;
             else if (v == QLatin1String("top-bottom"))
                 o.Settings.BorderKind = BorderKind::TopAndBottom;
             else if (v == QLatin1String("all"))
                 o.Settings.BorderKind = BorderKind::All;
             else
                 return Bad(QStringLiteral("--border"), v, QStringLiteral("none, top-bottom or all"));
             return QString();
         }},
        {nullptr, "--border-width", "N", "border width in modules, 1 to 10 (default 1)",
         [](CliOptions &o, Pending &p, const QString &v) {
             const auto width = IntIn(v, 1, 10);
             if (!width)
                 return Bad(QStringLiteral("--border-width"), v, QStringLiteral("1 to 10"));
             o.Settings.BorderWidth = *width;
             // Records that a width was given at all. The number can't tell, because an explicit 1
             // looks the same as the default of 1.
             p.BorderWidth = true;
             return QString();
         }},
        {nullptr, "--zoom", "FACTOR",
         "the window's zoom, 0.01 to 2.00 in steps of 0.01 (default 1: 2 pixels a module)",
         [](CliOptions &o, Pending &, const QString &v) {
             // The window's zoom bar has 200 steps of 0.01: take the same float
             // the bar makes, so that equal zooms give equal bytes.
             bool ok = false;
             const double factor = v.toDouble(&ok);
             const double hundredths = factor * 100.0;
             // Rounding is needed because decimal fractions are not exact in binary: 0.29 * 100.0
             // comes out just below 29, and cutting off the fraction would give 28.
             const long steps = std::lround(hundredths);
             // The tolerance forgives that tiny error but not a real fraction of a step: 0.015
             // gives 1.5, which rounds to 2 and is off by 0.5, so it is refused.
             if (!ok || steps < 1 || steps > kZoomMaximum || std::fabs(hundredths - double(steps)) > 1e-6)
                 return Bad(QStringLiteral("--zoom"), v, QStringLiteral("0.01 to 2.00 in steps of 0.01"));
             // Positions run against the zoom: the largest factor is position 0 and smaller
             // factors have higher positions. With 200 steps, a factor of 1 is position 100 and
             // 0.01 is position 199.
             o.Settings.Scale = ScaleFromPosition(kZoomMaximum - int(steps));
             return QString();
         }},
        {nullptr, "--module-mm", "MM",
         "a module's printed edge for the vector formats, 0.1 to 10 mm in steps of 0.01 (default 0.5)",
         [](CliOptions &o, Pending &, const QString &v) {
             // The window's spin box takes two decimals; the same text gives the
             // same double there and here.
             bool ok = false;
             const double mm = v.toDouble(&ok);
             const double hundredths = mm * 100.0;
             // Writing the range as a negated "inside" test also refuses "nan", for which every
             // comparison is false; "mm < minimum || mm > maximum" would let it pass.
             if (!ok || !(mm >= kModuleMmMinimum && mm <= kModuleMmMaximum)
                 || std::fabs(hundredths - std::round(hundredths)) > 1e-6)
                 return Bad(QStringLiteral("--module-mm"), v, QStringLiteral("0.1 to 10 in steps of 0.01"));
             // The number is written with two decimals and read back, so an input that is off by
             // less than the tolerance still ends as the usual double: 0.2999999999 passes the
             // test above, becomes "0.30" and is stored as 0.3.
             o.Settings.ModuleMillimetres = QString::number(mm, 'f', 2).toDouble();
             // Naming a module size also turns on this check, even when the value is the same as
             // the default.
             o.Checks.PrintedSize = true;
             return QString();
         }},
        {nullptr, "--png", "KIND",
         "png's pixels: rgb (default, 24-bit colour) or palette (an image of two colours as a 1-bit palette, "
         "the see-through background as a tRNS entry; more colours stay rgb)",
         [](CliOptions &o, Pending &, const QString &v) {
             if (v == QLatin1String("rgb"))
                 o.Settings.PngKind = PngKind::Rgb;
             else if (v == QLatin1String("palette"))
                 o.Settings.PngKind = PngKind::Palette;
             else
                 return Bad(QStringLiteral("--png"), v, QStringLiteral("rgb or palette"));
             return QString();
         }},
        {nullptr, "--transparent", nullptr, "a see-through background where the format can have one (not bmp, jpg, emf, wmf)",
         [](CliOptions &o, Pending &, const QString &) { o.Settings.TransparentBackground = true; return QString(); }},
        {nullptr, "--colour-model", "MODEL",
         "colours of pdf, eps, tif and label sheets: rgb (default); gray (black as gray 0); cmyk (black as K alone: "
         "K = 255 - max(R,G,B), C = 255 (max - R) / max, M and Y alike)",
         [](CliOptions &o, Pending &, const QString &v) {
             // The names come from ColourModelName, so the option follows that function's
             // spelling. The list of models here and the error text are written by hand and need a
             // new model added to both.
             for (ColourModel model : {ColourModel::Rgb, ColourModel::Gray, ColourModel::Cmyk})
                 if (v.compare(QLatin1String(ColourModelName(model)), Qt::CaseInsensitive) == 0) {
                     o.Settings.ColourModel = model;
                     return QString();
                 }
             return Bad(QStringLiteral("--colour-model"), v, QStringLiteral("rgb, gray or cmyk"));
         }},
        {nullptr, "--svg-style", "STYLE",
         "svg's dark modules: strokes (default, stroked runs, the smaller file) or outline (one filled path)",
         [](CliOptions &o, Pending &, const QString &v) {
             if (v == QLatin1String("strokes"))
                 o.Settings.SvgStyle = SvgStyle::Strokes;
             else if (v == QLatin1String("outline"))
                 o.Settings.SvgStyle = SvgStyle::Outlines;
             else
                 return Bad(QStringLiteral("--svg-style"), v, QStringLiteral("strokes or outline"));
             return QString();
         }},
        {nullptr, "--bleed", "MM",
         "pdf: carry the background MM past every edge, 0 to 10 (default 0); the TrimBox is the symbol's picture, "
         "the BleedBox the page",
         [](CliOptions &o, Pending &, const QString &v) {
             bool ok = false;
             const double mm = v.toDouble(&ok);
             // The negated range refuses "nan" here too. Unlike --module-mm there are no steps, so
             // any value from 0 up to the maximum is stored as it was read, for example 2.125.
             if (!ok || !(mm >= 0.0 && mm <= kBleedMmMaximum))
                 return Bad(QStringLiteral("--bleed"), v, QStringLiteral("0 to 10"));
             o.Settings.BleedMillimetres = mm;
             return QString();
         }},
        {nullptr, "--sheet", "SHEET",
         nullptr,
         [](CliOptions &o, Pending &, const QString &v) {
             // "custom" is handled before the presets because it has no geometry of its own: only
             // the name is set, always in lower case, and o.Labels.Sheet is left alone. The
             // measures come from the --sheet-... options, which wait as text in Pending.
             if (v.compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0) {
                 o.Sheet = QStringLiteral("custom");
                 return QString();
             }
             const SheetPreset *preset = SheetPresetNamed(v);
             if (!preset)
                 return Bad(QStringLiteral("--sheet"), v, SheetPresetNames() + QStringLiteral("|custom"));
             // The preset's own spelling is stored, not the user's, so later comparisons of
             // o.Sheet need not allow for other forms.
             o.Sheet = QLatin1String(preset->Name);
             o.Labels.Sheet = preset->Geometry;
             return QString();
         }},
        {nullptr, "--sheet-page", "WxH", "custom sheet: the page in mm, or a4 or letter",
         [](CliOptions &, Pending &p, const QString &v) { p.SheetPage = v; return QString(); }},
        {nullptr, "--sheet-margins", "TOP,LEFT", "custom sheet: the first label's top-left corner in mm (default 0,0)",
         [](CliOptions &, Pending &p, const QString &v) { p.SheetMargins = v; return QString(); }},
        {nullptr, "--sheet-label", "WxH", "custom sheet: a label's size in mm",
         [](CliOptions &, Pending &p, const QString &v) { p.SheetLabel = v; return QString(); }},
        {nullptr, "--sheet-pitch", "HxV",
         "custom sheet: from one label to the next across and down in mm (default: the label's size, no gaps)",
         [](CliOptions &, Pending &p, const QString &v) { p.SheetPitch = v; return QString(); }},
        {nullptr, "--sheet-grid", "CxR", "custom sheet: columns and rows of labels",
         [](CliOptions &, Pending &p, const QString &v) { p.SheetGrid = v; return QString(); }},
        {nullptr, "--start", "ROW,COL", "the first label to use on the first sheet, or its number N from 1 (default 1)",
         [](CliOptions &, Pending &p, const QString &v) { p.Start = v; return QString(); }},
        {nullptr, "--offset", "X,Y", "move everything printed by X mm to the right and Y mm down (default 0,0)",
         [](CliOptions &o, Pending &, const QString &v) {
             const auto xy = Pair(v, u',');
             // The limit of 50 mm applies to each direction by itself, and negative values move
             // the print left or up. Pair has already refused "nan", which these two comparisons
             // would not catch.
             if (!xy || std::fabs(xy->first) > 50.0 || std::fabs(xy->second) > 50.0)
                 return Bad(QStringLiteral("--offset"), v, QStringLiteral("X,Y in mm, each -50 to 50"));
             o.Labels.OffsetMm = QPointF(xy->first, xy->second);
             return QString();
         }},
        {nullptr, "--order", "ORDER", "across (default: along each row, then down) or down (down each column)",
         [](CliOptions &o, Pending &, const QString &v) {
             if (v == QLatin1String("across"))
                 o.Labels.Order = LabelOrder::Across;
             else if (v == QLatin1String("down"))
                 o.Labels.Order = LabelOrder::Down;
             else
                 return Bad(QStringLiteral("--order"), v, QStringLiteral("across or down"));
             return QString();
         }},
        {nullptr, "--label-border", nullptr, "a 0.1 mm line round every label, to check the alignment on plain paper",
         [](CliOptions &o, Pending &, const QString &) { o.Labels.Border = true; return QString(); }},
        {nullptr, "--crop-marks", nullptr, "crop marks in the page's margins on the line of every label edge",
         [](CliOptions &o, Pending &, const QString &) { o.Labels.CropMarks = true; return QString(); }},
        {nullptr, "--fit", nullptr,
         "scale a symbol that does not fit its label down until it does (and say so); without it such a label fails",
         [](CliOptions &o, Pending &, const QString &) { o.Labels.FitToLabel = true; return QString(); }},
        {nullptr, "--caption-pt", "PT",
         "label sheets: the caption's size, 4 to 72 points (default 8); a caption wider than the label is shrunk to fit, down to 4 "
         "points, and clipped at the label's padding below that",
         [](CliOptions &o, Pending &, const QString &v) {
             bool ok = false;
             const double pt = v.toDouble(&ok);
             // As in the other rows that read a double, the negated form keeps "nan" out as well
             // as sizes outside the range. Fractions such as 7.5 are allowed.
             if (!ok || !(pt >= kCaptionMinimumPt && pt <= 72.0))
                 return Bad(QStringLiteral("--caption-pt"), v, QStringLiteral("4 to 72"));
             o.Labels.CaptionPt = pt;
             return QString();
         }},
        {nullptr, "--caption-font", "FILE", "a TrueType font file for the captions (default: DejaVu Sans)",
         [](CliOptions &o, Pending &, const QString &v) { o.Labels.CaptionFont = v; return QString(); }},
        {nullptr, "--count", "N", "labels of a single symbol, 1 to 100000 (default: the rest of the first sheet)",
         [](CliOptions &o, Pending &, const QString &v) {
             const auto count = IntIn(v, 1, 100000);
             if (!count)
                 return Bad(QStringLiteral("--count"), v, QStringLiteral("1 to 100000"));
             o.Count = *count;
             return QString();
         }},
        {nullptr, "--module-shape", "SHAPE", "the modules' shape: square (default), dot or rounded",
         [](CliOptions &o, Pending &, const QString &v) {
             // The number found in the table is cast to ModuleShape, so kModuleShapes and the enum
             // must agree. The error lists its names from the same table, so a new shape shows up
             // there by itself. The finder shapes and caption places work alike.
             const auto shape = StyleChoiceNamed(kModuleShapes, v);
             if (!shape)
                 return Bad(QStringLiteral("--module-shape"), v, StyleChoiceNames(kModuleShapes));
             o.Settings.Style.Modules = ModuleShape(*shape);
             return QString();
         }},
        {nullptr, "--module-size", "FACTOR",
         "a dot's diameter or a rounded bar's thickness as a share of a module, 0.5 to 1 in steps of 0.05 (default 1)",
         [](CliOptions &o, Pending &, const QString &v) {
             bool ok = false;
             const double factor = v.toDouble(&ok);
             // A step of 0.05 is one twentieth, so a valid factor becomes a whole number: 0.85
             // gives 17, while 0.82 gives 16.4 and is refused by the tolerance test below.
             const double twentieths = factor * 20.0;
             if (!ok || !(factor >= kModuleSizeMinimum && factor <= kModuleSizeMaximum)
                 || std::fabs(twentieths - std::round(twentieths)) > 1e-6)
                 return Bad(QStringLiteral("--module-size"), v, QStringLiteral("0.5 to 1 in steps of 0.05"));
             // Storing the rounded count divided by 20, and not the factor as typed, gives the
             // same double for all inputs within the tolerance: 17 / 20 is 0.85.
             o.Settings.Style.ModuleSize = std::round(twentieths) / 20.0;
             return QString();
         }},
        {nullptr, "--finder-shape", "SHAPE", "the finder patterns' shape: square (default), rounded or circle",
         [](CliOptions &o, Pending &, const QString &v) {
             const auto shape = StyleChoiceNamed(kFinderShapes, v);
             if (!shape)
                 return Bad(QStringLiteral("--finder-shape"), v, StyleChoiceNames(kFinderShapes));
             o.Settings.Style.Finders = FinderShape(*shape);
             return QString();
         }},
        {nullptr, "--finder-colour", "RRGGBB", "the finder patterns' colour (default: the foreground colour)",
         [](CliOptions &o, Pending &, const QString &v) {
             const auto colour = ColorFromText(v);
             if (!colour)
                 return Bad(QStringLiteral("--finder-colour"), v, QStringLiteral("six hex digits RRGGBB"));
             o.Settings.Style.FinderColour = *colour;
             return QString();
         }},
        {nullptr, "--logo", "FILE",
         "a PNG, JPEG or SVG image centred on the symbol; the modules under it are cleared, and the error "
         "correction must cover them (with --ecc auto the level is raised until it does)",
         [](CliOptions &o, Pending &, const QString &v) {
             // Only an empty name is refused here. Whether the file exists or holds a usable image
             // is not looked at in this step, so a later one has to deal with that.
             if (v.isEmpty())
                 return QStringLiteral("--logo needs a file name");
             o.Settings.Style.LogoFile = v;
             return QString();
         }},
        {nullptr, "--logo-size", "PCT", "the logo's longer side in per cent of the symbol's width, 5 to 30 (default 20)",
         [](CliOptions &o, Pending &, const QString &v) {
             const auto percent = IntIn(v, kLogoSizeMinimum, kLogoSizeMaximum);
             if (!percent)
                 return Bad(QStringLiteral("--logo-size"), v, QStringLiteral("5 to 30"));
             o.Settings.Style.LogoSizePercent = *percent;
             return QString();
         }},
        {nullptr, "--logo-margin", "N", "modules cleared round the logo, 0 to 4 (default 1)",
         [](CliOptions &o, Pending &, const QString &v) {
             const auto margin = IntIn(v, 0, kLogoMarginMaximum);
             // This tests whether there is a number, not whether it is 0: "--logo-margin 0" is
             // valid and passes on to be stored.
             if (!margin)
                 return Bad(QStringLiteral("--logo-margin"), v, QStringLiteral("0 to 4"));
             o.Settings.Style.LogoMargin = *margin;
             return QString();
         }},
        {nullptr, "--caption", "TEXT", "a caption under the symbol (on a label sheet: under each label's symbol), in the foreground colour; "
         "{n}, {n:0W}, {text} and {name} are filled in for each item as in --name",
         [](CliOptions &o, Pending &, const QString &v) {
             // The caption is kept in two places, one in the symbol's style and one for label
             // sheets, and both must be set or one of the two outputs would lose it.
             o.Settings.Style.Caption = v;
             o.Caption = v; // a label sheet's caption line
             return QString();
         }},
        {nullptr, "--caption-column", "NAME", "in a CSV/TSV batch (or a label sheet's): the column holding each item's caption",
         [](CliOptions &o, Pending &, const QString &v) { o.CaptionColumn = v; return QString(); }},
        {nullptr, "--caption-place", "PLACE", "below (default) or above the symbol",
         [](CliOptions &o, Pending &, const QString &v) {
             const auto place = StyleChoiceNamed(kCaptionPlaces, v);
             if (!place)
                 return Bad(QStringLiteral("--caption-place"), v, StyleChoiceNames(kCaptionPlaces));
             o.Settings.Style.CaptionPlacement = CaptionPlace(*place);
             return QString();
         }},
        {nullptr, "--caption-size", "N", "the caption's font size in modules, 2 to 12 (default 4)",
         [](CliOptions &o, Pending &, const QString &v) {
             const auto size = IntIn(v, kCaptionSizeMinimum, kCaptionSizeMaximum);
             if (!size)
                 return Bad(QStringLiteral("--caption-size"), v, QStringLiteral("2 to 12"));
             o.Settings.Style.CaptionSize = *size;
             return QString();
         }},
        {nullptr, "--frame", nullptr, "a frame round the symbol and its caption, in the foreground colour",
         [](CliOptions &o, Pending &, const QString &) { o.Settings.Style.Frame = true; return QString(); }},
        {"-i", "--input", "FILE", "read the text of the symbol from FILE ('-' for standard input)",
         [](CliOptions &o, Pending &, const QString &v) { o.InputFile = v; return QString(); }},
        {nullptr, "--binary", nullptr,
         "TEXT, --input and batch items are raw bytes: no byte-order mark, no code page, no line-break change",
         [](CliOptions &o, Pending &, const QString &) { o.Binary = true; return QString(); }},
        {nullptr, "--template", "ID",
         "compose the text from --field values: wifi, mecard, vcard, email, sms, phone, geo, event, url, epc "
         "(SEPA credit transfer), qrbill (Swiss QR-bill); in a "
         "CSV/TSV batch each column named after a field fills that field",
         [](CliOptions &o, Pending &, const QString &v) {
             // The id is checked against the template table at once, and the error collects its
             // list of ids from that same table, so a new template is both accepted and listed
             // without a change here.
             if (!PayloadTemplateById(v)) {
                 QStringList ids;
                 for (const PayloadTemplate &row : PayloadTemplates())
                     ids << QString::fromLatin1(row.Id);
                 return Bad(QStringLiteral("--template"), v, ids.join(u'|'));
             }
             o.Template = v;
             return QString();
         }},
        {nullptr, "--list-fields", nullptr,
         "with --template: list its fields (key, what it takes, whether it is required) and exit",
         [](CliOptions &o, Pending &, const QString &) { o.ListFields = true; return QString(); }},
        {nullptr, "--split", "auto|N",
         "spread a text longer than one QR Code over a sequence of symbols (structured append): auto as few as "
         "hold it, N exactly 2 to 16; each is written to its own file, NAME-1ofN.EXT, ...",
         [](CliOptions &o, Pending &, const QString &v) {
             if (v.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
                 // 0 stands for "auto". It can't clash with a count, because the numbers accepted
                 // below start at 2; a sequence of one symbol is refused.
                 o.Split = 0;
                 return QString();
             }
             const auto count = IntIn(v, 2, 16);
             if (!count)
                 return Bad(QStringLiteral("--split"), v, QStringLiteral("auto or 2 to 16"));
             o.Split = *count;
             return QString();
         }},
        {nullptr, "--field", "KEY=VALUE", "one field of the --template (repeatable), e.g. --field ssid=Home",
         [](CliOptions &o, Pending &, const QString &v) {
             // Only the first '=' separates key and value, so "url=a=b" gives the key "url" and
             // the value "a=b".
             const qsizetype equals = v.indexOf(u'=');
             // Refuses text without '=' (-1) and an empty key (0). An empty value is allowed:
             // "ssid=" stores an empty text. The key itself is not compared with the template's
             // fields here.
             if (equals <= 0)
                 return QStringLiteral("--field takes KEY=VALUE, not '%1'").arg(v);
             o.Fields.insert(v.left(equals), v.mid(equals + 1));
             return QString();
         }},
        {nullptr, "--read", nullptr,
         "read the symbols in the IMAGE arguments and print their texts, one a line (exit 1 when an image holds none); "
         "SVG, PDF (with pdftoppm) and EPS (with Ghostscript) are rendered first, at 5 pixels a module for Tessaly's own",
         [](CliOptions &o, Pending &, const QString &) { o.Read = true; return QString(); }},
        {nullptr, "--read-screen", "X,Y,W,H",
         "read the symbols on the screen (every monitor; a display is needed) and print them as --read does; "
         "X,Y,W,H picks a region in the desktop's logical pixels",
         [](CliOptions &o, Pending &, const QString &v) {
             // This is the one row that ends in true, and its function accepts an empty value: the
             // option given alone turns on screen reading and leaves ScreenRegion untouched. Any
             // other text must be a full region.
             o.ReadScreen = true;
             if (v.isEmpty())
                 return QString();
             o.ScreenRegion = ParseRegion(v);
             return o.ScreenRegion ? QString()
                                   : Bad(QStringLiteral("--read-screen"), v,
                                         QStringLiteral("X,Y,W,H (whole numbers, the width and height above 0)"));
         },
         true},
        {nullptr, "--bytes", nullptr, "with --read or --read-screen: print each symbol's exact bytes, with no line break added; of several images "
         "each image's bytes follow 'IMAGE: LENGTH\\n' (no such line with --no-filename)",
         [](CliOptions &o, Pending &, const QString &) { o.Bytes = true; return QString(); }},
        {nullptr, "--no-filename", nullptr, "with --read of several images: no 'IMAGE: ' before each text",
         [](CliOptions &o, Pending &, const QString &) { o.NoFilename = true; return QString(); }},
        {nullptr, "--batch", "FILE", "one symbol per line of FILE ('-' for standard input), see BATCH",
         [](CliOptions &o, Pending &, const QString &v) { o.BatchFile = v; return QString(); }},
        {nullptr, "--csv", nullptr, "the batch is a CSV table with a header row",
         [](CliOptions &o, Pending &, const QString &) { o.Layout = BatchLayout::Csv; return QString(); }},
        {nullptr, "--tsv", nullptr, "the batch is a tab-separated table with a header row",
         [](CliOptions &o, Pending &, const QString &) { o.Layout = BatchLayout::Tsv; return QString(); }},
        {nullptr, "--delimiter", "CHAR", "the table's separator: ',' ';' or tab ('\\t' or 'tab') (default: ',' with "
         "--csv, tab with --tsv)",
         [](CliOptions &o, Pending &, const QString &v) {
             // Both characters are plain ASCII, so the cast to char loses nothing. Anything
             // longer, such as ",,", matches neither and is refused.
             if (v == QLatin1String(",") || v == QLatin1String(";"))
                 o.Delimiter = char(v.at(0).unicode());
             else if (v == QLatin1String("\\t") || v == QLatin1String("\t") || v.compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0)
                 o.Delimiter = '\t';
             else
                 return Bad(QStringLiteral("--delimiter"), v, QStringLiteral("',', ';' or tab"));
             return QString();
         }},
        {nullptr, "--text-column", "NAME", "the table's column holding the text (default: the first)",
         [](CliOptions &o, Pending &, const QString &v) { o.TextColumn = v; return QString(); }},
        {nullptr, "--name-column", "NAME", "the table's column holding each file's name, see {name}",
         [](CliOptions &o, Pending &, const QString &v) { o.NameColumn = v; return QString(); }},
        {nullptr, "--name", "TEMPLATE", "file names of a batch (default {n:06}.png, or {name} with --name-column)",
         [](CliOptions &o, Pending &, const QString &v) { o.NameTemplate = v; return QString(); }},
        {nullptr, "--output-dir", "DIR", "the folder a batch is written into (default: the current folder)",
         [](CliOptions &o, Pending &, const QString &v) { o.OutputDir = v; return QString(); }},
        {"-j", "--jobs", "N", "symbols made at once, 1 to 256 (default: one per core)",
         [](CliOptions &o, Pending &, const QString &v) {
             const auto jobs = IntIn(v, 1, 256);
             if (!jobs)
                 return Bad(QStringLiteral("--jobs"), v, QStringLiteral("1 to 256"));
             o.Jobs = *jobs;
             return QString();
         }},
        {nullptr, "--verify", nullptr,
         "scan each symbol back with two decoders; one that does not read as its own text, or reads only as "
         "light on dark, fails",
         [](CliOptions &o, Pending &, const QString &) { o.Checks.Verify = true; return QString(); }},
        {nullptr, "--allow-inverted", nullptr, "with --verify: accept light modules on a dark ground",
         [](CliOptions &o, Pending &, const QString &) { o.Checks.AllowInverted = true; return QString(); }},
        {nullptr, "--grade", nullptr,
         "print each symbol's print-quality grade after ISO/IEC 15415: the parameter table and 'grade: A (4.0)' "
         "(a batch: one line an item, with its file name)",
         [](CliOptions &o, Pending &, const QString &) { o.Checks.Grade = true; return QString(); }},
        {nullptr, "--min-grade", "GRADE", "A, B, C or D: a symbol graded below it fails and is not written",
         [](CliOptions &o, Pending &, const QString &v) {
             // The position in this string is the grade's number: F is 0, D is 1, C is 2, B is 3
             // and A is 4. The order therefore must not change.
             static const QString kGrades = QStringLiteral("FDCBA");
             // The length is tested first so that v.at(0) is not reached for an empty value and
             // "AB" is not taken for an A. Lower case is accepted: "b" becomes 'B' and gives 3.
             const qsizetype grade = v.size() == 1 ? kGrades.indexOf(v.at(0).toUpper()) : -1;
             // One test refuses both unknown text (-1) and F (0), which would be no limit at all
             // as the lowest grade.
             if (grade < 1)
                 return Bad(QStringLiteral("--min-grade"), v, QStringLiteral("A, B, C or D"));
             o.Checks.MinGrade = int(grade);
             return QString();
         }},
        {nullptr, "--force", nullptr, "replace existing files (without it an existing file is an error)",
         [](CliOptions &o, Pending &, const QString &) { o.Force = true; return QString(); }},
        {"-q", "--quiet", nullptr, "no progress line and no summary",
         [](CliOptions &o, Pending &, const QString &) { o.Quiet = true; return QString(); }},
        {"-h", "--help", nullptr, "show this help and exit",
         [](CliOptions &o, Pending &, const QString &) { o.Help = true; return QString(); }},
        {nullptr, "--version", nullptr, "show the program's version and exit",
         [](CliOptions &o, Pending &, const QString &) { o.Version = true; return QString(); }},
    };
    return rows;
}

// Finds the row for one argument as typed, or returns nullptr. A value joined to the option is
// handed back through attached; when that stays empty and the row has a placeholder, the caller
// has to look for the value elsewhere. With shortValues, forms like "-j4" are recognised too.
const OptionRow *Lookup(const QString &argument, std::optional<QString> &attached, bool shortValues)
{
    // Cleared before the search, so a value left from an earlier argument can't be taken for this
    // one's.
    attached.reset();
    for (const OptionRow &row : OptionRows()) {
        const QLatin1String longName(row.Long);
        if (argument == longName)
            return &row;
        // The '=' belongs to the comparison, so one name that begins another does no harm:
        // "--sheet-page=a4" does not match "--sheet". The order of the rows thus does not matter
        // here.
        if (argument.startsWith(longName + u'=')) {
            // "--scale=4" gives "4", and "--scale=" gives an empty text that is still present,
            // which differs from no value at all. A switch is matched this way as well, so for
            // "--force=1" the caller sees a row without a placeholder but with a value attached.
            attached = argument.mid(longName.size() + 1);
            return &row;
        }
        if (row.Short) {
            const QLatin1String shortName(row.Short);
            if (argument == shortName)
                return &row;
            // Only options that take a value can have it joined on, so "-j4" matches --jobs,
            // whereas "-qh" does not match -q and is not split into two switches.
            if (shortValues && row.Value && argument.startsWith(shortName) && argument.size() > 2) {
                // Cutting two characters relies on each short name being a dash and one letter:
                // "-j4" leaves "4". A longer short name would need its own length here and in the
                // size test above.
                attached = argument.mid(2);
                return &row;
            }
        }
    }
    // Reached for unknown options and equally for plain arguments such as a text or a lone "-", so
    // the caller has to tell these cases apart.
    return nullptr;
}

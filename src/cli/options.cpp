#include "options.h"

#include "export/colourmodel.h"
#include "export/pathcompletion.h"
#include "generation/symbolstyle.h"
#include "generation/symbologycatalogue.h"
#include "generation/zoom.h"

#include <QRegularExpression>
#include <cmath>

namespace {

/// Settings whose range depends on the symbology, kept as given until all
/// options are read (see CheckAgainstSymbology).
struct Pending {
    QString Version;
    QString Mask;
    // The custom sheet's sizes and the start position, read once the sheet
    // is known.
    QString SheetPage, SheetMargins, SheetLabel, SheetPitch, SheetGrid, Start;
};

using Apply = QString (*)(CliOptions &options, Pending &pending, const QString &value);

/// One command-line option: its short and long names, the name of its value
/// (null for a flag), its line in --help and what it does to the options.
struct OptionRow {
    const char *Short; ///< "-o", or null
    const char *Long;  ///< "--output"
    const char *Value; ///< "FILE", or null for a flag
    const char *Help;
    Apply Set;
    bool OptionalValue = false; ///< the value may be left out; a next argument is taken only when it fits
};

/// X,Y,W,H: whole numbers, the width and height above 0 (X and Y may be
/// negative: a monitor left of or above the primary one).
std::optional<QRect> ParseRegion(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(-?\\d{1,6}),(-?\\d{1,6}),(\\d{1,6}),(\\d{1,6})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QRect region(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                       match.captured(4).toInt());
    if (region.isEmpty())
        return std::nullopt;
    return region;
}

QString Bad(const QString &option, const QString &value, const QString &expected)
{
    return QStringLiteral("%1 '%2': expected %3").arg(option, value, expected);
}

/// An integer in [low, high], or nullopt.
std::optional<int> IntIn(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < low || value > high || text.startsWith(u'+'))
        return std::nullopt;
    return value;
}

/// RRGGBB (a leading # allowed) as 0x00BBGGRR.
std::optional<ColorRef> ParseColour(QString text)
{
    if (text.startsWith(u'#'))
        text.remove(0, 1);
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!hex.match(text).hasMatch())
        return std::nullopt;
    const uint rgb = text.toUInt(nullptr, 16);
    return ColorRef((rgb >> 16) & 0xFF) | ColorRef((rgb >> 8) & 0xFF) << 8 | ColorRef(rgb & 0xFF) << 16;
}


/// "AxB" / "A,B" (`separator`) as two numbers, or nullopt.
std::optional<std::pair<double, double>> Pair(const QString &text, QChar separator)
{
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

QString SymbologyNames()
{
    QStringList names;
    for (const SymbologyRow &row : SymbologyCatalogue)
        if (row.Enabled)
            names << QLatin1String(row.CliName);
    return names.join(u'|');
}

const OptionRow kOptions[] = {
    {"-o", "--output", "FILE", "write the symbol to FILE ('-' for standard output)",
     [](CliOptions &o, Pending &, const QString &v) { o.Output = v; return QString(); }},
    {"-t", "--format", "FORMAT", nullptr,
     [](CliOptions &o, Pending &, const QString &v) {
         o.Format = ExportFormatNamed(v);
         return o.Format ? QString() : Bad(QStringLiteral("--format"), v, ExportFormatNames());
     }},
    {"-s", "--symbology", "NAME", nullptr,
     [](CliOptions &o, Pending &, const QString &v) {
         for (const SymbologyRow &row : SymbologyCatalogue)
             if (row.Enabled && v.compare(QLatin1String(row.CliName), Qt::CaseInsensitive) == 0) {
                 o.Settings.Symbology = row.Id;
                 return QString();
             }
         return Bad(QStringLiteral("--symbology"), v, SymbologyNames());
     }},
    {nullptr, "--ecc", "LEVEL", "error correction: auto, L, M, Q or H (default auto)",
     [](CliOptions &o, Pending &, const QString &v) {
         static const char *const levels[] = {"auto", "L", "M", "Q", "H"};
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
         const QString l = v.toLower();
         if (l == QLatin1String("utf8") || l == QLatin1String("utf-8") || l == QLatin1String("26"))
             o.Settings.CharacterSet = CharacterSet::Utf8Eci;
         else if (l == QLatin1String("none"))
             o.Settings.CharacterSet = CharacterSet::DataMode;
         else
             return Bad(QStringLiteral("--eci"), v, QStringLiteral("utf8 or none"));
         return QString();
     }},
    {nullptr, "--quiet-zone", "ZONE", "none (default) or standard (4 modules for QR Code, 2 for Micro QR)",
     [](CliOptions &o, Pending &, const QString &v) {
         if (v == QLatin1String("none"))
             o.Settings.QuietZone = QuietZone::None;
         else if (v == QLatin1String("standard"))
             o.Settings.QuietZone = QuietZone::Standard;
         else
             return Bad(QStringLiteral("--quiet-zone"), v, QStringLiteral("none or standard"));
         return QString();
     }},
    {nullptr, "--rotate", "DEGREES", "0 (default), 90, 180 or 270, clockwise",
     [](CliOptions &o, Pending &, const QString &v) {
         const auto degrees = IntIn(v, 0, 270);
         if (!degrees || *degrees % 90 != 0)
             return Bad(QStringLiteral("--rotate"), v, QStringLiteral("0, 90, 180 or 270"));
         o.Settings.Rotation = *degrees;
         return QString();
     }},
    {nullptr, "--fg", "RRGGBB", "foreground colour, a leading # allowed (default 000000)",
     [](CliOptions &o, Pending &, const QString &v) {
         const auto colour = ParseColour(v);
         if (!colour)
             return Bad(QStringLiteral("--fg"), v, QStringLiteral("six hex digits RRGGBB"));
         o.Settings.ForegroundColor = *colour;
         return QString();
     }},
    {nullptr, "--bg", "RRGGBB", "background colour, a leading # allowed (default FFFFFF)",
     [](CliOptions &o, Pending &, const QString &v) {
         const auto colour = ParseColour(v);
         if (!colour)
             return Bad(QStringLiteral("--bg"), v, QStringLiteral("six hex digits RRGGBB"));
         o.Settings.BackgroundColor = *colour;
         return QString();
     }},
    {nullptr, "--page-colour", "RRGGBB",
     "the page the symbol lies on, for --verify and --grade: around the image, and under a --transparent "
     "background (default FFFFFF)",
     [](CliOptions &o, Pending &, const QString &v) {
         const auto colour = ParseColour(v);
         if (!colour)
             return Bad(QStringLiteral("--page-colour"), v, QStringLiteral("six hex digits RRGGBB"));
         o.Settings.PageColor = *colour;
         return QString();
     }},
    {nullptr, "--border", "KIND", "none (default), top-bottom or all",
     [](CliOptions &o, Pending &, const QString &v) {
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
     [](CliOptions &o, Pending &, const QString &v) {
         const auto width = IntIn(v, 1, 10);
         if (!width)
             return Bad(QStringLiteral("--border-width"), v, QStringLiteral("1 to 10"));
         o.Settings.BorderWidth = *width;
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
         const long steps = std::lround(hundredths);
         if (!ok || steps < 1 || steps > kZoomMaximum || std::fabs(hundredths - double(steps)) > 1e-6)
             return Bad(QStringLiteral("--zoom"), v, QStringLiteral("0.01 to 2.00 in steps of 0.01"));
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
         if (!ok || !(mm >= kModuleMmMinimum && mm <= kModuleMmMaximum)
             || std::fabs(hundredths - std::round(hundredths)) > 1e-6)
             return Bad(QStringLiteral("--module-mm"), v, QStringLiteral("0.1 to 10 in steps of 0.01"));
         o.Settings.ModuleMillimetres = QString::number(mm, 'f', 2).toDouble();
         o.Checks.PrintedSize = true;
         return QString();
     }},
    {nullptr, "--transparent", nullptr, "a see-through background where the format can have one (not bmp, jpg, emf, wmf)",
     [](CliOptions &o, Pending &, const QString &) { o.Settings.TransparentBackground = true; return QString(); }},
    {nullptr, "--colour-model", "MODEL",
     "colours of pdf, eps, tif and label sheets: rgb (default); gray (black as gray 0); cmyk (black as K alone: "
     "K = 255 - max(R,G,B), C = 255 (max - R) / max, M and Y alike)",
     [](CliOptions &o, Pending &, const QString &v) {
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
         if (!ok || !(mm >= 0.0 && mm <= kBleedMmMaximum))
             return Bad(QStringLiteral("--bleed"), v, QStringLiteral("0 to 10"));
         o.Settings.BleedMillimetres = mm;
         return QString();
     }},
    {nullptr, "--sheet", "SHEET",
     nullptr,
     [](CliOptions &o, Pending &, const QString &v) {
         if (v.compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0) {
             o.Sheet = QStringLiteral("custom");
             return QString();
         }
         const SheetPreset *preset = SheetPresetNamed(v);
         if (!preset)
             return Bad(QStringLiteral("--sheet"), v, SheetPresetNames() + QStringLiteral("|custom"));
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
         const double twentieths = factor * 20.0;
         if (!ok || !(factor >= kModuleSizeMinimum && factor <= kModuleSizeMaximum)
             || std::fabs(twentieths - std::round(twentieths)) > 1e-6)
             return Bad(QStringLiteral("--module-size"), v, QStringLiteral("0.5 to 1 in steps of 0.05"));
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
         const auto colour = ParseColour(v);
         if (!colour)
             return Bad(QStringLiteral("--finder-colour"), v, QStringLiteral("six hex digits RRGGBB"));
         o.Settings.Style.FinderColour = *colour;
         return QString();
     }},
    {nullptr, "--logo", "FILE",
     "a PNG, JPEG or SVG image centred on the symbol; the modules under it are cleared, and the error "
     "correction must cover them (with --ecc auto the level is raised until it does)",
     [](CliOptions &o, Pending &, const QString &v) {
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
         if (!margin)
             return Bad(QStringLiteral("--logo-margin"), v, QStringLiteral("0 to 4"));
         o.Settings.Style.LogoMargin = *margin;
         return QString();
     }},
    {nullptr, "--caption", "TEXT", "a caption under the symbol (on a label sheet: under each label's symbol), in the foreground colour; "
     "{n}, {n:0W}, {text} and {name} are filled in for each item as in --name",
     [](CliOptions &o, Pending &, const QString &v) {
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
    {nullptr, "--template", "ID",
     "compose the text from --field values: wifi, mecard, vcard, email, sms, phone, geo, event, url, epc "
     "(SEPA credit transfer), qrbill (Swiss QR-bill); in a "
     "CSV/TSV batch each column named after a field fills that field",
     [](CliOptions &o, Pending &, const QString &v) {
         if (!PayloadTemplateById(v)) {
             QStringList ids;
             for (const PayloadTemplate &row : PayloadTemplates())
                 ids << QString::fromLatin1(row.Id);
             return Bad(QStringLiteral("--template"), v, ids.join(u'|'));
         }
         o.Template = v;
         return QString();
     }},
    {nullptr, "--split", "auto|N",
     "spread a text longer than one QR Code over a sequence of symbols (structured append): auto as few as "
     "hold it, N exactly 2 to 16; each is written to its own file, NAME-1ofN.EXT, ...",
     [](CliOptions &o, Pending &, const QString &v) {
         if (v.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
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
         const qsizetype equals = v.indexOf(u'=');
         if (equals <= 0)
             return QStringLiteral("--field takes KEY=VALUE, not '%1'").arg(v);
         o.Fields.insert(v.left(equals), v.mid(equals + 1));
         return QString();
     }},
    {nullptr, "--read", nullptr,
     "read the symbols in the IMAGE arguments and print their texts, one a line (exit 1 when an image holds none)",
     [](CliOptions &o, Pending &, const QString &) { o.Read = true; return QString(); }},
    {nullptr, "--read-screen", "X,Y,W,H",
     "read the symbols on the screen (every monitor; a display is needed) and print them as --read does; "
     "X,Y,W,H picks a region in the desktop's logical pixels",
     [](CliOptions &o, Pending &, const QString &v) {
         o.ReadScreen = true;
         if (v.isEmpty())
             return QString();
         o.ScreenRegion = ParseRegion(v);
         return o.ScreenRegion ? QString()
                               : Bad(QStringLiteral("--read-screen"), v,
                                     QStringLiteral("X,Y,W,H (whole numbers, the width and height above 0)"));
     },
     true},
    {nullptr, "--bytes", nullptr, "with --read or --read-screen: print each symbol's exact bytes, with no line break added",
     [](CliOptions &o, Pending &, const QString &) { o.Bytes = true; return QString(); }},
    {nullptr, "--batch", "FILE", "one symbol per line of FILE ('-' for standard input), see BATCH",
     [](CliOptions &o, Pending &, const QString &v) { o.BatchFile = v; return QString(); }},
    {nullptr, "--csv", nullptr, "the batch is a CSV table with a header row",
     [](CliOptions &o, Pending &, const QString &) { o.Layout = BatchLayout::Csv; return QString(); }},
    {nullptr, "--tsv", nullptr, "the batch is a tab-separated table with a header row",
     [](CliOptions &o, Pending &, const QString &) { o.Layout = BatchLayout::Tsv; return QString(); }},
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
         static const QString kGrades = QStringLiteral("FDCBA");
         const qsizetype grade = v.size() == 1 ? kGrades.indexOf(v.at(0).toUpper()) : -1;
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

QString HelpOf(const OptionRow &row)
{
    if (row.Help)
        return QString::fromUtf8(row.Help);
    if (qstrcmp(row.Long, "--sheet") == 0) {
        QString text = QStringLiteral("write a PDF of label sheets to --output: ");
        for (std::size_t i = 0; i < kSheetPresetCount; ++i)
            text += QStringLiteral("%1 (%2), ").arg(QLatin1String(kSheetPresets[i].Name),
                                                   QLatin1String(kSheetPresets[i].Description));
        return text + QStringLiteral("or custom (--sheet-page, --sheet-label, --sheet-grid; --sheet-margins, "
                                     "--sheet-pitch)");
    }
    if (qstrcmp(row.Long, "--format") == 0)
        return QStringLiteral("%1 (default: from the file's extension, png without one)").arg(ExportFormatNames());
    return QStringLiteral("%1 (default qr: QR Code)").arg(SymbologyNames());
}

/// The row named by `argument` ("--name", "--name=value", "-o", and with
/// `shortValues` "-ovalue"), with the value that came with it.
const OptionRow *Lookup(const QString &argument, std::optional<QString> &attached, bool shortValues = true)
{
    attached.reset();
    for (const OptionRow &row : kOptions) {
        const QLatin1String longName(row.Long);
        if (argument == longName)
            return &row;
        if (argument.startsWith(longName + u'=')) {
            attached = argument.mid(longName.size() + 1);
            return &row;
        }
        if (row.Short) {
            const QLatin1String shortName(row.Short);
            if (argument == shortName)
                return &row;
            if (shortValues && row.Value && argument.startsWith(shortName) && argument.size() > 2) {
                attached = argument.mid(2);
                return &row;
            }
        }
    }
    return nullptr;
}

QString CheckAgainstSymbology(CliOptions &o, const Pending &p)
{
    const SymbologyRow &row = *SymbologyRowOf(o.Settings.Symbology);
    const QString name = QLatin1String(row.ShortName);
    const QString prefix = QLatin1String(row.VersionPrefix);
    if (!p.Version.isEmpty() && p.Version.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
        QString digits = p.Version;
        if (!prefix.isEmpty() && digits.startsWith(prefix, Qt::CaseInsensitive))
            digits.remove(0, prefix.size());
        const auto version = IntIn(digits, 1, row.MaxVersion);
        if (!version)
            return Bad(QStringLiteral("--symversion"), p.Version,
                       QStringLiteral("auto or %1 to %2 for %3").arg(prefix + u'1', prefix + QString::number(row.MaxVersion), name));
        o.Settings.Version = *version;
    }
    if (!p.Mask.isEmpty() && p.Mask.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
        const auto mask = IntIn(p.Mask, 0, row.MaskCount - 1);
        if (!mask)
            return Bad(QStringLiteral("--mask"), p.Mask,
                       QStringLiteral("auto or 0 to %1 for %2").arg(row.MaskCount - 1).arg(name));
        o.Settings.Mask = *mask;
    }
    if (o.Settings.ErrorCorrection > row.MaxErrorCorrection)
        return QStringLiteral("--ecc H: %1 has the levels L to Q").arg(name);
    if (o.Settings.CharacterSet == CharacterSet::Utf8Eci && !row.HasEci)
        return QStringLiteral("--eci: %1 cannot mark its character set").arg(name);
    return QString();
}

/// The custom sheet's sizes and the start position, once the sheet is known.
QString ResolveSheet(CliOptions &o, const Pending &p)
{
    const bool sizes = !p.SheetPage.isEmpty() || !p.SheetMargins.isEmpty() || !p.SheetLabel.isEmpty()
                       || !p.SheetPitch.isEmpty() || !p.SheetGrid.isEmpty();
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
    SheetGeometry &sheet = o.Labels.Sheet;
    if (o.Sheet == QLatin1String("custom")) {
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
        if (!p.SheetMargins.isEmpty()) {
            const auto margins = Pair(p.SheetMargins, u',');
            if (!margins)
                return Bad(QStringLiteral("--sheet-margins"), p.SheetMargins, QStringLiteral("TOP,LEFT in mm"));
            sheet.TopMm = margins->first;
            sheet.LeftMm = margins->second;
        }
        sheet.PitchXMm = label->first;
        sheet.PitchYMm = label->second;
        if (!p.SheetPitch.isEmpty()) {
            const auto pitch = Pair(p.SheetPitch, u'x');
            if (!pitch)
                return Bad(QStringLiteral("--sheet-pitch"), p.SheetPitch, QStringLiteral("HxV in mm"));
            sheet.PitchXMm = pitch->first;
            sheet.PitchYMm = pitch->second;
        }
        const auto grid = Pair(p.SheetGrid, u'x');
        if (!grid || grid->first != std::floor(grid->first) || grid->second != std::floor(grid->second)
            || grid->first < 1 || grid->second < 1 || grid->first > 1000 || grid->second > 1000)
            return Bad(QStringLiteral("--sheet-grid"), p.SheetGrid, QStringLiteral("CxR, whole numbers from 1"));
        sheet.Columns = int(grid->first);
        sheet.Rows = int(grid->second);
        const QString problem = sheet.Problem();
        if (!problem.isEmpty())
            return QStringLiteral("--sheet custom: %1").arg(problem);
    } else if (sizes) {
        return QStringLiteral("--sheet-page, --sheet-margins, --sheet-label, --sheet-pitch and --sheet-grid go with "
                              "--sheet custom, not a preset");
    }
    if (!p.Start.isEmpty()) {
        const int perPage = sheet.LabelsPerPage();
        if (p.Start.contains(u',')) {
            const auto at = Pair(p.Start, u',');
            if (!at || at->first != std::floor(at->first) || at->second != std::floor(at->second) || at->first < 1
                || at->second < 1 || at->first > sheet.Rows || at->second > sheet.Columns)
                return Bad(QStringLiteral("--start"), p.Start,
                           QStringLiteral("ROW,COL within %1 rows and %2 columns").arg(sheet.Rows).arg(sheet.Columns));
            const int row = int(at->first) - 1, column = int(at->second) - 1;
            o.Labels.StartLabel = (o.Labels.Order == LabelOrder::Across ? row * sheet.Columns + column
                                                                        : column * sheet.Rows + row) + 1;
        } else {
            const auto number = IntIn(p.Start, 1, perPage);
            if (!number)
                return Bad(QStringLiteral("--start"), p.Start, QStringLiteral("ROW,COL or 1 to %1").arg(perPage));
            o.Labels.StartLabel = *number;
        }
    }
    o.Labels.Colours = o.Settings.ColourModel;
    return QString();
}

QString CheckSheetCombination(const CliOptions &o)
{
    if (o.Output.isEmpty())
        return QStringLiteral("--sheet writes one PDF: give --output FILE");
    if (o.Format && o.Format->Format != ExportFormat::PDF)
        return QStringLiteral("--sheet writes a PDF: --format can only be pdf");
    if (o.Output != QLatin1String("-") && !ExtensionOf(o.Output).isEmpty()
        && ExtensionOf(o.Output).compare(QLatin1String(".pdf"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("--sheet writes a PDF: %1 does not end in .pdf").arg(o.Output);
    if (!o.NameColumn.isEmpty() || !o.NameTemplate.isEmpty() || o.OutputDir != QLatin1String("."))
        return QStringLiteral("--name, --name-column and --output-dir do not go with --sheet (it writes one file)");
    if (o.Checks.Any())
        return QStringLiteral("--verify and --grade do not go with --sheet");
    if (!o.Caption.isEmpty() && !o.CaptionColumn.isEmpty())
        return QStringLiteral("give either --caption or --caption-column, not both");
    const bool batch = !o.BatchFile.isEmpty();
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
    if (!o.Text && o.InputFile.isEmpty() && o.Template.isEmpty())
        return QStringLiteral("no text: give TEXT, --input FILE or --batch FILE");
    if (o.Layout != BatchLayout::Lines || !o.TextColumn.isEmpty())
        return QStringLiteral("--csv, --tsv and --text-column need --batch");
    return QString();
}

QString CheckCombination(const CliOptions &o)
{
    const bool single = !o.Output.isEmpty();
    const bool batch = !o.BatchFile.isEmpty();
    if (o.Read && o.ReadScreen)
        return QStringLiteral("--read reads IMAGE files, --read-screen the screen: give one of them");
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
    if (o.Bytes)
        return QStringLiteral("--bytes goes with --read or --read-screen");
    if (!o.Fields.isEmpty() && o.Template.isEmpty())
        return QStringLiteral("--field needs --template");
    if (!o.Template.isEmpty()) {
        if (o.Text || !o.InputFile.isEmpty())
            return QStringLiteral("--template composes the text from --field values: give no TEXT or --input");
        if (batch && o.Layout == BatchLayout::Lines)
            return QStringLiteral("--template in a batch needs --csv or --tsv (a column per field)");
    }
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
        if (o.Output == QLatin1String("-") || o.Format)
            return QString();
        if (!ExtensionOf(o.Output).isEmpty() && !ExportFormatOfPath(o.Output))
            return QStringLiteral("%1: cannot tell the format from the extension; give --format %2")
                .arg(o.Output, ExportFormatNames());
        return QString();
    }
    if (o.Text || !o.InputFile.isEmpty())
        return QStringLiteral("a batch takes its texts from --batch FILE, not from TEXT or --input");
    if (o.Layout == BatchLayout::Lines && (!o.TextColumn.isEmpty() || !o.NameColumn.isEmpty()))
        return QStringLiteral("--text-column and --name-column need --csv or --tsv");
    if (o.Layout == BatchLayout::Lines && !o.CaptionColumn.isEmpty())
        return QStringLiteral("--caption-column needs --csv or --tsv");
    return QString();
}

} // namespace

ParsedCommandLine ParseCommandLine(const QStringList &arguments)
{
    ParsedCommandLine parsed;
    CliOptions &o = parsed.Options;
    o.Settings.Symbology = Symbology::QrCode;
    Pending pending;
    // With --read every argument that is no option is an image, wherever
    // --read stands.
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    o.Read = arguments.mid(0, end < 0 ? arguments.size() : end).contains(QStringLiteral("--read"));
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool isOption = !optionsEnded && argument.size() > 1 && argument.startsWith(u'-');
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
            continue;
        }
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
            if (i + 1 < arguments.size() && looksLikeValue.match(arguments.at(i + 1)).hasMatch())
                value = arguments.at(++i);
        } else if (row->Value && !value) {
            if (i + 1 >= arguments.size()) {
                parsed.Error = QStringLiteral("%1 needs a value (%2)").arg(argument, QLatin1String(row->Value));
                return parsed;
            }
            value = arguments.at(++i);
        }
        if (!row->Value && value) {
            parsed.Error = QStringLiteral("%1 takes no value").arg(QLatin1String(row->Long));
            return parsed;
        }
        const QString error = row->Set(o, pending, value.value_or(QString()));
        if (!error.isEmpty()) {
            parsed.Error = error;
            return parsed;
        }
    }
    if (o.Help || o.Version)
        return parsed;
    parsed.Error = CheckAgainstSymbology(o, pending);
    if (parsed.Error.isEmpty())
        parsed.Error = ResolveSheet(o, pending);
    if (parsed.Error.isEmpty())
        parsed.Error = CheckCombination(o);
    return parsed;
}

bool AsksForCommandLine(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--"))
            return true;
        // "-ovalue" is not looked for: Qt's own -style and -title would read
        // as -s and -t with a value.
        std::optional<QString> value;
        if (argument.startsWith(u'-') && Lookup(argument, value, false))
            return true;
    }
    return false;
}

QString DefaultNameTemplate(const CliOptions &options)
{
    if (!options.NameColumn.isEmpty())
        return QStringLiteral("{name}");
    const ExportFormat format = options.Format ? options.Format->Format : ExportFormat::PNG;
    const ExportFormatInfo &row = ExportFormatOf(format);
    const char *extension = options.Format && options.Format->Variant ? row.Variant.Extension : row.Extension;
    return QStringLiteral("{n:06}") + QLatin1String(extension);
}

QString HelpText()
{
    QString text = QStringLiteral(
        "Usage: tessaly [OPTIONS] TEXT          one symbol\n"
        "       tessaly [OPTIONS] --batch FILE  one symbol per line or table row\n"
        "       tessaly                         the window\n"
        "\n"
        "Makes QR Code and Micro QR Code images without a window (and without a\n"
        "display): the same bytes as the window's export for the same settings.\n"
        "Line breaks in TEXT and in --input become CR LF, as in the window.\n"
        "\n"
        "Options:\n");
    for (const OptionRow &row : kOptions) {
        QString names = row.Short ? QStringLiteral("%1, %2").arg(QLatin1String(row.Short), QLatin1String(row.Long))
                                  : QStringLiteral("    ") + QLatin1String(row.Long);
        if (row.Value)
            names += row.OptionalValue ? QStringLiteral(" [%1]").arg(QLatin1String(row.Value))
                                       : u' ' + QLatin1String(row.Value);
        text += QStringLiteral("  %1\n      %2\n").arg(names, HelpOf(row));
    }
    text += QStringLiteral(
        "\n"
        "BATCH\n"
        "  Without --csv or --tsv every line is one item; empty lines are skipped.\n"
        "  Escapes in a line: \\n a line break (CR LF, as in the window), \\r CR,\n"
        "  \\t tab, \\\\ a backslash, \\xHH the character 00 to 7F; any other\n"
        "  backslash fails the item. A table's fields follow RFC 4180 (\"...\" with\n"
        "  \"\" for a quote) and take no escapes. A byte-order mark (UTF-8, UTF-16)\n"
        "  is honoured; an unmarked item that is not UTF-8 is read as Windows-1252.\n"
        "  File names come from --name, relative to --output-dir:\n"
        "    {n}      the item's number from 1; {n:05} pads it with zeros to 5 digits\n"
        "    {text}   the text as a short safe name (letters, digits, '-', '_')\n"
        "    {name}   the --name-column field\n"
        "    {{ }}     literal braces\n"
        "  The format is --format or each name's extension (png without one). A name\n"
        "  that leaves the folder (.., an absolute path, a NUL, a separator inside a\n"
        "  field) or that another item already took fails that item. A failed item\n"
        "  is reported as FILE:LINE and the others are still written. Each file is\n"
        "  put in place whole; the batch flushes them to the disk once at its end.\n"
        "\n"
        "Exit status: 0 all written, 1 something failed (an item, a file), 2 bad usage,\n"
        "3 the screen could not be taken (--read-screen: no display, no screenshot portal).\n"
        "130/143 a batch stopped by SIGINT/SIGTERM.\n"
        "Messages go to standard error as 'tessaly: FILE:LINE: MESSAGE'.\n");
    return text;
}

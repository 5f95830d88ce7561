#include "options.h"

#include "export/pathcompletion.h"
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
         return QString();
     }},
    {nullptr, "--transparent", nullptr, "a see-through background where the format can have one (not bmp, jpg, emf, wmf)",
     [](CliOptions &o, Pending &, const QString &) { o.Settings.TransparentBackground = true; return QString(); }},
    {"-i", "--input", "FILE", "read the text of the symbol from FILE ('-' for standard input)",
     [](CliOptions &o, Pending &, const QString &v) { o.InputFile = v; return QString(); }},
    {nullptr, "--template", "ID",
     "compose the text from --field values: wifi, mecard, vcard, email, sms, phone, geo, event, url; in a "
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
    {nullptr, "--verify", nullptr, "scan each symbol back; one that does not read as its own text fails",
     [](CliOptions &o, Pending &, const QString &) { o.Verify = true; return QString(); }},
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
    if (!single && !batch)
        return QStringLiteral("nothing to write: give --output FILE (or -o - for standard output) or --batch FILE");
    if (single && batch)
        return QStringLiteral("--output and --batch exclude each other (a batch writes into --output-dir)");
    if (single) {
        if (o.Text && !o.InputFile.isEmpty())
            return QStringLiteral("give the text either as TEXT or with --input, not both");
        if (!o.Text && o.InputFile.isEmpty() && o.Template.isEmpty())
            return QStringLiteral("no text: give TEXT or --input FILE");
        if (o.Layout != BatchLayout::Lines || !o.TextColumn.isEmpty() || !o.NameColumn.isEmpty()
            || !o.NameTemplate.isEmpty() || o.OutputDir != QLatin1String("."))
            return QStringLiteral("--csv, --tsv, --text-column, --name-column, --name and --output-dir need --batch");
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
        "Messages go to standard error as 'tessaly: FILE:LINE: MESSAGE'.\n");
    return text;
}

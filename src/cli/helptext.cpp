/*
 * Builds the whole --help text: a fixed head, one entry for each row of the option table, and a
 * fixed tail on batches and exit statuses. Help for rows without a text of their own is put
 * together by HelpOf from the program's lists of sheets, formats and symbologies, so those names
 * follow the lists.
 */
#include "options.h"

#include "optiontable.h"

#include "export/labelsheet.h"

namespace {

// A row with a Help text uses it as it stands. One without is told apart by its long name, and
// whatever is neither --sheet nor --format gets the symbology text: a new row without Help needs a
// branch here.
QString HelpOf(const OptionRow &row)
{
    if (row.Help)
        return QString::fromUtf8(row.Help);
    if (qstrcmp(row.Long, "--sheet") == 0) {
        QString text = QStringLiteral("write a PDF of label sheets to --output: ");
        // Each preset ends in a comma, which leads into the "or custom" that closes the sentence.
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

} // namespace

QString HelpText()
{
    // This part is not passed through arg(), so a '%' added here needs no care.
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
    // Options appear in the order of the table.
    for (const OptionRow &row : OptionRows()) {
        // Four spaces take the place of a short name such as "-x, ", so that the long names line
        // up.
        QString names = row.Short ? QStringLiteral("%1, %2").arg(QLatin1String(row.Short), QLatin1String(row.Long))
                                  : QStringLiteral("    ") + QLatin1String(row.Long);
        // A value that may be left out is shown in brackets, as in "--option [VALUE]"; a required
        // one follows a plain space.
        if (row.Value)
            names += row.OptionalValue ? QStringLiteral(" [%1]").arg(QLatin1String(row.Value))
                                       : u' ' + QLatin1String(row.Value);
        // Both values are filled in by one call, so a '%' in a help text is left alone.
        text += QStringLiteral("  %1\n      %2\n").arg(names, HelpOf(row));
    }
    // Doubled backslashes print as single ones. The rules told here are carried out elsewhere
    // (Unescape for the escapes, NameTemplate and Slug for the names), so a change there needs a
    // change here too.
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

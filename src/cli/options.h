#pragma once

#include "cli/symbolfile.h"
#include "export/exportformat.h"
#include "export/labelsheet.h"
#include "generation/generationsettings.h"
#include "text/payloads.h"
#include "text/records.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>


/// Exit statuses of the command line.
enum class ExitStatus : int {
    Done = 0,
    ItemsFailed = 1,
    BadUsage = 2,
    NoScreen = 3, ///< --read-screen: no display, no screenshot portal, or the screen could not be taken
};

/// Everything the command line was asked to do. Settings hold the values as
/// the window would: the default symbology here is QR Code, not the window's
/// Micro QR.
struct CliOptions {
    GenerationSettings Settings;
    std::optional<QString> Text;       ///< the TEXT argument
    QString InputFile;                 ///< -i: empty for none, "-" for stdin
    QString Output;                    ///< -o: empty for none, "-" for stdout
    std::optional<NamedFormat> Format; ///< -t; nullopt: from each target's extension

    /// --binary: TEXT, --input and batch items as raw bytes (no byte-order
    /// mark, no code page, no line-break conversion)
    bool Binary = false;
    qsizetype TextArgument = -1;       ///< the TEXT argument's index among the arguments; -1 none

    QString BatchFile;                 ///< --batch: empty for none, "-" for stdin
    BatchLayout Layout = BatchLayout::Lines;
    char Delimiter = 0;                ///< --delimiter: a table's separator; 0 the layout's own (',' or tab)
    QString TextColumn;                ///< empty: the first column
    QString NameColumn;                ///< empty: none
    QString CaptionColumn;             ///< --caption-column: each item's caption; empty: none
    QString NameTemplate;              ///< --name; empty: DefaultNameTemplate()
    QString OutputDir = QStringLiteral(".");
    int Jobs = 0;                      ///< 0: one per core

    /// --split: spread the text over a structured-append sequence; 0 as
    /// few symbols as hold it (one when it fits), 2 to 16 that many; nullopt
    /// never split.
    std::optional<int> Split;
    QString Template;                  ///< --template: a content template's id; empty for none
    PayloadFields Fields;              ///< --field KEY=VALUE, for the template
    bool Read = false;                 ///< --read: the arguments are images to read symbols from
    bool Bytes = false;                ///< --bytes: print what --read finds as its exact bytes
    bool NoFilename = false;           ///< --no-filename: no "IMAGE: " before what several images hold
    bool ListFields = false;           ///< --list-fields: print the --template's fields and exit
    QStringList Images;                ///< the images --read reads
    bool ReadScreen = false;           ///< --read-screen: read the symbols on the screen
    std::optional<QRect> ScreenRegion; ///< its X,Y,W,H in the desktop's logical pixels; nullopt: all of it

    QString Sheet;                     ///< --sheet: a preset's name or "custom"; empty: no label sheet
    LabelSheetOptions Labels;          ///< the sheet and its layout, from --sheet and the options after it
    QString Caption;                   ///< --caption: the same caption on every label
    long long Count = 0;               ///< --count: labels of one symbol; 0: the rest of the first sheet

    SymbolChecks Checks;               ///< --verify, --grade, --min-grade, --allow-inverted
    bool Force = false;
    bool Quiet = false;
    bool Help = false;
    bool Version = false;
};

/// The options, or the usage error that stops them (exit status 2).
struct ParsedCommandLine {
    CliOptions Options;
    QString Error;      ///< empty when the options are usable
    QStringList Notes;  ///< one line each for standard error: options that do nothing here, sizes that follow
};

/// Parses the arguments after the program's name. "--opt=value", "--opt
/// value", "-o value" and "-ovalue" are all taken; "--" ends the options. A
/// value is checked against its range and against the symbology chosen (a
/// Micro QR symbol has no level H, no ECI, versions M1 to M4), whatever the
/// order of the options. Help and version need nothing else; otherwise one of
/// --output and --batch is required, and a single symbol needs exactly one of
/// TEXT and --input. A label sheet (--sheet) is one PDF, --output, of a
/// batch's symbols or of one symbol repeated.
ParsedCommandLine ParseCommandLine(const QStringList &arguments);

/// Whether the arguments ask for the command line rather than the window: at
/// least one of them (before a "--", or the "--" itself) is one of the
/// command line's options. Qt's own options (-platform, -style, ...) are not.
bool AsksForCommandLine(const QStringList &arguments);

/// The --help text: usage, every option with its values and default, the
/// batch escapes and name fields, the exit statuses.
QString HelpText();

/// The name template of a batch without --name: "{n:06}" with the format's
/// extension, or "{name}" when a name column is given.
QString DefaultNameTemplate(const CliOptions &options);

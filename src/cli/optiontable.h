#pragma once

// The command line's option table and the small value readers its rows and
// the parser share. Internal to src/cli: options.h is the interface.

#include "options.h"

#include <QRect>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

/// Settings whose range depends on the symbology, kept as given until all
/// options are read (see CheckAgainstSymbology).
struct Pending {
    QString Version;
    QString Mask;
    // The custom sheet's sizes and the start position, read once the sheet
    // is known.
    QString SheetPage, SheetMargins, SheetLabel, SheetPitch, SheetGrid, Start;
    bool BorderWidth = false; ///< --border-width was given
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

/// Every option, in --help's order.
const std::vector<OptionRow> &OptionRows();

/// The row named by `argument` ("--name", "--name=value", "-o", and with
/// `shortValues` "-ovalue"), with the value that came with it.
const OptionRow *Lookup(const QString &argument, std::optional<QString> &attached, bool shortValues = true);

/// "OPTION 'VALUE': expected EXPECTED", the usage error of a bad value.
QString Bad(const QString &option, const QString &value, const QString &expected);

/// An integer in [low, high] written without a sign, or nullopt.
std::optional<int> IntIn(const QString &text, int low, int high);

/// "AxB" / "A,B" (`separator`) as two finite numbers, or nullopt.
std::optional<std::pair<double, double>> Pair(const QString &text, QChar separator);

/// The enabled symbologies' command-line names joined by '|'.
QString SymbologyNames();

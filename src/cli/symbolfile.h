#pragma once

#include "export/exportformat.h"
#include "generation/regeneration.h"

#include <QString>

/// What is checked before a symbol is written.
struct SymbolChecks {
    bool Verify = false;        ///< it must read back as exactly its bytes, dark on light
    bool AllowInverted = false; ///< with Verify: light on dark passes too
    bool Grade = false;         ///< the grade is wanted (see MakeSymbolFile's `grade`)
    int MinGrade = -1;          ///< 1 (D) to 4 (A): a lower grade fails; -1 none
    bool PrintedSize = false;   ///< a print size was given: model the printed symbol too

    /// Whether the scan check has to run at all.
    bool Any() const { return Verify || Grade || MinGrade >= 0; }
};

/// One symbol from text to file, the window's way: `cycle` encodes `text`
/// with its settings (RegenerationCycle::Regenerate) and its picture is
/// written with WriteExport(target, ExportPictureOf(cycle)). When `checks`
/// asks for any, the image is scan-checked first (RunScanRequest, the
/// window's check, the grade included) and nothing is written unless it
/// passes them. `grade`, when given and the grade was measured, receives the
/// grade's table (GradeTable: a line a parameter, then "grade: A (4.0)"). A
/// failure carries the message (zint's, the scan check's or the writer's,
/// which names the file). Throws nothing.
Result<> MakeSymbolFile(RegenerationCycle &cycle, const QString &text, const ExportTarget &target,
                        const SymbolChecks &checks, QString *grade = nullptr);

/// The format of a target: `chosen` when given, else the one its extension
/// names, else PNG when it has no extension; nullopt for an extension no
/// format has.
std::optional<NamedFormat> FormatForTarget(const std::optional<NamedFormat> &chosen, const QString &path);

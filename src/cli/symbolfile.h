#pragma once

#include "export/exportformat.h"
#include "generation/regeneration.h"

#include <QString>

/// One symbol from text to file, the window's way: `cycle` encodes `text`
/// with its settings (RegenerationCycle::Regenerate) and its picture is
/// written with WriteExport(target, ExportPictureOf(cycle)). With `verify` the
/// image is scan-checked first (RunScanRequest, the window's check) and
/// nothing is written unless it reads back as exactly the text's bytes. A
/// failure carries the message (zint's, the scan check's or the writer's,
/// which names the file). Throws nothing.
Result<> MakeSymbolFile(RegenerationCycle &cycle, const QString &text, const ExportTarget &target, bool verify);

/// The format of a target: `chosen` when given, else the one its extension
/// names, else PNG when it has no extension; nullopt for an extension no
/// format has.
std::optional<NamedFormat> FormatForTarget(const std::optional<NamedFormat> &chosen, const QString &path);

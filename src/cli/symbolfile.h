#pragma once

#include "export/exportformat.h"
#include "generation/regeneration.h"

#include <QString>

/// One symbol from text to file, the window's way: `cycle` encodes `text`
/// with its settings (RegenerationCycle::Regenerate) and its picture is
/// written with WriteExport(format, target, ExportPictureOf(cycle)). With `verify` the image is
/// scan-checked first (RunScanRequest, the window's check) and nothing is
/// written unless it reads back as exactly the text's bytes. Empty on success;
/// otherwise the message (zint's, the scan check's or the writer's, which
/// names the file). Throws nothing.
QString MakeSymbolFile(RegenerationCycle &cycle, const QString &text, ExportFormat format, const QString &target,
                       bool verify);

/// The format of a target: `chosen` when given, else the one its extension
/// names, else PNG when it has no extension; nullopt for an extension no
/// format has.
std::optional<NamedFormat> FormatForTarget(const std::optional<NamedFormat> &chosen, const QString &path);

/// The path `format`'s writer writes for `path`: CompletedTarget of the
/// format's row, or for a named variant (wmf) `path` with the variant's
/// extension appended when it has none. Empty, with `error` set, for a named
/// variant whose path has another extension (the table picks the variant by
/// the extension alone).
QString TargetFor(const NamedFormat &format, const QString &path, QString &error);

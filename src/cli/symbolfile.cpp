#include "symbolfile.h"

#include "export/exporterror.h"
#include "export/pathcompletion.h"
#include "scan/scanrequest.h"

#include <exception>
#include <new>

Result<> MakeSymbolFile(RegenerationCycle &cycle, const QString &text, const ExportTarget &target, bool verify)
{
    try {
        const RegenerationResult &result = cycle.Regenerate(text);
        if (!result.Ok)
            return Failed{result.Message};
        if (verify) {
            // The window's scan check, on this thread: only an image that
            // reads back as exactly the text's bytes is written.
            const ScanCheck check = RunScanRequest(MakeScanRequest(cycle, text));
            if (check.Verdict != ScanVerdict::Decodes)
                return Failed{QStringLiteral("scan check: ") + check.Text};
        }
        WriteExport(target, ExportPictureOf(cycle));
        return Done{};
    } catch (const ExportError &e) {
        return Failed{e.message()};
    } catch (const std::bad_alloc &) {
        return Failed{QStringLiteral("out of memory")};
    } catch (const std::exception &e) {
        return Failed{QString::fromLocal8Bit(e.what())};
    }
}

std::optional<NamedFormat> FormatForTarget(const std::optional<NamedFormat> &chosen, const QString &path)
{
    if (chosen)
        return chosen;
    if (const auto named = ExportFormatOfPath(path))
        return named;
    if (ExtensionOf(path).isEmpty())
        return NamedFormat{ExportFormat::PNG, false};
    return std::nullopt;
}

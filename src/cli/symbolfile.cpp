#include "symbolfile.h"

#include "export/exporterror.h"
#include "export/pathcompletion.h"
#include "scan/printgrade.h"
#include "scan/scanrequest.h"
#include "text/payloads.h"

#include <exception>
#include <new>

Result<> MakeSymbolFile(RegenerationCycle &cycle, const QString &text, const ExportTarget &target,
                        const SymbolChecks &checks, QString *grade)
{
    try {
        // A payment code brings its standard's rules, as in the window.
        cycle.Settings.Rules = ContentSymbolRules(text);
        const RegenerationResult &result = cycle.Regenerate(text);
        if (!result.Ok)
            return Failed{result.Message};
        if (checks.Any()) {
            // The window's scan check, on this thread: only an image that
            // passes what was asked is written. The check ends before the
            // cycle runs again, so it may read the cycle's own image.
            ScanRequest request = MakeScanRequest(cycle, text, FramedCopy::Shared);
            request.PrintedSize = checks.PrintedSize && checks.Grade;
            if (!checks.Grade && checks.MinGrade < 0) {
                // --verify alone needs only the read, and measuring the grade
                // costs several times the decode. A symbol read back exactly,
                // dark on light, passes on the read alone; any other outcome
                // is checked again in full, so that its message names the
                // weakest point as the graded check does.
                ScanRequest readOnly = request;
                readOnly.Context.Ideal = ModuleMatrix();
                const ScanCheck quick = RunScanRequest(readOnly);
                if (quick.Verdict == ScanVerdict::Decodes && quick.Reason == ScanReason::None) {
                    WriteExport(target, ExportPictureOf(cycle, target.Draws));
                    return Done{};
                }
            }
            const ScanCheck check = RunScanRequest(request);
            if (grade && check.Grade.Measured)
                *grade = check.Details;
            // A grade asked for and not measured (the check could not run:
            // the decoders are missing) is a failure, never a silent pass.
            if (checks.Grade && !check.Grade.Measured && !request.Context.Ideal.IsNull())
                return Failed{QStringLiteral("scan check: ") + check.Text};
            if (checks.Verify && check.Verdict != ScanVerdict::Decodes)
                return Failed{QStringLiteral("scan check: ") + check.Text};
            if (checks.Verify && check.Reason == ScanReason::LightOnDark && !checks.AllowInverted)
                return Failed{QStringLiteral("scan check: light on dark, which many phone readers do not read "
                                             "(--allow-inverted accepts it)")};
            if (checks.MinGrade >= 0 && check.Grade.Overall < checks.MinGrade)
                return Failed{QStringLiteral("grade %1 is below the minimum %2: %3")
                                  .arg(GradeText(check.Grade.Overall), QChar::fromLatin1(GradeLetter(checks.MinGrade)),
                                       check.Text)};
        }
        WriteExport(target, ExportPictureOf(cycle, target.Draws));
        return Done{};
    } catch (const TargetExistsError &) {
        // Another writer took the name after the early check (see
        // ReplacePolicy::KeepExisting).
        return Failed{QStringLiteral("%1 exists; give --force to replace it").arg(target.Path)};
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

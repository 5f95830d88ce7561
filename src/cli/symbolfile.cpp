#include "symbolfile.h"

#include "export/exporterror.h"
#include "export/pathcompletion.h"
#include "scan/printgrade.h"
#include "scan/scanrequest.h"
#include "text/payloads.h"

#include <exception>
#include <new>

QString MakeSymbolFile(RegenerationCycle &cycle, const QString &text, ExportFormat format, const QString &target,
                       const SymbolChecks &checks, QString *grade)
{
    try {
        // A payment code brings its standard's rules, as in the window.
        cycle.Settings.Rules = ContentSymbolRules(text);
        const RegenerationResult result = cycle.Regenerate(text);
        if (!result.Ok)
            return result.Message.isEmpty() ? QStringLiteral("the symbol could not be made") : result.Message;
        if (checks.Any()) {
            // The window's scan check, on this thread: only an image that
            // passes what was asked is written.
            ScanRequest request = MakeScanRequest(cycle, text);
            request.PrintedSize = checks.PrintedSize && checks.Grade;
            const ScanCheck check = RunScanRequest(request);
            if (grade && check.Grade.Measured)
                *grade = check.Details;
            if (checks.Verify && check.Verdict != ScanVerdict::Decodes)
                return QStringLiteral("scan check: ") + check.Text;
            if (checks.Verify && check.Reason == ScanReason::LightOnDark && !checks.AllowInverted)
                return QStringLiteral("scan check: light on dark, which many phone readers do not read "
                                      "(--allow-inverted accepts it)");
            if (checks.MinGrade >= 0 && check.Grade.Overall < checks.MinGrade)
                return QStringLiteral("grade %1 is below the minimum %2: %3")
                    .arg(GradeText(check.Grade.Overall), QChar::fromLatin1(GradeLetter(checks.MinGrade)), check.Text);
        }
        WriteExport(format, target, ExportPictureOf(cycle));
        return QString();
    } catch (const TargetExistsError &) {
        // Another writer took the name after the early check (see
        // ReplacePolicy::KeepExisting).
        return QStringLiteral("%1 exists; give --force to replace it").arg(target);
    } catch (const ExportError &e) {
        return e.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("out of memory");
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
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

QString TargetFor(const NamedFormat &format, const QString &path, QString &error)
{
    const ExportFormatInfo &row = ExportFormatOf(format.Format);
    if (!format.Variant)
        return CompletedTarget(row, path);
    const QString extension = ExtensionOf(path);
    const QLatin1String wanted(row.Variant.Extension);
    if (extension.isEmpty())
        return path + wanted;
    if (extension.compare(wanted, Qt::CaseInsensitive) == 0)
        return path;
    error = QStringLiteral("%1: the format %2 needs a name ending in %3").arg(path, QLatin1String(row.Variant.Name), wanted);
    return QString();
}

/*
 * Turns a format, or a name or file extension standing for one, into an ExportTarget that says
 * where to write and with which writer, then runs that writer. ExportFormatNamed and
 * ExportFormatOfPath find a NamedFormat in kExportFormats; the ExportTargetFor overloads and
 * ExportTargetAsGiven build the target from its row, and WriteExport calls the target's Write.
 * Nothing is kept between calls.
 */
#include "exportformat.h"

#include "pathcompletion.h"

#include <QStringList>

const ExportFormatInfo &ExportFormatOf(ExportFormat format)
{
    // Not range-checked: the header's static_assert on the row order is what makes the enum value
    // a row index.
    return kExportFormats[std::size_t(format)];
}

QString CompletedTarget(const ExportFormatInfo &row, const QString &path)
{
    return CompletePath(path, QString::fromLatin1(row.FallbackName), QString::fromLatin1(row.Extension));
}

namespace {

bool EndsInVariant(const ExportFormatInfo &row, const QString &path)
{
    // A row without a variant has a null extension and stops here, before the comparison.
    return row.Variant.Extension
        && ExtensionOf(path).compare(QLatin1String(row.Variant.Extension), Qt::CaseInsensitive) == 0;
}

} // namespace

ExportTarget ExportTargetFor(ExportFormat format, const QString &path)
{
    const ExportFormatInfo &row = ExportFormatOf(format);
    ExportTarget target{CompletedTarget(row, path), row.Write};
    target.Draws = row.Draws;
    // Tested on the completed path: for EMF, "qr" has become "qr.emf" and keeps WriteEMF, while
    // "qr.WMF" switches to WriteWMF.
    if (EndsInVariant(row, target.Path))
        target.Write = row.Variant.Write;
    return target;
}

Result<ExportTarget> ExportTargetFor(const NamedFormat &format, const QString &path)
{
    const ExportFormatInfo &row = ExportFormatOf(format.Format);
    if (!format.Variant)
        return ExportTargetFor(format.Format, path);
    // Variant may be true only for a row that has one, as ExportFormatNamed ensures; the row's
    // variant fields are used unchecked from here on.
    const QLatin1String wanted(row.Variant.Extension);
    if (ExtensionOf(path).isEmpty())
        return ExportTarget{path + wanted, row.Variant.Write, FlushPolicy::EachFile, row.Draws};
    if (EndsInVariant(row, path))
        return ExportTarget{path, row.Variant.Write, FlushPolicy::EachFile, row.Draws};
    return Failed{QStringLiteral("%1: the format %2 needs a name ending in %3")
                       .arg(path, QLatin1String(row.Variant.Name), wanted)};
}

ExportTarget ExportTargetAsGiven(const NamedFormat &format, const QString &path)
{
    const ExportFormatInfo &row = ExportFormatOf(format.Format);
    return ExportTarget{path, format.Variant ? row.Variant.Write : row.Write, FlushPolicy::EachFile, row.Draws};
}

void WriteExport(const ExportTarget &target, const ExportPicture &picture)
{
    target.Write(target, picture);
}

void WriteExport(ExportFormat format, const QString &path, const ExportPicture &picture)
{
    WriteExport(ExportTargetFor(format, path), picture);
}

std::optional<NamedFormat> ExportFormatNamed(const QString &name)
{
    const QString wanted = name.toLower();
    // The table knows only "jpg" and "tif", so the longer spellings are matched first;
    // ExportFormatOfPath relies on this for "qr.jpeg".
    if (wanted == QLatin1String("jpeg"))
        return NamedFormat{ExportFormat::JPG, false};
    if (wanted == QLatin1String("tiff"))
        return NamedFormat{ExportFormat::TIFF, false};
    for (const ExportFormatInfo &row : kExportFormats) {
        if (wanted == QLatin1String(row.Name))
            return NamedFormat{row.Format, false};
        if (row.Variant.Name && wanted == QLatin1String(row.Variant.Name))
            return NamedFormat{row.Format, true};
    }
    return std::nullopt;
}

std::optional<NamedFormat> ExportFormatOfPath(const QString &path)
{
    const QString extension = ExtensionOf(path);
    // Fewer than two characters leave no name after the dot, which mid(1) drops.
    if (extension.size() < 2)
        return std::nullopt;
    return ExportFormatNamed(extension.mid(1));
}

QString ExportFormatNames()
{
    QStringList names;
    for (const ExportFormatInfo &row : kExportFormats) {
        names << QLatin1String(row.Name);
        if (row.Variant.Name)
            names << QLatin1String(row.Variant.Name);
    }
    return names.join(u'|');
}

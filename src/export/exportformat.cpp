#include "exportformat.h"

#include "pathcompletion.h"
#include "styledvector.h"

#include <QStringList>

const ExportFormatInfo &ExportFormatOf(ExportFormat format)
{
    return kExportFormats[std::size_t(format)];
}

QString CompletedTarget(const ExportFormatInfo &row, const QString &path)
{
    return CompletePath(path, QString::fromLatin1(row.FallbackName), QString::fromLatin1(row.Extension));
}

void WriteExport(ExportFormat format, const QString &path, const ExportPicture &picture)
{
    const ExportFormatInfo &row = ExportFormatOf(format);
    const QString target = CompletedTarget(row, path);
    const bool variant = row.Variant.Extension &&
        ExtensionOf(target).compare(QLatin1String(row.Variant.Extension), Qt::CaseInsensitive) == 0;
    if (picture.Styled && row.Draws == PictureSource::ModuleGrid) {
        WriteStyledVector(format, target, picture);
        return;
    }
    (variant ? row.Variant.Write : row.Write)(target, picture);
}

std::optional<NamedFormat> ExportFormatNamed(const QString &name)
{
    const QString wanted = name.toLower();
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

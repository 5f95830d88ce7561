#pragma once

#include <QImage>
#include <QString>
#include <array>

enum class ExportFormat { BMP = 0, JPG = 1, PNG = 2, GIF = 3, TIFF = 4, EMF = 5 };

using ImageWriter = void (*)(const QString &path, const QImage &image);

/// One export format: its command, menu caption, hint, save-dialog filter (Qt
/// form), the extension appended to a name without one, and its writer.
struct ExportFormatInfo {
    ExportFormat Format;
    const char *Command;
    const char *Caption;
    const char *Hint;
    const char *Filter;
    const char *Extension;
    ImageWriter Writer;
};

/// The six formats in menu order, BMP to EMF.
const std::array<ExportFormatInfo, 6> &ExportFormats();
const ExportFormatInfo &ExportFormatOf(ExportFormat format);

#pragma once

#include "exportpicture.h"
#include "metafilewriter.h"
#include "rasterwriters.h"
#include "tiffwriter.h"
#include "vectorwriters.h"
#include "generation/result.h"

#include <QString>
#include <cstddef>
#include <optional>

/// The export formats in menu order; each value is its row's index in
/// kExportFormats.
enum class ExportFormat { BMP, JPG, PNG, GIF, TIFF, EMF, SVG, PDF, EPS };

/// A second form of a format, chosen by the completed path's extension (any
/// case): the Windows metafile beside the enhanced one.
struct FormatVariant {
    const char *Extension = nullptr; ///< ".wmf"; null: the format has none
    const char *Name = nullptr;      ///< its command-line name
    FormatWriter Write = nullptr;
};

/// One export format: its command, menu caption, hint, save-dialog filter (Qt
/// form), the extension appended to a name without one, the file name used
/// for an empty path, its command-line name, its writer, its variant and
/// what its writer draws.
struct ExportFormatInfo {
    ExportFormat Format;
    const char *Command;
    const char *Caption;
    const char *Hint;
    const char *Filter;
    const char *Extension;
    const char *FallbackName;
    const char *Name;
    FormatWriter Write;
    FormatVariant Variant{};
    PictureSource Draws = PictureSource::FramedImage;
};

inline constexpr ExportFormatInfo kExportFormats[] = {
    {ExportFormat::BMP, "actExportBMP", "BMP", "Export to BMP format.", "BMP (*.bmp)", ".bmp", "default.bmp", "bmp",
     &WriteBMP},
    {ExportFormat::JPG, "actExportJPG", "JPG", "Export to JPG format.", "JPG (*.jpg *.jpeg)", ".jpg", "default.jpg",
     "jpg", &WriteJPG},
    {ExportFormat::PNG, "actExportPNG", "PNG", "Export to PNG format.", "PNG (*.png)", ".png", "default.png", "png",
     &WritePNG},
    {ExportFormat::GIF, "actExportGIF", "GIF", "Export to GIF format.", "GIF (*.gif)", ".gif", "default.gif", "gif",
     &WriteGIF},
    {ExportFormat::TIFF, "actExportTIFF", "TIFF", "Export to TIFF format.", "TIFF (*.tif)", ".tif", "default.tiff",
     "tif", &WriteTIFF},
    {ExportFormat::EMF, "actExportEMF", "EMF", "Export to EMF format.", "EMF (*.emf)", ".emf", "default.emf", "emf",
     &WriteEMF, {".wmf", "wmf", &WriteWMF}},
    {ExportFormat::SVG, "actExportSVG", "SVG", "Export to SVG format.", "SVG (*.svg)", ".svg", "default.svg", "svg",
     &WriteSVG, {}, PictureSource::ModuleGrid},
    {ExportFormat::PDF, "actExportPDF", "PDF", "Export to PDF format.", "PDF (*.pdf)", ".pdf", "default.pdf", "pdf",
     &WritePDF, {}, PictureSource::ModuleGrid},
    {ExportFormat::EPS, "actExportEPS", "EPS", "Export to EPS format.", "EPS (*.eps)", ".eps", "default.eps", "eps",
     &WriteEPS, {}, PictureSource::ModuleGrid},
};

inline constexpr std::size_t kExportFormatCount = std::size(kExportFormats);

namespace detail {
constexpr bool RowsInEnumOrder()
{
    for (std::size_t i = 0; i < kExportFormatCount; ++i)
        if (std::size_t(kExportFormats[i].Format) != i)
            return false;
    return true;
}
} // namespace detail
static_assert(detail::RowsInEnumOrder(), "each ExportFormat value must be its row's index");

const ExportFormatInfo &ExportFormatOf(ExportFormat format);

/// The path a format's writer writes: an empty path becomes the row's fallback
/// name, a path without an extension gets the row's; any other extension is
/// kept (a JPEG may be written as "qr.png").
QString CompletedTarget(const ExportFormatInfo &row, const QString &path);

/// The window's way: `path` completed for `format` (CompletedTarget), written
/// by the row's writer, or by its variant's when the completed path ends in
/// the variant's extension (any case).
ExportTarget ExportTargetFor(ExportFormat format, const QString &path);

/// Writes `picture` to `target.Path` with `target.Write`. Failures throw
/// ExportError naming the path.
void WriteExport(const ExportTarget &target, const ExportPicture &picture);

/// WriteExport(ExportTargetFor(format, path), picture).
void WriteExport(ExportFormat format, const QString &path, const ExportPicture &picture);

/// A format by its command-line name ("png", "tif", "wmf", ...; any case;
/// "jpeg" and "tiff" too), with whether the variant was named. nullopt for
/// an unknown name.
struct NamedFormat {
    ExportFormat Format;
    bool Variant;
};
std::optional<NamedFormat> ExportFormatNamed(const QString &name);

/// Every command-line name of the table, variants included, joined by '|'
/// ("bmp|jpg|...|emf|wmf|..."), in table order.
QString ExportFormatNames();

/// The command line's way: a format named without its variant as
/// ExportTargetFor above; a named variant (wmf) appends the variant's
/// extension to a path without one, keeps a path ending in it (any case) and
/// refuses any other extension ("<path>: the format wmf needs a name ending
/// in .wmf"), since the variant is told by the extension alone.
Result<ExportTarget> ExportTargetFor(const NamedFormat &format, const QString &path);

/// The command line's way when --format names the format: `path` exactly as
/// given (no extension added, whatever it ends in), written by the named
/// format's writer or, for a named variant (wmf), the variant's.
ExportTarget ExportTargetAsGiven(const NamedFormat &format, const QString &path);

/// The format whose extension (or variant's) `path` ends in, any case; nullopt
/// for another or no extension.
std::optional<NamedFormat> ExportFormatOfPath(const QString &path);

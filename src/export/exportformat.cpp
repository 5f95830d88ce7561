#include "exportformat.h"

#include "metafilewriter.h"
#include "rasterwriters.h"
#include "tiffwriter.h"

const std::array<ExportFormatInfo, 6> &ExportFormats()
{
    static const std::array<ExportFormatInfo, 6> formats{{
        {ExportFormat::BMP, "actExportBMP", "BMP", "Export to BMP format.", "BMP (*.bmp)", ".bmp", &SaveAsBMP},
        {ExportFormat::JPG, "actExportJPG", "JPG", "Export to JPG format.", "JPG (*.jpg *.jpeg)", ".jpg", &SaveAsJPG},
        {ExportFormat::PNG, "actExportPNG", "PNG", "Export to PNG format.", "PNG (*.png)", ".png", &SaveAsPNG},
        {ExportFormat::GIF, "actExportGIF", "GIF", "Export to GIF format.", "GIF (*.gif)", ".gif", &SaveAsGIF},
        {ExportFormat::TIFF, "actExportTIFF", "TIFF", "Export to TIFF format.", "TIFF (*.tif)", ".tif", &SaveAsTIFF},
        {ExportFormat::EMF, "actExportEMF", "EMF", "Export to EMF format.", "EMF (*.emf)", ".emf",
         static_cast<ImageWriter>(&SaveAsEMF)},
    }};
    return formats;
}

const ExportFormatInfo &ExportFormatOf(ExportFormat format)
{
    return ExportFormats()[size_t(format)];
}

#include "scanrequest.h"

#include "generation/regeneration.h"
#include "generation/symbolinfo.h"
#include "generation/symbologycatalogue.h"

#include <algorithm>

ScanRequest MakeScanRequest(const RegenerationCycle &cycle, const QString &text, FramedCopy framed)
{
    ScanRequest request;
    // A deep copy, not a share of the cycle's image: the cycle writes its
    // next picture into its own buffer when QImage::isDetached() says nobody
    // else holds it, and that check is a relaxed load of the reference count,
    // which orders nothing against a worker's last read of the pixels. With
    // a copy of its own the worker shares no pixel with the GUI thread at
    // all (a framed symbol is at most a few megabytes; the check decodes it
    // several times over).
    request.Framed = framed == FramedCopy::Deep ? cycle.FramedImage().copy() : cycle.FramedImage();
    request.Settings = cycle.Settings;
    request.Text = text;
    request.Expected = cycle.Last().Bytes;

    const GenerationSettings &s = cycle.Settings;
    ScanContext &context = request.Context;
    context.Foreground = ToQColor(s.ForegroundColor);
    context.Background = ToQColor(s.BackgroundColor);
    context.Symbology = s.Symbology;
    // A whole number of pixels a module (the command line's --scale) sets
    // zint's scale in place of the zoom.
    context.ModulePixels = s.PixelsPerModule > 0 ? double(s.PixelsPerModule)
                                                 : kModulePixelsAtScaleOne * std::max(double(s.Scale), 0.5);
    const bool zoned = s.QuietZone == QuietZone::Standard || s.BorderKind != BorderKind::None;
    context.QuietZoneModules = (zoned ? StandardQuietZone(s.Symbology) : 0) + double(kFramePixels) / context.ModulePixels;
    context.Page = ToQColor(s.PageColor);
    context.Transparent = s.TransparentBackground;
    context.Styled = !s.Style.IsPlain();
    if (const zint_symbol *symbol = cycle.Symbol())
        if (const auto info = DescribeSymbol(*symbol)) {
            context.Version = info->Version;
            context.Level = info->Level;
            context.Mask = info->Mask;
            context.Ideal = MatrixOf(*symbol);
            const QSize raster = request.Framed.size() - QSize(2, 2) * kFramePixels;
            context.Grid = GridOfRaster(context.Ideal.Size, raster, context.ModulePixels, s.Rotation,
                                        QPointF(double(kFramePixels), double(kFramePixels)));
        }
    return request;
}

ScanCheck RunScanRequest(const ScanRequest &request)
{
    ScanCheck check = CheckScan(request.Framed, request.Expected, request.Context);
    const std::atomic<bool> *abandoned = request.Abandoned.get();
    if (!request.PrintedSize || check.Verdict != ScanVerdict::Decodes || (abandoned && abandoned->load()))
        return check;
    const GenerationSettings &s = request.Settings;
    const ScanContext &context = request.Context;
    const bool zoned = s.QuietZone == QuietZone::Standard || s.BorderKind != BorderKind::None;
    check.Printed = ReadPrinted(context.Ideal, context.Symbology, s.ModuleMillimetres, context.Foreground,
                                context.Transparent ? context.Page : context.Background,
                                zoned ? StandardQuietZone(context.Symbology) : 0, request.Expected, abandoned);
    if (!check.Printed.Text.isEmpty()) {
        check.Text += QStringLiteral(" \u00b7 ") + check.Printed.Text;
        AddDetail(check, QStringLiteral("printed at %1 mm a module: %2")
                             .arg(QString::number(s.ModuleMillimetres, 'f', 2), check.Printed.Text));
    }
    return check;
}

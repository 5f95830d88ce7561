#include "scanrequest.h"

#include "generation/regeneration.h"
#include "generation/symbolinfo.h"
#include "generation/symbologycatalogue.h"

#include <algorithm>

ScanRequest MakeScanRequest(const RegenerationCycle &cycle, const QString &text)
{
    ScanRequest request;
    request.Framed = cycle.FramedImage();
    request.Settings = cycle.Settings;
    request.Text = text;
    request.Expected = cycle.Last().Bytes;

    const GenerationSettings &s = cycle.Settings;
    ScanContext &context = request.Context;
    context.Foreground = ToQColor(s.ForegroundColor);
    context.Background = ToQColor(s.BackgroundColor);
    context.Symbology = s.Symbology;
    context.ModulePixels = kModulePixelsAtScaleOne * std::max(double(s.Scale), 0.5);
    const bool zoned = s.QuietZone == QuietZone::Standard || s.BorderKind != BorderKind::None;
    context.QuietZoneModules = (zoned ? StandardQuietZone(s.Symbology) : 0) + double(kFramePixels) / context.ModulePixels;
    if (const zint_symbol *symbol = cycle.Symbol())
        if (const auto info = DescribeSymbol(*symbol))
            context.Version = info->Version;
    return request;
}

ScanCheck RunScanRequest(const ScanRequest &request)
{
    const auto withQuietZone = [&request] {
        RegenerationCycle cycle;
        cycle.Settings = request.Settings;
        cycle.Settings.QuietZone = QuietZone::Standard;
        return cycle.Regenerate(request.Text).Ok ? cycle.FramedImage() : QImage();
    };
    return CheckScan(request.Framed, request.Expected, request.Context, withQuietZone);
}

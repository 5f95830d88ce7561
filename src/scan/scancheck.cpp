#include "scancheck.h"

#include "luminance.h"
#include "symbolreader.h"

#include <exception>
#include <new>
#include <optional>
#include "generation/symbologycatalogue.h"

// Where ZXing-C++ 1.4 misses valid symbols. Measured on zint 2.11 rasters in
// the window's 2-pixel frame: every QR Code version 1-40 and Micro QR M1-M4 at
// every zint scale from 0.50 to 2.00 in steps of 0.05 (modules 1.0 to 4.0
// pixels wide; between whole numbers zint draws them 1 or 2, 2 or 3... pixels
// wide, unevenly), black on white, the quick hints, without and with zint's
// quiet zone; turned 90 degrees the same within 3 symbols. Misses:
//
//   module px     QR Code, no / standard zone    Micro QR, no / standard zone
//   1.0           none / none                    none / none
//   1.1 - 1.9     232 / 135 of 360               33 / 14 of 36
//   2.0           version 40 / version 40        none / none
//   2.1 - 3.9     62 / 71 of 760, all from       26 / 0 of 76
//                 version 10 up
//   4.0           none / none                    none / none
//
// The harder search (tryHarder, tryRotate, tryDownscale) reads 2 of the 295
// QR Code misses without quiet zone. zbar 0.23 reads version 40 at 2.0 px and
// 105 of the 133 misses at 2.1 - 3.9 px, but only 64 of the 367 at 1.1 - 1.9:
// below 2 pixels the uneven modules are the image's fault, from 2 pixels on
// the decoder's limit. So a miss that no confirmed reason explains is put down
// to the decoder for a QR Code from version 10 (or of unknown version) with
// modules 2 to under 4 pixels wide; Micro QR misses there only without its
// quiet zone, which the quiet-zone confirmation names.
namespace {

constexpr int kDecoderLimitFromVersion = 10;
constexpr double kDecoderLimitBelowModulePixels = 4.0;

bool DecoderMayMiss(const ScanContext &context)
{
    return context.Symbology == Symbology::QrCode
        && (context.Version == 0 || context.Version >= kDecoderLimitFromVersion)
        && context.ModulePixels >= kMinModulePixels
        && context.ModulePixels < kDecoderLimitBelowModulePixels;
}

/// What one decoder attempt found.
struct Found {
    QByteArray Bytes;
    bool Inverted = false;
};

/// The framed image's luminance and, made on first need, its inverse.
class Luminances {
public:
    explicit Luminances(QImage grey) : m_grey(std::move(grey)) {}
    const QImage &AsIs() const { return m_grey; }
    const QImage &Inverted()
    {
        if (m_inverted.isNull())
            m_inverted = InvertedLuminance(m_grey);
        return m_inverted;
    }

private:
    QImage m_grey;
    QImage m_inverted;
};

std::optional<QByteArray> DecodeOnce(const QImage &grey, ReadEffort effort)
{
    const std::vector<ReadSymbol> symbols = DecodeLuminance(grey, effort, 1, false);
    if (symbols.empty())
        return std::nullopt;
    return symbols.front().Bytes;
}

// As a phone reader would: the picture as it is first, quickly; inverted
// only when that fails; the harder search last, since it seldom reads more in
// a generated image and doubles the time of a miss.
std::optional<Found> Decode(Luminances &images)
{
    for (const ReadEffort effort : {ReadEffort::Quick, ReadEffort::Thorough}) {
        if (auto bytes = DecodeOnce(images.AsIs(), effort))
            return Found{*bytes, false};
        if (auto bytes = DecodeOnce(images.Inverted(), effort))
            return Found{*bytes, true};
    }
    return std::nullopt;
}

bool Readable(const QImage &image)
{
    Luminances images(ToLuminance(image));
    return !images.AsIs().isNull() && Decode(images).has_value();
}

/// One row per outcome: its user text. {ratio} is the contrast ratio,
/// {minimum} kMinContrastRatio, {zone} the standard quiet zone in modules,
/// {pixels} kMinModulePixels.
struct Message {
    ScanVerdict Verdict;
    ScanReason Reason;
    const char *Text;
};

constexpr Message kMessages[] = {
    {ScanVerdict::Decodes, ScanReason::None, "Scans: reads back exactly."},
    {ScanVerdict::Decodes, ScanReason::LightOnDark,
     "Scans only inverted: many phone readers do not read a light symbol on a dark ground."},
    {ScanVerdict::OtherData, ScanReason::None, "Scans, but reads other data."},
    {ScanVerdict::OtherData, ScanReason::LightOnDark, "Scans only inverted, and reads other data."},
    {ScanVerdict::DoesNotDecode, ScanReason::LowContrast,
     "Does not scan: foreground and background are too close in luminance ({ratio}:1, at least {minimum}:1)."},
    {ScanVerdict::DoesNotDecode, ScanReason::QuietZoneTooNarrow,
     "Does not scan: the quiet zone is narrower than {zone} modules."},
    {ScanVerdict::DoesNotDecode, ScanReason::ModulesTooSmall,
     "Does not scan: modules are smaller than {pixels} pixels; enlarge the symbol."},
    {ScanVerdict::DoesNotDecode, ScanReason::None, "Does not scan."},
    {ScanVerdict::CannotVerify, ScanReason::DecoderLimit,
     "Cannot verify at this size: the decoder misses some valid symbols this small."},
    {ScanVerdict::CannotVerify, ScanReason::None, "Cannot verify: the decoder failed."},
};

ScanCheck Outcome(ScanVerdict verdict, ScanReason reason, const ScanContext &context, double contrast)
{
    ScanCheck check;
    check.Verdict = verdict;
    check.Reason = reason;
    check.Contrast = contrast;
    for (const Message &message : kMessages) {
        if (message.Verdict == verdict && message.Reason == reason) {
            check.Text = QString::fromLatin1(message.Text)
                             .replace(QLatin1String("{ratio}"), QString::number(contrast, 'f', 1))
                             .replace(QLatin1String("{minimum}"), QString::number(kMinContrastRatio))
                             .replace(QLatin1String("{zone}"),
                                      QString::number(StandardQuietZone(context.Symbology)))
                             .replace(QLatin1String("{pixels}"), QString::number(kMinModulePixels));
            break;
        }
    }
    return check;
}

ScanReason ConfirmedReason(const QImage &grey, const ScanContext &context, double contrast,
                           const std::function<QImage()> &renderWithQuietZone)
{
    const int foreground = LumaOf(context.Foreground);
    const int background = LumaOf(context.Background);
    // The same luminance: there is nothing to decode, and no decoder could.
    if (foreground == background)
        return ScanReason::LowContrast;
    // Stretching the two luminances apart to black on white changes the
    // contrast (and the polarity) and nothing else.
    if (contrast < kMinContrastRatio) {
        Luminances stretched(StretchedLuminance(grey, foreground, background));
        if (Decode(stretched))
            return ScanReason::LowContrast;
    }
    if (context.QuietZoneModules < StandardQuietZone(context.Symbology) && renderWithQuietZone
        && Readable(renderWithQuietZone()))
        return ScanReason::QuietZoneTooNarrow;
    if (context.ModulePixels < kMinModulePixels)
        return ScanReason::ModulesTooSmall;
    return ScanReason::None;
}

ScanCheck Check(const QImage &framed, const QByteArray &expected, const ScanContext &context,
                const std::function<QImage()> &renderWithQuietZone)
{
    const double contrast = ContrastRatio(context.Foreground, context.Background);
    Luminances images(ToLuminance(framed));
    if (images.AsIs().isNull())
        return Outcome(ScanVerdict::DoesNotDecode, ScanReason::None, context, contrast);
    if (const std::optional<Found> found = Decode(images)) {
        const ScanVerdict verdict = found->Bytes == expected ? ScanVerdict::Decodes : ScanVerdict::OtherData;
        return Outcome(verdict, found->Inverted ? ScanReason::LightOnDark : ScanReason::None, context,
                       contrast);
    }
    const ScanReason reason = ConfirmedReason(images.AsIs(), context, contrast, renderWithQuietZone);
    if (reason == ScanReason::None && contrast >= kMinContrastRatio && DecoderMayMiss(context))
        return Outcome(ScanVerdict::CannotVerify, ScanReason::DecoderLimit, context, contrast);
    return Outcome(ScanVerdict::DoesNotDecode, reason, context, contrast);
}

} // namespace

int StandardQuietZone(Symbology symbology)
{
    const SymbologyRow *row = SymbologyRowOf(symbology);
    return row ? row->QuietZoneModules : 4;
}

ScanCheck CheckScan(const QImage &framed, const QByteArray &expected, const ScanContext &context,
                    const std::function<QImage()> &renderWithQuietZone)
{
    try {
        return Check(framed, expected, context, renderWithQuietZone);
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &) {
        // The decoder's internal errors are its own, not a verdict on the symbol.
        return Outcome(ScanVerdict::CannotVerify, ScanReason::None, context,
                       ContrastRatio(context.Foreground, context.Background));
    }
}

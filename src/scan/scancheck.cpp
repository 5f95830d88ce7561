#include "scancheck.h"

#include "decodermodule.h"
#include "luminance.h"
#include "symbolreader.h"
#include "zbarreader.h"

#include "generation/symbologycatalogue.h"
#include "generation/transparency.h"
#include "modules/programmodule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <vector>

// Why two decoders. ZXing-C++ 1.4 misses valid zint rasters in places:
// measured on every QR Code version 1-40 and Micro QR M1-M4 at every zint
// scale from 0.50 to 2.00 in steps of 0.05 in the window's 2-pixel frame,
// black on white, it missed 62 of 760 QR Code symbols with modules 2.1 to
// 3.9 pixels wide, all from version 10 up, and version 40 at 2.0 pixels;
// zbar 0.23 read version 40 at 2.0 pixels and 105 of those 133 misses
// (though only 64 of 367 below 2 pixels, where the uneven modules are the
// image's fault). Neither decoder's miss alone says the symbol is bad; the
// grade, measured without any detection step, says how well it is made.
namespace {

/// What one decoder attempt found.
struct Found {
    QByteArray Bytes;
    bool Inverted = false;
    ScanDecoder By = ScanDecoder::None;
};

/// The image as it lies on its page, as luminance, and its inverse when
/// first needed.
class Luminances {
public:
    Luminances(QImage grey, QImage trimmed) : m_grey(std::move(grey)), m_trimmed(std::move(trimmed)) {}
    const QImage &AsIs() const { return m_grey; }
    /// PurePicture's, null where the pure read does not apply.
    const QImage &Trimmed() const { return m_trimmed; }
    const QImage &Inverted()
    {
        if (m_inverted.isNull())
            m_inverted = InvertedLuminance(m_grey);
        return m_inverted;
    }

private:
    QImage m_grey;
    QImage m_trimmed;
    QImage m_inverted;
};

std::optional<QByteArray> Zxing(const QImage &grey, ReadEffort effort)
{
    const std::vector<ReadSymbol> symbols = DecodeLuminance(grey, effort, 1, false);
    if (symbols.empty())
        return std::nullopt;
    return symbols.front().Bytes;
}

std::optional<QByteArray> Zbar(const QImage &grey)
{
    const std::vector<QByteArray> symbols = ZbarDecode(grey);
    if (symbols.empty())
        return std::nullopt;
    return symbols.front();
}

// As a phone reader would: the picture as it is first, quickly; inverted
// only when that fails; then zbar, which reads QR Code only; the harder
// search last, since it seldom reads more in a generated image and doubles
// the time of a miss.
// Before all of them, where it applies (PurePicture), the pure read, which
// takes the module grid from the symbol's bounding box instead of searching
// for finder patterns, on the picture with less page round it and half the
// pixels a module or fewer: the picture is the program's own, upright,
// alone on its page, and the search and the binarizer's pass over every
// pixel were most of the decoder's time. Where it applies, what it reads
// the quick read reads alike, the same bytes (tst_scan_purereading holds
// it to that over a grid of symbols); what it misses (turned symbols, a
// caption) goes on to the quick read. So the verdicts are the reads' after it.
std::optional<Found> Decode(Luminances &images, Symbology symbology)
{
    if (!images.Trimmed().isNull())
        if (auto bytes = Zxing(images.Trimmed(), ReadEffort::Pure))
            return Found{*bytes, false, ScanDecoder::Zxing};
    if (auto bytes = Zxing(images.AsIs(), ReadEffort::Quick))
        return Found{*bytes, false, ScanDecoder::Zxing};
    if (auto bytes = Zxing(images.Inverted(), ReadEffort::Quick))
        return Found{*bytes, true, ScanDecoder::Zxing};
    if (symbology != Symbology::MicroQr) {
        if (auto bytes = Zbar(images.AsIs()))
            return Found{*bytes, false, ScanDecoder::Zbar};
        if (auto bytes = Zbar(images.Inverted()))
            return Found{*bytes, true, ScanDecoder::Zbar};
    }
    if (auto bytes = Zxing(images.AsIs(), ReadEffort::Thorough))
        return Found{*bytes, false, ScanDecoder::Zxing};
    if (auto bytes = Zxing(images.Inverted(), ReadEffort::Thorough))
        return Found{*bytes, true, ScanDecoder::Zxing};
    return std::nullopt;
}

/// `framed` on its page: see-through background pixels take the page's
/// colour, and `margin` pixels of page lie around it.
QImage OnPage(const QImage &framed, const ScanContext &context, int margin)
{
    QImage picture = framed;
    if (context.Transparent) {
        picture = framed.convertToFormat(QImage::Format_RGB888);
        const Rgb background = ChannelsOf(FromQColor(context.Background));
        const QColor page = context.Page.toRgb();
        const uchar pageRgb[3] = {uchar(page.red()), uchar(page.green()), uchar(page.blue())};
        for (int y = 0; y < picture.height(); ++y) {
            uchar *p = picture.scanLine(y);
            for (int x = 0; x < picture.width(); ++x, p += 3)
                if (IsBackgroundPixel(p, background))
                    std::memcpy(p, pageRgb, 3);
        }
    }
    if (picture.isNull())
        return {};
    const int width = picture.width(), height = picture.height();
    QImage padded(width + 2 * margin, height + 2 * margin, QImage::Format_Grayscale8);
    if (padded.isNull())
        throw std::bad_alloc();
    // The page round the picture, then the picture's luminance straight
    // into its place (each pixel written once).
    const uchar page = uchar(LumaOf(context.Page));
    uchar *bits = padded.bits();
    const size_t stride = size_t(padded.bytesPerLine());
    for (int y = 0; y < padded.height(); ++y) {
        uchar *line = bits + size_t(y) * stride;
        if (y < margin || y >= margin + height) {
            std::memset(line, page, stride);
        } else {
            std::memset(line, page, size_t(margin));
            std::memset(line + margin + width, page, stride - size_t(margin + width));
        }
    }
    if (!ToLuminanceAt(picture, padded, margin, margin))
        return {};
    return padded;
}

// ------------------------------------------------------------ words

/// The advice for the grade's weakest parameter, and the reason it stands for.
struct Weakness {
    ScanReason Reason;
    QString Text;
};

Weakness WeakestPoint(const PrintGrade &grade, GradeParameter parameter, const ScanContext &context,
                      double contrast)
{
    const QString value = ParameterValueText(grade, parameter);
    const double pixels = context.Grid.ModulePixels();
    const bool unevenPixels = std::abs(pixels - std::round(pixels)) > 0.01;
    switch (parameter) {
    case GradeParameter::SymbolContrast: {
        // Which colour to change: the one further from its ideal.
        const int dark = LumaOf(grade.Reversed ? context.Background : context.Foreground);
        const int light = LumaOf(grade.Reversed ? context.Foreground : (context.Transparent ? context.Page
                                                                                           : context.Background));
        const QString advice = grade.Reversed ? QStringLiteral("choose colours further apart in lightness")
                               : dark > 255 - light ? QStringLiteral("choose darker modules")
                                                    : QStringLiteral("choose a lighter background");
        return {ScanReason::LowContrast, QStringLiteral("symbol contrast %1 (%2:1); %3")
                                             .arg(value, QString::number(contrast, 'f', 1), advice)};
    }
    case GradeParameter::Modulation:
        if (pixels < kMinModulePixels)
            return {ScanReason::ModulesTooSmall,
                    QStringLiteral("modulation %1: modules are smaller than %2 pixels; enlarge the symbol")
                        .arg(value, QString::number(kMinModulePixels))};
        return {ScanReason::LowModulation,
                QStringLiteral("modulation %1: modules too close to the threshold; %2")
                    .arg(value, unevenPixels ? QStringLiteral("choose a zoom of whole pixels a module")
                                             : QStringLiteral("choose colours further apart"))};
    case GradeParameter::FixedPatternDamage:
        if (grade.WorstPattern == FixedPattern::QuietZone)
            return {ScanReason::QuietZoneTooNarrow,
                    QStringLiteral("the quiet zone is not clear; keep %1 modules of background around the symbol")
                        .arg(StandardQuietZone(context.Symbology))};
        return {ScanReason::PatternDamage, QStringLiteral("fixed pattern damage in the %1").arg(value)};
    case GradeParameter::AxialNonUniformity:
    case GradeParameter::GridNonUniformity:
        return {pixels < kMinModulePixels ? ScanReason::ModulesTooSmall : ScanReason::UnevenGrid,
                QStringLiteral("%1 %2: modules of uneven size; choose a zoom of whole pixels a module")
                    .arg(ParameterName(parameter), value)};
    case GradeParameter::UnusedErrorCorrection:
        return {ScanReason::ErrorCorrection,
                QStringLiteral("unused error correction %1: %2 codewords misread")
                    .arg(value)
                    .arg(grade.Budget.WrongCodewords)};
    case GradeParameter::Decode:
        break;
    }
    return {ScanReason::None, QStringLiteral("neither decoder reads it")};
}

/// The lowest of the measured parameters, decode left out.
GradeParameter WeakestMeasured(const PrintGrade &grade)
{
    GradeParameter weakest = GradeParameter::SymbolContrast;
    for (int p = 1; p < kGradeParameterCount; ++p)
        if (grade.Parameters[size_t(p)].Grade < grade[weakest].Grade)
            weakest = GradeParameter(p);
    return weakest;
}

constexpr char kLightOnDark[] = "light on dark: many phone readers do not invert it";

ScanCheck Conclude(const ScanContext &context, double contrast, const std::optional<Found> &found,
                   const QByteArray &expected, PrintGrade grade)
{
    ScanCheck check;
    check.Contrast = contrast;
    const bool exact = found && found->Bytes == expected;
    check.ReadBy = found ? found->By : ScanDecoder::None;
    const bool lightOnDark = (found && found->Inverted) || (grade.Measured && grade.Reversed);
    if (grade.Measured)
        SetDecoded(grade, exact);
    const QString gradeWords = grade.Measured ? QStringLiteral("Grade ") + GradeText(grade.Overall) : QString();

    if (found) {
        check.Verdict = exact ? ScanVerdict::Decodes : ScanVerdict::OtherData;
        check.Reason = lightOnDark ? ScanReason::LightOnDark : ScanReason::None;
        if (!exact)
            check.Text = lightOnDark ? QStringLiteral("Scans only inverted, and reads other data.")
                                     : QStringLiteral("Scans, but reads other data.");
        else if (!grade.Measured)
            check.Text = lightOnDark ? QStringLiteral("Scans, %1.").arg(QLatin1String(kLightOnDark))
                                     : QStringLiteral("Scans: reads back exactly.");
        else {
            check.Text = gradeWords;
            if (grade.Overall < 4)
                check.Text += QStringLiteral(": ") + WeakestPoint(grade, grade.Weakest, context, contrast).Text;
            if (lightOnDark)
                check.Text += QStringLiteral("; ") + QLatin1String(kLightOnDark);
        }
    } else if (grade.Measured && grade.QualityGrade() >= 2) {
        check.Verdict = ScanVerdict::CannotVerify;
        check.Reason = ScanReason::DecoderLimit;
        check.Text = QStringLiteral("Cannot verify: measured grade %1, but neither decoder reads it.")
                         .arg(GradeText(grade.QualityGrade()));
    } else {
        check.Verdict = ScanVerdict::DoesNotDecode;
        if (grade.Measured) {
            const Weakness weakness = WeakestPoint(grade, WeakestMeasured(grade), context, contrast);
            check.Reason = weakness.Reason;
            check.Text = QStringLiteral("Does not scan (grade F): ") + weakness.Text + QLatin1Char('.');
        } else {
            check.Text = QStringLiteral("Does not scan.");
        }
    }
    if (grade.Measured) {
        check.Details = GradeTable(grade);
        if (check.ReadBy != ScanDecoder::None)
            AddDetail(check, QStringLiteral("read by %1%2")
                                 .arg(check.ReadBy == ScanDecoder::Zxing ? QStringLiteral("ZXing-C++")
                                                                         : QStringLiteral("zbar"),
                                      lightOnDark ? QStringLiteral(", light on dark") : QString()));
        check.Grade = grade;
    }
    return check;
}

/// The layout of the context's symbol. A batch's worker checks symbol after
/// symbol of a few versions and levels and any mask, and a layout costs more
/// to make than the grade to use: each thread keeps the last few. Where the
/// codewords lie does not depend on the mask (only SymbolLayout::Masked reads
/// it), so one layout serves all masks of its version and level, its Mask
/// set to the one asked for.
const SymbolLayout *CachedLayout(const ScanContext &context)
{
    constexpr size_t kKept = 4;
    thread_local std::vector<SymbolLayout> kept;
    thread_local size_t next = 0;
    for (SymbolLayout &layout : kept)
        if (layout.Symbology == context.Symbology && layout.Version == context.Version
            && layout.Level == context.Level) {
            // A mask LayoutOf would refuse is refused here too.
            if (context.Mask < 0 || context.Mask > (context.Symbology == Symbology::MicroQr ? 3 : 7))
                return nullptr;
            layout.Mask = context.Mask;
            return &layout;
        }
    std::optional<SymbolLayout> made = LayoutOf(context.Symbology, context.Version, context.Level, context.Mask);
    if (!made)
        return nullptr;
    if (kept.size() < kKept) {
        kept.reserve(kKept); // the layouts never move: a pointer given out stays good
        kept.push_back(std::move(*made));
        return &kept.back();
    }
    SymbolLayout &slot = kept[next];
    next = (next + 1) % kKept;
    slot = std::move(*made);
    return &slot;
}

double ModulePixelsOf(const ScanContext &context)
{
    return std::max(1.0, context.Ideal.IsNull() ? context.ModulePixels : context.Grid.ModulePixels());
}

/// The page's margin round the framed image: the standard quiet zone.
int PageMargin(const ScanContext &context)
{
    return int(std::ceil(StandardQuietZone(context.Symbology) * ModulePixelsOf(context)));
}

/// One module of it, which the pure read keeps.
int ModuleOfPage(const ScanContext &context)
{
    return int(std::ceil(ModulePixelsOf(context)));
}

ScanCheck Check(const QImage &framed, const QByteArray &expected, const ScanContext &context)
{
    const QColor ground = context.Transparent ? context.Page : context.Background;
    const double contrast = ContrastRatio(context.Foreground, ground);
    const int margin = PageMargin(context);
    QImage picture = ScanPicture(framed, context);
    QImage trimmed = PurePicture(picture, context);
    Luminances images(std::move(picture), std::move(trimmed));
    if (images.AsIs().isNull())
        return Conclude(context, contrast, std::nullopt, expected, PrintGrade());

    PrintGrade grade;
    if (!context.Ideal.IsNull())
        if (const SymbolLayout *layout = CachedLayout(context))
            grade = MeasurePrintGrade(images.AsIs(), LumaOf(context.Page), context.Ideal, *layout,
                                      context.Grid.Shifted(margin, margin));
    return Conclude(context, contrast, Decode(images, context.Symbology), expected, grade);
}

} // namespace

void AddDetail(ScanCheck &check, const QString &line)
{
    // Before the closing "grade: ..." line, which stays last.
    const qsizetype last = check.Details.lastIndexOf(QLatin1String("grade: "));
    if (last < 0)
        check.Details += line + QLatin1Char('\n');
    else
        check.Details.insert(last, line + QLatin1Char('\n'));
}

int StandardQuietZone(Symbology symbology)
{
    const SymbologyRow *row = SymbologyRowOf(symbology);
    return row ? row->QuietZoneModules : 4;
}

ScanCheck CheckScan(const QImage &framed, const QByteArray &expected, const ScanContext &context)
{
    try {
        return Check(framed, expected, context);
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &e) {
        // A decoder's internal errors are its own, not a verdict on the
        // symbol; an installation without the decoders says which file.
        ScanCheck check;
        check.Verdict = ScanVerdict::CannotVerify;
        check.Text = dynamic_cast<const ModuleUnavailable *>(&e)
                         ? QStringLiteral("Cannot verify: %1.").arg(QString::fromLocal8Bit(e.what()))
                         : QStringLiteral("Cannot verify: the decoder failed.");
        check.Contrast = ContrastRatio(context.Foreground, context.Background);
        return check;
    }
}

QImage ScanPicture(const QImage &framed, const ScanContext &context)
{
    return OnPage(framed, context, PageMargin(context));
}

QImage PurePicture(const QImage &picture, const ScanContext &context)
{
    // The pure read reads more than the quick read does (low contrast,
    // uneven modules, ZXing-C++'s misses at 2 and 3 pixels a module, styled
    // version 40 symbols), and a verdict must not depend on which read went
    // first: it reads only where the quick read reads what it reads. That is
    // plain symbols with modules of an even number of pixels from 4 up,
    // lying on whole pixels, averaged down to 2 pixels a module (each pixel
    // the mean of one module's quarter), and colours of at least
    // kPureReadContrast.
    // The grid is there without the matrix too (--verify reads first with
    // no grade); an unset one, a pixel a module, does not qualify.
    if (picture.isNull() || context.Styled)
        return {};
    const QColor ground = context.Transparent ? context.Page : context.Background;
    if (ContrastRatio(context.Foreground, ground) < kPureReadContrast)
        return {};
    const ModuleGrid &grid = context.Grid;
    const double step = std::abs(grid.ColumnStep.x()) + std::abs(grid.ColumnStep.y());
    const int factor = int(std::lround(step)) / 2;
    if (factor < 2 || step != 2.0 * factor || grid.ColumnStep.x() * grid.ColumnStep.y() != 0
        || std::abs(grid.RowStep.x()) + std::abs(grid.RowStep.y()) != step
        || grid.RowStep.x() * grid.RowStep.y() != 0)
        return {};
    // All but one module of the page round the image, in place.
    const int trim = std::min(PageMargin(context) - ModuleOfPage(context),
                              std::min(picture.width(), picture.height()) / 2 - 1);
    if (trim < 0)
        return {};
    const double shift = PageMargin(context) - trim;
    const QPointF corner = grid.Origin + QPointF(shift, shift) - (grid.ColumnStep + grid.RowStep) / 2;
    const auto aligned = [factor](double at) { return at == std::round(at) && int(std::lround(at)) % factor == 0; };
    if (!aligned(corner.x()) || !aligned(corner.y()))
        return {};
    const QImage trimmed(picture.constScanLine(trim) + trim, picture.width() - 2 * trim,
                         picture.height() - 2 * trim, picture.bytesPerLine(), QImage::Format_Grayscale8);
    return ToLuminance(trimmed, factor);
}

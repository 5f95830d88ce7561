// The styled half of the regeneration cycle: the logo read once per file,
// its cost held to the symbol's error budget, the symbol drawn by the
// program from its module matrix.
#include "regeneration.h"

#include "styledsymbol.h"
#include "vectorsymbol.h"
#include "generation/logoimage.h"
#include "generation/swisscross.h"
#include "generation/symbologycatalogue.h"
#include "stylerenderer.h"
#include "logobudget.h"

#include <QDateTime>
#include <QFileInfo>

#include <functional>

namespace {

QString LogoKey(const QString &path)
{
    const QFileInfo info(path);
    return path + u'\n' + QString::number(info.size()) + u'\n'
        + QString::number(info.lastModified().toMSecsSinceEpoch());
}

QChar LevelLetter(ErrorCorrection level)
{
    return QLatin1Char("?LMQH"[int(level)]);
}

/// Why a logo of `percent` does not fit at `level`, with the largest that does.
QString TooLarge(int percent, ErrorCorrection level, int largest, bool automatic)
{
    const QString start = automatic
        ? QStringLiteral("The logo (%1 %) needs more error correction than any level gives").arg(percent)
        : QStringLiteral("The logo (%1 %) needs more error correction than level %2 gives").arg(percent).arg(LevelLetter(level));
    if (largest == 0)
        return start + QStringLiteral(": no logo of %1 % or more fits at level %2").arg(kLogoSizeMinimum).arg(LevelLetter(level));
    return start + QStringLiteral(": the largest logo that fits at level %1 is %2 %").arg(LevelLetter(level)).arg(largest);
}

/// Encodes again at the next levels up until `costOf` fits, taking the
/// first that does (`symbol` and, when given, `raster` replaced); `layout`
/// and `cost` end as the last level tried.
void RaiseLevelUntilFits(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QString &text,
                         QImage *raster, SymbolLayout &layout, LogoCost &cost,
                         const std::function<LogoCost(const SymbolLayout &)> &costOf)
{
    // The level rises, one at a time, to the lowest whose budget holds: each
    // step may cost a larger symbol, so H is not taken before it is needed.
    const SymbologyRow *row = SymbologyRowOf(settings.Symbology);
    const ErrorCorrection top = row ? row->MaxErrorCorrection : ErrorCorrection::H;
    for (int level = int(layout.Level) + 1; !cost.Fits() && level <= int(top); ++level) {
        GenerationSettings raised = settings;
        raised.ErrorCorrection = ErrorCorrection(level);
        ZintSymbolPtr candidate = NullSymbol();
        QImage candidateRaster;
        QString ignored;
        const bool made = raster ? GenerateSymbol(candidate, raised, text, candidateRaster, ignored)
                                 : EncodeSymbol(candidate, raised, text, ignored);
        if (!made)
            return; // the text no longer fits a symbol at this level
        std::optional<SymbolLayout> raisedLayout = LayoutOf(*candidate);
        if (!raisedLayout)
            return;
        layout = std::move(*raisedLayout);
        cost = costOf(layout);
        if (cost.Fits()) {
            symbol = std::move(candidate);
            if (raster)
                *raster = std::move(candidateRaster);
        }
    }
}

} // namespace

bool HoldSwissCrossToBudget(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QString &text,
                            QImage *raster, QString &message, QString &note)
{
    std::optional<SymbolLayout> layout = LayoutOf(*symbol);
    if (!layout) {
        message = QStringLiteral("The symbol's layout is unknown: the Swiss cross cannot be placed");
        return false;
    }
    LogoCost cost = CostOfSwissCross(*layout);
    // The level rises only where neither the settings nor the content's
    // standard fix it; a QR-bill's level is M, never raised.
    if (settings.ErrorCorrection == ErrorCorrection::Auto && settings.Rules.Level == ErrorCorrection::Auto)
        RaiseLevelUntilFits(symbol, settings, text, raster, *layout, cost, &CostOfSwissCross);
    if (!cost.Fits()) {
        const BlockErrors &weakest = cost.Budget.Blocks.empty() ? BlockErrors() : cost.Budget.Blocks[size_t(cost.Budget.Weakest)];
        message = cost.ClearsFixedPatterns
            ? QStringLiteral("The Swiss cross would cover the symbol's fixed patterns at version %1").arg(layout->Version)
            : QStringLiteral("The Swiss cross needs more error correction than level %1 gives: it hides %2 codewords "
                             "of block %3, which corrects %4")
                  .arg(LevelLetter(layout->Level))
                  .arg(weakest.Errors)
                  .arg(cost.Budget.Weakest + 1)
                  .arg(int(weakest.Layout.Capacity()));
        return false;
    }
    note = SwissCrossCostText(cost);
    return true;
}

bool RegenerationCycle::ApplyStyle(const QString &text, const QImage &zintRaster, QString &message)
{
    const SymbolStyle &style = Settings.Style;
    QImage raster = zintRaster;
    std::shared_ptr<const LogoImage> logo;
    if (style.HasLogo()) {
        const QString key = LogoKey(style.LogoFile);
        if (key != m_logoKey || !m_logo) {
            QString error;
            m_logo = LogoImage::Load(style.LogoFile, error);
            m_logoKey = m_logo ? key : QString();
            if (!m_logo) {
                message = QStringLiteral("Logo %1: %2").arg(style.LogoFile, error);
                return false;
            }
        }
        logo = m_logo;
        // The budget is counted on the symbol before rotation, where a logo
        // that stays upright on a turned symbol lies across.
        const QSizeF natural = logo->NaturalSize();
        const bool quarter = Settings.Rotation == 90 || Settings.Rotation == 270;
        const double aspect = quarter ? natural.height() / natural.width() : natural.width() / natural.height();
        std::optional<SymbolLayout> layout = LayoutOf(*m_symbol);
        if (!layout) {
            message = QStringLiteral("The symbol's layout is unknown: no logo can be placed");
            return false;
        }
        // A QR-bill's cross lies under the logo too: a codeword hidden by
        // either counts once.
        const auto costOf = [&](const SymbolLayout &at) {
            return CostOfLogo(at, style.LogoSizePercent, aspect, style.LogoMargin,
                              Settings.Rules.SwissCross ? SwissCrossCoverage(at.Size) : std::vector<std::uint8_t>());
        };
        LogoCost cost = costOf(*layout);
        const bool automatic = Settings.ErrorCorrection == ErrorCorrection::Auto;
        if (automatic)
            RaiseLevelUntilFits(m_symbol, Settings, text, &raster, *layout, cost, costOf);
        if (!cost.Fits()) {
            message = TooLarge(style.LogoSizePercent, layout->Level,
                               LargestFittingLogo(*layout, aspect, style.LogoMargin,
                                                  Settings.Rules.SwissCross ? SwissCrossCoverage(layout->Size)
                                                                            : std::vector<std::uint8_t>()),
                               automatic);
            return false;
        }
        m_styleNote = LogoCostText(cost);
        if (Settings.Rules.SwissCross)
            m_styleNote += QStringLiteral(" with the Swiss cross");
        if (automatic)
            m_styleNote += QStringLiteral(" at level %1").arg(LevelLetter(layout->Level));
    }
    auto styled = std::make_shared<StyledSymbol>(StyledSymbolFrom(*m_symbol, Settings, logo));
    if (styled->IsEmpty()) {
        message = QStringLiteral("The symbol cannot be drawn in this style");
        return false;
    }
    // zint's own pixels a module for this zoom: its raster across the grid
    // without the margin.
    const QSize grid = VectorSymbolSize(*m_symbol, Settings.Rotation);
    const double pixelsPerModule = double(raster.width()) / double(grid.width() - 2 * kFrameModules);
    RenderStyledRaster(m_framed, *styled, pixelsPerModule, Settings.TransparentBackground);
    m_styled = std::move(styled);
    return true;
}

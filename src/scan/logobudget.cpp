/*
 * Prices a logo by handing the modules it clears to the error count, then relates the damage to
 * the weakest block's capacity; the size search and the text both rest on that cost.
 */
#include "logobudget.h"

#include "export/styledsymbol.h"

#include <cmath>
#include <cstdlib>

// Not clamped: 3 errors against a capacity of 12 give 0.25, and more errors than capacity give
// above 1.
double LogoCost::WeakestUse() const
{
    if (Budget.Blocks.empty())
        return 0;
    const BlockErrors &weakest = Budget.Blocks[size_t(Budget.Weakest)];
    const double capacity = weakest.Layout.Capacity();
    // Avoids dividing by zero: without capacity, a single error already counts as full use.
    if (capacity <= 0)
        return weakest.Errors > 0 ? 1.0 : 0.0;
    return weakest.Errors / capacity;
}

LogoCost CostOfLogo(const SymbolLayout &layout, double percent, double aspect, int margin)
{
    LogoCost cost;
    const std::vector<std::uint8_t> cleared = LogoClearedModules(layout.Size, layout.Size, percent, aspect, margin);
    const int centre = layout.Size / 2;
    for (size_t at = 0; at < cleared.size(); ++at) {
        if (!cleared[at])
            continue;
        ++cost.ClearedModules;
        const int row = int(at) / layout.Size;
        const int column = int(at) % layout.Size;
        const ModuleRole role = layout.Roles[at];
        // Only the alignment pattern around the middle may be cleared: at size 45 the centre is
        // 22, so rows and columns 20 to 24.
        const bool centreAlignment = role == ModuleRole::Alignment && std::abs(row - centre) <= 2
            && std::abs(column - centre) <= 2;
        cost.ClearsFixedPatterns |= role != ModuleRole::Data && role != ModuleRole::Remainder && !centreAlignment;
    }
    cost.Covered = layout.Size > 0 ? double(cost.ClearedModules) / (double(layout.Size) * layout.Size) : 0.0;
    cost.Budget = CountErrors(layout, cleared);
    return cost;
}

int LargestFittingLogo(const SymbolLayout &layout, double aspect, int margin)
{
    // The cost grows with the size, so the first that fits from the top is
    // the largest.
    for (int percent = kLogoSizeMaximum; percent >= kLogoSizeMinimum; --percent)
        if (CostOfLogo(layout, percent, aspect, margin).Fits())
            return percent;
    // Reached when even kLogoSizeMinimum does not fit.
    return 0;
}

QString LogoCostText(const LogoCost &cost)
{
    // Weakest indexes Blocks from 0, so the text adds 1.
    return QStringLiteral("logo covers %1 % of the symbol, uses %2 % of the weakest block's error correction (block %3)")
        .arg(std::lround(cost.Covered * 100))
        .arg(std::lround(cost.WeakestUse() * 100))
        .arg(cost.Budget.Weakest + 1);
}

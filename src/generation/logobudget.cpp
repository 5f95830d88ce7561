/*
 * Works out how much error correction is lost when modules of a symbol are hidden. CostOfCover
 * does the counting from a mask of hidden modules; the logo and cross functions only build such a
 * mask and hand it on. The search for the largest logo repeats that cost for one size after
 * another, and the text functions word a finished cost.
 */
#include "logobudget.h"

#include "styledsymbol.h"
#include "swisscross.h"

#include <QPoint>

#include <cmath>
#include <cstdlib>

double LogoCost::WeakestUse() const
{
    if (Budget.Blocks.empty())
        return 0;
    const BlockErrors &weakest = Budget.Blocks[size_t(Budget.Weakest)];
    const double capacity = weakest.Layout.Capacity();
    // A block that corrects nothing would divide by zero, so one error already counts as full use.
    if (capacity <= 0)
        return weakest.Errors > 0 ? 1.0 : 0.0;
    // Not clamped: with 10 correction codewords and no Misdecode the capacity is 5, so 3 errors
    // give 0.6 and 6 give 1.2.
    return weakest.Errors / capacity;
}

namespace {

/// The centre module of the alignment pattern nearest the symbol's centre
/// when it lies within 3 modules of it (versions 7 to 13, 21 to 27 and 35
/// to 40 have one there, not always on the very centre); (-9, -9) otherwise.
QPoint CentreAlignment(const SymbolLayout &layout)
{
    const int middle = layout.Size / 2;
    // The square grows outwards from the middle, so the first hit has the smallest offset.
    for (int distance = 0; distance <= 3; ++distance)
        for (int row = middle - distance; row <= middle + distance; ++row)
            for (int column = middle - distance; column <= middle + distance; ++column) {
                // RoleAt does not check its arguments, so the 5 x 5 neighbourhood must lie inside
                // the matrix before it is read.
                bool whole = row >= 2 && column >= 2 && row + 2 < layout.Size && column + 2 < layout.Size;
                for (int dr = -2; whole && dr <= 2; ++dr)
                    for (int dc = -2; whole && dc <= 2; ++dc)
                        whole = layout.RoleAt(row + dr, column + dc) == ModuleRole::Alignment;
                if (whole)
                    return QPoint(column, row);
            }
    // Far enough outside that no real module is within 2 of it, so CostOfCover then exempts
    // nothing.
    return QPoint(-9, -9);
}

} // namespace

LogoCost CostOfCover(const SymbolLayout &layout, const std::vector<std::uint8_t> &covered)
{
    LogoCost cost;
    const QPoint centre = CentreAlignment(layout);
    for (size_t at = 0; at < covered.size(); ++at) {
        if (!covered[at])
            continue;
        ++cost.ClearedModules;
        const int row = int(at) / layout.Size;
        const int column = int(at) % layout.Size;
        const ModuleRole role = layout.Roles[at];
        // Only the pattern found at the centre is exempt; any other hidden alignment module sets
        // ClearsFixedPatterns and makes Fits() false.
        const bool centreAlignment = role == ModuleRole::Alignment && std::abs(row - centre.y()) <= 2
            && std::abs(column - centre.x()) <= 2;
        cost.ClearsFixedPatterns |= role != ModuleRole::Data && role != ModuleRole::Remainder && !centreAlignment;
    }
    cost.Covered = layout.Size > 0 ? double(cost.ClearedModules) / (double(layout.Size) * layout.Size) : 0.0;
    cost.Budget = CountErrors(layout, covered);
    return cost;
}

LogoCost CostOfLogo(const SymbolLayout &layout, double percent, double aspect, int margin,
                    const std::vector<std::uint8_t> &alsoCovered)
{
    std::vector<std::uint8_t> cleared = LogoClearedModules(layout.Size, layout.Size, percent, aspect, margin);
    // A logo over the cross: a codeword hidden by either is lost once.
    for (size_t at = 0; at < cleared.size() && at < alsoCovered.size(); ++at)
        cleared[at] |= alsoCovered[at];
    return CostOfCover(layout, cleared);
}

int LargestFittingLogo(const SymbolLayout &layout, double aspect, int margin,
                       const std::vector<std::uint8_t> &alsoCovered)
{
    // The cost grows with the size, so the first that fits from the top is
    // the largest.
    for (int percent = kLogoSizeMaximum; percent >= kLogoSizeMinimum; --percent)
        if (CostOfLogo(layout, percent, aspect, margin, alsoCovered).Fits())
            return percent;
    // Also the result when `alsoCovered` alone breaks the budget, since every size tried includes
    // it.
    return 0;
}

LogoCost CostOfSwissCross(const SymbolLayout &layout)
{
    return CostOfCover(layout, SwissCrossCoverage(layout.Size));
}

namespace {

QString CoverCostText(const char *what, const LogoCost &cost)
{
    // arg() fills the lowest marker left, so the three numbers take %1 to %3 and the name, passed
    // last, takes %4.
    return QStringLiteral("%4 covers %1 % of the symbol, uses %2 % of the weakest block's error correction (block %3)")
        .arg(std::lround(cost.Covered * 100))
        .arg(std::lround(cost.WeakestUse() * 100))
        .arg(cost.Budget.Weakest + 1)
        .arg(QLatin1String(what));
}

} // namespace

QString SwissCrossCostText(const LogoCost &cost)
{
    return CoverCostText("Swiss cross", cost);
}

QString LogoCostText(const LogoCost &cost)
{
    return CoverCostText("logo", cost);
}

#pragma once

#include "errorbudget.h"

#include <QString>

// What a logo costs a symbol's error correction. The modules under the logo
// and its margin are cleared to the background and the logo drawn over
// them, so a reader may see either colour there: every codeword with such
// a module counts as wrong, in its own block. A logo fits when each block
// still corrects its count and no finder pattern, separator, timing pattern
// or format or version information is cleared (nothing repairs those);
// alignment patterns may be cleared, as readers find the symbol without them.

struct LogoCost {
    ErrorBudget Budget;
    int ClearedModules = 0;
    /// The cleared modules over all the symbol's modules, 0 to 1.
    double Covered = 0;
    bool ClearsFixedPatterns = false;
    bool Fits() const { return Budget.Correctable && !ClearsFixedPatterns; }
    /// The share of the weakest block's correction the logo uses: its wrong
    /// codewords over what it corrects (above 1 when it cannot); 1 for a
    /// block that corrects nothing but has errors.
    double WeakestUse() const;
};

/// The cost of hiding the modules marked in `covered` (row * Size + column,
/// non-zero for hidden; of the layout's size) under anything drawn over the
/// symbol: a logo, the Swiss cross of a QR-bill. The same rules as a logo's.
LogoCost CostOfCover(const SymbolLayout &layout, const std::vector<std::uint8_t> &covered);

/// The cost of a logo of `percent` of the symbol's width (its longer side),
/// `aspect` (width / height, in the unrotated symbol) and `margin` modules
/// on the symbol of `layout`, together with the modules `alsoCovered` marks
/// (the Swiss cross; empty for none).
LogoCost CostOfLogo(const SymbolLayout &layout, double percent, double aspect, int margin,
                    const std::vector<std::uint8_t> &alsoCovered = {});

/// The largest whole per cent, kLogoSizeMinimum to kLogoSizeMaximum, whose
/// logo fits `layout` beside `alsoCovered`; 0 when not even the smallest does.
int LargestFittingLogo(const SymbolLayout &layout, double aspect, int margin,
                       const std::vector<std::uint8_t> &alsoCovered = {});

/// The cost of the Swiss cross of a QR-bill on the symbol of `layout`
/// (swisscross.h's SwissCrossCoverage).
LogoCost CostOfSwissCross(const SymbolLayout &layout);

/// "logo covers 14 % of the symbol, uses 61 % of the weakest block's error
/// correction (block 3)", the block counted from 1.
QString LogoCostText(const LogoCost &cost);

/// "Swiss cross covers 3 % of the symbol, uses 40 % of the weakest block's
/// error correction (block 2)".
QString SwissCrossCostText(const LogoCost &cost);

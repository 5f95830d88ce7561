#pragma once

#include "generation/generationsettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct zint_symbol;

// The error budget of a QR Code or Micro QR symbol: where each codeword lies
// in the module matrix (function patterns, the data region's placement, the
// data mask, the interleaving into Reed-Solomon blocks, after ISO/IEC 18004),
// and, for a set of modules that are wrong, how many codewords each block
// loses against what its error correction can still repair. The print grade
// uses it for unused error correction; anything that covers or restyles
// modules (a logo, rounded modules) can use it to see how much correction is
// left. Pure values and functions: safe on any thread.

/// A square matrix of modules, row by row, true for dark. Module (row, column)
/// is Dark[row * Size + column]; row 0 is the top, column 0 the left, the
/// quiet zone excluded.
struct ModuleMatrix {
    int Size = 0;
    std::vector<std::uint8_t> Dark;

    bool At(int row, int column) const { return Dark[size_t(row) * size_t(Size) + size_t(column)] != 0; }
    bool IsNull() const { return Size == 0; }
};

/// zint's matrix of an encoded symbol (before any rotation or scaling). A
/// symbol that is not square or holds no rows gives a null matrix.
ModuleMatrix MatrixOf(const zint_symbol &symbol);

/// What a module of the symbol is for.
enum class ModuleRole : std::uint8_t {
    Data,       ///< a bit of a data or error-correction codeword
    Remainder,  ///< a remainder bit after the last codeword (QR Code only)
    Finder,     ///< a finder pattern's 7 x 7 modules
    Separator,  ///< the light band around a finder pattern
    Timing,
    Alignment,
    Format,     ///< format information, and QR Code's dark module beside it
    Version,    ///< version information (QR Code from version 7)
};

/// One Reed-Solomon block.
struct BlockLayout {
    int DataCodewords = 0;
    int EccCodewords = 0;
    /// Error-correction codewords kept back against misdecoding (ISO/IEC
    /// 18004's p; 1 to 3 for the smallest symbols, else 0): they detect but
    /// do not correct.
    int Misdecode = 0;

    /// Codeword errors the block corrects: (EccCodewords - Misdecode) / 2,
    /// not rounded; 0 for Micro QR M1, which only detects.
    double Capacity() const { return (EccCodewords - Misdecode) / 2.0; }
};

/// Where every codeword of one symbol lies. Made by LayoutOf.
struct SymbolLayout {
    ::Symbology Symbology = ::Symbology::None;
    int Version = 0;                        ///< 1 to 40, or 1 to 4 for M1 to M4
    ::ErrorCorrection Level = ::ErrorCorrection::L; ///< L to H; M1 is L
    int Mask = 0;                           ///< 0 to 7, or 0 to 3 for Micro QR
    int Size = 0;                           ///< modules along each side
    std::vector<BlockLayout> Blocks;        ///< in the order of the symbol's data
    /// Per module (row * Size + column): its role; for a Data module the
    /// index of its codeword in the symbol's (interleaved) codeword sequence
    /// and its bit, 7 the most significant; -1 and -1 for any other module.
    std::vector<ModuleRole> Roles;
    std::vector<int> Codeword;
    std::vector<std::int8_t> Bit;
    /// Per codeword of the sequence: its block, and its index in that block
    /// (data codewords first, then error correction).
    std::vector<int> BlockOf;
    std::vector<int> IndexInBlock;
    /// Micro QR M1 and M3: the last data codeword is 4 bits long; its
    /// sequence index, or -1.
    int ShortCodeword = -1;

    ModuleRole RoleAt(int row, int column) const { return Roles[size_t(row) * size_t(Size) + size_t(column)]; }
    int CodewordAt(int row, int column) const { return Codeword[size_t(row) * size_t(Size) + size_t(column)]; }
    /// True where the data mask inverts a data module.
    bool Masked(int row, int column) const;
};

/// The layout of a QR Code (`version` 1 to 40, levels L to H, mask 0 to 7) or
/// a Micro QR (`version` 1 to 4 for M1 to M4; M1 with L only, M2 and M3 with
/// L or M, M4 with L, M or Q; mask 0 to 3). nullopt for any other combination.
std::optional<SymbolLayout> LayoutOf(Symbology symbology, int version, ErrorCorrection level, int mask);

/// The layout of an encoded zint symbol, its level and mask read from its own
/// format information; nullopt for a symbol without a matrix.
std::optional<SymbolLayout> LayoutOf(const zint_symbol &symbol);

/// The codewords of each block read from `matrix` (data codewords, then error
/// correction), the mask removed; the 4-bit codeword of M1 and M3 in its high
/// nibble. `matrix` must be of the layout's size.
std::vector<std::vector<std::uint8_t>> BlockCodewords(const SymbolLayout &layout, const ModuleMatrix &matrix);

/// One block's count.
struct BlockErrors {
    int Errors = 0;        ///< codewords with at least one wrong module
    BlockLayout Layout;
    /// What is left of the block's correction: 1 - Errors / Capacity, at
    /// least 0; for a block that only detects (M1), 1 without errors, else 0.
    double Unused() const;
};

struct ErrorBudget {
    std::vector<BlockErrors> Blocks;
    int Weakest = 0;       ///< the index of the block with the least left (the first of equals)
    /// Unused error correction, ISO/IEC 15415's UEC: the least Unused() of
    /// any block, 0 to 1. 1 when nothing is wrong.
    double Unused = 1;
    /// Every block corrects its errors (errors within capacity).
    bool Correctable = true;
    int WrongCodewords = 0; ///< over all blocks
};

/// Counts the codewords of each block that hold a module for which `wrong`
/// (row, column in the unrotated symbol) is true: a module that differs from
/// the ideal, or whose state a reader cannot be sure of. Modules outside the
/// data region (function patterns, remainder bits) do not count. Cost: one
/// call of `wrong` per module.
ErrorBudget CountErrors(const SymbolLayout &layout, const std::function<bool(int row, int column)> &wrong);

/// The same with a per-module mask (row * Size + column, non-zero for wrong).
ErrorBudget CountErrors(const SymbolLayout &layout, const std::vector<std::uint8_t> &wrong);

/// Several budgets in one pass over the modules: `levels` holds a value per
/// module (row * Size + column); budget i (0 to count - 1) counts the
/// codewords with a module whose value is at most i. The same budgets as
/// `count` calls of CountErrors with the masks levels <= i.
std::vector<ErrorBudget> CountErrorsAtLevels(const SymbolLayout &layout, const std::vector<std::uint8_t> &levels,
                                             int count);

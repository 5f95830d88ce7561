#include "errorbudget.h"

#include "generation/symbolinfo.h"

#include <algorithm>
#include <array>
#include <zint.h>

namespace {

// ============================================================ block tables

// ISO/IEC 18004 table 9, by version 1 to 40 and level L, M, Q, H: the
// error-correction codewords of each block, and the number of blocks. The
// symbol's total codewords follow from its data modules, the data codewords
// from both; the blocks differ by at most one data codeword, the shorter
// ones first.
constexpr std::array<std::array<std::uint8_t, 40>, 4> kEccPerBlock = {{
    {7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
}};
constexpr std::array<std::array<std::uint8_t, 40>, 4> kBlocks = {{
    {1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
}};

// ISO/IEC 18004 table 9's misdecode protection p: codewords that only
// detect, in the smallest symbols. Everywhere else 0.
int QrMisdecode(int version, ErrorCorrection level)
{
    if (version == 1)
        return level == ErrorCorrection::L ? 3 : level == ErrorCorrection::M ? 2 : 1;
    if (version == 2 && level == ErrorCorrection::L)
        return 2;
    if (version == 3 && level == ErrorCorrection::L)
        return 1;
    return 0;
}

/// Micro QR, one block each (18004 table 9): data codewords (M1 and M3
/// counting their 4-bit codeword), error-correction codewords, p.
struct MicroBlock {
    int Version;
    ErrorCorrection Level;
    int Data;
    int Ecc;
    int Misdecode;
};
constexpr MicroBlock kMicroBlocks[] = {
    {1, ErrorCorrection::L, 3, 2, 2},  {2, ErrorCorrection::L, 5, 5, 3},  {2, ErrorCorrection::M, 4, 6, 2},
    {3, ErrorCorrection::L, 11, 6, 2}, {3, ErrorCorrection::M, 9, 8, 0},  {4, ErrorCorrection::L, 16, 8, 2},
    {4, ErrorCorrection::M, 14, 10, 0}, {4, ErrorCorrection::Q, 10, 14, 0},
};

int LevelIndex(ErrorCorrection level)
{
    return int(level) - int(ErrorCorrection::L);
}

// ============================================================ function patterns

class Builder {
public:
    explicit Builder(SymbolLayout &layout) : m_layout(layout)
    {
        const size_t count = size_t(layout.Size) * size_t(layout.Size);
        layout.Roles.assign(count, ModuleRole::Data);
        layout.Codeword.assign(count, -1);
        layout.Bit.assign(count, -1);
    }

    void Set(int row, int column, ModuleRole role)
    {
        if (row >= 0 && column >= 0 && row < m_layout.Size && column < m_layout.Size)
            m_layout.Roles[size_t(row) * size_t(m_layout.Size) + size_t(column)] = role;
    }

    /// A finder pattern with its top-left module at (row, column), and the
    /// separator ring around it (clipped at the symbol's edge).
    void Finder(int row, int column)
    {
        for (int r = -1; r <= 7; ++r)
            for (int c = -1; c <= 7; ++c)
                Set(row + r, column + c,
                    r >= 0 && r <= 6 && c >= 0 && c <= 6 ? ModuleRole::Finder : ModuleRole::Separator);
    }

private:
    SymbolLayout &m_layout;
};

/// Centres of the alignment patterns along one axis (18004 annex E): 6, then
/// evenly spaced from Size - 7 down, the step even; version 32's is 26.
std::vector<int> AlignmentCentres(int version)
{
    if (version == 1)
        return {};
    const int size = 17 + 4 * version;
    const int count = version / 7 + 2;
    const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    std::vector<int> centres(static_cast<size_t>(count));
    centres[0] = 6;
    for (int i = count - 1, position = size - 7; i >= 1; --i, position -= step)
        centres[size_t(i)] = position;
    return centres;
}

void QrFunctionPatterns(SymbolLayout &layout)
{
    Builder build(layout);
    const int size = layout.Size;
    build.Finder(0, 0);
    build.Finder(0, size - 7);
    build.Finder(size - 7, 0);
    for (int i = 8; i < size - 8; ++i) {
        build.Set(6, i, ModuleRole::Timing);
        build.Set(i, 6, ModuleRole::Timing);
    }
    const std::vector<int> centres = AlignmentCentres(layout.Version);
    const int last = int(centres.size()) - 1;
    for (int a = 0; a <= last; ++a)
        for (int b = 0; b <= last; ++b) {
            // The three corners a finder pattern takes.
            if ((a == 0 && b == 0) || (a == 0 && b == last) || (a == last && b == 0))
                continue;
            for (int r = -2; r <= 2; ++r)
                for (int c = -2; c <= 2; ++c)
                    build.Set(centres[size_t(a)] + r, centres[size_t(b)] + c, ModuleRole::Alignment);
        }
    for (int i = 0; i <= 8; ++i) {
        if (i == 6)
            continue;
        build.Set(8, i, ModuleRole::Format);
        build.Set(i, 8, ModuleRole::Format);
    }
    for (int i = 0; i < 8; ++i)
        build.Set(8, size - 1 - i, ModuleRole::Format);
    for (int i = 0; i < 7; ++i)
        build.Set(size - 1 - i, 8, ModuleRole::Format);
    build.Set(size - 8, 8, ModuleRole::Format); // the dark module
    if (layout.Version >= 7)
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 3; ++j) {
                build.Set(i, size - 11 + j, ModuleRole::Version);
                build.Set(size - 11 + j, i, ModuleRole::Version);
            }
}

void MicroFunctionPatterns(SymbolLayout &layout)
{
    Builder build(layout);
    build.Finder(0, 0);
    for (int i = 8; i < layout.Size; ++i) {
        build.Set(0, i, ModuleRole::Timing);
        build.Set(i, 0, ModuleRole::Timing);
    }
    for (int i = 1; i <= 8; ++i) {
        build.Set(8, i, ModuleRole::Format);
        build.Set(i, 8, ModuleRole::Format);
    }
}

// ============================================================ codeword sequence

/// The blocks and the interleaved order: for each position in the sequence,
/// (block, index in block).
struct Sequence {
    std::vector<BlockLayout> Blocks;
    std::vector<int> BlockOf;
    std::vector<int> IndexInBlock;
};

Sequence QrSequence(int version, ErrorCorrection level, int totalCodewords)
{
    const int li = LevelIndex(level);
    const int blockCount = kBlocks[size_t(li)][size_t(version - 1)];
    const int ecc = kEccPerBlock[size_t(li)][size_t(version - 1)];
    const int shortBlocks = blockCount - totalCodewords % blockCount;
    const int shortData = totalCodewords / blockCount - ecc;
    Sequence sequence;
    for (int b = 0; b < blockCount; ++b)
        sequence.Blocks.push_back({shortData + (b >= shortBlocks ? 1 : 0), ecc, QrMisdecode(version, level)});
    // Data codewords column by column across the blocks (the long blocks'
    // last one after all others), then error correction the same way.
    for (int i = 0; i <= shortData; ++i)
        for (int b = 0; b < blockCount; ++b)
            if (i < sequence.Blocks[size_t(b)].DataCodewords) {
                sequence.BlockOf.push_back(b);
                sequence.IndexInBlock.push_back(i);
            }
    for (int i = 0; i < ecc; ++i)
        for (int b = 0; b < blockCount; ++b) {
            sequence.BlockOf.push_back(b);
            sequence.IndexInBlock.push_back(sequence.Blocks[size_t(b)].DataCodewords + i);
        }
    return sequence;
}

/// Places the bit sequence in the zigzag of 18004 7.7.3: two-module columns
/// from the right, upwards first, right module before left, skipping
/// function modules (and QR Code's vertical timing column). `bitsOf(i)` is
/// the bit count of codeword i (8, or 4 for the short one).
void Place(SymbolLayout &layout, int codewords, const std::function<int(int)> &bitsOf)
{
    const int size = layout.Size;
    const bool qr = layout.Symbology == Symbology::QrCode;
    int codeword = 0;
    int bit = codewords > 0 ? bitsOf(0) - 1 : -1;
    bool upward = true;
    for (int right = size - 1; right >= 1; right -= 2) {
        if (qr && right == 6)
            right = 5;
        for (int step = 0; step < size; ++step) {
            const int row = upward ? size - 1 - step : step;
            for (int column : {right, right - 1}) {
                const size_t at = size_t(row) * size_t(size) + size_t(column);
                if (layout.Roles[at] != ModuleRole::Data)
                    continue;
                if (codeword >= codewords) {
                    layout.Roles[at] = ModuleRole::Remainder;
                    continue;
                }
                layout.Codeword[at] = codeword;
                // The short codeword's 4 bits are the high nibble's.
                layout.Bit[at] = std::int8_t(bit + (bitsOf(codeword) == 4 ? 4 : 0));
                if (--bit < 0 && ++codeword < codewords)
                    bit = bitsOf(codeword) - 1;
            }
        }
        upward = !upward;
    }
}

int DataModules(const SymbolLayout &layout)
{
    return int(std::count(layout.Roles.begin(), layout.Roles.end(), ModuleRole::Data));
}

bool QrMask(int mask, int i, int j)
{
    switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

} // namespace

// ============================================================ public

ModuleMatrix MatrixOf(const zint_symbol &symbol)
{
    ModuleMatrix matrix;
    if (symbol.rows <= 0 || symbol.rows != symbol.width
        || symbol.width > int(sizeof symbol.encoded_data[0] * 8))
        return matrix;
    matrix.Size = symbol.width;
    matrix.Dark.resize(size_t(matrix.Size) * size_t(matrix.Size));
    // zint 2.11 keeps row y bit-packed, column x in bit x % 8 of byte x / 8.
    for (int row = 0; row < matrix.Size; ++row)
        for (int column = 0; column < matrix.Size; ++column)
            matrix.Dark[size_t(row) * size_t(matrix.Size) + size_t(column)] =
                (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
    return matrix;
}

bool SymbolLayout::Masked(int row, int column) const
{
    if (Symbology == ::Symbology::QrCode)
        return QrMask(Mask, row, column);
    // Micro QR's four masks are QR Code's 1, 4, 6 and 7.
    static constexpr int kMicroToQr[] = {1, 4, 6, 7};
    return QrMask(kMicroToQr[Mask & 3], row, column);
}

std::optional<SymbolLayout> LayoutOf(Symbology symbology, int version, ErrorCorrection level, int mask)
{
    SymbolLayout layout;
    layout.Symbology = symbology;
    layout.Version = version;
    layout.Level = level;
    layout.Mask = mask;
    Sequence sequence;
    if (symbology == Symbology::QrCode) {
        if (version < 1 || version > 40 || level < ErrorCorrection::L || level > ErrorCorrection::H || mask < 0
            || mask > 7)
            return std::nullopt;
        layout.Size = 17 + 4 * version;
        QrFunctionPatterns(layout);
        sequence = QrSequence(version, level, DataModules(layout) / 8);
    } else if (symbology == Symbology::MicroQr) {
        const MicroBlock *row = nullptr;
        for (const MicroBlock &candidate : kMicroBlocks)
            if (candidate.Version == version && candidate.Level == level)
                row = &candidate;
        if (!row || mask < 0 || mask > 3)
            return std::nullopt;
        layout.Size = 9 + 2 * version;
        MicroFunctionPatterns(layout);
        sequence.Blocks.push_back({row->Data, row->Ecc, row->Misdecode});
        for (int i = 0; i < row->Data + row->Ecc; ++i) {
            sequence.BlockOf.push_back(0);
            sequence.IndexInBlock.push_back(i);
        }
        if (version == 1 || version == 3)
            layout.ShortCodeword = row->Data - 1;
    } else {
        return std::nullopt;
    }
    layout.Blocks = std::move(sequence.Blocks);
    layout.BlockOf = std::move(sequence.BlockOf);
    layout.IndexInBlock = std::move(sequence.IndexInBlock);
    const int shortCodeword = layout.ShortCodeword;
    Place(layout, int(layout.BlockOf.size()), [shortCodeword](int i) { return i == shortCodeword ? 4 : 8; });
    return layout;
}

std::optional<SymbolLayout> LayoutOf(const zint_symbol &symbol)
{
    const std::optional<SymbolInfo> info = DescribeSymbol(symbol);
    if (!info)
        return std::nullopt;
    return LayoutOf(info->Symbology, info->Version, info->Level, info->Mask);
}

std::vector<std::vector<std::uint8_t>> BlockCodewords(const SymbolLayout &layout, const ModuleMatrix &matrix)
{
    std::vector<std::vector<std::uint8_t>> blocks;
    for (const BlockLayout &block : layout.Blocks)
        blocks.emplace_back(size_t(block.DataCodewords + block.EccCodewords), 0);
    if (matrix.Size != layout.Size)
        return blocks;
    for (int row = 0; row < layout.Size; ++row)
        for (int column = 0; column < layout.Size; ++column) {
            const int codeword = layout.CodewordAt(row, column);
            if (codeword < 0)
                continue;
            const bool bit = matrix.At(row, column) != layout.Masked(row, column);
            if (bit)
                blocks[size_t(layout.BlockOf[size_t(codeword)])][size_t(layout.IndexInBlock[size_t(codeword)])] |=
                    std::uint8_t(1u << layout.Bit[size_t(row) * size_t(layout.Size) + size_t(column)]);
        }
    return blocks;
}

double BlockErrors::Unused() const
{
    const double capacity = Layout.Capacity();
    if (capacity <= 0)
        return Errors == 0 ? 1.0 : 0.0;
    return std::max(0.0, 1.0 - Errors / capacity);
}

namespace {

/// The budget of blocks with `errors[b]` wrong codewords each.
ErrorBudget BudgetOf(const SymbolLayout &layout, const std::vector<int> &errors)
{
    ErrorBudget budget;
    for (size_t b = 0; b < layout.Blocks.size(); ++b) {
        budget.Blocks.push_back({errors[b], layout.Blocks[b]});
        budget.WrongCodewords += errors[b];
    }
    for (size_t b = 0; b < budget.Blocks.size(); ++b) {
        const BlockErrors &block = budget.Blocks[b];
        const double unused = block.Unused();
        if (b == 0 || unused < budget.Unused) {
            budget.Unused = unused;
            budget.Weakest = int(b);
        }
        // Within capacity: 2 e <= ecc - p; M1 corrects nothing.
        if (2 * block.Errors > block.Layout.EccCodewords - block.Layout.Misdecode
            || (block.Layout.Capacity() <= 0 && block.Errors > 0))
            budget.Correctable = false;
    }
    return budget;
}

} // namespace

ErrorBudget CountErrors(const SymbolLayout &layout, const std::vector<std::uint8_t> &wrong)
{
    std::vector<std::uint8_t> wrongCodeword(layout.BlockOf.size(), 0);
    const size_t modules = std::min(wrong.size(), layout.Codeword.size());
    for (size_t at = 0; at < modules; ++at)
        if (wrong[at] && layout.Codeword[at] >= 0)
            wrongCodeword[size_t(layout.Codeword[at])] = 1;
    std::vector<int> errors(layout.Blocks.size(), 0);
    for (size_t i = 0; i < wrongCodeword.size(); ++i)
        if (wrongCodeword[i])
            ++errors[size_t(layout.BlockOf[i])];
    return BudgetOf(layout, errors);
}

std::vector<ErrorBudget> CountErrorsAtLevels(const SymbolLayout &layout, const std::vector<std::uint8_t> &levels,
                                             int count)
{
    // Each codeword's lowest module value, then per block how many
    // codewords are at or below each level.
    std::vector<std::uint8_t> lowest(layout.BlockOf.size(), 0xFF);
    const size_t modules = std::min(levels.size(), layout.Codeword.size());
    for (size_t at = 0; at < modules; ++at) {
        const int codeword = layout.Codeword[at];
        if (codeword >= 0)
            lowest[size_t(codeword)] = std::min(lowest[size_t(codeword)], levels[at]);
    }
    std::vector<std::vector<int>> errors(size_t(std::max(count, 0)), std::vector<int>(layout.Blocks.size(), 0));
    for (size_t i = 0; i < lowest.size(); ++i)
        for (int level = lowest[i]; level < count; ++level)
            ++errors[size_t(level)][size_t(layout.BlockOf[i])];
    std::vector<ErrorBudget> budgets;
    budgets.reserve(errors.size());
    for (const std::vector<int> &perBlock : errors)
        budgets.push_back(BudgetOf(layout, perBlock));
    return budgets;
}

ErrorBudget CountErrors(const SymbolLayout &layout, const std::function<bool(int row, int column)> &wrong)
{
    std::vector<std::uint8_t> mask(layout.Codeword.size(), 0);
    for (int row = 0; row < layout.Size; ++row)
        for (int column = 0; column < layout.Size; ++column)
            mask[size_t(row) * size_t(layout.Size) + size_t(column)] = wrong(row, column) ? 1 : 0;
    return CountErrors(layout, mask);
}

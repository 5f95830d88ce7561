#include "maskchoice.h"

#include "errorbudget.h"
#include "symbolinfo.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>
#include <zint.h>

namespace {

// zint 2.11.1, whose count this reproduces.
constexpr int kCheckedZintVersion = 21101;

constexpr int kMaxSize = 17 + 4 * 40;

// One row of modules, column c in bit c % 64 of word c / 64, in as few words
// as the symbol's width needs (1 up to version 11, 2 up to 27, else 3);
// columns past the symbol's edge are 0 unless said otherwise.
template <int W>
struct Row {
    std::uint64_t Word[W];
};

template <int W>
Row<W> operator&(const Row<W> &a, const Row<W> &b)
{
    Row<W> r;
    for (int i = 0; i < W; ++i)
        r.Word[i] = a.Word[i] & b.Word[i];
    return r;
}

template <int W>
Row<W> operator|(const Row<W> &a, const Row<W> &b)
{
    Row<W> r;
    for (int i = 0; i < W; ++i)
        r.Word[i] = a.Word[i] | b.Word[i];
    return r;
}

template <int W>
Row<W> operator^(const Row<W> &a, const Row<W> &b)
{
    Row<W> r;
    for (int i = 0; i < W; ++i)
        r.Word[i] = a.Word[i] ^ b.Word[i];
    return r;
}

template <int W>
Row<W> operator~(const Row<W> &a)
{
    Row<W> r;
    for (int i = 0; i < W; ++i)
        r.Word[i] = ~a.Word[i];
    return r;
}

/// Bit c of the result is bit c + k of `a` (1 <= k < 64): the module k to
/// the right; `fill` past the last word.
template <int W>
Row<W> Right(const Row<W> &a, int k, bool fill = false)
{
    Row<W> r;
    for (int i = 0; i < W - 1; ++i)
        r.Word[i] = a.Word[i] >> k | a.Word[i + 1] << (64 - k);
    r.Word[W - 1] = a.Word[W - 1] >> k | (fill ? ~std::uint64_t(0) << (64 - k) : 0);
    return r;
}

/// Bit c of the result is bit c - k of `a` (1 <= k < 64): the module k to
/// the left; `fill` before column 0.
template <int W>
Row<W> Left(const Row<W> &a, int k, bool fill)
{
    Row<W> r;
    for (int i = W - 1; i > 0; --i)
        r.Word[i] = a.Word[i] << k | a.Word[i - 1] >> (64 - k);
    r.Word[0] = a.Word[0] << k | (fill ? (std::uint64_t(1) << k) - 1 : 0);
    return r;
}

// Set bits of a word, without a library call on processors that may lack
// the instruction.
inline int Ones(std::uint64_t w)
{
    w -= (w >> 1) & 0x5555555555555555u;
    w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((w * 0x0101010101010101u) >> 56);
}

template <int W>
int Count(const Row<W> &a)
{
    int n = 0;
    for (int i = 0; i < W; ++i)
        n += Ones(a.Word[i]);
    return n;
}

/// Columns 0 to `n` - 1 set.
template <int W>
Row<W> FirstColumns(int n)
{
    Row<W> r;
    for (int i = 0; i < W; ++i) {
        const int bits = n - 64 * i;
        r.Word[i] = bits >= 64 ? ~std::uint64_t(0) : bits <= 0 ? 0 : (std::uint64_t(1) << bits) - 1;
    }
    return r;
}

template <int W>
void Set(Row<W> *rows, int row, int column, bool dark)
{
    const std::uint64_t bit = std::uint64_t(1) << (column % 64);
    std::uint64_t &word = rows[row].Word[column / 64];
    word = dark ? word | bit : word & ~bit;
}

/// zint 2.11's penalty of a matrix of `size` rows (qr_evaluate): runs of five
/// or more in a row or column (their length less 2), 2 x 2 blocks of one
/// colour (3 each), 1:1:3:1:1 patterns with four light modules before or
/// after, the edge counting as light (40 each, once however many sides), and
/// 10 for every whole 5 % the dark share is away from half.
template <int W>
int Penalty(const Row<W> *m, int size)
{
    const Row<W> inside = FirstColumns<W>(size);
    const Row<W> beforeLast = FirstColumns<W>(size - 1);
    int runs = 0;
    int blocks = 0;
    int patterns = 0;
    int dark = 0;

    // Per row: where a module equals its right neighbour, and where it
    // equals the one below.
    Row<W> sameRight[kMaxSize];
    Row<W> sameBelow[kMaxSize];
    for (int y = 0; y < size; ++y) {
        const Row<W> &a = m[y];
        sameRight[y] = ~(a ^ Right(a, 1)) & beforeLast;
        if (y + 1 < size)
            sameBelow[y] = ~(a ^ m[y + 1]) & inside;
        dark += Count(a);
    }
    auto lightAt = [&](int row) { return row < 0 || row >= size ? inside : ~m[row] & inside; };

    for (int y = 0; y < size; ++y) {
        const Row<W> &a = m[y];
        const Row<W> &same = sameRight[y];

        // A run of n >= 5 holds n - 4 windows of five equal modules, and one
        // of them starts it: n - 2 = windows + 2 * starts.
        const Row<W> five = same & Right(same, 1) & Right(same, 2) & Right(same, 3);
        runs += Count(five) + 2 * Count(five & ~Left(same, 1, false));

        // Beyond the last column ~a is 1, and so is what is shifted in past
        // the last word: light, as zint counts the edge.
        const Row<W> light = ~a;
        const Row<W> pattern = a & Right(light, 1) & Right(a, 2) & Right(a, 3) & Right(a, 4) & Right(light, 5)
                               & Right(a, 6);
        const Row<W> before =
            Left(light, 1, true) & Left(light, 2, true) & Left(light, 3, true) & Left(light, 4, true);
        const Row<W> after = Right(light, 7, true) & Right(light, 8, true) & Right(light, 9, true) & Right(light, 10, true);
        patterns += Count(pattern & (before | after));

        if (y + 1 < size)
            blocks += Count(same & sameRight[y + 1] & sameBelow[y]);

        if (y + 4 < size) {
            const Row<W> down = sameBelow[y] & sameBelow[y + 1] & sameBelow[y + 2] & sameBelow[y + 3];
            const Row<W> starts = y == 0 ? inside : ~sameBelow[y - 1];
            runs += Count(down) + 2 * Count(down & starts);
        }

        if (y + 6 < size) {
            const Row<W> column =
                a & lightAt(y + 1) & m[y + 2] & m[y + 3] & m[y + 4] & lightAt(y + 5) & m[y + 6];
            const Row<W> above = lightAt(y - 1) & lightAt(y - 2) & lightAt(y - 3) & lightAt(y - 4);
            const Row<W> below = lightAt(y + 7) & lightAt(y + 8) & lightAt(y + 9) & lightAt(y + 10);
            patterns += Count(column & (above | below));
        }
    }

    // zint's arithmetic, to the same rounding.
    const double percentage = (100.0 * dark) / (size * size);
    const int share = int(std::fabs(percentage - 50.0) / 5.0);
    return runs + 3 * blocks + 40 * patterns + 10 * share;
}

/// What one version needs: the modules each mask inverts (data and remainder
/// modules only), as rows of Words words, mask after mask.
struct VersionPlanes {
    int Size = 0;
    int Words = 0;
    std::vector<std::uint64_t> Inverted;

    template <int W>
    const Row<W> *Of(int mask) const
    {
        return reinterpret_cast<const Row<W> *>(Inverted.data()) + size_t(mask) * size_t(Size);
    }
};

const VersionPlanes &PlanesOf(int version)
{
    static std::array<std::once_flag, 40> once;
    static std::array<std::unique_ptr<VersionPlanes>, 40> planes;
    std::call_once(once[size_t(version - 1)], [version] {
        auto made = std::make_unique<VersionPlanes>();
        std::optional<SymbolLayout> layout = LayoutOf(Symbology::QrCode, version, ErrorCorrection::L, 0);
        const int size = layout->Size;
        made->Size = size;
        made->Words = (size + 63) / 64;
        made->Inverted.assign(size_t(8) * size_t(size) * size_t(made->Words), 0);
        for (int mask = 0; mask < 8; ++mask) {
            layout->Mask = mask;
            for (int r = 0; r < size; ++r)
                for (int c = 0; c < size; ++c) {
                    const ModuleRole role = layout->RoleAt(r, c);
                    if ((role == ModuleRole::Data || role == ModuleRole::Remainder) && layout->Masked(r, c))
                        made->Inverted[(size_t(mask) * size_t(size) + size_t(r)) * size_t(made->Words)
                                       + size_t(c / 64)] |= std::uint64_t(1) << (c % 64);
                }
        }
        planes[size_t(version - 1)] = std::move(made);
    });
    return *planes[size_t(version - 1)];
}

/// Writes both copies of the format word: bit i of the first copy down
/// column 8 (rows 0 to 5, 7, 8), then along row 8 (columns 7, 5 to 0); of the
/// second along row 8 from the right edge (bits 0 to 7), then up column 8
/// from the bottom edge (bits 8 to 14).
template <int W>
void PutFormat(Row<W> *m, int size, unsigned word)
{
    auto bit = [word](int i) { return (word >> i & 1) != 0; };
    for (int i = 0; i < 6; ++i)
        Set(m, i, 8, bit(i));
    Set(m, 7, 8, bit(6));
    Set(m, 8, 8, bit(7));
    Set(m, 8, 7, bit(8));
    for (int i = 0; i < 6; ++i)
        Set(m, 8, 5 - i, bit(i + 9));
    for (int i = 0; i < 8; ++i)
        Set(m, 8, size - 1 - i, bit(i));
    for (int i = 0; i < 7; ++i)
        Set(m, size - 7 + i, 8, bit(i + 8));
}

template <int W>
int Choose(zint_symbol &symbol, const VersionPlanes &planes, ErrorCorrection level)
{
    const int size = planes.Size;
    const int bytes = (size + 7) / 8;

    // The matrix with the provisional mask taken off the data region.
    Row<W> plain[kMaxSize];
    const Row<W> *provisional = planes.Of<W>(kProvisionalQrMask);
    for (int r = 0; r < size; ++r) {
        Row<W> row{};
        for (int b = 0; b < bytes; ++b)
            row.Word[b / 8] |= std::uint64_t(symbol.encoded_data[r][b]) << (8 * (b % 8));
        plain[r] = row ^ provisional[r];
    }

    // Each candidate as zint scores it: masked, with its own format word.
    Row<W> candidate[kMaxSize];
    auto make = [&](int mask) {
        const Row<W> *inverted = planes.Of<W>(mask);
        for (int r = 0; r < size; ++r)
            candidate[r] = plain[r] ^ inverted[r];
        PutFormat(candidate, size, QrFormatWord(level, mask));
    };
    int best = 0;
    int bestPenalty = 0;
    for (int mask = 0; mask < 8; ++mask) {
        make(mask);
        const int penalty = Penalty(candidate, size);
        if (mask == 0 || penalty < bestPenalty) {
            best = mask;
            bestPenalty = penalty;
        }
    }
    if (best == kProvisionalQrMask)
        return best;

    make(best);
    for (int r = 0; r < size; ++r)
        for (int b = 0; b < bytes; ++b)
            symbol.encoded_data[r][b] = static_cast<unsigned char>(candidate[r].Word[b / 8] >> (8 * (b % 8)));
    return best;
}

} // namespace

bool ChoosesQrMask(const GenerationSettings &settings)
{
    static const bool checked = ZBarcode_Version() == kCheckedZintVersion;
    return checked && settings.Symbology == Symbology::QrCode && settings.Mask < 0;
}

int ChooseQrMask(zint_symbol &symbol)
{
    const std::optional<SymbolInfo> info = DescribeSymbol(symbol);
    if (!info || info->Symbology != Symbology::QrCode || info->Mask != kProvisionalQrMask || info->Version < 1
        || info->Version > 40 || symbol.width != 17 + 4 * info->Version)
        return -1;
    const VersionPlanes &planes = PlanesOf(info->Version);
    switch (planes.Words) {
    case 1: return Choose<1>(symbol, planes, info->Level);
    case 2: return Choose<2>(symbol, planes, info->Level);
    default: return Choose<3>(symbol, planes, info->Level);
    }
}

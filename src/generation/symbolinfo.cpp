#include "symbolinfo.h"

#include "symbologycatalogue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <zint.h>

namespace {

// ============================================================ format bits

// zint 2.11 keeps row y of the matrix bit-packed, column x in bit x % 8 of
// byte x / 8.
bool Dark(const zint_symbol &s, int row, int column)
{
    return (s.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

// The 15-bit format word of 5 data bits: the data and their BCH(15, 5)
// remainder, before the mask pattern is applied.
unsigned FormatWordOf(unsigned data)
{
    unsigned remainder = data << 10;
    for (int bit = 14; bit >= 10; --bit)
        if (remainder >> bit & 1)
            remainder ^= 0x537u << (bit - 10);
    return data << 10 | remainder;
}

bool FormatWordChecks(unsigned word)
{
    return FormatWordOf(word >> 10) == word;
}

// QR Code's format words are masked with this pattern.
constexpr unsigned kQrFormatMask = 0x5412;

// The level's two bits in a QR Code format word: 01 L, 00 M, 11 Q, 10 H.
constexpr ErrorCorrection kQrFormatLevels[] = {ErrorCorrection::M, ErrorCorrection::L, ErrorCorrection::H,
                                               ErrorCorrection::Q};

std::optional<SymbolInfo> DescribeQr(const zint_symbol &s)
{
    // Bit i of the first copy, around the top-left finder pattern (ISO/IEC
    // 18004 figure 25): rows 0 to 5, 7 and 8 of column 8, then columns 7 and
    // 5 to 0 of row 8.
    unsigned word = 0;
    int bit = 0;
    auto take = [&](int row, int column) { word |= unsigned(Dark(s, row, column)) << bit++; };
    for (int row = 0; row <= 5; ++row)
        take(row, 8);
    take(7, 8);
    take(8, 8);
    take(8, 7);
    for (int column = 5; column >= 0; --column)
        take(8, column);
    word ^= kQrFormatMask;
    if (!FormatWordChecks(word))
        return std::nullopt;
    const unsigned data = word >> 10;
    SymbolInfo info;
    info.Symbology = Symbology::QrCode;
    info.Modules = s.width;
    info.Version = (s.width - 17) / 4;
    info.Level = kQrFormatLevels[data >> 3];
    info.Mask = int(data & 7);
    return info;
}

std::optional<SymbolInfo> DescribeMicroQr(const zint_symbol &s)
{
    // Most significant bit first: columns 1 to 8 of row 8, then rows 7 to 1
    // of column 8.
    unsigned word = 0;
    for (int column = 1; column <= 8; ++column)
        word = word << 1 | unsigned(Dark(s, 8, column));
    for (int row = 7; row >= 1; --row)
        word = word << 1 | unsigned(Dark(s, row, 8));
    word ^= 0x4445;
    if (!FormatWordChecks(word))
        return std::nullopt;
    const unsigned data = word >> 10;
    // Symbol numbers 0 to 7: M1, M2-L, M2-M, M3-L, M3-M, M4-L, M4-M, M4-Q.
    struct Number {
        int Version;
        ErrorCorrection Level;
    };
    static constexpr Number numbers[] = {
        {1, ErrorCorrection::L}, {2, ErrorCorrection::L}, {2, ErrorCorrection::M}, {3, ErrorCorrection::L},
        {3, ErrorCorrection::M}, {4, ErrorCorrection::L}, {4, ErrorCorrection::M}, {4, ErrorCorrection::Q},
    };
    const Number number = numbers[data >> 2];
    SymbolInfo info;
    info.Symbology = Symbology::MicroQr;
    info.Modules = s.width;
    info.Version = number.Version;
    info.Level = number.Level;
    info.Mask = int(data & 3);
    return info;
}

// ============================================================ capacity

enum Mode { Numeric, Alphanumeric, Byte, ModeCount };

struct Capacity {
    int ByMode[ModeCount][4]; ///< [mode][level L..H]
};

#include "capacitytables.inc"

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAlphanumeric(char c)
{
    static const QByteArray others(" $%*+-./:");
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || others.contains(c);
}

// Bits of the mode indicator and of the character count, by mode.
struct ModeBits {
    int Indicator;
    std::array<int, ModeCount> Count;
};

ModeBits BitsFor(const SymbolInfo &info)
{
    if (info.Symbology == Symbology::MicroQr) {
        const int v = info.Version;
        return {v - 1, {v + 2, v + 1, v + 1}};
    }
    if (info.Version <= 9)
        return {4, {10, 9, 8}};
    if (info.Version <= 26)
        return {4, {12, 11, 16}};
    return {4, {14, 13, 16}};
}

// The fewest bits any sequence of numeric, alphanumeric and byte segments
// needs for `bytes`: a shortest path over the bytes, each mode's characters
// costed at their average (10/3 bits a digit, 11/2 a character, 8 a byte).
double ShortestEncodingBits(const QByteArray &bytes, const ModeBits &bits)
{
    constexpr double perChar[ModeCount] = {10.0 / 3.0, 11.0 / 2.0, 8.0};
    constexpr double unreachable = 1e18;
    std::array<double, ModeCount> best{unreachable, unreachable, unreachable};
    for (char c : bytes) {
        const double fewest = *std::min_element(best.begin(), best.end());
        std::array<double, ModeCount> next{};
        for (int m = 0; m < ModeCount; ++m) {
            const bool fits = m == Byte || (m == Alphanumeric ? IsAlphanumeric(c) : IsDigit(c));
            // A new segment starts after the best prefix (or at the start).
            const double start = (fewest >= unreachable ? 0.0 : fewest) + bits.Indicator + bits.Count[m];
            next[m] = fits ? std::min(best[m], start) + perChar[m] : unreachable;
        }
        best = next;
    }
    return *std::min_element(best.begin(), best.end());
}

// An ECI segment before the data: its mode indicator and an 8-bit designator
// (ECI 26, UTF-8, is below 128).
constexpr int kEciHeaderBits = 4 + 8;

// A QR Code's data capacity in bits: its data codewords times 8. The byte
// capacity's segment (header and bytes) fills them to within one codeword.
int QrDataBits(const ModeBits &bits, int byteCapacity)
{
    const int used = bits.Indicator + bits.Count[Byte] + 8 * byteCapacity;
    return (used + 7) / 8 * 8;
}

// How many characters of `mode` fit in `free` bits after the segment header.
int MostCharacters(int mode, int free)
{
    if (free < 0)
        return 0;
    switch (mode) {
    case Numeric: return 3 * (free / 10) + (free % 10 >= 7 ? 2 : free % 10 >= 4 ? 1 : 0);
    case Alphanumeric: return 2 * (free / 11) + (free % 11 >= 6 ? 1 : 0);
    default: return free / 8;
    }
}

} // namespace

unsigned QrFormatWord(ErrorCorrection level, int mask)
{
    unsigned levelBits = 0;
    while (levelBits < 3 && kQrFormatLevels[levelBits] != level)
        ++levelBits;
    return FormatWordOf(levelBits << 3 | unsigned(mask)) ^ kQrFormatMask;
}

std::optional<SymbolInfo> DescribeSymbol(const zint_symbol &symbol)
{
    if (symbol.rows <= 0 || symbol.width <= 0)
        return std::nullopt;
    if (symbol.symbology == BARCODE_QRCODE && symbol.width >= 21)
        return DescribeQr(symbol);
    if (symbol.symbology == BARCODE_MICROQR && symbol.width >= 11)
        return DescribeMicroQr(symbol);
    return std::nullopt;
}

SymbolFill FillOf(const SymbolInfo &info, const QByteArray &bytes, CharacterSet characterSet)
{
    const bool micro = info.Symbology == Symbology::MicroQr;
    const Capacity &capacity = micro ? kMicroQrCapacity[info.Version - 1] : kQrCapacity[info.Version - 1];
    const int level = int(info.Level) - 1;
    const ModeBits bits = BitsFor(info);
    // The tables hold what a symbol takes without an ECI segment; a marked
    // text has the segment's header first, and each mode's capacity is what
    // fits in the data bits that are left.
    const bool eci = !micro && characterSet == CharacterSet::Utf8Eci;
    const int eciBits = eci ? kEciHeaderBits : 0;
    const auto capacityOf = [&](int mode) {
        if (!eci)
            return capacity.ByMode[mode][level];
        const int dataBits = QrDataBits(bits, capacity.ByMode[Byte][level]);
        return MostCharacters(mode, dataBits - eciBits - bits.Indicator - bits.Count[mode]);
    };
    const bool allDigits = std::all_of(bytes.begin(), bytes.end(), IsDigit);
    const bool allAlphanumeric = std::all_of(bytes.begin(), bytes.end(), IsAlphanumeric);
    if (allDigits)
        return {SymbolFill::Unit::Digits, int(bytes.size()), capacityOf(Numeric)};
    if (allAlphanumeric)
        return {SymbolFill::Unit::Characters, int(bytes.size()), capacityOf(Alphanumeric)};
    const double shortest = ShortestEncodingBits(bytes, bits);
    const double asBytes = bits.Indicator + bits.Count[Byte] + 8.0 * double(bytes.size());
    const int byteCapacity = capacity.ByMode[Byte][level];
    if (byteCapacity > 0 && shortest >= asBytes - 0.5)
        return {SymbolFill::Unit::Bytes, int(bytes.size()), capacityOf(Byte)};
    // The data capacity in bits, from the byte capacity: the byte segment's
    // header and its bytes fill it to within one byte.
    const double capacityBits =
        eci ? double(QrDataBits(bits, byteCapacity))
        : byteCapacity > 0 ? bits.Indicator + bits.Count[Byte] + 8.0 * byteCapacity
                           : bits.Indicator + bits.Count[Alphanumeric] + 5.5 * capacity.ByMode[Alphanumeric][level];
    const int percent = std::clamp(int(std::lround(100.0 * (shortest + eciBits) / capacityBits)), 0, 100);
    return {SymbolFill::Unit::Percent, percent, 100};
}

QString ReadoutText(const SymbolInfo &info, const SymbolFill &fill)
{
    static const char levels[] = "?LMQH";
    const SymbologyRow *row = SymbologyRowOf(info.Symbology);
    const QString name = QString::fromLatin1(row ? row->ShortName : "?");
    const QString prefix = QString::fromLatin1(row ? row->VersionPrefix : "");
    QString size = QStringLiteral("%1 %2%3").arg(name, prefix).arg(info.Version);
    if (info.Symbology == Symbology::MicroQr && info.Version == 1)
        size += QStringLiteral(" (error detection only)");
    else
        size += QStringLiteral("-") + QLatin1Char(levels[int(info.Level)]);
    QString full;
    switch (fill.Unit) {
    case SymbolFill::Unit::Digits: full = QStringLiteral("%1 of %2 digits").arg(fill.Used).arg(fill.Capacity); break;
    case SymbolFill::Unit::Characters:
        full = QStringLiteral("%1 of %2 characters").arg(fill.Used).arg(fill.Capacity);
        break;
    case SymbolFill::Unit::Bytes: full = QStringLiteral("%1 of %2 bytes").arg(fill.Used).arg(fill.Capacity); break;
    case SymbolFill::Unit::Percent: full = QStringLiteral("about %1 % full (mixed modes)").arg(fill.Used); break;
    }
    return QStringLiteral("%1, %2 \u00d7 %2 modules, mask %3, %4").arg(size).arg(info.Modules).arg(info.Mask).arg(full);
}

QString PrintSizeText(double moduleMm, int widthModules, int heightModules)
{
    // 'g' would switch to exponents; fixed with two places, trailing zeros cut.
    const auto millimetres = [](double value) {
        QString text = QString::number(value, 'f', 2);
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        return text;
    };
    return QStringLiteral("%1 mm per module: %2 \u00d7 %3 mm")
        .arg(QString::number(moduleMm, 'f', 2), millimetres(moduleMm * widthModules),
             millimetres(moduleMm * heightModules));
}

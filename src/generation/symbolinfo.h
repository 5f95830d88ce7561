#pragma once

#include "generationsettings.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct zint_symbol;

/// What an encoded symbol is, read back from zint's module matrix: the size,
/// and the error-correction level and mask from the symbol's own format
/// information (zint 2.11 does not report what it chose).
struct SymbolInfo {
    ::Symbology Symbology = ::Symbology::None;
    int Version = 0;        ///< 1 to 40, or 1 to 4 for M1 to M4
    int Modules = 0;        ///< modules along each side, quiet zone excluded
    ::ErrorCorrection Level = ::ErrorCorrection::Auto; ///< L to H; M1 reads L (it only detects errors)
    int Mask = -1;          ///< 0 to 7, or 0 to 3 for Micro QR
};

/// How full a symbol is. Bytes, digits and characters are counted when the
/// whole text is in one encoding mode; for a text that mixes modes a count
/// would mislead (digits inside a byte text take less room than bytes), so
/// the share of the data capacity is given instead, estimated from the
/// shortest mode sequence.
struct SymbolFill {
    enum class Unit { Digits, Characters, Bytes, Percent };
    enum Unit Unit = Unit::Bytes;
    int Used = 0;     ///< in the unit; for Percent the estimated share, 0 to 100
    int Capacity = 0; ///< in the unit; 100 for Percent
};

/// Reads the format information of an encoded QR Code or Micro QR symbol;
/// nullopt for a symbol without a matrix (a failed encoding) or one whose
/// format bits do not check (never seen with zint's output).
std::optional<SymbolInfo> DescribeSymbol(const zint_symbol &symbol);

/// The 15-bit format word of a QR Code with `level` (L to H) and `mask` (0 to
/// 7), masked, as DescribeSymbol reads it: bit 0 lies in row 0 of column 8.
unsigned QrFormatWord(ErrorCorrection level, int mask);

/// How much of `info`'s capacity the encoder's bytes take. With
/// CharacterSet::Utf8Eci a QR Code carries an ECI segment before the data
/// (12 bits: mode indicator and designator), and the capacity is what is left
/// after it: at 2-H, 13 bytes instead of 14. Micro QR has no ECI and ignores
/// the character set.
SymbolFill FillOf(const SymbolInfo &info, const QByteArray &bytes, CharacterSet characterSet);

/// "QR 5-M, 37 × 37 modules, mask 3, 42 of 106 bytes"; "Micro QR M1 (error
/// detection only), 11 × 11 modules, mask 0, 3 of 5 digits".
QString ReadoutText(const SymbolInfo &info, const SymbolFill &fill);

/// The print size of a picture `widthModules` x `heightModules` modules of
/// `moduleMm` millimetres: "0.50 mm per module: 18.5 × 18.5 mm". The module
/// to two decimals, the sizes to at most two, without trailing zeros.
QString PrintSizeText(double moduleMm, int widthModules, int heightModules);

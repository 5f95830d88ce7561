#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

/// The shape of a symbol's dark modules (finder patterns aside). Square is
/// zint's own picture; Dot draws each module as a circle; Rounded joins the
/// modules of each horizontal and vertical run into one bar with rounded
/// ends (a module with no dark neighbour becomes a circle).
enum class ModuleShape : int { Square = 0, Dot = 1, Rounded = 2 };

/// The shape of the finder patterns (the three 7 x 7 squares of QR Code, the
/// one of Micro QR): square as the standard draws them, rounded corners, or
/// concentric circles. Every shape keeps the 1:1:3:1:1 proportions along any
/// line through the centre, which is what readers look for. Micro QR keeps
/// its square finder pattern whatever is chosen (readers miss it otherwise).
enum class FinderShape : int { Square = 0, Rounded = 1, Circle = 2 };

/// Where a caption goes: under the symbol or above it.
enum class CaptionPlace : int { Below = 0, Above = 1 };

/// Ranges of the style's numbers.
inline constexpr int kLogoSizeMinimum = 5;   ///< per cent of the symbol's width
inline constexpr int kLogoSizeMaximum = 30;
inline constexpr int kLogoMarginMaximum = 4; ///< modules
inline constexpr double kModuleSizeMinimum = 0.5;
inline constexpr double kModuleSizeMaximum = 1.0;
inline constexpr int kCaptionSizeMinimum = 2; ///< modules
inline constexpr int kCaptionSizeMaximum = 12;

/// How a symbol is drawn beyond zint's plain squares. A plain value type,
/// part of GenerationSettings. At its start values (IsPlain) nothing about
/// the outputs changes: the raster is zint's and the vector files are the
/// module grid's, byte for byte.
struct SymbolStyle {
    ModuleShape Modules = ModuleShape::Square;
    /// Dot: the circle's diameter; Rounded: the bars' thickness; as a share
    /// of a module's edge, kModuleSizeMinimum to kModuleSizeMaximum. Square
    /// modules ignore it (they always fill their module, so that neighbours
    /// join without a seam).
    double ModuleSize = 1.0;
    FinderShape Finders = FinderShape::Square;
    /// The finder patterns' colour; nullopt: the foreground colour.
    std::optional<std::uint32_t> FinderColour;

    /// A PNG, JPEG or SVG file centred on the symbol; empty for none.
    QString LogoFile;
    /// The logo's larger side as a share of the symbol's width (without
    /// quiet zone), kLogoSizeMinimum to kLogoSizeMaximum per cent.
    int LogoSizePercent = 20;
    /// Modules round the logo that are cleared to the background too,
    /// 0 to kLogoMarginMaximum.
    int LogoMargin = 1;

    /// Text under (or above) the symbol in the foreground colour; empty for none.
    QString Caption;
    CaptionPlace CaptionPlacement = CaptionPlace::Below;
    /// The caption's font size (its em) in modules, kCaptionSizeMinimum to
    /// kCaptionSizeMaximum.
    int CaptionSize = 4;
    /// A frame round symbol and caption in the foreground colour, one module thick.
    bool Frame = false;

    bool HasLogo() const { return !LogoFile.isEmpty(); }
    /// True when every choice that changes the picture is at its start value:
    /// square modules and finders, no finder colour, no logo, no caption, no
    /// frame. The numbers that only size a choice (ModuleSize, LogoSizePercent,
    /// LogoMargin, CaptionSize, CaptionPlacement) do not count on their own.
    bool IsPlain() const
    {
        return Modules == ModuleShape::Square && Finders == FinderShape::Square && !FinderColour && !HasLogo()
            && Caption.isEmpty() && !Frame;
    }
    bool operator==(const SymbolStyle &other) const;
    bool operator!=(const SymbolStyle &other) const { return !(*this == other); }
};

/// One named choice of a style enum: its command-line name, its caption in
/// the window, its value.
struct StyleChoice {
    const char *Name;
    const char *Caption;
    int Value;
};

inline constexpr StyleChoice kModuleShapes[] = {
    {"square", "Square", int(ModuleShape::Square)},
    {"dot", "Dots", int(ModuleShape::Dot)},
    {"rounded", "Rounded", int(ModuleShape::Rounded)},
};
inline constexpr StyleChoice kFinderShapes[] = {
    {"square", "Square", int(FinderShape::Square)},
    {"rounded", "Rounded", int(FinderShape::Rounded)},
    {"circle", "Circle", int(FinderShape::Circle)},
};
inline constexpr StyleChoice kCaptionPlaces[] = {
    {"below", "Below the symbol", int(CaptionPlace::Below)},
    {"above", "Above the symbol", int(CaptionPlace::Above)},
};

/// The value of the choice called `name` (any case) in `choices`, or nullopt.
template <std::size_t N>
std::optional<int> StyleChoiceNamed(const StyleChoice (&choices)[N], const QString &name)
{
    for (const StyleChoice &choice : choices)
        if (name.compare(QLatin1String(choice.Name), Qt::CaseInsensitive) == 0)
            return choice.Value;
    return std::nullopt;
}

/// The names of `choices` joined by '|': "square|dot|rounded".
template <std::size_t N>
QString StyleChoiceNames(const StyleChoice (&choices)[N])
{
    QString names;
    for (const StyleChoice &choice : choices) {
        if (!names.isEmpty())
            names += u'|';
        names += QLatin1String(choice.Name);
    }
    return names;
}

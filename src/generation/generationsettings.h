#pragma once

#include <QByteArray>
#include <QColor>
#include <cstdint>

/// A colour as the program stores it: 0x00BBGGRR, red in the low byte.
/// The top byte is ignored wherever a colour is used.
using ColorRef = std::uint32_t;

/// The offered symbologies, by zint's symbology numbers (BARCODE_MICROQR,
/// BARCODE_QRCODE; the encoder adapter checks them against zint.h).
enum class Symbology : int { None = 0, MicroQr = 97, QrCode = 58 };

/// Border bars, by zint's output_options flags: none, BARCODE_BIND (top and
/// bottom), BARCODE_BOX (all round). The values are also the border list's
/// index times two.
enum class BorderKind : int { None = 0, TopAndBottom = 2, All = 4 };

/// The error-correction level asked for (zint's option_1): Auto lets zint
/// choose, L to H are levels 1 to 4. Micro QR has no H; an M1 symbol only
/// detects errors, whatever is asked.
enum class ErrorCorrection : int { Auto = 0, L = 1, M = 2, Q = 3, H = 4 };

/// How the text's bytes are marked: DataMode hands them over as they are
/// (zint's DATA_MODE, no ECI); Utf8Eci marks them as UTF-8 with ECI 26 (QR
/// Code only: Micro QR has no ECI).
enum class CharacterSet : int { DataMode = 0, Utf8Eci = 1 };

/// None: no quiet zone beyond what the border kind brings. Standard: zint's
/// BARCODE_QUIET_ZONES, 4 modules for QR Code and 2 for Micro QR.
enum class QuietZone : int { None = 0, Standard = 1 };

inline constexpr int kAutoVersion = 0;
inline constexpr int kAutoMask = -1;
inline constexpr int kEciUtf8 = 26;
/// zint draws a module this many pixels wide at scale 1 (and clamps the scale
/// at 0.5).
inline constexpr int kModulePixelsAtScaleOne = 2;
/// The frame of background the program puts round zint's raster in the framed
/// image, in pixels on each side: one module at scale 1. The vector pictures
/// keep it as a margin of kFrameModules at every size.
inline constexpr int kFramePixels = 2;
inline constexpr int kFrameModules = kFramePixels / kModulePixelsAtScaleOne;
/// The range of GenerationSettings::ModuleMillimetres.
inline constexpr double kModuleMmMinimum = 0.1;
inline constexpr double kModuleMmMaximum = 10.0;

/// The values that shape every symbol. A plain value type: the encoder
/// adapter reads all of it but the last two fields (they shape the outputs,
/// not the encoding) on every generation and keeps no copy.
struct GenerationSettings {
    ::Symbology Symbology = ::Symbology::None;
    ColorRef BackgroundColor = 0x00FFFFFF;
    ColorRef ForegroundColor = 0x00000000;
    int WhitespaceWidth = 0;           ///< no control edits it
    int BarcodeHeight = 50;            ///< no control edits it
    ::BorderKind BorderKind = ::BorderKind::None;
    int BorderWidth = 1;               ///< 1 to 10 modules
    int Rotation = 0;                  ///< 0, 90, 180 or 270, clockwise
    float Scale = 1.0f;                ///< 0.01 to 2.00

    ::ErrorCorrection ErrorCorrection = ::ErrorCorrection::Auto;
    int Version = kAutoVersion;        ///< 0 auto; 1 to 40 for QR Code, 1 to 4 (M1 to M4) for Micro QR
    int Mask = kAutoMask;              ///< -1 auto; 0 to 7 for QR Code, 0 to 3 for Micro QR
    ::CharacterSet CharacterSet = ::CharacterSet::DataMode;
    ::QuietZone QuietZone = ::QuietZone::None;

    /// The printed edge of one module in millimetres, for the vector formats
    /// and printing; kModuleMmMinimum to kModuleMmMaximum. The symbol
    /// standard fixes no module size.
    /// 0.5 mm is comfortably above the smallest modules phone cameras and
    /// handheld imagers read at their usual distance, leaves room for ink
    /// spread and coarse printers, and still keeps small symbols small: version 2
    /// (25 modules) with its 4-module quiet zones and the 1-module margin is
    /// 35 modules, 17.5 mm across.
    double ModuleMillimetres = 0.5;
    /// True: the background is left see-through where a format can hold it
    /// (PNG, TIFF, GIF, SVG, PDF, EPS); BMP, JPEG and the metafiles stay opaque.
    bool TransparentBackground = false;
};

/// A colour's channels, 0 to 255 each.
struct Rgb {
    unsigned char Red, Green, Blue;
};
Rgb ChannelsOf(ColorRef colour);

/// Six upper-case hex digits red, green, blue: 0x00336699 gives "996633".
/// The top byte is ignored.
QByteArray ColorText(ColorRef colour);

QColor ToQColor(ColorRef colour);
ColorRef FromQColor(const QColor &colour);

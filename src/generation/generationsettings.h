#pragma once

#include <optional>

#include "symbolstyle.h"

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

/// How the print outputs (PDF, EPS, TIFF, printing) write colours: RGB as
/// chosen; Gray, one gray level (black stays 0, white 1); CMYK, converted so
/// that black is black ink alone (colourmodel.h states the formulas). The
/// screen formats and the clipboard stay RGB.
enum class ColourModel : int { Rgb = 0, Gray = 1, Cmyk = 2 };

/// How SVG draws the dark modules: Strokes, runs stroked one module wide
/// (the smaller file); Outlines, one filled path of the dark regions'
/// outlines, as PDF and EPS do (an editor that keeps stroke widths when
/// scaling cannot thin them, and a fill recolours as designers expect).
enum class SvgStyle : int { Strokes = 0, Outlines = 1 };

/// How a PNG file holds its pixels: 24-bit RGB (colour type 2; 6 with a
/// see-through background), or for an image of at most two colours a 1-bit
/// palette (colour type 3, the see-through background as a tRNS entry).
enum class PngKind : int { Rgb = 0, Palette = 1 };

/// The range of GenerationSettings::BleedMillimetres.
inline constexpr double kBleedMmMaximum = 10.0;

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
/// The ranges of GenerationSettings::PixelsPerModule, Dpi and of a quiet zone
/// in modules (WhitespaceWidth, WhitespaceHeight).
inline constexpr int kPixelsPerModuleMaximum = 100;
inline constexpr int kDpiMaximum = 10000;
inline constexpr int kQuietZoneModulesMaximum = 20;

/// What a kind of content demands of its symbol: the rules of a payment
/// standard. The default demands nothing and changes nothing. The encoder
/// adapter applies them (symbolgenerator.h says how); the content templates
/// carry them (text/payloads.h).
struct SymbolRules {
    /// The standard, named in refusals ("EPC069-12"); nullptr with no rules.
    const char *Standard = nullptr;
    /// The one error-correction level allowed; Auto allows any. A symbol at
    /// Auto gets this level.
    ::ErrorCorrection Level = ::ErrorCorrection::Auto;
    int MaxVersion = 0; ///< the largest QR Code version allowed; 0 any
    int MaxBytes = 0;   ///< the most content bytes allowed; 0 any
    /// True: the Swiss cross covers the centre of the symbol,
    /// kSwissCrossShare of its edge, white border included.
    bool SwissCross = false;
    /// The edge of the symbol without its quiet zone when printed or written
    /// as a vector, in millimetres; 0 lets ModuleMillimetres decide.
    double SymbolMm = 0.0;

    bool IsEmpty() const { return Standard == nullptr; }
};

/// The Swiss cross of a QR-bill: 7 mm on a 46 mm symbol, scaled with it.
inline constexpr double kSwissCrossShare = 7.0 / 46.0;

/// The values that shape every symbol. A plain value type: the encoder
/// adapter reads all of it but the fields from ModuleMillimetres on (they
/// shape the outputs, not the encoding; Rules shapes both) on every
/// generation and keeps no copy.
struct GenerationSettings {
    ::Symbology Symbology = ::Symbology::None;
    ColorRef BackgroundColor = 0x00FFFFFF;
    ColorRef ForegroundColor = 0x00000000;
    int WhitespaceWidth = 0;           ///< the light margin left and right in modules (zint's whitespace_width); no control edits it
    int WhitespaceHeight = 0;          ///< the same above and below (zint's whitespace_height); no control edits it
    int BarcodeHeight = 50;            ///< no control edits it
    ::BorderKind BorderKind = ::BorderKind::None;
    int BorderWidth = 1;               ///< 1 to 10 modules
    int Rotation = 0;                  ///< 0, 90, 180 or 270, clockwise
    float Scale = 1.0f;                ///< 0.01 to 2.00
    /// 0: the raster follows Scale and carries the window's 1-module light
    /// frame. 1 to kPixelsPerModuleMaximum: exactly that many pixels a module
    /// (zint's scale is half of it) and no frame: the image is zint's raster.
    int PixelsPerModule = 0;
    /// The raster formats' resolution in dots per inch, written into PNG
    /// (pHYs), JPEG (JFIF density), TIFF and BMP; 0: what each writes without
    /// one. It changes no pixel.
    int Dpi = 0;
    /// PNG only: how the file holds its pixels; the window writes Rgb.
    ::PngKind PngKind = ::PngKind::Rgb;

    ::ErrorCorrection ErrorCorrection = ::ErrorCorrection::Auto;
    int Version = kAutoVersion;        ///< 0 auto; 1 to 40 for QR Code, 1 to 4 (M1 to M4) for Micro QR
    int Mask = kAutoMask;              ///< -1 auto; 0 to 7 for QR Code, 0 to 3 for Micro QR
    ::CharacterSet CharacterSet = ::CharacterSet::DataMode;
    ::QuietZone QuietZone = ::QuietZone::None;
    /// Structured append (QR Code only): this symbol's place in a sequence
    /// of SequenceCount symbols (2 to 16; 0 for a symbol on its own),
    /// SequenceIndex 1-based, and the parity byte of the whole content
    /// (structuredappend.h). zint's structapp.
    int SequenceIndex = 0;
    int SequenceCount = 0;
    int SequenceParity = 0;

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
    /// The colours of PDF, EPS, TIFF and printing.
    ::ColourModel ColourModel = ::ColourModel::Rgb;
    ::SvgStyle SvgStyle = ::SvgStyle::Strokes;
    /// PDF only: the background carried this far past the picture's edges on
    /// every side, the page that much larger, with a TrimBox at the picture
    /// and a BleedBox at the page; 0 to kBleedMmMaximum. 0: no bleed, no
    /// TrimBox or BleedBox.
    double BleedMillimetres = 0.0;
    /// The rules of the content being encoded (a payment standard's); none
    /// by default. Set by the front ends from ContentSymbolRules. The level,
    /// version and size rules shape the encoding, the cross and the print
    /// size the outputs.
    SymbolRules Rules;
    /// The page or screen the symbol will lie on: the scan check puts it
    /// around the image and, with a transparent background, under it. It
    /// shapes no output.
    ColorRef PageColor = 0x00FFFFFF;
    /// Module and finder shapes, logo, caption and frame: drawn by the
    /// program from the module matrix; at its start values zint's picture.
    SymbolStyle Style;
};

/// A colour's channels, 0 to 255 each.
struct Rgb {
    unsigned char Red, Green, Blue;
};
Rgb ChannelsOf(ColorRef colour);

/// Six upper-case hex digits red, green, blue: 0x00336699 gives "996633".
/// The top byte is ignored.
QByteArray ColorText(ColorRef colour);

/// ColorText's reverse: six hex digits RRGGBB, any case, a leading '#'
/// allowed; nullopt for anything else.
std::optional<ColorRef> ColorFromText(QString text);

QColor ToQColor(ColorRef colour);
ColorRef FromQColor(const QColor &colour);

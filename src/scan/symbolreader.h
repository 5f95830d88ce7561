#pragma once

#include "generation/generationsettings.h"

#include <QByteArray>
#include <QImage>
#include <QPolygonF>
#include <QString>
#include <QtGlobal>
#include <vector>

// Finds and decodes QR Codes and Micro QR Codes in images, headless, with
// ZXing-C++. Every function is re-entrant and keeps no state: safe on any
// thread, several at once.

/// Error-correction level of a read symbol.
enum class EccLevel {
    Unknown,
    DetectionOnly, ///< Micro QR M1: error detection, no correction
    L,
    M,
    Q,
    H,
};

/// One symbol found in an image.
struct ReadSymbol {
    ::Symbology Symbology = ::Symbology::None;
    QByteArray Bytes;         ///< the content exactly as encoded, any bytes (ECI markers not included)
    QString Text;             ///< the content as the decoder renders it as text; may differ from
                              ///< Bytes where those are not valid in the character set it guessed
    EccLevel Ecc = EccLevel::Unknown;
    int Version = 0;          ///< 1 to 40 (QR Code), 1 to 4 (M1 to M4); 0 when the module grid
                              ///< could not be counted
    QPolygonF Position;       ///< the symbol's outer corners in pixels of the given image, in the
                              ///< symbol's own order: top-left, top-right, bottom-right, bottom-left
    bool LightOnDark = false; ///< found only after inverting the luminance
    /// Structured append: this symbol's place (1-based) in a sequence of
    /// SequenceCount symbols, and the sequence's ID (for QR Code the parity
    /// byte in decimal); 0, 0 and empty for a symbol on its own.
    int SequenceIndex = 0;
    int SequenceCount = 0;
    QByteArray SequenceId;
};

enum class ReadError {
    None,
    CannotLoad,    ///< the file could not be read as an image
    NoImage,       ///< a null image
    TooLarge,      ///< more than kReadMaxPixels
    DecoderFailed, ///< the decoder gave up with an exception (lack of memory, mostly)
};

/// What a read found. No symbol and no error: the image holds none that could be read.
struct ReadResult {
    std::vector<ReadSymbol> Symbols;
    ReadError Error = ReadError::None;
    QString ErrorText; ///< one sentence for the user, empty exactly when Error is None
    int Downscale = 1; ///< the image was read at 1 / Downscale of its width and height
};

/// How hard the decoder looks.
enum class ReadEffort {
    Pure,     ///< the program's own picture: one upright symbol alone on its quiet zone, read off
              ///< the grid its bounding box gives, without searching for finder patterns; reads
              ///< nothing rotated, skewed or beside other marks
    Quick,    ///< one pass at full size, the symbol roughly upright: for generated images
    Thorough, ///< harder search and downscaled passes as well: for photographs and scans
};

struct ReadOptions {
    ReadEffort Effort = ReadEffort::Thorough;
    bool TryInverted = true; ///< also read the inverted luminance (light symbols on a dark ground)
    int MaxSymbols = 255;    ///< 1 to 255: stop after this many in each pass
};

/// Images up to this many pixels are read at full size. Larger ones are read
/// box-averaged by the smallest whole factor that brings them under it: the
/// decoder's time and memory grow with the pixel count, and a symbol in a
/// picture this large is rarely so small that half the resolution loses it.
/// Measured on the 2-core development machine (Release, busy): both thorough
/// passes over 25 megapixels of colour noise take 2.3 s and 190 MB; a
/// 100-megapixel picture, averaged down to 25, 5.3 s (1 s of it converting).
inline constexpr qint64 kReadFullSizePixels = 25'000'000;

/// Images above this many pixels are refused (ReadError::TooLarge): merely
/// converting them for the decoder would take seconds, and a symbol would have
/// to be read at a fifth of the resolution or less.
inline constexpr qint64 kReadMaxPixels = 400'000'000;

/// Every QR Code and Micro QR Code in `image` (any format; transparent pixels
/// count as white), in the decoder's order, the normal pass before the inverted
/// one. A symbol that both passes find is listed once.
ReadResult ReadSymbols(const QImage &image, const ReadOptions &options = {});

/// ReadSymbols on the image file at `path`. The size in the file's header is
/// checked first (ReadError::TooLarge), and an image above
/// kReadFullSizePixels is read already scaled down where the format allows
/// (PNG, JPEG); positions are then in pixels of the file's full size. A file
/// that cannot be decoded as an image (missing, truncated, unknown format,
/// above Qt's allocation limit) gives ReadError::CannotLoad with Qt's reason
/// in the text.
/// SVG, PDF and EPS files are rendered first (vectorread.h: QtSvg, pdftoppm,
/// Ghostscript), at finer resolutions until a symbol is found; every page of
/// a PDF is read, positions in pixels of its own page's rendering. A missing
/// renderer gives ReadError::CannotLoad naming it.

/// Raises Qt's image allocation limit (process-wide, 128 MiB by default) to
/// what kReadMaxPixels of 32-bit pixels take, so that a format without scaled
/// reading can be read at full size up to that limit. Call it before any
/// thread reads images.
void AllowReadingLargeImages();
ReadResult ReadSymbolsFromFile(const QString &path, const ReadOptions &options = {});

/// The decoder on a Format_Grayscale8 image as it is, one polarity, no
/// downscaling by this function: the building block of ReadSymbols and of the
/// scan check. With `full` false each symbol has its bytes and position
/// only: every Version is 0 and every Text empty (it saves a few hundred
/// samples and the decoder's text conversion per symbol). Throws what the
/// decoder throws (std::bad_alloc). Any other format, or a null image, gives
/// no symbol.
std::vector<ReadSymbol> DecodeLuminance(const QImage &grey, ReadEffort effort, int maxSymbols, bool full);

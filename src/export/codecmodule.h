#pragma once

// libtiff (and the libraries it brings: LERC, JBIG, WebP, zstd, LZMA),
// giflib and libjpeg live in a module of their own, tessaly-codecs.so, that
// the export layer opens the first time it writes a TIFF, GIF or JPEG file:
// a program that writes none (the window at start-up, the command line's
// PNG) never loads them (about 900 symbol relocations and six libraries at
// every start).
//
// This header is the whole of what the module and the export layer share:
// the calls into the three libraries, on Qt's and standard types. What the
// files hold (their tags, palettes, rows) is the writers' (tiffwriter.cpp,
// gifwriter.cpp, jpegwriter.cpp). Both sides are built together by the same
// compiler, and the table's version guards against a module of another
// build.

#include "generation/generationsettings.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

/// One palette entry, as giflib's GifColorType.
struct GifColour {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
};

/// An indexed picture as a GIF file holds it: one image with a global
/// palette (a power of two entries, at least two), no animation.
struct GifPicture {
    int Width = 0;
    int Height = 0;
    std::vector<GifColour> Palette;
    const std::uint8_t *Pixels = nullptr; ///< palette indices, one byte a pixel, rows top to bottom
    int TransparentIndex = -1;            ///< the see-through entry; -1 for none
};

/// The one page of a TIFF file: 8 bits a sample, PackBits, one strip.
struct TiffPage {
    int Width = 0;
    int Height = 0;
    ColourModel Model = ColourModel::Rgb; ///< RGB, a gray level (MinIsBlack) or CMYK inks (Separated)
    int Samples = 3;                      ///< a pixel's samples, the alpha sample included
    bool Alpha = false;                   ///< the last sample is unassociated alpha
    int Dpi = 0;                          ///< 0: 100 pixels per inch
};

/// How WriteTiff ended.
enum class TiffOutcome {
    Written,     ///< libtiff took every row and closed the file
    CannotOpen,  ///< libtiff could not open the file (the system's error number given)
    RowRefused,  ///< libtiff refused a row
};

/// What the module gives: its entry points.
struct CodecTable {
    int Version; ///< first, as every module's table (modules/programmodule.h)
    /// libjpeg: `rgb` (Format_RGB888) as a baseline colour JFIF at quality
    /// 100, `dpi` (when above 0) as its density. False, with libjpeg's
    /// message in `error`, when libjpeg fails.
    bool (*EncodeJpeg)(const QImage &rgb, int dpi, QByteArray &bytes, QString &error);
    /// giflib's median-cut quantiser on the planes `red`, `green`, `blue`
    /// (width × height bytes each): at most `colours` palette entries, their
    /// count then in `colours`, into `palette` (256 entries) and `indices`.
    /// False when giflib fails.
    bool (*QuantizeGif)(int width, int height, int &colours, std::uint8_t *red, std::uint8_t *green,
                        std::uint8_t *blue, std::uint8_t *indices, GifColour *palette);
    /// giflib: `picture` as GIF87a, or GIF89a with one Graphics Control
    /// Extension when it has a see-through entry. False, with giflib's
    /// message in `error`, when giflib fails; throws std::bad_alloc.
    bool (*EncodeGif)(const GifPicture &picture, QByteArray &bytes, QString &error);
    /// libtiff: writes the file `path` (in the file system's encoding) with
    /// the tags of `page`; `row(y)` gives row y's samples in a buffer that
    /// libtiff may use as scratch space. `openError` gets the system's error
    /// number when the file cannot be opened.
    TiffOutcome (*WriteTiff)(const char *path, const TiffPage &page, const std::function<std::uint8_t *(int y)> &row,
                             int &openError);
};

/// Changes whenever CodecTable or the structures above change.
inline constexpr int kCodecTableVersion = 1;

/// The exported function of the module that gives its table.
inline constexpr char kCodecTableSymbol[] = "tessaly_codec_table";

/// The module's file name.
inline constexpr char kCodecModuleName[] = "tessaly-codecs.so";

/// The module's table, opened on the first call (any thread: the command
/// line's batch writes from several; the opening is done once, and the table
/// never changes after). Throws ExportError, "Could not write <target>:
/// cannot open the image codecs: <the file and the reason>", when it cannot
/// be opened, on this and every later call.
const CodecTable &Codecs(const QString &target);

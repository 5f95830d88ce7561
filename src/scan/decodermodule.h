#pragma once

// The two barcode decoders (ZXing-C++ and zbar) live in a module of their
// own, tessaly-decoders.so, that the scan library opens the first time a
// symbol is read: a program that only makes symbols (the window at start-up,
// the command line without --verify, --grade or --read) never loads them nor
// the libraries they bring (about 1,200 symbol relocations and four
// libraries at every start).
//
// This header is the whole of what the module and the scan library share.
// It holds standard types only, so that the module needs neither Qt nor the
// rest of the program; both sides are built together by the same compiler,
// and the table's version guards against a module of another build.

#include <array>
#include <string>
#include <vector>

/// An 8-bit luminance picture as the decoders read it: rows of `Width`
/// bytes, `BytesPerLine` apart.
struct LuminanceView {
    const unsigned char *Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int BytesPerLine = 0;
};

/// One symbol as ZXing-C++ reports it.
struct DecodedSymbol {
    bool Micro = false;  ///< Micro QR Code (else QR Code)
    std::string Bytes;   ///< the content exactly as encoded
    std::string Text;    ///< the content as the decoder renders it as text (UTF-8)
    std::array<std::array<int, 2>, 4> Corners{}; ///< x, y of the outer corners in the symbol's order
    std::string EcLevel; ///< "L", "M", "Q", "H" or empty
    bool InSequence = false; ///< part of a structured-append sequence
    int SequenceIndex = 0;   ///< 0-based
    int SequenceSize = 0;
    std::string SequenceId;
};

/// How hard ZXing-C++ searches.
enum class ZxingSearch {
    Pure,     ///< one upright symbol alone on its quiet zone, read off its bounding box's grid
    Quick,    ///< one pass at full size, the symbol roughly upright
    Thorough, ///< the harder search, rotations and downscaled passes as well
};

/// What the module gives: its entry points.
struct DecoderTable {
    int Version;
    /// ZXing-C++ on `image`, QR Code and Micro QR Code, the valid symbols in
    /// the decoder's order, searched for as `search` says; with `withText`
    /// false each Text is left empty (the decoder's text conversion is
    /// skipped). Throws what the decoder throws (std::bad_alloc).
    std::vector<DecodedSymbol> (*ReadZxing)(const LuminanceView &image, ZxingSearch search, int maxSymbols,
                                            bool withText);
    /// zbar on `image` (dark on light), the bytes of each QR Code it finds.
    std::vector<std::string> (*ReadZbar)(const LuminanceView &image);
};

/// Changes whenever DecoderTable or the structures above change.
inline constexpr int kDecoderTableVersion = 3;

/// The exported function of the module that gives its table.
inline constexpr char kDecoderTableSymbol[] = "tessaly_decoder_table";

/// The module's file name.
inline constexpr char kDecoderModuleName[] = "tessaly-decoders.so";

/// The module's table, opened on the first call (any thread; the opening is
/// done once, and the table never changes after). Throws ModuleUnavailable
/// (modules/programmodule.h) when it cannot be opened, on this and every
/// later call.
const DecoderTable &Decoders();

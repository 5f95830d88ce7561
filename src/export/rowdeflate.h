#pragma once

#include <QByteArray>

// A zlib stream (RFC 1950/1951) of a picture's filtered scanlines, made by a
// match finder that knows the data are rows: at each position it tries the
// same place one to four rows above, the byte before, the pixel before and
// a short hash chain, keeps the longest match, and codes the whole picture as
// one block with Huffman codes made for it. On a symbol's scanlines (rows that
// repeat as all-zero Up rows, Sub rows that are zeros but at module edges)
// this finds what a general compressor's level 6 finds for about half its
// work. It is exact for any input; only its ratio is made for symbols.

/// `raw` as a zlib stream; `rowStride` is a scanline's length with its filter
/// byte, `bytesPerPixel` the distance of filter Sub.
QByteArray RowDeflated(const QByteArray &raw, qsizetype rowStride, int bytesPerPixel);

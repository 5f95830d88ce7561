#pragma once

#include <QByteArray>

// Deflate, as the writers use it: every output is a zlib stream (RFC 1950),
// what PNG's IDAT and PDF's FlateDecode read. libdeflate compresses a whole
// buffer at once, several times as fast as zlib at a like size; zlib (through
// qCompress) stays only where files written before must keep their bytes.

/// `data` as a zlib stream by libdeflate at `level` (1 to 12). One
/// compressor per thread and level is kept: making one costs more than a
/// small buffer's compression.
QByteArray ZlibDeflate(const QByteArray &data, int level);

/// The single-symbol PDF's and the styled PDF's streams, kept as they have
/// always been written: qCompress (zlib) at level 5 without the 4-byte
/// length Qt puts in front. Measured on the path of a version 40 symbol:
/// level 5, with zlib's shorter match searches, compresses it slightly better
/// than 6 or 9, in about half the time of 6.
QByteArray PdfDeflate(const QByteArray &data);

// A zlib stream (RFC 1950/1951) of a picture's filtered scanlines, made by a
// match finder that knows the data are rows: at each position it tries the
// byte before, the pixel before, the same place one to four rows above and
// a short hash chain, keeps the longest match, and codes the picture in
// dynamic-Huffman blocks with codes made for each. On a symbol's scanlines (rows that
// repeat as all-zero Up rows, Sub rows that are zeros but at module edges)
// this finds what a general compressor's level 6 finds for about half its
// work. It is exact for any input; only its ratio is made for symbols.

/// `raw` as a zlib stream; `rowStride` is a scanline's length with its filter
/// byte, `bytesPerPixel` the distance of filter Sub.
QByteArray RowDeflated(const QByteArray &raw, qsizetype rowStride, int bytesPerPixel);

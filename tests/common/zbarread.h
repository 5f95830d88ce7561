#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>
#include <vector>

// zbar as the tests' second decoder, independent of ZXing-C++: the scan
// check's own reading (scan/zbarreader.h, raw bytes, QR Code only, no Micro
// QR) of a picture given in any format, on a white margin of 20 pixels as
// decoders want.

/// The bytes of every QR Code zbar finds in `image`. An image under 300
/// pixels across is enlarged four times first unless `asItIs`.
std::vector<QByteArray> ZbarReadAll(const QImage &image, bool asItIs = false);

/// The first QR Code's bytes, or nullopt; an image under 200 pixels across is
/// enlarged four times first.
std::optional<QByteArray> ZbarDecodeFirst(const QImage &image);

/// What zbar reads at the first size from 2 to 6, then 1 to 2 pixels a
/// module, where it reads anything: `image` holds a symbol of
/// `pixelsPerModule`, enlarged or reduced with smoothing to each size. zbar
/// reads a symbol with a QR-bill's Swiss cross only at some sizes (elsewhere
/// its grid fitting loses the centre, where the cross covers an alignment
/// pattern: a known weakness, mchehab/zbar#121, #167, #216); phones and
/// ZXing-C++ read it at any size. Whatever it reads must be the exact content.
std::vector<QByteArray> ZbarAtSomeSize(const QImage &image, double pixelsPerModule);

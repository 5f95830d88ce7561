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

#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

/// The raw content bytes of every QR Code zbar finds in `image` (any
/// format), unconverted (ZBAR_CFG_BINARY): a second decoder, independent of
/// ZXing-C++, for the tests. An image under 300 pixels across is enlarged
/// four times first unless `asItIs`.
std::vector<QByteArray> ZbarReadAll(const QImage &image, bool asItIs = false);

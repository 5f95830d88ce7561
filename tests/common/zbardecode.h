#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

/// What zbar reads from `image` (any format): the first QR Code's exact
/// bytes, or nullopt. zbar reads no Micro QR. The image gets the same white
/// margin and small-image upscaling as DecodeSymbol.
std::optional<QByteArray> ZbarDecodeFirst(const QImage &image);

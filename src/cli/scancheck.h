#pragma once

#include "generation/generationsettings.h"

#include <QByteArray>
#include <QImage>
#include <QString>

/// The scan check of --verify: whether an independent reader (ZXing-C++)
/// reads `image` as one symbol of `symbology` holding exactly `bytes`. Empty
/// when it does; otherwise what went wrong ("no symbol could be read", "it
/// reads as 12 other bytes: ..."), to be shown as it stands. Thread-safe.
QString ScanCheckFailure(const QImage &image, Symbology symbology, const QByteArray &bytes);

#pragma once

#include "generationsettings.h"

#include <QImage>
#include <QString>
#include <memory>
#include <zint.h>

/// The one owner type of a zint symbol.
using ZintSymbolPtr = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

inline ZintSymbolPtr NullSymbol() { return ZintSymbolPtr(nullptr, &ZBarcode_Delete); }

/// Encodes `text` with zint as its UTF-8 bytes, the whole byte length (a NUL
/// inside the text is data, not the end), and renders it in the settings'
/// rotation.
///
/// `symbol` is replaced: the previous symbol is deleted first, the new one
/// stays there until the next call. On success `target` becomes the raster as
/// a 24-bit image (QImage::Format_RGB888, possibly 0 x 0) and the result is
/// true; on failure `target` is left as it was. `message` always receives
/// zint's text as it comes ("Error 778: No input data" for an empty text),
/// empty after a clean success.
///
/// Border kinds 2 and 4 also ask zint for its quiet zones, so the bars stand
/// clear of the symbol and it still scans.
bool GenerateSymbol(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QString &text,
                    QImage &target, QString &message);

/// The bytes handed to the encoder for `text`: UTF-8, every byte counted.
QByteArray EncoderBytes(const QString &text);

#pragma once

#include "generationsettings.h"

#include <QImage>
#include <QString>
#include <memory>

struct zint_symbol;

/// Deletes a zint symbol (ZBarcode_Delete); zint.h stays inside the adapter.
struct ZintSymbolDeleter {
    void operator()(zint_symbol *symbol) const;
};

/// The one owner type of a zint symbol.
using ZintSymbolPtr = std::unique_ptr<zint_symbol, ZintSymbolDeleter>;

inline ZintSymbolPtr NullSymbol() { return ZintSymbolPtr(); }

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
/// A zint warning (a result from 1 to 4: an option zint had to override, an
/// ECI it inserted, a symbol that is not compliant) is a refusal like an
/// error: no raster, zint's message. The same rule holds for the render.
///
/// The settings' Rules (a payment standard's) are checked before zint runs
/// and refuse, with a message that states the rule: a symbology other than QR
/// Code, a fixed level other than the rule's, a fixed version above its
/// largest, more bytes than it allows; after encoding, a version zint chose
/// above the largest. A level left on Auto gets the rule's. With
/// Rules.SwissCross the raster carries the cross over its centre.
///
/// Border kinds 2 and 4 also ask zint for its quiet zones, so the bars stand
/// clear of the symbol and it still scans.
bool GenerateSymbol(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QString &text,
                    QImage &target, QString &message);

/// The same on the encoder's bytes (EncoderBytes of the text), for a caller
/// that has them already.
bool GenerateSymbolFromBytes(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QByteArray &bytes,
                             QImage &target, QString &message);

/// The first half of GenerateSymbol: `symbol` is replaced by `text` encoded
/// with `settings`, without a raster (for the vector outputs, which draw the
/// modules themselves). True on success; `message` as for GenerateSymbol.
bool EncodeSymbol(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QString &text, QString &message);

/// The one rule for a result of ZBarcode_Encode or ZBarcode_Buffer: true
/// only for 0. A warning (1 to 4) is a refusal like an error (ZINT_ERROR and
/// above): the program makes no image it cannot vouch for.
bool ZintAccepted(int zintResult);

/// A fresh zint symbol with every field of `settings` copied in: the one place
/// where settings become zint fields. Throws std::bad_alloc when zint cannot
/// make one.
ZintSymbolPtr PreparedSymbol(const GenerationSettings &settings);

/// The bytes handed to the encoder for `text`: UTF-8, every byte counted.
/// A lone low surrogate U+DC80 to U+DCFF stands for the single byte 0x80 to
/// 0xFF it was read from (see TextForBytes), so bytes that are not UTF-8
/// survive a trip through the editor; no valid UTF-8 text holds one.
QByteArray EncoderBytes(const QString &text);

/// The editor's text for symbol bytes: valid UTF-8 decoded as such; each byte
/// that is not part of a valid sequence becomes the lone surrogate U+DC00 plus
/// the byte. EncoderBytes(TextForBytes(b)) == b for any b.
QString TextForBytes(const QByteArray &bytes);

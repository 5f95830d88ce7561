#pragma once

#include "generationsettings.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Texts longer than one symbol: QR Code's structured append spreads them
// over a sequence of 2 to 16 symbols, each a valid QR Code on its own that
// also carries its position, the sequence's length and the parity of the
// whole text, so that a reader puts them back together.

inline constexpr int kMaxSequenceSymbols = 16;

/// The parity byte of structured append: every byte of the whole content
/// XORed together, 0 to 255.
int SequenceParity(const QByteArray &bytes);

/// `bytes` cut into `count` (2 to kMaxSequenceSymbols) parts of nearly equal
/// length, never inside a UTF-8 sequence (so that each symbol read alone
/// shows whole characters) unless the bytes are no UTF-8 there. nullopt when
/// `count` is out of range or there are fewer bytes than parts.
std::optional<std::vector<QByteArray>> SplitBytes(const QByteArray &bytes, int count);

/// The settings of symbol `index` (1-based) of a sequence of `count` whose
/// whole content is `whole`: `settings` with the sequence fields set.
GenerationSettings SequenceSettings(GenerationSettings settings, int index, int count, const QByteArray &whole);

/// A text's sequence: the parts' texts (each for RegenerationCycle) and
/// their settings.
struct SymbolSequence {
    std::vector<QString> Texts;
    std::vector<GenerationSettings> Settings;
    QString Error; ///< why there is none; empty on success
    int Count() const { return int(Texts.size()); }
};

/// Splits `text` for `settings` into `count` symbols, or with `count` 0
/// into as few as hold it: one symbol (no structured append, the settings
/// unchanged) when the text fits one, else the fewest from 2 to 16 whose
/// every part zint encodes with these settings. QR Code only. Error set when
/// no sequence holds the text or a fixed `count` cannot: then zint's or the
/// rule's message.
SymbolSequence SplitIntoSequence(const QString &text, const GenerationSettings &settings, int count);

/// File names of a sequence: "name-1of3.png" for `path` "name.png", index 1
/// of 3; the suffix goes before the last extension, or at the end.
QString SequenceFileName(const QString &path, int index, int count);

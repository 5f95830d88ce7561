#pragma once

#include "symbolreader.h"

#include <QByteArray>
#include <QString>
#include <vector>

/// What the read symbols hold once the pieces of structured-append sequences
/// are put together.
struct MergedContent {
    QByteArray Bytes; ///< a symbol's content, or a whole sequence's in order
    QString Text;     ///< a symbol's ReadSymbol::Text; a sequence's bytes as UTF-8
    int Count = 1;    ///< how many symbols it came from; 1 for a symbol on its own
    /// Empty when whole; otherwise one sentence naming the missing pieces by
    /// number ("symbol 2 of 3 is missing") or the pieces that disagree.
    QString Error;
};

/// Symbols on their own pass through in their order. Those of a sequence
/// (same count and ID; from one image or several) are merged in index order
/// where their first piece was found; a piece read twice counts once. A
/// sequence with pieces missing, or whose merged bytes do not have the
/// parity its ID states, comes back with Error set and the bytes it has.
std::vector<MergedContent> MergeSequences(const std::vector<ReadSymbol> &symbols);

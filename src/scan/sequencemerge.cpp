/*
 * Joins the pieces of structured-append sequences in two passes. The first copies lone symbols
 * straight to the result, reserves one entry at a sequence's first piece and collects its pieces
 * aside. The second, once every symbol has been seen, fills the reserved entries and checks them
 * for gaps, then parity.
 */
#include "sequencemerge.h"

#include "generation/structuredappend.h"

#include <QStringList>
#include <algorithm>
#include <map>

std::vector<MergedContent> MergeSequences(const std::vector<ReadSymbol> &symbols)
{
    std::vector<MergedContent> merged;
    // Where each sequence goes in the result, and its pieces by index.
    struct Pending {
        // An index, not a pointer: merged still grows during the first pass, and a reallocation
        // would leave a pointer dangling.
        size_t Slot;
        int Count;
        QByteArray Id;
        std::map<int, QByteArray> Pieces;
    };
    std::vector<Pending> sequences;
    for (const ReadSymbol &symbol : symbols) {
        if (symbol.SequenceCount < 2) {
            merged.push_back({symbol.Bytes, symbol.Text, 1, {}});
            continue;
        }
        auto it = std::find_if(sequences.begin(), sequences.end(), [&symbol](const Pending &p) {
            return p.Count == symbol.SequenceCount && p.Id == symbol.SequenceId;
        });
        if (it == sequences.end()) {
            merged.push_back({{}, {}, symbol.SequenceCount, {}});
            sequences.push_back({merged.size() - 1, symbol.SequenceCount, symbol.SequenceId, {}});
            it = sequences.end() - 1;
        }
        // emplace keeps an entry already there, so the first piece read for an index wins.
        it->Pieces.emplace(symbol.SequenceIndex, symbol.Bytes);
    }
    for (const Pending &p : sequences) {
        MergedContent &content = merged[p.Slot];
        QStringList missing;
        // Pieces 1 and 3 of 3 give their bytes back to back, with "2" in missing; an index outside
        // 1 to Count is never looked up.
        for (int index = 1; index <= p.Count; ++index) {
            const auto piece = p.Pieces.find(index);
            if (piece == p.Pieces.end())
                missing << QString::number(index);
            else
                content.Bytes += piece->second;
        }
        content.Text = QString::fromUtf8(content.Bytes);
        if (!missing.isEmpty()) {
            content.Error = missing.size() == 1
                ? QStringLiteral("symbol %1 of %2 is missing").arg(missing.front()).arg(p.Count)
                : QStringLiteral("symbols %1 of %2 are missing").arg(missing.join(QLatin1String(", "))).arg(p.Count);
            continue;
        }
        // An ID that does not parse as a decimal integer states no parity to compare, so the bytes
        // pass unchecked.
        bool numeric = false;
        const int parity = p.Id.toInt(&numeric);
        if (numeric && parity != SequenceParity(content.Bytes)) {
            content.Error = QStringLiteral("the %1 symbols do not add up to their text (parity %2, expected %3): "
                                           "they come from different sequences")
                                .arg(p.Count).arg(SequenceParity(content.Bytes)).arg(QString::fromLatin1(p.Id));
        }
    }
    return merged;
}

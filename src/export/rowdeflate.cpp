/*
 * Compresses bytes laid out in rows of a fixed stride into a complete zlib stream. RowDeflated
 * walks the data once, asks MatchFinder for an earlier copy of what comes next, and collects
 * literals and matches as tokens. WriteBlock turns each batch of tokens into a block with Huffman
 * codes of its own, built by CodeLengths and CanonicalCodes. One BitWriter serves all blocks,
 * because a block may end in the middle of a byte. At each position Find has to run before Insert.
 */
#include "deflate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include <libdeflate.h>

namespace {

// Both the farthest distance the tables below can express (24577 plus 13 extra bits gives 32768)
// and the size of the ring of chain links.
constexpr size_t kWindow = 32768;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 258;
constexpr int kRowsTried = 4;      // matches one to four rows above
constexpr int kChainLength = 16;   // hash chain entries tried after them
constexpr size_t kNiceLength = 32; // a match this long is not looked past
constexpr int kHashBits = 12;
// Each block carries its own codes, so they follow the data as it changes; the limit also bounds
// the token list.
constexpr size_t kBlockTokens = 1 << 16; // a new block after so many tokens
// 256 literals, the end-of-block symbol and 29 length codes.
constexpr int kLiteralLengthSymbols = 286;
constexpr int kDistanceSymbols = 30;
constexpr int kCodeLengthSymbols = 19;
constexpr int kEndOfBlock = 256;
constexpr int kMaxCodeBits = 15;
constexpr int kMaxCodeLengthBits = 7;

enum BlockType : uint32_t { DynamicHuffman = 2 };
enum CodeLengthSymbol : uint8_t { RepeatPrevious = 16, RepeatZero = 17, RepeatZeroLong = 18 };

// A length is sent as the code of the largest base not above it, plus the difference in extra
// bits. Length 20 has base 19 at index 12, so it is symbol 257 + 12 = 269 with the value 1 in 2
// extra bits.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Works like the lengths: distance 300 has base 257 at index 16 and sends 43 in 7 extra bits.
constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the lengths of the code-length code are sent. Zeros at its end are not sent
// at all, see hclen.
constexpr uint8_t kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Answers "which code" by lookup, so the base tables are searched only once, while this is built.
// Length entries below 3 stay 0 and mean nothing.
struct SymbolTables {
    std::array<uint8_t, kMaxMatch + 1> Length{};
    std::array<uint8_t, 512> Distance{}; // distances up to 256, then by 128s

    SymbolTables()
    {
        auto lengthCode = [](size_t length) {
            // Searched from the top, so 258 gets its own code 28 and not code 27, whose extra bits
            // could reach it too.
            int c = 28;
            while (kLengthBase[c] > length)
                --c;
            return uint8_t(c);
        };
        auto distanceCode = [](size_t distance) {
            int c = 29;
            while (kDistanceBase[c] > distance)
                --c;
            return uint8_t(c);
        };
        for (size_t l = kMinMatch; l <= kMaxMatch; ++l)
            Length[l] = lengthCode(l);
        for (size_t i = 0; i < 256; ++i) {
            Distance[i] = distanceCode(i + 1);
            // Beyond 256 each code spans a multiple of 128 distances, so one entry per 128 is
            // exact. Distance 300 reads entry 256 + (299 >> 7) = 258, filled from distance 257:
            // code 16.
            Distance[256 + i] = distanceCode((i << 7) + 1);
        }
    }
};

const SymbolTables &Tables()
{
    static const SymbolTables tables;
    return tables;
}

int LengthSymbol(size_t length) { return Tables().Length[length]; }

// Takes 1 to 32768; a distance of 0 would index outside the table.
int DistanceSymbol(size_t distance)
{
    return distance <= 256 ? Tables().Distance[distance - 1] : Tables().Distance[256 + ((distance - 1) >> 7)];
}

/// A literal (Length 0) or a match.
struct Token {
    uint16_t Length;
    // The largest distance, 32768, still fits in 16 bits.
    uint16_t Distance;
    uint8_t Literal;
};

// Packs values into bytes from the lowest bit up. At most 7 bits wait between calls, so a 32-bit
// value still fits in the accumulator.
class BitWriter {
public:
    explicit BitWriter(QByteArray &out) : m_out(out) {}
    void Put(uint32_t value, int bits)
    {
        // The value must have no bits above `bits`, or they would spill into the next one. Put(1,
        // 1) then Put(2, 2) leaves binary 101.
        m_bits |= uint64_t(value) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_out.append(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    // Pads the last byte with zero bits. Between two blocks this would insert bits that the
    // decoder takes for the next header, so it belongs after the last block only.
    void Flush()
    {
        if (m_count > 0)
            m_out.append(char(m_bits & 0xFF));
        m_bits = 0;
        m_count = 0;
    }

private:
    QByteArray &m_out;
    uint64_t m_bits = 0;
    int m_count = 0;
};

/// Huffman code lengths of at most `limit` bits; every symbol counted gets a
/// code. When the tree is too deep the counts are flattened and it is built again.
void CodeLengths(const uint32_t *counts, int symbols, int limit, uint8_t *lengths)
{
    // A copy, because flattening changes the weights and the caller's counts have to stay.
    std::vector<uint32_t> weights(counts, counts + symbols);
    struct Node {
        uint64_t Weight;
        int Left, Right; // Left < 0: a leaf, Right its symbol
    };
    using Entry = std::pair<uint64_t, int>;
    for (;;) {
        std::vector<Node> nodes;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
        for (int s = 0; s < symbols; ++s)
            if (weights[size_t(s)] != 0) {
                nodes.push_back({weights[size_t(s)], -1, s});
                // Equal weights leave the heap by node index, older first, so the same counts give
                // the same tree each time.
                heap.emplace(weights[size_t(s)], int(nodes.size()) - 1);
            }
        std::fill(lengths, lengths + symbols, uint8_t(0));
        // A lone symbol would be the root at depth 0 and get no code, so it is given one bit.
        if (nodes.size() == 1) {
            lengths[nodes[0].Right] = 1;
            return;
        }
        while (heap.size() > 1) {
            const Entry a = heap.top();
            heap.pop();
            const Entry b = heap.top();
            heap.pop();
            nodes.push_back({a.first + b.first, a.second, b.second});
            heap.emplace(a.first + b.first, int(nodes.size()) - 1);
        }
        std::vector<int> depth(nodes.size(), 0);
        int deepest = 0;
        // Children are stored before their parent, so walking backwards from the root settles each
        // parent's depth first. Counts 1, 1, 2 give lengths 2, 2, 1.
        for (int i = int(nodes.size()) - 1; i >= 0; --i) {
            const Node &node = nodes[size_t(i)];
            if (node.Left >= 0) {
                depth[size_t(node.Left)] = depth[size_t(i)] + 1;
                depth[size_t(node.Right)] = depth[size_t(i)] + 1;
            } else {
                lengths[node.Right] = uint8_t(depth[size_t(i)]);
                deepest = std::max(deepest, depth[size_t(i)]);
            }
        }
        if (deepest <= limit)
            return;
        // Rounding up keeps a counted symbol above zero, so it never loses its code. Repeated
        // halving brings the weights to 1, where 286 symbols need only 9 bits, so the loop ends
        // within the limits used here.
        for (uint32_t &w : weights)
            if (w != 0)
                w = (w + 1) / 2;
    }
}

/// Canonical codes, bit-reversed as deflate writes them (first bit lowest).
void CanonicalCodes(const uint8_t *lengths, int symbols, uint16_t *codes)
{
    int count[kMaxCodeBits + 1] = {};
    for (int i = 0; i < symbols; ++i)
        ++count[lengths[i]];
    // Unused symbols take no code space; counting them would shift every first code.
    count[0] = 0;
    int next[kMaxCodeBits + 1] = {};
    int code = 0;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        // The first code of each length follows the last one of the length before. Lengths 2, 2, 1
        // give symbol 2 the code 0, and symbols 0 and 1 the codes 10 and 11.
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    for (int i = 0; i < symbols; ++i) {
        // The entry stays unwritten, so a code may be read only for a symbol whose length is not
        // 0.
        if (lengths[i] == 0)
            continue;
        int value = next[lengths[i]]++;
        int reversed = 0;
        for (int b = 0; b < lengths[i]; ++b, value >>= 1)
            reversed = reversed << 1 | (value & 1);
        codes[i] = uint16_t(reversed);
    }
}

// Finds earlier copies of the bytes at a position. It first tries a few fixed distances where
// image rows tend to repeat, then a hash chain of positions that share their first three bytes. It
// keeps only a pointer to the data, which must outlive it.
class MatchFinder {
public:
    MatchFinder(const uint8_t *data, size_t size, size_t rowStride, int bytesPerPixel)
        : m_data(data), m_size(size), m_head(size_t(1) << kHashBits, kNone),
          // Left as allocated: an entry is read only after Insert wrote it.
          m_previous(new uint32_t[kWindow])
    {
        // The nearest first: a match as long as can be at distance 1 (a run
        // of zeros, an Up row) is the one kept, and ends the search.
        m_distances.push_back(1);
        // One byte per pixel would only repeat distance 1.
        if (bytesPerPixel > 1)
            m_distances.push_back(size_t(bytesPerPixel));
        // Rows out of the window's reach are dropped: with a stride of 10000 three stay, as the
        // fourth would be 40000 back.
        for (int k = 1; k <= kRowsTried; ++k)
            if (size_t(k) * rowStride <= kWindow)
                m_distances.push_back(size_t(k) * rowStride);
    }

    /// The longest match at `i` (0 when none), the nearer of equal ones.
    size_t Find(size_t i, size_t &distance) const
    {
        size_t best = 0;
        // Stops at the end of the data. Fewer than 3 bytes can neither match nor be hashed, hence
        // the return below.
        const size_t longest = std::min(kMaxMatch, m_size - i);
        if (longest < kMinMatch)
            return 0;
        auto tryDistance = [&](size_t d) {
            if (d > i || d > kWindow)
                return;
            // A match that differs at the best length's byte is shorter than
            // the best, so it can win only as an equal one that is nearer:
            // one byte tells without comparing the whole run.
            if (best != 0 && d > distance && (best == longest || m_data[i + best] != m_data[i + best - d]))
                return;
            // The source may overlap the target when d is shorter than the match. That is valid: a
            // decoder copies byte by byte, so distance 1 repeats one byte as a run.
            const size_t length = MatchLength(m_data + i, m_data + i - d, longest);
            if (length >= kMinMatch && (length > best || (length == best && d < distance))) {
                best = length;
                distance = d;
            }
        };
        for (size_t d : m_distances) {
            tryDistance(d);
            if (best == longest && distance == 1)
                return best;
        }
        // The chain is walked only when the fixed distances found nothing long, which spares most
        // of the work on repeating rows.
        if (best < std::min(longest, kNiceLength)) {
            uint32_t p = m_head[Hash(i)];
            for (int n = 0; n < kChainLength && p != kNone && p < i && i - p <= kWindow; ++n) {
                tryDistance(i - p);
                const uint32_t next = m_previous[p % kWindow];
                // Links lead to older positions, and kNone is larger than any position, so this
                // also ends the chain.
                if (next >= p)
                    break;
                p = next;
            }
        }
        return best;
    }

    void Insert(size_t i)
    {
        if (i + kMinMatch > m_size)
            return;
        const uint32_t h = Hash(i);
        // The old head has to be linked before it is replaced, or the rest of the chain is lost.
        m_previous[i % kWindow] = m_head[h];
        m_head[h] = uint32_t(i);
    }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    uint32_t Hash(size_t i) const
    {
        const uint32_t v = uint32_t(m_data[i]) | uint32_t(m_data[i + 1]) << 8 | uint32_t(m_data[i + 2]) << 16;
        // Keeps the top 12 bits, an index into m_head. Different bytes may share a slot; that
        // costs a try but no error, since Find compares the bytes themselves.
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    static size_t MatchLength(const uint8_t *a, const uint8_t *b, size_t longest)
    {
        size_t l = 0;
        // Compares eight bytes at a time while they fit within `longest`; memcpy because the
        // addresses need not be aligned.
        while (l + 8 <= longest) {
            uint64_t x, y;
            std::memcpy(&x, a + l, 8);
            std::memcpy(&y, b + l, 8);
            // The lowest differing bit lies in the first differing byte, given little-endian
            // loads: bit 19 means byte 2, so two more bytes match.
            if (x != y)
                return l + size_t(__builtin_ctzll(x ^ y) >> 3);
            l += 8;
        }
        while (l < longest && a[l] == b[l])
            ++l;
        return l;
    }

    const uint8_t *m_data;
    size_t m_size;
    std::vector<size_t> m_distances;
    // The newest position for each hash.
    std::vector<uint32_t> m_head;
    // For each position, modulo the window, the one before it with the same hash.
    std::unique_ptr<uint32_t[]> m_previous;
};

/// One dynamic-Huffman block of `tokens`.
void WriteBlock(BitWriter &bits, const std::vector<Token> &tokens, bool last)
{
    uint32_t literalCounts[kLiteralLengthSymbols] = {};
    uint32_t distanceCounts[kDistanceSymbols] = {};
    for (const Token &t : tokens) {
        if (t.Length == 0) {
            ++literalCounts[t.Literal];
        } else {
            ++literalCounts[257 + LengthSymbol(t.Length)];
            ++distanceCounts[DistanceSymbol(t.Distance)];
        }
    }
    // Two codes at least in each tree, so that both are complete.
    literalCounts[kEndOfBlock] = 1;
    if (literalCounts[0] == 0)
        literalCounts[0] = 1;
    if (std::count_if(distanceCounts, distanceCounts + kDistanceSymbols, [](uint32_t c) { return c != 0; }) < 2) {
        if (distanceCounts[0] == 0)
            distanceCounts[0] = 1;
        else
            distanceCounts[1] = 1;
    }
    uint8_t literalLengths[kLiteralLengthSymbols];
    uint8_t distanceLengths[kDistanceSymbols];
    CodeLengths(literalCounts, kLiteralLengthSymbols, kMaxCodeBits, literalLengths);
    CodeLengths(distanceCounts, kDistanceSymbols, kMaxCodeBits, distanceLengths);
    // Trailing unused symbols are not sent. The floor of 257 keeps all literals and the end of
    // block, as the header stores hlit - 257.
    int hlit = kLiteralLengthSymbols;
    while (hlit > 257 && literalLengths[hlit - 1] == 0)
        --hlit;
    int hdist = kDistanceSymbols;
    while (hdist > 1 && distanceLengths[hdist - 1] == 0)
        --hdist;

    // Both trees' code lengths in a row, run-length coded.
    uint8_t all[kLiteralLengthSymbols + kDistanceSymbols];
    // Joined without a gap, so a run may cross from the first tree's lengths into the second's.
    std::memcpy(all, literalLengths, size_t(hlit));
    std::memcpy(all + hlit, distanceLengths, size_t(hdist));
    const int total = hlit + hdist;
    struct CodeLength {
        uint8_t Symbol, Extra;
    };
    std::vector<CodeLength> runs;
    uint32_t codeLengthCounts[kCodeLengthSymbols] = {};
    auto add = [&](uint8_t symbol, uint8_t extra) {
        runs.push_back({symbol, extra});
        ++codeLengthCounts[symbol];
    };
    for (int i = 0; i < total;) {
        const uint8_t value = all[i];
        int run = 1;
        while (i + run < total && all[i + run] == value)
            ++run;
        i += run;
        if (value == 0) {
            // 150 zeros become a run of 138 (extra 127) and one of 12 (extra 1).
            while (run >= 11) {
                const int n = std::min(run, 138);
                add(RepeatZeroLong, uint8_t(n - 11));
                run -= n;
            }
            if (run >= 3) {
                add(RepeatZero, uint8_t(run - 3));
                run = 0;
            }
        } else {
            // The value itself goes first, since RepeatPrevious needs something to repeat. Eight
            // 5s become 5, a repeat of 6 (extra 3) and a plain 5.
            add(value, 0);
            --run;
            while (run >= 3) {
                const int n = std::min(run, 6);
                add(RepeatPrevious, uint8_t(n - 3));
                run -= n;
            }
        }
        // One or two left over are too short for a repeat symbol.
        for (; run > 0; --run)
            add(value, 0);
    }
    uint8_t codeLengthLengths[kCodeLengthSymbols];
    CodeLengths(codeLengthCounts, kCodeLengthSymbols, kMaxCodeLengthBits, codeLengthLengths);
    // Trimmed in sending order, not symbol order; at least 4 remain, as the header stores hclen -
    // 4.
    int hclen = kCodeLengthSymbols;
    while (hclen > 4 && codeLengthLengths[kCodeLengthOrder[hclen - 1]] == 0)
        --hclen;

    uint16_t literalCodes[kLiteralLengthSymbols];
    uint16_t distanceCodes[kDistanceSymbols];
    uint16_t codeLengthCodes[kCodeLengthSymbols];
    CanonicalCodes(literalLengths, kLiteralLengthSymbols, literalCodes);
    CanonicalCodes(distanceLengths, kDistanceSymbols, distanceCodes);
    CanonicalCodes(codeLengthLengths, kCodeLengthSymbols, codeLengthCodes);

    bits.Put(last ? 1 : 0, 1);
    bits.Put(DynamicHuffman, 2);
    bits.Put(uint32_t(hlit - 257), 5);
    bits.Put(uint32_t(hdist - 1), 5);
    bits.Put(uint32_t(hclen - 4), 4);
    // Three bits hold at most 7, which is why this code is limited to kMaxCodeLengthBits.
    for (int i = 0; i < hclen; ++i)
        bits.Put(codeLengthLengths[kCodeLengthOrder[i]], 3);
    for (const CodeLength &c : runs) {
        bits.Put(codeLengthCodes[c.Symbol], codeLengthLengths[c.Symbol]);
        if (c.Symbol == RepeatPrevious)
            bits.Put(c.Extra, 2);
        else if (c.Symbol == RepeatZero)
            bits.Put(c.Extra, 3);
        else if (c.Symbol == RepeatZeroLong)
            bits.Put(c.Extra, 7);
    }
    for (const Token &t : tokens) {
        if (t.Length == 0) {
            bits.Put(literalCodes[t.Literal], literalLengths[t.Literal]);
            continue;
        }
        // Length code, its extra bits, distance code, its extra bits: the decoder reads them in
        // just this order.
        const int l = LengthSymbol(t.Length);
        bits.Put(literalCodes[257 + l], literalLengths[257 + l]);
        if (kLengthExtra[l] != 0)
            bits.Put(uint32_t(t.Length - kLengthBase[l]), kLengthExtra[l]);
        const int d = DistanceSymbol(t.Distance);
        bits.Put(distanceCodes[d], distanceLengths[d]);
        if (kDistanceExtra[d] != 0)
            bits.Put(uint32_t(t.Distance - kDistanceBase[d]), kDistanceExtra[d]);
    }
    bits.Put(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
}

} // namespace

// The stride and pixel size only steer the search: a poor value costs compression, while the
// stream still decodes to `raw`.
QByteArray RowDeflated(const QByteArray &raw, qsizetype rowStride, int bytesPerPixel)
{
    const auto *data = reinterpret_cast<const uint8_t *>(raw.constData());
    const auto size = size_t(raw.size());
    QByteArray out;
    out.reserve(qsizetype(size / 32 + 64));
    // zlib header: deflate, 32 KiB window, no dictionary (0x789C is divisible by 31).
    out.append(char(0x78));
    out.append(char(0x9C));
    BitWriter bits(out);
    // A stride of 0 would offer distance 0, where every position matches itself.
    MatchFinder finder(data, size, size_t(std::max<qsizetype>(rowStride, 1)), bytesPerPixel);
    std::vector<Token> tokens;
    tokens.reserve(std::min(kBlockTokens, size / 16 + 16));
    size_t i = 0;
    // The second condition lets empty input in once, so that it still gets a final block, holding
    // only the end of block.
    while (i < size || tokens.empty()) {
        if (i < size) {
            size_t distance = 0;
            const size_t length = finder.Find(i, distance);
            // Only after Find: otherwise the chain would start at i itself and the search would
            // stop at once.
            finder.Insert(i);
            if (length >= kMinMatch) {
                tokens.push_back({uint16_t(length), uint16_t(distance), 0});
                // The first bytes of a match go into the chain too: they start
                // the short patterns (a module edge after zeros) met again.
                const size_t end = i + length;
                for (size_t j = i + 1; j < end && j < i + 16; ++j)
                    finder.Insert(j);
                i = end;
            } else {
                tokens.push_back({0, 0, data[i]});
                ++i;
            }
        }
        // When the token that fills a block also ends the data, that block is marked last and no
        // empty one follows.
        if (tokens.size() == kBlockTokens || i >= size) {
            WriteBlock(bits, tokens, i >= size);
            tokens.clear();
            if (i >= size)
                break;
        }
    }
    // The checksum starts on a whole byte.
    bits.Flush();
    // Taken over the uncompressed bytes and stored highest byte first, as zlib expects.
    const uint32_t adler = libdeflate_adler32(1, data, size);
    const char trailer[4] = {char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
    out.append(trailer, 4);
    return out;
}

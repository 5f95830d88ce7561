#include "moduleoutlines.h"

#include <cstdint>

namespace {

// Directions of travel, numbered clockwise (y down), so that a right turn is
// the next number.
enum Direction : int { Right = 0, Down = 1, Left = 2, Up = 3 };

inline std::uint8_t Bit(Direction d)
{
    return std::uint8_t(1u << d);
}

inline Direction RightTurn(Direction d)
{
    return Direction((d + 1) & 3);
}

/// The boundary edges leaving each corner point, as bits of Direction. The
/// four modules round the point decide: an edge runs along a dark module with
/// a light one (or the outside) across it, the dark one on its right.
std::vector<std::uint8_t> LeavingEdges(const VectorSymbol &s)
{
    const int columns = s.Width + 1;
    // The grid with a light module's margin all round, so that the four
    // modules round every point are read without a bounds check.
    const std::size_t padded = std::size_t(s.Width) + 2;
    std::vector<std::uint8_t> dark(padded * (std::size_t(s.Height) + 2), 0);
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x)
            dark[(std::size_t(y) + 1) * padded + std::size_t(x) + 1] = s.Dark[std::size_t(y) * std::size_t(s.Width) + std::size_t(x)];
    std::vector<std::uint8_t> edges(std::size_t(columns) * std::size_t(s.Height + 1), 0);
    for (int y = 0; y <= s.Height; ++y) {
        // Module (x - 1, y - 1) of the picture is dark[y * padded + x].
        const std::uint8_t *above = dark.data() + std::size_t(y) * padded;
        const std::uint8_t *below = above + padded;
        std::uint8_t *out = edges.data() + std::size_t(y) * std::size_t(columns);
        for (int x = 0; x < columns; ++x) {
            const bool upLeft = above[x];
            const bool upRight = above[x + 1];
            const bool downLeft = below[x];
            const bool downRight = below[x + 1];
            std::uint8_t bits = 0;
            if (downRight && !upRight)
                bits |= Bit(Right);
            if (downLeft && !downRight)
                bits |= Bit(Down);
            if (upLeft && !downLeft)
                bits |= Bit(Left);
            if (upRight && !upLeft)
                bits |= Bit(Up);
            out[x] = bits;
        }
    }
    return edges;
}

/// Where the boundary goes on from a point it reached travelling `arrival`.
/// Only at a point where two dark modules meet diagonally do two edges leave;
/// turning right there keeps to the module just passed, so that the two
/// regions keep separate outlines.
inline Direction Onward(std::uint8_t leaving, Direction arrival)
{
    if (leaving & Bit(arrival))
        return arrival;
    if (leaving & Bit(RightTurn(arrival)))
        return RightTurn(arrival);
    return Direction((arrival + 3) & 3);
}

Direction FirstOf(std::uint8_t leaving)
{
    for (Direction d : {Right, Down, Left, Up}) {
        if (leaving & Bit(d))
            return d;
    }
    return Right;
}

} // namespace

ModuleOutlines::ModuleOutlines(const VectorSymbol &symbol)
{
    if (symbol.IsEmpty())
        return;
    const std::vector<std::uint8_t> edges = LeavingEdges(symbol);
    std::vector<std::uint8_t> unused = edges;
    const int columns = symbol.Width + 1;
    const std::ptrdiff_t step[4] = {1, columns, -1, -columns};
    for (std::size_t start = 0; start < unused.size(); ++start) {
        while (unused[start]) {
            // Points are visited row by row, so the first with an edge left is
            // the top-left corner of an outline not yet traced, which leaves it
            // to the right (outer boundary) or downwards (hole).
            const Direction first = FirstOf(unused[start]);
            m_starts.push_back(m_corners.size());
            m_corners.emplace_back(int(start % std::size_t(columns)), int(start / std::size_t(columns)));
            std::size_t at = start;
            Direction d = first;
            for (;;) {
                unused[at] = std::uint8_t(unused[at] & ~Bit(d));
                at = std::size_t(std::ptrdiff_t(at) + step[d]);
                const Direction next = Onward(edges[at], d);
                if (at == start && next == first)
                    break;
                if (next != d)
                    m_corners.emplace_back(int(at % std::size_t(columns)), int(at / std::size_t(columns)));
                d = next;
            }
        }
    }
}

#pragma once

#include "vectorsymbol.h"

#include <QPoint>
#include <cstddef>
#include <vector>

/// The boundary between a picture's dark modules and everything else (its
/// light modules and the outside of the grid), as closed outlines through
/// the grid's corner points: x to the right, y down, the grid's top-left
/// corner at (0, 0), one unit per module.
///
/// Every unit edge of that boundary belongs to exactly one outline and no
/// other edge to any. The dark side is on the right of the direction of
/// travel: outer boundaries run clockwise as seen with y down, the boundaries
/// of holes counter-clockwise, so that the non-zero and the even-odd fill
/// rule both fill exactly the dark modules. Regions that touch only at a
/// corner get outlines of their own.
///
/// An outline is its corners only, where the direction turns: consecutive
/// corners differ in x or in y, alternately, and the last one joins the
/// first. Each has at least 4 corners and starts at its top-most, then
/// left-most corner; outlines come in the order of those first corners, row
/// by row from the top. An empty picture, or one without dark modules, has
/// none.
class ModuleOutlines {
public:
    /// `symbol.Dark` must hold Width * Height entries.
    explicit ModuleOutlines(const VectorSymbol &symbol);

    std::size_t Count() const { return m_starts.size(); }
    /// The corners of outline `index` (< Count()) and their number.
    const QPoint *Corners(std::size_t index) const { return m_corners.data() + m_starts[index]; }
    std::size_t Size(std::size_t index) const
    {
        const std::size_t end = index + 1 < m_starts.size() ? m_starts[index + 1] : m_corners.size();
        return end - m_starts[index];
    }
    std::size_t TotalCorners() const { return m_corners.size(); }

private:
    std::vector<QPoint> m_corners;    ///< every outline's corners, one after the other
    std::vector<std::size_t> m_starts; ///< where each outline begins in m_corners
};

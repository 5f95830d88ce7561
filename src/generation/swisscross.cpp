/*
 * Places the cross on a symbol, paints it, and marks the modules under its box. Painting callers
 * pass SwissCrossBox's result through SwissCrossIn; the coverage count starts from the same box,
 * so both agree on position and size.
 */
#include "swisscross.h"

#include "generationsettings.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <zint.h>

SwissCrossParts SwissCrossIn(const QRectF &box)
{
    // The style guide's cross is drawn on a 19.8-unit square (7 mm).
    const double unit = box.width() / 19.8;
    const QPointF c = box.center();
    SwissCrossParts parts;
    parts.Light = box;
    parts.Dark = box.adjusted(0.7 * unit, 0.7 * unit, -0.7 * unit, -0.7 * unit);
    // Half sizes measured from the centre: a box 19.8 wide gives a unit of 1, so half is 1.65 and
    // reach 5.5.
    const double half = 3.3 / 2 * unit;
    const double reach = 11.0 / 2 * unit;
    parts.Bars[0] = QRectF(c.x() - half, c.y() - reach, 2 * half, 2 * reach);
    parts.Bars[1] = QRectF(c.x() - reach, c.y() - half, 2 * reach, 2 * half);
    return parts;
}

QRectF SwissCrossBox(const QRectF &symbol)
{
    const double edge = symbol.width() * kSwissCrossShare;
    const QPointF c = symbol.center();
    return QRectF(c.x() - edge / 2, c.y() - edge / 2, edge, edge);
}

void PaintSwissCross(QPainter &painter, const SwissCrossParts &parts, const QColor &dark, const QColor &light)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // Order matters: the dark square leaves only a light border showing, and the bars must come
    // after it.
    painter.fillRect(parts.Light, light);
    painter.fillRect(parts.Dark, dark);
    painter.fillRect(parts.Bars[0], light);
    painter.fillRect(parts.Bars[1], light);
    painter.restore();
}

std::vector<std::uint8_t> SwissCrossCoverage(const zint_symbol &encoded)
{
    // A symbol that is not square gets a grid of zeros.
    if (encoded.rows != encoded.width)
        return std::vector<std::uint8_t>(size_t(std::max(encoded.width, 0)) * size_t(std::max(encoded.rows, 0)), 0);
    return SwissCrossCoverage(encoded.width);
}

std::vector<std::uint8_t> SwissCrossCoverage(int size)
{
    size = std::max(size, 0);
    std::vector<std::uint8_t> covered(size_t(size) * size_t(size), 0);
    const QRectF box = SwissCrossBox(QRectF(0, 0, size, size));
    // A module counts when the box covers any part of it.
    const int first = std::max(int(std::floor(box.left())), 0);
    // A box from 10.4 to 14.6 covers modules 10 to 14; a right edge at exactly 15 also ends at 14.
    const int last = std::min(int(std::ceil(box.right())) - 1, size - 1);
    for (int row = first; row <= last; ++row)
        for (int column = first; column <= last; ++column)
            covered[size_t(row) * size_t(size) + size_t(column)] = 1;
    return covered;
}

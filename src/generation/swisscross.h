#pragma once

#include <QColor>
#include <QRectF>
#include <cstdint>
#include <vector>

class QPainter;

/// The Swiss cross a QR-bill's symbol carries in its centre, as rectangles
/// inside its square box (white border included): the light box, the dark
/// square inside its border, and the two light bars of the cross. The
/// proportions are those of the 7 mm cross of the QR-bill style guide: a
/// border of 0.7/19.8 of the edge, bars 3.3/19.8 wide and 11/19.8 long.
struct SwissCrossParts {
    QRectF Light;   ///< the whole box, in the light colour
    QRectF Dark;    ///< the square inside the border, in the dark colour
    QRectF Bars[2]; ///< the cross, vertical then horizontal, in the light colour
};

/// The parts for a cross filling `box` (a square; any units).
SwissCrossParts SwissCrossIn(const QRectF &box);

/// The box of a cross centred on a symbol whose modules span `symbol`:
/// kSwissCrossShare of its width, centred.
QRectF SwissCrossBox(const QRectF &symbol);

/// Paints the parts in `dark` and `light`, without a pen; the painter's
/// state is kept.
void PaintSwissCross(QPainter &painter, const SwissCrossParts &parts, const QColor &dark, const QColor &light);

struct zint_symbol;

/// The modules of `encoded` (row * width + column, unrotated, quiet zone
/// excluded) that the Swiss cross touches, 1 for each: what the cross costs
/// the symbol's error correction. For an error-budget count (every touched
/// module counted wrong), beside the decoders that show it reads.
std::vector<std::uint8_t> SwissCrossCoverage(const zint_symbol &encoded);

/// The same for a square symbol of `size` modules a side.
std::vector<std::uint8_t> SwissCrossCoverage(int size);

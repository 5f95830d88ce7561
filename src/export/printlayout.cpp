/*
 * Works out where the copies of a picture go on a page, in millimetres, and paints them there.
 * LayOutPrint turns two sizes and the options into rectangles: one centred copy or a centred grid.
 * PrintCountText and PaintPrintLayout both read that layout, so the words and the painting agree.
 * The dark modules are one path in module units, stretched onto each rectangle in turn.
 */
#include "printlayout.h"

#include "colourmodel.h"
#include "generation/swisscross.h"
#include "generation/moduleoutlines.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

bool IsUsable(QSizeF size)
{
    // Infinity passes the test for more than zero, so finiteness is asked for separately.
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

QRectF Centred(QSizeF areaMm, QSizeF sizeMm)
{
    // The offset turns negative when the size exceeds the area: 120 mm on 100 mm starts at -10, so
    // both sides overhang equally.
    return QRectF(QPointF((areaMm.width() - sizeMm.width()) / 2, (areaMm.height() - sizeMm.height()) / 2), sizeMm);
}

/// Copies that fit along `area`, `gap` apart. A hair of tolerance, so that a
/// picture exactly as wide as the area is not lost to rounding.
int FittingAlong(double area, double picture)
{
    // n copies need n pictures and n - 1 gaps, hence one gap added to the area. Area 190, picture
    // 42: 195 / 47 = 4.1, so 4 copies, which take 183. A picture wider than the area gives 0.
    return int(std::floor((area + kCopyGapMm) / (picture + kCopyGapMm) + 1e-9));
}

PrintLayout OneCopy(QSizeF areaMm, QSizeF pictureMm, double scale)
{
    PrintLayout layout;
    const QSizeF size = pictureMm * scale;
    layout.Copies.push_back(Centred(areaMm, size));
    layout.Columns = layout.Rows = 1;
    layout.Scale = scale;
    const double tolerance = 1e-9;
    // A fitted size is divided and multiplied again, so it may land a hair above the area; the
    // tolerance keeps Fits true for it.
    layout.Fits = size.width() <= areaMm.width() + tolerance && size.height() <= areaMm.height() + tolerance;
    return layout;
}

} // namespace

PrintLayout LayOutPrint(QSizeF areaMm, QSizeF pictureMm, const PrintOptions &options)
{
    if (!IsUsable(areaMm) || !IsUsable(pictureMm))
        return PrintLayout();
    // The smaller ratio decides, as the larger would overhang the other way: 50 × 50 on 190 × 277
    // gives min(3.8, 5.54) = 3.8.
    if (options.FitToPage)
        return OneCopy(areaMm, pictureMm,
                       std::min(areaMm.width() / pictureMm.width(), areaMm.height() / pictureMm.height()));
    const int columns = FittingAlong(areaMm.width(), pictureMm.width());
    const int rows = FittingAlong(areaMm.height(), pictureMm.height());
    if (options.Copies == PrintCopies::One || columns < 1 || rows < 1)
        return OneCopy(areaMm, pictureMm, 1.0);
    // Fits and Scale keep their defaults, which hold here because the counts were chosen to fit at
    // print size.
    PrintLayout layout;
    layout.Columns = columns;
    layout.Rows = rows;
    const QSizeF grid(columns * pictureMm.width() + (columns - 1) * kCopyGapMm,
                      rows * pictureMm.height() + (rows - 1) * kCopyGapMm);
    const QPointF origin = Centred(areaMm, grid).topLeft();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QPointF at(origin.x() + column * (pictureMm.width() + kCopyGapMm),
                             origin.y() + row * (pictureMm.height() + kCopyGapMm));
            layout.Copies.push_back(QRectF(at, pictureMm));
        }
    }
    return layout;
}

QString PrintCountText(const PrintLayout &layout, double moduleMm)
{
    // Tested first: an empty layout has Fits true and Scale 1, and would otherwise end as "1
    // copy".
    if (layout.Count() == 0)
        return QStringLiteral("nothing to print");
    if (layout.Count() > 1)
        return QStringLiteral("%1 copies (%2 \u00d7 %3)").arg(layout.Count()).arg(layout.Columns).arg(layout.Rows);
    if (!layout.Fits)
        return QStringLiteral("1 copy, larger than the page: its edges are cut off");
    if (std::abs(layout.Scale - 1.0) > 1e-9)
        return QStringLiteral("1 copy, fitted to the page: %1 mm per module")
            .arg(QString::number(moduleMm * layout.Scale, 'f', 2));
    return QStringLiteral("1 copy");
}

QPainterPath DarkModulesPath(const VectorSymbol &symbol)
{
    QPainterPath path;
    // With winding fill a hole stays open only if its outline runs the opposite way to the one
    // around it.
    path.setFillRule(Qt::WindingFill);
    // The module array must match the stated size before outlines are traced from it; otherwise
    // the path stays empty.
    if (symbol.IsEmpty() || symbol.Dark.size() != std::size_t(symbol.Width) * std::size_t(symbol.Height))
        return path;
    const ModuleOutlines outlines(symbol);
    for (std::size_t i = 0; i < outlines.Count(); ++i) {
        const QPoint *corners = outlines.Corners(i);
        QPolygonF polygon;
        polygon.reserve(qsizetype(outlines.Size(i)) + 1);
        for (std::size_t j = 0; j < outlines.Size(i); ++j)
            polygon << QPointF(corners[j]);
        polygon << QPointF(corners[0]);
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    return path;
}

namespace {

void PaintWithPath(QPainter &painter, const ExportPicture &picture, const QPainterPath &dark, const QRectF &target)
{
    const VectorSymbol &symbol = picture.Vector;
    if (symbol.IsEmpty() || target.isEmpty())
        return;
    const QColor foreground = ColourInModel(symbol.Foreground, picture.Colours);
    const QColor background = ColourInModel(symbol.Background, picture.Colours);
    painter.save();
    // Translate comes before scale, so the offset is in the target's units. After both, one unit
    // is one module.
    painter.translate(target.topLeft());
    painter.scale(target.width() / symbol.Width, target.height() / symbol.Height);
    painter.setPen(Qt::NoPen);
    if (!picture.Transparent)
        painter.fillRect(QRectF(0, 0, symbol.Width, symbol.Height), background);
    // One path, so that no seam can show where modules meet.
    painter.fillPath(dark, foreground);
    // Painted last, over the modules. A cross of 7 in a symbol of 29 covers 11 to 18 both ways.
    if (symbol.CrossModules > 0.0) {
        const double edge = symbol.CrossModules;
        PaintSwissCross(painter,
                        SwissCrossIn(QRectF((symbol.Width - edge) / 2, (symbol.Height - edge) / 2, edge, edge)),
                        foreground, background);
    }
    painter.restore();
}

} // namespace

void PaintVectorSymbol(QPainter &painter, const ExportPicture &picture, const QRectF &target)
{
    PaintWithPath(painter, picture, DarkModulesPath(picture.Vector), target);
}

void PaintPrintLayout(QPainter &painter, const ExportPicture &picture, const PrintLayout &layout)
{
    // Built once, since only the target differs between copies.
    const QPainterPath dark = DarkModulesPath(picture.Vector);
    for (const QRectF &copy : layout.Copies)
        PaintWithPath(painter, picture, dark, copy);
}

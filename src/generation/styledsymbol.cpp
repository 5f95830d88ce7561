#include "styledsymbol.h"

#include "moduleoutlines.h"
#include "vectorsymbol.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTransform>
#include <zint.h>

#include <algorithm>
#include <cmath>

// Every shape is added clockwise (as seen with y down), the holes of the
// finder rings and of the frame counter-clockwise, and each colour is one
// path with the winding rule: shapes that overlap or touch (the bars of the
// rounded style, dots of full size) fill as one, with no seam, in the
// preview, in print and in every renderer of the vector files.

namespace {

/// Bézier handle length of a quarter circle of radius 1.
constexpr double kKappa = 0.5522847498;

/// A rectangle with corners of `radius` (0: sharp), clockwise from the top
/// edge; `reversed` draws it counter-clockwise, for a hole. A radius of half
/// the shorter side makes a stadium or a circle.
void AddRounded(QPainterPath &path, const QRectF &r, double radius, bool reversed = false)
{
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2.0);
    const double k = radius * kKappa;
    QPainterPath shape;
    const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    shape.moveTo(l + radius, t);
    shape.lineTo(rt - radius, t);
    if (radius > 0)
        shape.cubicTo(rt - radius + k, t, rt, t + radius - k, rt, t + radius);
    shape.lineTo(rt, b - radius);
    if (radius > 0)
        shape.cubicTo(rt, b - radius + k, rt - radius + k, b, rt - radius, b);
    shape.lineTo(l + radius, b);
    if (radius > 0)
        shape.cubicTo(l + radius - k, b, l, b - radius + k, l, b - radius);
    shape.lineTo(l, t + radius);
    if (radius > 0)
        shape.cubicTo(l, t + radius - k, l + radius - k, t, l + radius, t);
    shape.closeSubpath();
    path.addPath(reversed ? shape.toReversed() : shape);
}

/// A finder pattern whose 7 x 7 modules start at `corner`.
void AddFinder(QPainterPath &path, QPointF corner, FinderShape shape)
{
    const QRectF outer(corner, QSizeF(7, 7));
    const QRectF hole = outer.adjusted(1, 1, -1, -1);
    const QRectF eye = outer.adjusted(2, 2, -2, -2);
    switch (shape) {
    case FinderShape::Square:
        AddRounded(path, outer, 0);
        AddRounded(path, hole, 0, true);
        AddRounded(path, eye, 0);
        break;
    case FinderShape::Rounded:
        AddRounded(path, outer, 2.0);
        AddRounded(path, hole, 1.0, true);
        AddRounded(path, eye, 1.0);
        break;
    case FinderShape::Circle:
        // The ring's corners are rounded almost to a circle, its sides left
        // flat for one module: zbar fits straight lines to a finder's edges,
        // and on true circles its fit fails at some scales (4 of 106 scales
        // of one symbol, none with this ring). The eye is a true circle.
        AddRounded(path, outer, 3.0);
        AddRounded(path, hole, 2.0, true);
        AddRounded(path, eye, 1.5);
        break;
    }
}

/// The outlines of `grid`'s dark cells as polygons: squares that join
/// without a seam.
void AddOutlines(QPainterPath &path, const VectorSymbol &grid)
{
    const ModuleOutlines outlines(grid);
    for (std::size_t i = 0; i < outlines.Count(); ++i) {
        const QPoint *corners = outlines.Corners(i);
        path.moveTo(corners[0]);
        for (std::size_t j = 1; j < outlines.Size(i); ++j)
            path.lineTo(corners[j]);
        path.closeSubpath();
    }
}

/// The cells of `cells` (a grid's size) drawn in `shape`, `size` of a module.
void AddModules(QPainterPath &path, const VectorSymbol &cells, ModuleShape shape, double size)
{
    if (shape == ModuleShape::Square) {
        AddOutlines(path, cells);
        return;
    }
    const double inset = (1.0 - size) / 2.0;
    const double radius = size / 2.0;
    if (shape == ModuleShape::Dot) {
        for (int y = 0; y < cells.Height; ++y)
            for (int x = 0; x < cells.Width; ++x)
                if (cells.IsDark(x, y))
                    AddRounded(path, QRectF(x + inset, y + inset, size, size), radius);
        return;
    }
    // Rounded: a bar with round ends along every run of two or more dark
    // cells, across and down; a cell with no dark neighbour is a dot.
    for (int y = 0; y < cells.Height; ++y) {
        for (int x = 0; x < cells.Width;) {
            if (!cells.IsDark(x, y)) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (cells.IsDark(end, y))
                ++end;
            if (end - x >= 2)
                AddRounded(path, QRectF(x + inset, y + inset, end - x - 2 * inset, size), radius);
            x = end;
        }
    }
    for (int x = 0; x < cells.Width; ++x) {
        for (int y = 0; y < cells.Height;) {
            if (!cells.IsDark(x, y)) {
                ++y;
                continue;
            }
            int end = y + 1;
            while (cells.IsDark(x, end))
                ++end;
            if (end - y >= 2)
                AddRounded(path, QRectF(x + inset, y + inset, size, end - y - 2 * inset), radius);
            y = end;
        }
    }
    for (int y = 0; y < cells.Height; ++y)
        for (int x = 0; x < cells.Width; ++x)
            if (cells.IsDark(x, y) && !cells.IsDark(x - 1, y) && !cells.IsDark(x + 1, y) && !cells.IsDark(x, y - 1)
                && !cells.IsDark(x, y + 1))
                AddRounded(path, QRectF(x + inset, y + inset, size, size), radius);
}

/// The corners of the finder patterns, in symbol modules before rotation.
std::vector<QPoint> FinderCorners(bool microQr, int width)
{
    if (microQr)
        return {QPoint(0, 0)};
    return {QPoint(0, 0), QPoint(width - 7, 0), QPoint(0, width - 7)};
}

/// The cells from `a` to `b` (both included, in any order). QRect's own
/// normalized() moves corners given the wrong way round by one.
QRect CellSpan(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Asked for every module: the corners of FinderCorners without making the list.
bool InFinder(bool microQr, int width, int column, int row)
{
    const bool top = row >= 0 && row < 7;
    const bool left = column >= 0 && column < 7;
    if (microQr)
        return top && left;
    const bool right = column >= width - 7 && column < width;
    const bool bottom = row >= width - 7 && row < width;
    return (top && left) || (top && right) || (bottom && left);
}

/// What the frame and the caption add round the grid, in modules.
struct Surroundings {
    double Inset = 0;      ///< frame line and its gap, on every side
    double Band = 0;       ///< the caption's band, below or above
    double CaptionEm = 0;  ///< the font's size, shrunk to fit the width
};

constexpr double kFrameThickness = 1.0;
/// Light modules between the frame and the picture inside it: with no quiet
/// zone chosen the frame would otherwise stand a module from the symbol.
constexpr double kFrameGap = 2.0;
/// Light modules between the symbol and the caption.
constexpr double kCaptionGap = 1.0;
/// The font the caption's outlines are taken from, and the size they are
/// taken at (then scaled to modules).
constexpr int kCaptionPixelSize = 100;

QFont CaptionFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kCaptionPixelSize);
    return font;
}

/// The caption's outlines in modules: centred in `width`, its top at `top`,
/// `em` modules high.
void AddCaption(QPainterPath &path, const QString &text, double left, double width, double top, double em)
{
    const QFont font = CaptionFont();
    const QFontMetricsF metrics(font);
    QPainterPath glyphs;
    glyphs.addText(0, 0, font, text);
    const double scale = em / kCaptionPixelSize;
    const double textWidth = metrics.horizontalAdvance(text) * scale;
    QTransform place;
    place.translate(left + (width - textWidth) / 2.0, top + metrics.ascent() * scale);
    place.scale(scale, scale);
    path.addPath(place.map(glyphs));
}

Surroundings SurroundingsOf(const SymbolStyle &style, double contentWidth)
{
    Surroundings s;
    if (style.Frame)
        s.Inset = kFrameThickness + kFrameGap;
    if (!style.Caption.isEmpty()) {
        const QFontMetricsF metrics(CaptionFont());
        const double scale = double(style.CaptionSize) / kCaptionPixelSize;
        const double textWidth = metrics.horizontalAdvance(style.Caption) * scale;
        // A caption wider than the picture is set smaller, not cut.
        const double shrink = textWidth > contentWidth && textWidth > 0 ? contentWidth / textWidth : 1.0;
        s.CaptionEm = style.CaptionSize * shrink;
        s.Band = kCaptionGap + metrics.height() * scale * shrink;
    }
    return s;
}

} // namespace

std::vector<StyledLayer> StyledLayers(const StyledSymbol &styled)
{
    QPainterPath foreground;
    foreground.setFillRule(Qt::WindingFill);
    AddModules(foreground, styled.Modules, styled.Shape, styled.ModuleSize);
    foreground.translate(styled.Shift);
    foreground.addPath(styled.Rest);
    std::vector<StyledLayer> layers;
    if (styled.FinderColour == styled.Foreground) {
        foreground.addPath(styled.Finders);
        layers.push_back({foreground, styled.Foreground});
    } else {
        layers.push_back({foreground, styled.Foreground});
        layers.push_back({styled.Finders, styled.FinderColour});
    }
    return layers;
}

QPainterPath ModuleCellShape(ModuleShape shape, double size, bool left, bool right, bool up, bool down)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const double inset = (1.0 - size) / 2.0;
    const double radius = size / 2.0;
    switch (shape) {
    case ModuleShape::Square:
        AddRounded(path, QRectF(0, 0, 1, 1), 0);
        break;
    case ModuleShape::Dot:
        AddRounded(path, QRectF(inset, inset, size, size), radius);
        break;
    case ModuleShape::Rounded:
        // The same bars as AddModules draws, cut to this cell: a bar that
        // goes on into a neighbour runs out past the edge.
        if (left || right) {
            const double x0 = left ? -1.0 : inset;
            const double x1 = right ? 2.0 : 1.0 - inset;
            AddRounded(path, QRectF(x0, inset, x1 - x0, size), radius);
        }
        if (up || down) {
            const double y0 = up ? -1.0 : inset;
            const double y1 = down ? 2.0 : 1.0 - inset;
            AddRounded(path, QRectF(inset, y0, size, y1 - y0), radius);
        }
        if (!left && !right && !up && !down)
            AddRounded(path, QRectF(inset, inset, size, size), radius);
        break;
    }
    return path;
}

std::vector<std::uint8_t> LogoClearedModules(int width, int rows, double percent, double aspect, int margin)
{
    std::vector<std::uint8_t> cleared(std::size_t(std::max(width, 0)) * std::size_t(std::max(rows, 0)), 0);
    if (width <= 0 || rows <= 0 || percent <= 0 || !(aspect > 0))
        return cleared;
    const double side = percent / 100.0 * width;
    const double logoWidth = aspect >= 1.0 ? side : side * aspect;
    const double logoHeight = aspect >= 1.0 ? side / aspect : side;
    const double halfWidth = logoWidth / 2.0 + margin;
    const double halfHeight = logoHeight / 2.0 + margin;
    const double cx = width / 2.0, cy = rows / 2.0;
    // A module is cleared when the logo's rectangle with its margin covers
    // part of it; one that only touches its edge is not.
    constexpr double kTouch = 1e-9;
    for (int row = 0; row < rows; ++row) {
        if (row + 1 <= cy - halfHeight + kTouch || row >= cy + halfHeight - kTouch)
            continue;
        for (int column = 0; column < width; ++column) {
            if (column + 1 <= cx - halfWidth + kTouch || column >= cx + halfWidth - kTouch)
                continue;
            cleared[std::size_t(row) * std::size_t(width) + std::size_t(column)] = 1;
        }
    }
    return cleared;
}

StyledSymbol StyledSymbolFrom(const zint_symbol &encoded, const GenerationSettings &settings,
                              const std::shared_ptr<const LogoImage> &logo)
{
    StyledSymbol styled;
    const int rotation = settings.Rotation;
    const VectorSymbol grid = VectorSymbolFrom(encoded, rotation);
    if (grid.IsEmpty())
        return styled;
    const SymbolStyle &style = settings.Style;
    const bool microQr = encoded.symbology == BARCODE_MICROQR;
    const int width = encoded.width;
    const int rows = encoded.rows;
    const bool quarter = rotation == 90 || rotation == 270;

    styled.SymbolWidth = width;
    styled.SymbolRows = rows;
    styled.ModuleMm = settings.ModuleMillimetres;
    styled.Background = grid.Background;
    if (logo) {
        const QSizeF natural = logo->NaturalSize();
        const double aspect = natural.width() / natural.height();
        styled.Logo = logo;
        styled.Cleared = LogoClearedModules(width, rows, style.LogoSizePercent, quarter ? 1.0 / aspect : aspect,
                                            style.LogoMargin);
    } else {
        styled.Cleared.assign(std::size_t(width) * std::size_t(rows), 0);
    }

    // Split the grid's dark cells: finder patterns, cleared modules (dropped)
    // and the rest (data, timing, alignment, border bars).
    VectorSymbol rest = grid;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < width; ++column) {
            const bool cleared = styled.Cleared[std::size_t(row) * std::size_t(width) + std::size_t(column)];
            styled.ClearedCount += cleared;
            if (cleared || InFinder(microQr, width, column, row)) {
                const QPoint cell = VectorSymbolCell(encoded, rotation, column, row);
                rest.Dark[std::size_t(cell.y()) * std::size_t(rest.Width) + std::size_t(cell.x())] = 0;
            }
        }
    }
    // Border bars stay squares whatever the modules' shape: they are no modules.
    VectorSymbol bars = rest;
    VectorSymbol modules = rest;
    std::fill(modules.Dark.begin(), modules.Dark.end(), 0);
    const QPoint a = VectorSymbolCell(encoded, rotation, 0, 0);
    const QPoint b = VectorSymbolCell(encoded, rotation, width - 1, rows - 1);
    const QRect symbolCells = CellSpan(a, b);
    for (int y = symbolCells.top(); y <= symbolCells.bottom(); ++y)
        for (int x = symbolCells.left(); x <= symbolCells.right(); ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(rest.Width) + std::size_t(x);
            modules.Dark[i] = rest.Dark[i];
            bars.Dark[i] = 0;
        }

    // Frame and caption round the grid's inside (the grid without its margin).
    const double innerWidth = grid.Width - 2 * kVectorMarginModules;
    const double innerHeight = grid.Height - 2 * kVectorMarginModules;
    const Surroundings around = SurroundingsOf(style, innerWidth);
    const bool above = style.CaptionPlacement == CaptionPlace::Above;
    const QPointF shift(around.Inset, around.Inset + (above ? around.Band : 0.0));
    styled.Size = QSizeF(grid.Width + 2 * around.Inset, grid.Height + 2 * around.Inset + around.Band);

    QPainterPath foregroundRest;
    foregroundRest.setFillRule(Qt::WindingFill);
    if (std::any_of(bars.Dark.begin(), bars.Dark.end(), [](auto dark) { return dark != 0; }))
        AddOutlines(foregroundRest, bars);
    QPainterPath finders;
    finders.setFillRule(Qt::WindingFill);
    // ZXing-C++ finds no Micro QR symbol whose finder pattern is rounded or
    // round (every module shape measured), so Micro QR keeps its square one.
    const FinderShape finderShape = microQr ? FinderShape::Square : style.Finders;
    for (const QPoint corner : FinderCorners(microQr, width)) {
        const QPoint c0 = VectorSymbolCell(encoded, rotation, corner.x(), corner.y());
        const QPoint c1 = VectorSymbolCell(encoded, rotation, corner.x() + 6, corner.y() + 6);
        AddFinder(finders, QPointF(CellSpan(c0, c1).topLeft()), finderShape);
    }
    foregroundRest.translate(shift);
    finders.translate(shift);

    const double margin = kVectorMarginModules;
    if (style.Frame) {
        const QRectF outer(margin, margin, styled.Size.width() - 2 * margin, styled.Size.height() - 2 * margin);
        AddRounded(foregroundRest, outer, 0);
        AddRounded(foregroundRest, outer.adjusted(kFrameThickness, kFrameThickness, -kFrameThickness, -kFrameThickness), 0,
                   true);
    }
    if (!style.Caption.isEmpty()) {
        const double left = margin + around.Inset;
        const double top = above ? margin + around.Inset
                                 : margin + around.Inset + innerHeight + kCaptionGap;
        AddCaption(foregroundRest, style.Caption, left, innerWidth, top, around.CaptionEm);
    }
    styled.Foreground = grid.Foreground;
    styled.FinderColour = style.FinderColour ? ToQColor(*style.FinderColour) : grid.Foreground;
    styled.Modules = std::move(modules);
    styled.Shape = style.Modules;
    styled.ModuleSize = style.Modules == ModuleShape::Square ? 1.0 : style.ModuleSize;
    styled.Shift = shift;
    styled.Rest = foregroundRest;
    styled.Finders = finders;

    if (logo) {
        const QSizeF natural = logo->NaturalSize();
        const double side = style.LogoSizePercent / 100.0 * width;
        const double aspect = natural.width() / natural.height();
        const QSizeF size = aspect >= 1.0 ? QSizeF(side, side / aspect) : QSizeF(side * aspect, side);
        const QPointF centre = QRectF(symbolCells).translated(shift).center();
        styled.LogoRect = QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
    }
    return styled;
}

#include "stylerenderer.h"

#include "generation/regeneration.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace {

void Paint(QPainter &painter, const StyledSymbol &styled, const QRectF &target, bool background)
{
    if (styled.IsEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / styled.Size.width(), target.height() / styled.Size.height());
    painter.setPen(Qt::NoPen);
    if (background)
        painter.fillRect(QRectF(QPointF(0, 0), styled.Size), styled.Background);
    for (const StyledLayer &layer : StyledLayers(styled))
        painter.fillPath(layer.Path, layer.Colour);
    if (styled.Logo)
        styled.Logo->Paint(painter, styled.LogoRect);
    painter.restore();
}

/// A module's coverage, 0 to 255, for each pixel of its cell: one per cell
/// size and (for Rounded) per set of dark neighbours.
QImage Coverage(const StyledSymbol &styled, bool smooth, int width, int height, int neighbours)
{
    QImage stamp(width, height, QImage::Format_Alpha8);
    if (stamp.isNull())
        throw std::bad_alloc();
    stamp.fill(0);
    QPainter painter(&stamp);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setPen(Qt::NoPen);
    painter.scale(width, height);
    painter.fillPath(ModuleCellShape(styled.Shape, styled.ModuleSize, neighbours & 1, neighbours & 2, neighbours & 4,
                                     neighbours & 8),
                     Qt::black);
    painter.end();
    return stamp;
}

/// Each kind of cell as its finished pixels: the module's coverage blended
/// from the background to the foreground colour, RGB888 rows, one per cell
/// size (two at most each way, where the zoom gives no whole number of
/// pixels) and (for Rounded) per set of dark neighbours, made when first
/// needed.
class Stamps {
public:
    Stamps(const StyledSymbol &styled, bool smooth, const uchar ground[3], const int colour[3], int minWidth,
           int widths, int minHeight, int heights)
        : m_styled(styled), m_smooth(smooth), m_minWidth(minWidth), m_widths(widths), m_minHeight(minHeight),
          m_heights(heights), m_stamps(size_t(16 * widths * heights))
    {
        // The blend of every coverage, by one formula.
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 3; ++c)
                m_blend[a][c] = uchar((colour[c] * a + ground[c] * (255 - a) + 127) / 255);
    }

    /// Rows of width * 3 bytes, height of them.
    const uchar *Get(int width, int height, int neighbours)
    {
        std::vector<uchar> &stamp =
            m_stamps[size_t(((neighbours * m_widths + width - m_minWidth) * m_heights) + height - m_minHeight)];
        if (stamp.empty()) {
            const QImage cover = Coverage(m_styled, m_smooth, width, height, neighbours);
            stamp.resize(size_t(width) * size_t(height) * 3);
            uchar *out = stamp.data();
            for (int y = 0; y < height; ++y) {
                const uchar *a = cover.constScanLine(y);
                for (int x = 0; x < width; ++x, out += 3)
                    std::memcpy(out, m_blend[a[x]], 3);
            }
        }
        return stamp.data();
    }

private:
    const StyledSymbol &m_styled;
    const bool m_smooth;
    const int m_minWidth, m_widths, m_minHeight, m_heights;
    std::vector<std::vector<uchar>> m_stamps;
    uchar m_blend[256][3];
};

/// The styled modules, each cell stamped with its shape's coverage in the
/// foreground colour. Cell edges fall on the same pixels for neighbours, so
/// joined shapes meet without a seam; cells are as wide as zint makes them
/// at this zoom (uneven by a pixel where the zoom gives no whole number).
/// The image holds only the background (its first pixel, in its margin)
/// when this starts, and cells do not overlap, so every pixel a cell covers
/// is still the background: a cell's finished rows are copied in whole.
void StampModules(QImage &image, const StyledSymbol &styled, double pixelsPerModule, double marginPixels, bool smooth)
{
    const VectorSymbol &cells = styled.Modules;
    const QColor fg = styled.Foreground.toRgb();
    const int colour[3] = {fg.red(), fg.green(), fg.blue()};
    const auto edge = [&](double at) { return int(std::lround(marginPixels + (at - 1.0) * pixelsPerModule)); };
    // Every cell edge once (a version 40 symbol has 31,329 cells and 178
    // edges each way), and the pixels straight from memory.
    std::vector<int> columnEdges(size_t(cells.Width) + 1);
    for (int x = 0; x <= cells.Width; ++x)
        columnEdges[size_t(x)] = edge(x + styled.Shift.x());
    std::vector<int> rowEdges(size_t(cells.Height) + 1);
    for (int y = 0; y <= cells.Height; ++y)
        rowEdges[size_t(y)] = edge(y + styled.Shift.y());
    if (cells.Width < 1 || cells.Height < 1)
        return;
    const auto span = [](const std::vector<int> &edges) {
        int low = std::numeric_limits<int>::max(), high = 0;
        for (size_t i = 0; i + 1 < edges.size(); ++i) {
            low = std::min(low, edges[i + 1] - edges[i]);
            high = std::max(high, edges[i + 1] - edges[i]);
        }
        return std::make_pair(low, high);
    };
    const auto [minWidth, maxWidth] = span(columnEdges);
    const auto [minHeight, maxHeight] = span(rowEdges);
    uchar *const bits = image.bits();
    const size_t stride = size_t(image.bytesPerLine());
    const uchar ground[3] = {bits[0], bits[1], bits[2]};
    Stamps stamps(styled, smooth, ground, colour, minWidth, maxWidth - minWidth + 1, minHeight,
                  maxHeight - minHeight + 1);
    const bool rounded = styled.Shape == ModuleShape::Rounded;
    for (int y = 0; y < cells.Height; ++y) {
        const int top = rowEdges[size_t(y)];
        const int bottom = std::min(rowEdges[size_t(y) + 1], image.height());
        for (int x = 0; x < cells.Width; ++x) {
            if (!cells.IsDark(x, y))
                continue;
            const int left = columnEdges[size_t(x)];
            const int right = std::min(columnEdges[size_t(x) + 1], image.width());
            if (right <= left || bottom <= top || left < 0 || top < 0)
                continue;
            const int neighbours = rounded ? (cells.IsDark(x - 1, y) ? 1 : 0) | (cells.IsDark(x + 1, y) ? 2 : 0)
                    | (cells.IsDark(x, y - 1) ? 4 : 0) | (cells.IsDark(x, y + 1) ? 8 : 0)
                                           : 0;
            const int stampWidth = columnEdges[size_t(x) + 1] - left;
            const uchar *stamp = stamps.Get(stampWidth, rowEdges[size_t(y) + 1] - top, neighbours);
            const size_t rowBytes = size_t(right - left) * 3;
            for (int py = top; py < bottom; ++py, stamp += size_t(stampWidth) * 3)
                std::memcpy(bits + size_t(py) * stride + size_t(left) * 3, stamp, rowBytes);
        }
    }
}

/// The subpaths of `path`, grouped so that no two groups touch a common
/// pixel under `transform` (their pixel boxes, one pixel wider on each
/// side, do not meet); one group holding all when they cannot be so split.
/// Qt's antialiased fill works through the whole box of a path: the three
/// finder patterns in three corners of a version 40 symbol as one path cost
/// a pass over most of the image, each on its own only its 7 x 7 modules.
/// Groups that share no pixel are filled to the same pixels one by one as
/// together: every pixel's coverage comes from one group alone.
std::vector<QPainterPath> SeparateParts(const QPainterPath &path, const QTransform &transform)
{
    std::vector<QPainterPath> parts;
    std::vector<QRect> boxes;
    const auto close = [&](QPainterPath &part) {
        if (part.isEmpty())
            return;
        const QRect box = transform.mapRect(part.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
        if (!parts.empty() && boxes.back().intersects(box)) {
            parts.back().addPath(part);
            boxes.back() |= box;
        } else {
            parts.push_back(part);
            boxes.push_back(box);
        }
        part = QPainterPath();
        part.setFillRule(path.fillRule());
    };
    QPainterPath part;
    part.setFillRule(path.fillRule());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            close(part);
            part.moveTo(e);
            break;
        case QPainterPath::LineToElement:
            part.lineTo(e);
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 >= path.elementCount())
                return {path};
            part.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            return {path};
        }
    }
    close(part);
    // A group that meets an earlier one but the last (subpaths out of
    // order): no split.
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
            if (boxes[a].intersects(boxes[b]))
                return {path};
    return parts;
}

} // namespace

void PaintStyledSymbol(QPainter &painter, const StyledSymbol &styled, const QRectF &target, bool transparent)
{
    Paint(painter, styled, target, !transparent);
}

void RenderStyledRaster(QImage &image, const StyledSymbol &styled, double pixelsPerModule, bool transparent)
{
    // The inside at the module size, 2 pixels of margin round it.
    constexpr double kMarginPixels = 2.0;
    const double inner = styled.Size.width() - 2.0;
    const double innerHeight = styled.Size.height() - 2.0;
    const int width = int(std::lround(inner * pixelsPerModule + 2 * kMarginPixels));
    const int height = int(std::lround(innerHeight * pixelsPerModule + 2 * kMarginPixels));
    MakeWritableImage(image, QSize(width, height));
    image.fill(styled.Background);
    // Tens of thousands of modules as one path take Qt's antialiasing
    // rasterizer seconds; stamped cell by cell they take about a millisecond.
    StampModules(image, styled, pixelsPerModule, kMarginPixels, !transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, !transparent);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(kMarginPixels - pixelsPerModule, kMarginPixels - pixelsPerModule);
    painter.scale(pixelsPerModule, pixelsPerModule);
    painter.setPen(Qt::NoPen);
    painter.fillPath(styled.Rest, styled.Foreground);
    for (const QPainterPath &finder : SeparateParts(styled.Finders, painter.transform()))
        painter.fillPath(finder, styled.FinderColour);
    if (styled.Logo)
        styled.Logo->Paint(painter, styled.LogoRect);
    painter.end();
}

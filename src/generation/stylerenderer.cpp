#include "stylerenderer.h"

#include "generation/regeneration.h"

#include <QPainter>
#include <cmath>
#include <map>
#include <new>
#include <tuple>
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
class Stamps {
public:
    Stamps(const StyledSymbol &styled, bool smooth) : m_styled(styled), m_smooth(smooth) {}

    const QImage &Get(int width, int height, int neighbours)
    {
        const auto key = std::make_tuple(width, height, neighbours);
        auto found = m_stamps.find(key);
        if (found != m_stamps.end())
            return found->second;
        QImage stamp(width, height, QImage::Format_Alpha8);
        stamp.fill(0);
        QPainter painter(&stamp);
        painter.setRenderHint(QPainter::Antialiasing, m_smooth);
        painter.setPen(Qt::NoPen);
        painter.scale(width, height);
        painter.fillPath(ModuleCellShape(m_styled.Shape, m_styled.ModuleSize, neighbours & 1, neighbours & 2,
                                         neighbours & 4, neighbours & 8),
                         Qt::black);
        painter.end();
        return m_stamps.emplace(key, std::move(stamp)).first->second;
    }

private:
    const StyledSymbol &m_styled;
    const bool m_smooth;
    std::map<std::tuple<int, int, int>, QImage> m_stamps;
};

/// The styled modules, each cell stamped with its shape's coverage in the
/// foreground colour. Cell edges fall on the same pixels for neighbours, so
/// joined shapes meet without a seam; cells are as wide as zint makes them
/// at this zoom (uneven by a pixel where the zoom gives no whole number).
void StampModules(QImage &image, const StyledSymbol &styled, double pixelsPerModule, double marginPixels, bool smooth)
{
    const VectorSymbol &cells = styled.Modules;
    Stamps stamps(styled, smooth);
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
    uchar *const bits = image.bits();
    const size_t stride = size_t(image.bytesPerLine());
    // Cells do not overlap: a partly covered pixel is nearly always still
    // the background (the image's first pixel, in its margin), so its blends
    // are worked out once for each coverage, by the same formula.
    const uchar ground[3] = {bits[0], bits[1], bits[2]};
    uchar onGround[256][3];
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 3; ++c)
            onGround[a][c] = uchar((colour[c] * a + ground[c] * (255 - a) + 127) / 255);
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
            const QImage &stamp =
                stamps.Get(columnEdges[size_t(x) + 1] - left, rowEdges[size_t(y) + 1] - top, neighbours);
            const uchar *const coverBits = stamp.constBits();
            const size_t coverStride = size_t(stamp.bytesPerLine());
            for (int py = top; py < bottom; ++py) {
                const uchar *cover = coverBits + size_t(py - top) * coverStride;
                uchar *out = bits + size_t(py) * stride + size_t(left) * 3;
                for (int px = 0; px < right - left; ++px, out += 3) {
                    const int a = cover[px];
                    if (a == 0)
                        continue;
                    if (a == 255) {
                        out[0] = uchar(colour[0]);
                        out[1] = uchar(colour[1]);
                        out[2] = uchar(colour[2]);
                        continue;
                    }
                    if (out[0] == ground[0] && out[1] == ground[1] && out[2] == ground[2]) {
                        out[0] = onGround[a][0];
                        out[1] = onGround[a][1];
                        out[2] = onGround[a][2];
                        continue;
                    }
                    for (int c = 0; c < 3; ++c)
                        out[c] = uchar((colour[c] * a + out[c] * (255 - a) + 127) / 255);
                }
            }
        }
    }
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
    painter.fillPath(styled.Finders, styled.FinderColour);
    if (styled.Logo)
        styled.Logo->Paint(painter, styled.LogoRect);
    painter.end();
}

#include "svgdocument.h"

#include "decimaltext.h"
#include "generation/moduleoutlines.h"
#include "vectorparts.h"

#include <cstdlib>

// The path data stays in whole modules (integers) and the document's
// viewBox scales them to millimetres: small and exact.

namespace {

/// The cross as SVG rectangles (SVG stays RGB).
void AppendSvgCross(QByteArray &svg, const VectorSymbol &symbol)
{
    for (const CrossRect &part : CrossRects(symbol)) {
        const QRectF &r = part.Rect;
        svg.append("<rect x=\"");
        AppendDecimal(svg, r.x(), 4);
        svg.append("\" y=\"");
        AppendDecimal(svg, r.y(), 4);
        svg.append("\" width=\"");
        AppendDecimal(svg, r.width(), 4);
        svg.append("\" height=\"");
        AppendDecimal(svg, r.height(), 4);
        svg.append("\" fill=\"");
        svg.append((part.Dark ? symbol.Foreground : symbol.Background).toRgb().name().toLatin1());
        svg.append("\"/>\n");
    }
}

// ============================================================ SVG

/// The dark modules as runs along one axis: rows (left to right) or columns
/// (top to bottom). `Along` counts modules within a line, `Across` lines.
struct RunAxis {
    bool Columns = false;
    int Along = 0;
    int Across = 0;

    bool IsDark(const VectorSymbol &s, int line, int at) const
    {
        return Columns ? s.IsDark(line, at) : s.IsDark(at, line);
    }
};

/// "M<x> <y>" onto the centre line of the run that starts at module `at` of
/// line `line`: the one absolute move.
void AppendOpeningMove(QByteArray &d, const RunAxis &axis, int line, int at)
{
    d.append('M');
    AppendInt(d, axis.Columns ? line : at);
    d.append(axis.Columns ? ".5 " : " ");
    AppendInt(d, axis.Columns ? at : line);
    if (!axis.Columns)
        d.append(".5");
}

/// "m<dx> <dy>" by `lines` lines and `along` modules; no space before a
/// minus sign.
void AppendMove(QByteArray &d, const RunAxis &axis, int lines, int along)
{
    d.append('m');
    AppendInt(d, axis.Columns ? lines : along);
    const int second = axis.Columns ? along : lines;
    if (second >= 0)
        d.append(' ');
    AppendInt(d, second);
}

/// Appends the runs of `axis` as one stroked path's data: the opening move,
/// then each run as "h<length>" ("v" along columns), and between runs a
/// relative move from the end of one to the start of the next: "m<gap> 0"
/// within a line, "m<delta> <lines>" to a later line ("m<lines> <delta>"
/// along columns).
void AppendRuns(QByteArray &d, const VectorSymbol &s, const RunAxis &axis)
{
    const char draw = axis.Columns ? 'v' : 'h';
    bool started = false;
    int penLine = 0, penAt = 0;
    for (int line = 0; line < axis.Across; ++line) {
        for (int at = 0; at < axis.Along;) {
            if (!axis.IsDark(s, line, at)) {
                ++at;
                continue;
            }
            int end = at + 1;
            while (end < axis.Along && axis.IsDark(s, line, end))
                ++end;
            if (started)
                AppendMove(d, axis, line - penLine, at - penAt);
            else
                AppendOpeningMove(d, axis, line, at);
            started = true;
            d.append(draw);
            AppendInt(d, end - at);
            penLine = line;
            penAt = end;
            at = end;
        }
    }
}

/// The number of characters of `value` in decimal.
int DecimalWidth(int value)
{
    int width = value < 0 ? 2 : 1;
    for (unsigned magnitude = unsigned(std::abs(value)); magnitude >= 10; magnitude /= 10)
        ++width;
    return width;
}

/// One coordinate step along an axis: "h-3" relative, or "H12" absolute
/// where that is shorter (near the origin); equal lengths stay relative.
void AppendStep(QByteArray &d, char relative, int from, int to)
{
    if (DecimalWidth(to) < DecimalWidth(to - from)) {
        d.append(char(relative - 'a' + 'A'));
        AppendInt(d, to);
    } else {
        d.append(relative);
        AppendInt(d, to - from);
    }
}

/// The outlines of the dark regions (ModuleOutlines) as one path's data,
/// for a fill. Each outline is a subpath: a move onto its first corner, then
/// "h" / "v" to each further corner; the last edge, back to the first
/// corner, is left to the fill, which closes every subpath by itself, so no
/// "z" is written and the pen stays on the last corner for the next move.
/// Moves and steps are relative, or absolute where that is shorter.
QByteArray SvgOutlineData(const VectorSymbol &s)
{
    const ModuleOutlines outlines(s);
    QByteArray d;
    d.reserve(qsizetype(outlines.TotalCorners() * 3 + 16));
    QPoint pen(0, 0);
    for (std::size_t i = 0; i < outlines.Count(); ++i) {
        const QPoint *corners = outlines.Corners(i);
        const QPoint start = corners[0];
        const QPoint move = start - pen;
        const bool absolute = i == 0
            || DecimalWidth(start.x()) + DecimalWidth(start.y()) + (start.y() >= 0)
                < DecimalWidth(move.x()) + DecimalWidth(move.y()) + (move.y() >= 0);
        const QPoint target = absolute ? start : move;
        d.append(absolute ? 'M' : 'm');
        AppendInt(d, target.x());
        // A minus sign separates the two numbers by itself.
        if (target.y() >= 0)
            d.append(' ');
        AppendInt(d, target.y());
        const std::size_t size = outlines.Size(i);
        for (std::size_t j = 1; j < size; ++j) {
            const QPoint from = corners[j - 1];
            const QPoint to = corners[j];
            if (to.x() != from.x())
                AppendStep(d, 'h', from.x(), to.x());
            else
                AppendStep(d, 'v', from.y(), to.y());
        }
        pen = corners[size - 1];
    }
    return d;
}

QByteArray SvgPathData(const VectorSymbol &s)
{
    QByteArray rows, columns;
    AppendRuns(rows, s, RunAxis{false, s.Width, s.Height});
    AppendRuns(columns, s, RunAxis{true, s.Height, s.Width});
    return columns.size() < rows.size() ? columns : rows;
}

} // namespace

QByteArray SvgDocument(const ExportPicture &picture)
{
    const VectorSymbol &symbol = picture.Vector;
    if (!VectorRefusal(symbol).isEmpty())
        return QByteArray();
    QByteArray svg("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    AppendDecimal(svg, symbol.WidthMm(), 4);
    svg.append("mm\" height=\"");
    AppendDecimal(svg, symbol.HeightMm(), 4);
    svg.append("mm\" viewBox=\"0 0 ");
    AppendInt(svg, symbol.Width);
    svg.append(' ');
    AppendInt(svg, symbol.Height);
    svg.append("\">\n");
    if (!picture.Transparent) {
        svg.append("<rect width=\"");
        AppendInt(svg, symbol.Width);
        svg.append("\" height=\"");
        AppendInt(svg, symbol.Height);
        svg.append("\" fill=\"");
        svg.append(symbol.Background.toRgb().name().toLatin1());
        svg.append("\"/>\n");
    }
    const bool outlines = symbol.Svg == SvgStyle::Outlines;
    const QByteArray d = outlines ? SvgOutlineData(symbol) : SvgPathData(symbol);
    if (!d.isEmpty()) {
        // Butt caps, SVG's default, end each stroked run exactly at its
        // modules' edges.
        svg.append(outlines ? "<path fill=\"" : "<path fill=\"none\" stroke=\"");
        svg.append(symbol.Foreground.toRgb().name().toLatin1());
        svg.append(outlines ? "\" d=\"" : "\" stroke-width=\"1\" d=\"");
        svg.append(d);
        svg.append("\"/>\n");
    }
    AppendSvgCross(svg, symbol);
    svg.append("</svg>\n");
    return svg;
}

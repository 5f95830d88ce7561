#include "vectorwriters.h"

#include "colourmodel.h"
#include "decimaltext.h"
#include "exporterror.h"
#include "exportformat.h"
#include "generation/moduleoutlines.h"
#include "safefile.h"
#include "styledvector.h"
#include "generation/swisscross.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// All three formats draw in whole-module coordinates with y down and scale
// them to millimetres or points once, in the document's own transform: the
// path data stays integers, which keeps it small and exact. PDF and EPS fill
// the outlines of the dark regions (ModuleOutlines); SVG strokes runs of dark
// modules, which takes about a quarter less text than the outlines' corners
// (a version 40 symbol has 26,142 of them) and is still one path, so a
// renderer fills it as one shape with no seam between rows.

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

/// Why a picture cannot be written; empty when it can.
QString Refusal(const VectorSymbol &s)
{
    if (s.IsEmpty())
        return QStringLiteral("the symbol is empty");
    if (s.Dark.size() != std::size_t(s.Width) * std::size_t(s.Height))
        return QStringLiteral("the symbol's modules do not fill its grid");
    if (!std::isfinite(s.ModuleMm) || s.ModuleMm <= 0.0)
        return QStringLiteral("the module size is not positive");
    if (!std::isfinite(s.BleedMm) || s.BleedMm < 0.0)
        return QStringLiteral("the bleed is negative");
    return QString();
}

bool IsWritable(const VectorSymbol &s)
{
    return Refusal(s).isEmpty();
}

void AppendInt(QByteArray &out, long long value)
{
    char text[24];
    char *end = text + sizeof text;
    char *p = end;
    const bool negative = value < 0;
    unsigned long long magnitude = negative ? 0ull - (unsigned long long)value : (unsigned long long)value;
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--p = '-';
    out.append(p, end - p);
}


/// One filled rectangle of the Swiss cross, in module units.
struct CrossRect {
    QRectF Rect;
    bool Dark;
};

/// The cross's rectangles in painting order; none without a cross. The light
/// ones are painted also on a see-through background: they hide modules.
std::vector<CrossRect> CrossRects(const VectorSymbol &s)
{
    if (s.CrossModules <= 0.0)
        return {};
    const double edge = s.CrossModules;
    const SwissCrossParts parts = SwissCrossIn(QRectF((s.Width - edge) / 2, (s.Height - edge) / 2, edge, edge));
    return {{parts.Light, false}, {parts.Dark, true}, {parts.Bars[0], false}, {parts.Bars[1], false}};
}

/// "x y w h" of a rectangle in module units, four decimals.
void AppendRect(QByteArray &out, const QRectF &r)
{
    const double values[4] = {r.x(), r.y(), r.width(), r.height()};
    for (int i = 0; i < 4; ++i) {
        if (i)
            out.append(' ');
        AppendDecimal(out, values[i], 4);
    }
}

/// The cross for PDF ("... re f") or PostScript ("... rectfill"), in the
/// picture's colour model.
void AppendCrossFills(QByteArray &out, const VectorSymbol &s, ColourModel colours, ColourSyntax syntax,
                      const char *fillOperator)
{
    for (const CrossRect &part : CrossRects(s)) {
        out.append(ColourOperator(part.Dark ? s.Foreground : s.Background, colours, syntax));
        out.append(syntax == ColourSyntax::Pdf ? "\n" : " ");
        AppendRect(out, part.Rect);
        out.append(fillOperator);
    }
}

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

// ============================================================ PDF

/// Outline corners as absolute "x y m" / "x y l" (PDF has no relative path
/// operators); the fill closes each subpath. A four-corner outline is a
/// rectangle, and "re" says it in less, drawn the same way round: clockwise
/// (y down) with a positive width, a hole's counter-clockwise one with a
/// negative width from its right edge.
void AppendPdfOutline(QByteArray &c, const QPoint *corners, std::size_t count)
{
    if (count == 4) {
        const QPoint topLeft = corners[0];
        const QPoint bottomRight = corners[2];
        const bool clockwise = corners[1].y() == topLeft.y();
        const int width = bottomRight.x() - topLeft.x();
        AppendInt(c, clockwise ? topLeft.x() : bottomRight.x());
        c.append(' ');
        AppendInt(c, topLeft.y());
        c.append(' ');
        AppendInt(c, clockwise ? width : -width);
        c.append(' ');
        AppendInt(c, bottomRight.y() - topLeft.y());
        c.append(" re ");
        return;
    }
    for (std::size_t j = 0; j < count; ++j) {
        AppendInt(c, corners[j].x());
        c.append(' ');
        AppendInt(c, corners[j].y());
        c.append(j == 0 ? " m " : " l ");
    }
}

QByteArray PdfContent(const VectorSymbol &s, const ModuleOutlines &outlines, bool transparent, ColourModel colours)
{
    const double module = s.ModuleMm * kPointsPerMm;
    QByteArray c;
    c.reserve(qsizetype(outlines.TotalCorners() * 8 + 256));
    // One unit per module, y down from the top-left corner of the page.
    c.append("q\n");
    AppendDecimal(c, module, 6);
    c.append(" 0 0 ");
    AppendDecimal(c, -module, 6);
    c.append(" 0 ");
    AppendDecimal(c, s.Height * module, 6);
    c.append(" cm\n");
    if (!transparent) {
        c.append(ColourOperator(s.Background, colours, ColourSyntax::Pdf));
        c.append("\n0 0 ");
        AppendInt(c, s.Width);
        c.append(' ');
        AppendInt(c, s.Height);
        c.append(" re f\n");
    }
    if (outlines.Count() == 0) {
        AppendCrossFills(c, s, colours, ColourSyntax::Pdf, " re f\n");
        c.append("Q\n");
        return c;
    }
    c.append(ColourOperator(s.Foreground, colours, ColourSyntax::Pdf));
    c.append('\n');
    // The path is one line, separated by spaces only, and the rectangles come
    // first: deflate finds more repeats so (about 5 % less than a line per
    // outline in outline order for a version 40 symbol). The order of
    // subpaths does not change what a fill covers.
    for (std::size_t i = 0; i < outlines.Count(); ++i) {
        if (outlines.Size(i) == 4)
            AppendPdfOutline(c, outlines.Corners(i), 4);
    }
    for (std::size_t i = 0; i < outlines.Count(); ++i) {
        if (outlines.Size(i) != 4)
            AppendPdfOutline(c, outlines.Corners(i), outlines.Size(i));
    }
    c.append("f\n");
    AppendCrossFills(c, s, colours, ColourSyntax::Pdf, " re f\n");
    c.append("Q\n");
    return c;
}

/// A zlib stream (RFC 1950), what FlateDecode reads: qCompress's output
/// without the 4-byte length Qt puts in front.
QByteArray Deflate(const QByteArray &data)
{
    // Measured on the path of a version 40 symbol: level 5, with zlib's
    // shorter match searches, compresses it slightly better than 6 or 9, in
    // about half the time of 6.
    return qCompress(data, 5).mid(4);
}

/// The five objects of a one-page document and its cross-reference table.
class PdfBuilder {
public:
    PdfBuilder() { m_out.append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); }

    void Object(const QByteArray &body)
    {
        m_offsets.push_back(m_out.size());
        AppendInt(m_out, qsizetype(m_offsets.size()));
        m_out.append(" 0 obj\n");
        m_out.append(body);
        m_out.append("\nendobj\n");
    }

    QByteArray Finish()
    {
        const qsizetype xref = m_out.size();
        m_out.append("xref\n0 ");
        AppendInt(m_out, qsizetype(m_offsets.size()) + 1);
        // Each entry is exactly 20 bytes, its end of line two characters.
        m_out.append("\n0000000000 65535 f \n");
        for (qsizetype offset : m_offsets) {
            char entry[21];
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", (long long)offset);
            m_out.append(entry, 20);
        }
        m_out.append("trailer\n<</Size ");
        AppendInt(m_out, qsizetype(m_offsets.size()) + 1);
        m_out.append("/Root 1 0 R/Info 5 0 R>>\nstartxref\n");
        AppendInt(m_out, xref);
        m_out.append("\n%%EOF\n");
        return m_out;
    }

private:
    QByteArray m_out;
    std::vector<qsizetype> m_offsets;
};

/// "[x0 y0 x1 y1]" in points.
QByteArray PdfBox(double x0, double y0, double x1, double y1)
{
    QByteArray box("[");
    const double values[] = {x0, y0, x1, y1};
    for (int i = 0; i < 4; ++i) {
        if (i)
            box.append(' ');
        AppendDecimal(box, values[i], 4);
    }
    box.append(']');
    return box;
}

/// With a bleed: the background over the whole larger page, then the
/// picture moved in by the bleed; the picture's own content follows as it is.
QByteArray BleedPrefix(const VectorSymbol &s, bool transparent, ColourModel colours)
{
    const double bleed = s.BleedMm * kPointsPerMm;
    QByteArray c;
    if (!transparent) {
        c.append(ColourOperator(s.Background, colours, ColourSyntax::Pdf));
        c.append("\n0 0 ");
        AppendDecimal(c, s.WidthMm() * kPointsPerMm + 2 * bleed, 4);
        c.append(' ');
        AppendDecimal(c, s.HeightMm() * kPointsPerMm + 2 * bleed, 4);
        c.append(" re f\n");
    }
    c.append("1 0 0 1 ");
    AppendDecimal(c, bleed, 6);
    c.append(' ');
    AppendDecimal(c, bleed, 6);
    c.append(" cm\n");
    return c;
}

QByteArray PdfFromContent(const VectorSymbol &s, const QByteArray &content, bool transparent, ColourModel colours)
{
    const double module = s.ModuleMm * kPointsPerMm;
    const bool bleeds = s.BleedMm > 0.0;
    const QByteArray stream = Deflate(bleeds ? BleedPrefix(s, transparent, colours) + content : content);
    PdfBuilder pdf;
    pdf.Object("<</Type/Catalog/Pages 2 0 R>>");
    pdf.Object("<</Type/Pages/Kids[3 0 R]/Count 1>>");
    QByteArray page("<</Type/Page/Parent 2 0 R/MediaBox");
    if (bleeds) {
        // A print shop trims at the TrimBox, the picture's edges; the
        // background runs on to the BleedBox, the whole page.
        const double bleed = s.BleedMm * kPointsPerMm;
        const QByteArray media = PdfBox(0, 0, s.Width * module + 2 * bleed, s.Height * module + 2 * bleed);
        page.append(media);
        page.append("/TrimBox");
        page.append(PdfBox(bleed, bleed, bleed + s.Width * module, bleed + s.Height * module));
        page.append("/BleedBox");
        page.append(media);
    } else {
        page.append("[0 0 ");
        AppendDecimal(page, s.Width * module, 4);
        page.append(' ');
        AppendDecimal(page, s.Height * module, 4);
        page.append(']');
    }
    page.append("/Resources<<>>/Contents 4 0 R>>");
    pdf.Object(page);
    QByteArray contents("<</Length ");
    AppendInt(contents, stream.size());
    contents.append("/Filter/FlateDecode>>\nstream\n");
    contents.append(stream);
    contents.append("\nendstream");
    pdf.Object(contents);
    pdf.Object("<</Producer(Tessaly)>>");
    return pdf.Finish();
}

// ============================================================ EPS

/// DSC wants lines of at most 255 characters; a line is broken once it
/// passes this many.
constexpr qsizetype kEpsLineBreak = 200;

/// One outline as "dx dy m" from `pen`, then "n h" / "n v" for each segment
/// but the last, then "z" (closepath), which returns the pen to the start.
void AppendEpsOutline(QByteArray &ps, const QPoint *corners, std::size_t count, QPoint &pen)
{
    qsizetype lineStart = ps.size();
    const QPoint start = corners[0];
    AppendInt(ps, start.x() - pen.x());
    ps.append(' ');
    AppendInt(ps, start.y() - pen.y());
    ps.append(" m");
    for (std::size_t j = 1; j < count; ++j) {
        const QPoint a = corners[j - 1];
        const QPoint b = corners[j];
        if (ps.size() - lineStart > kEpsLineBreak) {
            ps.append('\n');
            lineStart = ps.size();
        } else {
            ps.append(' ');
        }
        if (a.x() != b.x()) {
            AppendInt(ps, b.x() - a.x());
            ps.append(" h");
        } else {
            AppendInt(ps, b.y() - a.y());
            ps.append(" v");
        }
    }
    ps.append(" z\n");
    pen = start;
}

void AppendEpsHeader(QByteArray &ps, const VectorSymbol &s)
{
    const double width = s.WidthMm() * kPointsPerMm;
    const double height = s.HeightMm() * kPointsPerMm;
    ps.append("%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Tessaly\n%%BoundingBox: 0 0 ");
    // Whole points rounded outwards; a hair of tolerance so that 53.0000001
    // from the conversion does not become 54.
    AppendInt(ps, (long long)std::ceil(width - 1e-6));
    ps.append(' ');
    AppendInt(ps, (long long)std::ceil(height - 1e-6));
    ps.append("\n%%HiResBoundingBox: 0 0 ");
    AppendDecimal(ps, width, 4);
    ps.append(' ');
    AppendDecimal(ps, height, 4);
    // The one page is marked as DSC wants, so that %%Pages counts a %%Page.
    ps.append("\n%%LanguageLevel: 2\n%%Pages: 1\n%%EndComments\n%%EndProlog\n%%Page: 1 1\n");
}

} // namespace

QByteArray SvgDocument(const ExportPicture &picture)
{
    const VectorSymbol &symbol = picture.Vector;
    if (!IsWritable(symbol))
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
    if (symbol.Svg == SvgStyle::Outlines) {
        const QByteArray d = SvgOutlineData(symbol);
        if (!d.isEmpty()) {
            svg.append("<path fill=\"");
            svg.append(symbol.Foreground.toRgb().name().toLatin1());
            svg.append("\" d=\"");
            svg.append(d);
            svg.append("\"/>\n");
        }
        AppendSvgCross(svg, symbol);
        svg.append("</svg>\n");
        return svg;
    }
    const QByteArray d = SvgPathData(symbol);
    if (!d.isEmpty()) {
        // Butt caps, SVG's default, end each run exactly at its modules' edges.
        svg.append("<path fill=\"none\" stroke=\"");
        svg.append(symbol.Foreground.toRgb().name().toLatin1());
        svg.append("\" stroke-width=\"1\" d=\"");
        svg.append(d);
        svg.append("\"/>\n");
    }
    AppendSvgCross(svg, symbol);
    svg.append("</svg>\n");
    return svg;
}

QByteArray PdfDocument(const ExportPicture &picture)
{
    const VectorSymbol &symbol = picture.Vector;
    if (!IsWritable(symbol))
        return QByteArray();
    return PdfFromContent(symbol,
                          PdfContent(symbol, ModuleOutlines(symbol), picture.Transparent, picture.Colours),
                          picture.Transparent, picture.Colours);
}

QByteArray EpsDocument(const ExportPicture &picture)
{
    const VectorSymbol &symbol = picture.Vector;
    if (!IsWritable(symbol))
        return QByteArray();
    const ModuleOutlines outlines(symbol);
    const double module = symbol.ModuleMm * kPointsPerMm;
    QByteArray ps;
    ps.reserve(qsizetype(outlines.TotalCorners() * 5 + 1024));
    AppendEpsHeader(ps, symbol);
    // Short names for the path operators, in a dictionary of our own that
    // the save / restore pair removes again.
    ps.append("save\n4 dict begin\n/m/rmoveto load def\n/h{0 rlineto}bind def\n"
              "/v{0 exch rlineto}bind def\n/z/closepath load def\n");
    // One unit per module, y down from the top-left corner.
    ps.append("0 ");
    AppendDecimal(ps, symbol.Height * module, 6);
    ps.append(" translate ");
    AppendDecimal(ps, module, 6);
    ps.append(' ');
    AppendDecimal(ps, -module, 6);
    ps.append(" scale\n");
    if (!picture.Transparent) {
        ps.append(ColourOperator(symbol.Background, picture.Colours, ColourSyntax::PostScript));
        ps.append(" 0 0 ");
        AppendInt(ps, symbol.Width);
        ps.append(' ');
        AppendInt(ps, symbol.Height);
        ps.append(" rectfill\n");
    }
    if (outlines.Count() > 0) {
        ps.append(ColourOperator(symbol.Foreground, picture.Colours, ColourSyntax::PostScript));
        ps.append("\nnewpath 0 0 moveto\n");
        QPoint pen(0, 0);
        for (std::size_t i = 0; i < outlines.Count(); ++i)
            AppendEpsOutline(ps, outlines.Corners(i), outlines.Size(i), pen);
        ps.append("fill\n");
    }
    AppendCrossFills(ps, symbol, picture.Colours, ColourSyntax::PostScript, " rectfill\n");
    ps.append("showpage\n%%Trailer\nend restore\n%%EOF\n");
    return ps;
}

namespace {

using Document = QByteArray (*)(const ExportPicture &);

void Write(const ExportTarget &target, const ExportPicture &picture, Document document)
{
    const QString refusal = Refusal(picture.Vector);
    if (!refusal.isEmpty())
        throw ExportError(WriteErrorMessage(target.Path, refusal));
    WriteFileSafely(target.Path, document(picture), target.Flush);
}

} // namespace

// A styled picture is drawn as its true shapes (styledvector.h) in place of
// the module grid.
void WriteSVG(const ExportTarget &target, const ExportPicture &picture)
{
    picture.Styled ? WriteStyledVector(ExportFormat::SVG, target, picture) : Write(target, picture, &SvgDocument);
}

void WritePDF(const ExportTarget &target, const ExportPicture &picture)
{
    picture.Styled ? WriteStyledVector(ExportFormat::PDF, target, picture) : Write(target, picture, &PdfDocument);
}

void WriteEPS(const ExportTarget &target, const ExportPicture &picture)
{
    picture.Styled ? WriteStyledVector(ExportFormat::EPS, target, picture) : Write(target, picture, &EpsDocument);
}

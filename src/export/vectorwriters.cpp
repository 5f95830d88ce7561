#include "vectorwriters.h"

#include "exporterror.h"
#include "exportformat.h"
#include "moduleoutlines.h"
#include "safefile.h"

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

/// `value` with at most `decimals` places, without trailing zeros or a bare
/// point: 18.5, 52.4409, 1.
void AppendDecimal(QByteArray &out, double value, int decimals)
{
    char text[64];
    int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (length <= 0 || length >= int(sizeof text))
        return;
    if (std::memchr(text, '.', std::size_t(length))) {
        while (text[length - 1] == '0')
            --length;
        if (text[length - 1] == '.')
            --length;
    }
    // A tiny negative value rounds to "-0".
    const char *start = (length == 2 && text[0] == '-' && text[1] == '0') ? text + 1 : text;
    out.append(start, length - int(start - text));
}

/// "r g b" as fractions of 1, for PDF's rg and PostScript's setrgbcolor.
void AppendRgbFractions(QByteArray &out, const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    const int parts[3] = {rgb.red(), rgb.green(), rgb.blue()};
    for (int i = 0; i < 3; ++i) {
        if (i)
            out.append(' ');
        AppendDecimal(out, parts[i] / 255.0, 4);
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

QByteArray PdfContent(const VectorSymbol &s, const ModuleOutlines &outlines, bool transparent)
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
        AppendRgbFractions(c, s.Background);
        c.append(" rg\n0 0 ");
        AppendInt(c, s.Width);
        c.append(' ');
        AppendInt(c, s.Height);
        c.append(" re f\n");
    }
    if (outlines.Count() == 0) {
        c.append("Q\n");
        return c;
    }
    AppendRgbFractions(c, s.Foreground);
    c.append(" rg\n");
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
    c.append("f\nQ\n");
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

QByteArray PdfFromContent(const VectorSymbol &s, const QByteArray &content)
{
    const double module = s.ModuleMm * kPointsPerMm;
    const QByteArray stream = Deflate(content);
    PdfBuilder pdf;
    pdf.Object("<</Type/Catalog/Pages 2 0 R>>");
    pdf.Object("<</Type/Pages/Kids[3 0 R]/Count 1>>");
    QByteArray page("<</Type/Page/Parent 2 0 R/MediaBox[0 0 ");
    AppendDecimal(page, s.Width * module, 4);
    page.append(' ');
    AppendDecimal(page, s.Height * module, 4);
    page.append("]/Resources<<>>/Contents 4 0 R>>");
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
    ps.append("\n%%LanguageLevel: 2\n%%Pages: 1\n%%EndComments\n");
}

} // namespace

QByteArray SvgDocument(const VectorSymbol &symbol, bool transparent)
{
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
    if (!transparent) {
        svg.append("<rect width=\"");
        AppendInt(svg, symbol.Width);
        svg.append("\" height=\"");
        AppendInt(svg, symbol.Height);
        svg.append("\" fill=\"");
        svg.append(symbol.Background.toRgb().name().toLatin1());
        svg.append("\"/>\n");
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
    svg.append("</svg>\n");
    return svg;
}

QByteArray PdfDocument(const VectorSymbol &symbol, bool transparent)
{
    if (!IsWritable(symbol))
        return QByteArray();
    return PdfFromContent(symbol, PdfContent(symbol, ModuleOutlines(symbol), transparent));
}

QByteArray EpsDocument(const VectorSymbol &symbol, bool transparent)
{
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
    if (!transparent) {
        AppendRgbFractions(ps, symbol.Background);
        ps.append(" setrgbcolor 0 0 ");
        AppendInt(ps, symbol.Width);
        ps.append(' ');
        AppendInt(ps, symbol.Height);
        ps.append(" rectfill\n");
    }
    if (outlines.Count() > 0) {
        AppendRgbFractions(ps, symbol.Foreground);
        ps.append(" setrgbcolor\nnewpath 0 0 moveto\n");
        QPoint pen(0, 0);
        for (std::size_t i = 0; i < outlines.Count(); ++i)
            AppendEpsOutline(ps, outlines.Corners(i), outlines.Size(i), pen);
        ps.append("fill\n");
    }
    ps.append("showpage\n%%Trailer\nend restore\n%%EOF\n");
    return ps;
}

namespace {

using Document = QByteArray (*)(const VectorSymbol &, bool);

void Write(const ExportTarget &target, const ExportPicture &picture, Document document)
{
    const QString refusal = Refusal(picture.Vector);
    if (!refusal.isEmpty())
        throw ExportError(WriteErrorMessage(target.Path, refusal));
    WriteFileSafely(target.Path, document(picture.Vector, picture.Transparent), target.Flush);
}

} // namespace

void WriteSVG(const ExportTarget &target, const ExportPicture &picture) { Write(target, picture, &SvgDocument); }
void WritePDF(const ExportTarget &target, const ExportPicture &picture) { Write(target, picture, &PdfDocument); }
void WriteEPS(const ExportTarget &target, const ExportPicture &picture) { Write(target, picture, &EpsDocument); }

#include "epsdocument.h"

#include "decimaltext.h"
#include "generation/moduleoutlines.h"
#include "vectorparts.h"

#include <cmath>

namespace {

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

} // namespace

void AppendEpsComments(QByteArray &ps, double widthPt, double heightPt)
{
    ps.append("%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Tessaly\n%%BoundingBox: 0 0 ");
    // Whole points rounded outwards; a hair of tolerance so that 53.0000001
    // from the conversion does not become 54.
    AppendInt(ps, (long long)std::ceil(widthPt - 1e-6));
    ps.append(' ');
    AppendInt(ps, (long long)std::ceil(heightPt - 1e-6));
    ps.append("\n%%HiResBoundingBox: 0 0 ");
    AppendDecimal(ps, widthPt, 4);
    ps.append(' ');
    AppendDecimal(ps, heightPt, 4);
    ps.append("\n%%LanguageLevel: 2\n%%Pages: 1\n%%EndComments\n");
}

QByteArray EpsDocument(const ExportPicture &picture)
{
    const VectorSymbol &symbol = picture.Vector;
    if (!VectorRefusal(symbol).isEmpty())
        return QByteArray();
    const ModuleOutlines outlines(symbol);
    const double module = symbol.ModuleMm * kPointsPerMm;
    QByteArray ps;
    ps.reserve(qsizetype(outlines.TotalCorners() * 5 + 1024));
    AppendEpsComments(ps, symbol.WidthMm() * kPointsPerMm, symbol.HeightMm() * kPointsPerMm);
    // The one page is marked as DSC wants, so that %%Pages counts a %%Page.
    ps.append("%%EndProlog\n%%Page: 1 1\n");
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

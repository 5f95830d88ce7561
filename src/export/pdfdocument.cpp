#include "pdfdocument.h"

#include "decimaltext.h"
#include "generation/moduleoutlines.h"
#include "vectorparts.h"

#include <charconv>
#include <cstdio>
#include <cstring>

// PDF has no relative path operators; its content stream is Flate-compressed,
// which takes what repeats in the absolute numbers.

PdfFile::PdfFile()
{
    m_out.append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

int PdfFile::NewObject()
{
    m_offsets.push_back(-1);
    return int(m_offsets.size());
}

void PdfFile::WriteObject(int number, const QByteArray &body)
{
    m_offsets[std::size_t(number - 1)] = m_out.size();
    AppendInt(m_out, number);
    m_out.append(" 0 obj\n");
    m_out.append(body);
    m_out.append("\nendobj\n");
}

int PdfFile::AddObject(const QByteArray &body)
{
    const int number = NewObject();
    WriteObject(number, body);
    return number;
}

void PdfFile::WriteStream(int number, const QByteArray &before, const QByteArray &data, const char *after)
{
    QByteArray body("<<");
    body.append(before);
    body.append("/Length ");
    AppendInt(body, data.size());
    body.append(after);
    body.append(">>\nstream\n");
    body.append(data);
    body.append("\nendstream");
    WriteObject(number, body);
}

void PdfFile::WriteFlateStream(int number, const QByteArray &dictionary, const QByteArray &data)
{
    WriteStream(number, dictionary, PdfDeflate(data), "/Filter/FlateDecode");
}

QByteArray PdfFile::Finish(int infoObject)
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
    m_out.append("/Root 1 0 R/Info ");
    AppendInt(m_out, infoObject);
    m_out.append(" 0 R>>\nstartxref\n");
    AppendInt(m_out, xref);
    m_out.append("\n%%EOF\n");
    return m_out;
}

namespace {

/// The longest text of one corner: two ints of 11 characters at most and
/// "  l " round them; a rectangle's "x y w h re " is shorter than its four.
constexpr std::size_t kCornerChars = 26;

char *WriteInt(char *at, int value)
{
    return std::to_chars(at, at + 11, value).ptr;
}

char *WriteText(char *at, const char *text, std::size_t size)
{
    std::memcpy(at, text, size);
    return at + size;
}

/// Outline corners as absolute "x y m" / "x y l" (PDF has no relative path
/// operators); the fill closes each subpath. A four-corner outline is a
/// rectangle, and "re" says it in less, drawn the same way round: clockwise
/// (y down) with a positive width, a hole's counter-clockwise one with a
/// negative width from its right edge. Writes at most kCornerChars a corner
/// at `at` and returns the end.
char *WritePdfOutline(char *at, const QPoint *corners, std::size_t count)
{
    if (count == 4) {
        const QPoint topLeft = corners[0];
        const QPoint bottomRight = corners[2];
        const bool clockwise = corners[1].y() == topLeft.y();
        const int width = bottomRight.x() - topLeft.x();
        at = WriteInt(at, clockwise ? topLeft.x() : bottomRight.x());
        *at++ = ' ';
        at = WriteInt(at, topLeft.y());
        *at++ = ' ';
        at = WriteInt(at, clockwise ? width : -width);
        *at++ = ' ';
        at = WriteInt(at, bottomRight.y() - topLeft.y());
        return WriteText(at, " re ", 4);
    }
    for (std::size_t j = 0; j < count; ++j) {
        at = WriteInt(at, corners[j].x());
        *at++ = ' ';
        at = WriteInt(at, corners[j].y());
        at = WriteText(at, j == 0 ? " m " : " l ", 3);
    }
    return at;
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
    AppendPdfFill(c, outlines);
    AppendCrossFills(c, s, colours, ColourSyntax::Pdf, " re f\n");
    c.append("Q\n");
    return c;
}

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
    const QByteArray stream = PdfDeflate(bleeds ? BleedPrefix(s, transparent, colours) + content : content);
    PdfFile pdf;
    pdf.AddObject("<</Type/Catalog/Pages 2 0 R>>");
    pdf.AddObject("<</Type/Pages/Kids[3 0 R]/Count 1>>");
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
    pdf.AddObject(page);
    pdf.WriteStream(pdf.NewObject(), QByteArray(), stream, "/Filter/FlateDecode");
    pdf.AddObject("<</Producer(Tessaly)>>");
    return pdf.Finish(5);
}

} // namespace

void AppendPdfFill(QByteArray &c, const ModuleOutlines &outlines)
{
    // Written straight into the array's room for the longest text, then cut
    // to what was written: the numbers of a large symbol's path cost less
    // than appending them one by one.
    const qsizetype begin = c.size();
    c.resize(begin + qsizetype(outlines.TotalCorners() * kCornerChars + 2));
    char *const start = c.data() + begin;
    char *at = start;
    for (std::size_t i = 0; i < outlines.Count(); ++i) {
        if (outlines.Size(i) == 4)
            at = WritePdfOutline(at, outlines.Corners(i), 4);
    }
    for (std::size_t i = 0; i < outlines.Count(); ++i) {
        if (outlines.Size(i) != 4)
            at = WritePdfOutline(at, outlines.Corners(i), outlines.Size(i));
    }
    at = WriteText(at, "f\n", 2);
    c.truncate(begin + qsizetype(at - start));
}

QByteArray PdfDocument(const ExportPicture &picture)
{
    const VectorSymbol &symbol = picture.Vector;
    if (!VectorRefusal(symbol).isEmpty())
        return QByteArray();
    return PdfFromContent(symbol,
                          PdfContent(symbol, ModuleOutlines(symbol), picture.Transparent, picture.Colours),
                          picture.Transparent, picture.Colours);
}

/*
 * Builds a styled symbol's SVG, PDF or EPS document in memory. The three builders share one order
 * of painting: background unless transparent, then the colour layers as filled paths, then the
 * logo on top. Each first sets up a coordinate system of one unit per module with y running down,
 * so path points are written unchanged and one path writer serves all three with a different table
 * of operator words. For a symbol that cannot be written the builders return an empty array, while
 * the file writer throws before it touches the target.
 */
#include "styledvector.h"

#include "decimaltext.h"

#include "exporterror.h"
#include "pdfdocument.h"
#include "safefile.h"
#include "vectorparts.h"
#include "vectorwriters.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

// The path data is written in absolute coordinates with at most three
// decimals of a module: a thousandth of a module stays below a micrometre
// at any print size the program offers.

namespace {


// Three decimals suit module coordinates. Scale factors are written with six, because their
// rounding error is multiplied by the coordinate: a factor off by 0.0005 would move a point 200
// modules away by 0.1 point.
void AppendNumber(QByteArray &out, double value, int decimals = 3) { AppendDecimal(out, value, decimals); }

void AppendPoint(QByteArray &out, QPointF p)
{
    AppendNumber(out, p.x());
    out.append(' ');
    AppendNumber(out, p.y());
}

/// The operators of one path language: move, line, curve, close, each
/// written after its numbers (PDF, PostScript) or before them (SVG).
struct PathWords {
    bool Prefix;
    const char *Move;
    const char *Line;
    const char *Curve;
    const char *Close;
};

// Capital letters are SVG's absolute commands; the lower-case ones would read the same numbers as
// offsets from the last point.
constexpr PathWords kSvgWords{true, "M", "L", "C", "Z"};
constexpr PathWords kPdfWords{false, "m", "l", "c", "h"};
// These are no PostScript operators but short names that StyledEpsDocument defines in its
// prologue; a change here needs the same change there.
constexpr PathWords kEpsWords{false, "m", "l", "c", "z"};

// A triangle comes out as "Mx yLx yLx yZ" for SVG, where the letters themselves separate the
// numbers, and as "x y m", "x y l", "x y l", "h" on lines of their own for PDF.
void AppendPath(QByteArray &out, const QPainterPath &path, const PathWords &words)
{
    bool open = false;
    const auto op = [&](const char *word, std::initializer_list<QPointF> points) {
        if (words.Prefix)
            out.append(word);
        bool first = true;
        for (QPointF p : points) {
            if (!first)
                out.append(' ');
            AppendPoint(out, p);
            first = false;
        }
        if (!words.Prefix) {
            out.append(' ');
            out.append(word);
            out.append('\n');
        }
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // QPainterPath has no close element, so a subpath is closed when the next move begins,
            // and the last one after the loop. `open` keeps a close from being written before the
            // first move or for an empty path.
            if (open) {
                out.append(words.Close);
                out.append(words.Prefix ? "" : "\n");
            }
            op(words.Move, {QPointF(e)});
            open = true;
            break;
        case QPainterPath::LineToElement:
            op(words.Line, {QPointF(e)});
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a cubic curve as three elements: the first control point here, then the
            // second control point and the end point as data elements. That is also the order the
            // three languages expect. Both are read ahead and skipped, so the data case below has
            // nothing to write.
            op(words.Curve, {QPointF(e), QPointF(path.elementAt(i + 1)), QPointF(path.elementAt(i + 2))});
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (open) {
        out.append(words.Close);
        out.append(words.Prefix ? "" : "\n");
    }
}

// Scales each 8-bit channel to the 0 to 1 range PDF and PostScript use: 128 becomes 0.502. Four
// decimals keep neighbouring values, about 0.0039 apart, distinct. The colour's alpha is not
// carried over.
void AppendRgbFractions(QByteArray &out, const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    AppendNumber(out, rgb.red() / 255.0, 4);
    out.append(' ');
    AppendNumber(out, rgb.green() / 255.0, 4);
    out.append(' ');
    AppendNumber(out, rgb.blue() / 255.0, 4);
}

bool IsWritable(const StyledSymbol &s)
{
    // The finite test is needed besides the comparison: NaN fails `> 0.0` on its own, but infinity
    // would pass and end up in the page size and the scale.
    return !s.IsEmpty() && std::isfinite(s.ModuleMm) && s.ModuleMm > 0.0;
}

/// The pixels the PDF and EPS files carry for a logo that is no JPEG: a
/// PNG's own pixels; an SVG rendered at 600 dots per inch of its printed
/// size, 64 to 2048 pixels on its longer side.
QImage LogoPixels(const StyledSymbol &s)
{
    // The logo must not be null; the document builders test it before they get here.
    const LogoImage &logo = *s.Logo;
    if (logo.Kind() != LogoKind::Svg)
        return logo.Pixels();
    const double longerMm = std::max(s.LogoRect.width(), s.LogoRect.height()) * s.ModuleMm;
    // A logo printed 20 mm long gets 20 / 25.4 * 600, about 472 pixels; one of 2 mm would get 47
    // and is raised to 64, one of 100 mm would get 2362 and is held at 2048.
    const double longer = std::clamp(longerMm / 25.4 * 600.0, 64.0, 2048.0);
    const QSizeF natural = logo.NaturalSize();
    const double scale = longer / std::max(natural.width(), natural.height());
    // Both sides use one scale, so the aspect stays: a natural size of 100 x 50 at 472.4 pixels
    // gives 472 x 236. The lower bound of 1 keeps a very thin drawing from rounding to an image
    // without pixels.
    const QSize size(std::max(1, int(std::lround(natural.width() * scale))),
                     std::max(1, int(std::lround(natural.height() * scale))));
    return logo.Rendered(size);
}

/// The number of colour components of a baseline or progressive JPEG (its
/// frame header), or 0 when none is found.
int JpegComponents(const QByteArray &data)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    // Starts behind the two-byte start-of-image marker and steps from segment to segment. The
    // bound covers the farthest byte read below, p[i + 9], so a truncated file ends the loop and
    // gives 0.
    for (qsizetype i = 2; i + 9 < n;) {
        if (p[i] != 0xFF)
            return 0;
        const unsigned char marker = p[i + 1];
        const int length = p[i + 2] << 8 | p[i + 3];
        // Markers C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditioning). The component count follows marker (2 bytes), length
        // (2), precision (1), height (2) and width (2), hence offset 9.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return p[i + 9];
        // The stored length counts its own two bytes but not the marker's two. Even a length of 0
        // moves on by 2, so the loop ends on damaged data too.
        i += 2 + length;
    }
    return 0;
}

// ============================================================ SVG

QByteArray Base64(const QByteArray &data)
{
    return data.toBase64();
}

// The type has to describe the logo's original file bytes, since those are what the SVG embeds.
const char *MimeOf(LogoKind kind)
{
    switch (kind) {
    case LogoKind::Png: return "image/png";
    case LogoKind::Jpeg: return "image/jpeg";
    case LogoKind::Svg: return "image/svg+xml";
    }
    return "application/octet-stream";
}

// ============================================================ PDF

/// The image XObject's dictionary and data, and its soft mask's when the
/// pixels are not all opaque.
struct PdfImage {
    // The entries without the enclosing brackets; StyledPdfDocument adds the /SMask reference when
    // there is mask data.
    QByteArray Dictionary;
    QByteArray Data;
    QByteArray MaskData; ///< empty: no soft mask
    int Width = 0, Height = 0;
};

PdfImage PdfImageOf(const StyledSymbol &s)
{
    PdfImage image;
    const LogoImage &logo = *s.Logo;
    // Zero components, for another kind of logo or a JPEG without a readable frame header, fails
    // the test below and leads to the pixel path.
    const int components = logo.Kind() == LogoKind::Jpeg ? JpegComponents(logo.Data()) : 0;
    // A JPEG goes in as its own bytes; one that Qt turned on reading (an
    // Exif orientation) or of four components (CMYK, often inverted) goes
    // in as pixels.
    if ((components == 1 || components == 3) && logo.Pixels().size() == logo.NaturalSize().toSize()) {
        // Width and height are taken from decoding these same bytes, because the dictionary must
        // agree with the stream it describes.
        QImage probe = QImage::fromData(logo.Data(), "jpeg");
        if (probe.size() == logo.Pixels().size()) {
            image.Width = probe.width();
            image.Height = probe.height();
            image.Dictionary = "/Type/XObject/Subtype/Image/Width " + QByteArray::number(image.Width) + "/Height "
                + QByteArray::number(image.Height) + (components == 1 ? "/ColorSpace/DeviceGray" : "/ColorSpace/DeviceRGB")
                + "/BitsPerComponent 8/Filter/DCTDecode";
            image.Data = logo.Data();
            return image;
        }
    }
    // ARGB32 holds colours not multiplied by alpha, as a soft mask without a matte entry expects;
    // premultiplied ones would darken half-transparent edges. It also lets each row be read as
    // QRgb values.
    const QImage pixels = LogoPixels(s).convertToFormat(QImage::Format_ARGB32);
    image.Width = pixels.width();
    image.Height = pixels.height();
    QByteArray rgb, alpha;
    rgb.reserve(qsizetype(image.Width) * image.Height * 3);
    alpha.reserve(qsizetype(image.Width) * image.Height);
    bool opaque = true;
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            rgb.append(char(qRed(line[x])));
            rgb.append(char(qGreen(line[x])));
            rgb.append(char(qBlue(line[x])));
            alpha.append(char(qAlpha(line[x])));
            // One pixel below 255 is enough to keep the mask; a fully opaque image is stored
            // without one.
            opaque &= qAlpha(line[x]) == 255;
        }
    }
    image.Dictionary = "/Type/XObject/Subtype/Image/Width " + QByteArray::number(image.Width) + "/Height "
        + QByteArray::number(image.Height) + "/ColorSpace/DeviceRGB/BitsPerComponent 8/Filter/FlateDecode";
    image.Data = PdfDeflate(rgb);
    if (!opaque)
        image.MaskData = PdfDeflate(alpha);
    return image;
}

// ============================================================ EPS

void AppendAscii85(QByteArray &out, const QByteArray &data)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    int column = 0;
    const auto put = [&](char c) {
        out.append(c);
        // Breaks the text into lines of 76 characters; the ASCII85 filter skips white space, so a
        // break may fall inside a group.
        if (++column == 76) {
            out.append('\n');
            column = 0;
        }
    };
    for (qsizetype i = 0; i < n; i += 4) {
        const int count = int(std::min<qsizetype>(4, n - i));
        quint32 word = 0;
        for (int j = 0; j < 4; ++j)
            word = word << 8 | (j < count ? p[i + j] : 0);
        // 'z' stands for four zero bytes, so a shorter last group of zeros must be written as
        // digits or it would decode to too many bytes.
        if (word == 0 && count == 4) {
            put('z');
            continue;
        }
        char digits[5];
        // Base-85 digits come out lowest first and are therefore stored from the back: the bytes
        // "Man " give 24, 73, 80, 78, 61, written "9jqo^".
        for (int j = 4; j >= 0; --j) {
            digits[j] = char('!' + word % 85);
            word /= 85;
        }
        // A group of `count` bytes needs count + 1 characters, so a lone last byte is written as
        // two and the reader can tell how many bytes were padding.
        for (int j = 0; j <= count; ++j)
            put(digits[j]);
    }
    out.append("~>\n");
}

/// The logo's pixels over `under`, as RGB bytes, at most 512 pixels on the
/// longer side (PostScript level 2 has no compression filter that Qt writes).
QImage EpsLogoPixels(const StyledSymbol &s, const QColor &under)
{
    QImage pixels = LogoPixels(s);
    // Fits the longer side to 512: 2048 x 1024 becomes 512 x 256. Smaller images are not enlarged.
    if (std::max(pixels.width(), pixels.height()) > 512)
        pixels = pixels.scaled(512, 512, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage flat(pixels.size(), QImage::Format_RGB888);
    // The result has no alpha channel, so transparent parts are blended with this colour here.
    flat.fill(under);
    QPainter painter(&flat);
    painter.drawImage(0, 0, pixels);
    painter.end();
    return flat;
}

} // namespace

QByteArray StyledSvgDocument(const StyledSymbol &s, bool transparent)
{
    if (!IsWritable(s))
        return QByteArray();
    QByteArray svg("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                   "version=\"1.1\" width=\"");
    // The size is in millimetres and the viewBox in modules, which makes one user unit a module:
    // 25 modules of 0.5 mm give a width of 12.5mm and a viewBox 25 wide.
    AppendNumber(svg, s.WidthMm(), 4);
    svg.append("mm\" height=\"");
    AppendNumber(svg, s.HeightMm(), 4);
    svg.append("mm\" viewBox=\"0 0 ");
    AppendNumber(svg, s.Size.width());
    svg.append(' ');
    AppendNumber(svg, s.Size.height());
    svg.append("\">\n");
    if (!transparent) {
        svg.append("<rect width=\"");
        AppendNumber(svg, s.Size.width());
        svg.append("\" height=\"");
        AppendNumber(svg, s.Size.height());
        svg.append("\" fill=\"");
        svg.append(s.Background.toRgb().name().toLatin1());
        svg.append("\"/>\n");
    }
    for (const StyledLayer &layer : StyledLayers(s)) {
        if (layer.Path.isEmpty())
            continue;
        // No fill rule is named because SVG's default is non-zero, the rule the layers are made
        // for; PDF's "f" and PostScript's "fill" use the same one.
        svg.append("<path fill=\"");
        svg.append(layer.Colour.toRgb().name().toLatin1());
        svg.append("\" d=\"");
        AppendPath(svg, layer.Path, kSvgWords);
        svg.append("\"/>\n");
    }
    if (s.Logo) {
        svg.append("<image x=\"");
        AppendNumber(svg, s.LogoRect.x());
        svg.append("\" y=\"");
        AppendNumber(svg, s.LogoRect.y());
        svg.append("\" width=\"");
        AppendNumber(svg, s.LogoRect.width());
        svg.append("\" height=\"");
        AppendNumber(svg, s.LogoRect.height());
        // The image is stretched to exactly LogoRect, which already has the logo's aspect, so the
        // viewer must not fit it a second time. An SVG logo stays vector here, unlike in PDF and
        // EPS.
        svg.append("\" preserveAspectRatio=\"none\" xlink:href=\"data:");
        svg.append(MimeOf(s.Logo->Kind()));
        svg.append(";base64,");
        svg.append(Base64(s.Logo->Data()));
        svg.append("\"/>\n");
    }
    svg.append("</svg>\n");
    return svg;
}

QByteArray StyledPdfDocument(const StyledSymbol &s, bool transparent)
{
    if (!IsWritable(s))
        return QByteArray();
    const double module = s.ModuleMm * kPointsPerMm;
    QByteArray c("q\n");
    // One unit per module, y down from the top-left corner of the page.
    AppendNumber(c, module, 6);
    // The matrix maps (x, y) to (module * x, height - module * y). With 1.5 points a module and 20
    // modules of height, (2, 4) lands on (3, 30 - 6) = (3, 24).
    c.append(" 0 0 ");
    AppendNumber(c, -module, 6);
    c.append(" 0 ");
    AppendNumber(c, s.Size.height() * module, 6);
    c.append(" cm\n");
    if (!transparent) {
        AppendRgbFractions(c, s.Background);
        c.append(" rg\n0 0 ");
        AppendPoint(c, QPointF(s.Size.width(), s.Size.height()));
        c.append(" re f\n");
    }
    for (const StyledLayer &layer : StyledLayers(s)) {
        if (layer.Path.isEmpty())
            continue;
        AppendRgbFractions(c, layer.Colour);
        c.append(" rg\n");
        AppendPath(c, layer.Path, kPdfWords);
        c.append("f\n");
    }
    PdfImage image;
    if (s.Logo) {
        // Made now because its streams are written further down, after the page objects. In the
        // matrix below, the image's top-left corner (0, 1) goes to (left, bottom - height), which
        // is the rectangle's top.
        image = PdfImageOf(s);
        // The image's unit square, its first row at the top: y runs down here.
        c.append("q ");
        AppendNumber(c, s.LogoRect.width());
        c.append(" 0 0 ");
        AppendNumber(c, -s.LogoRect.height());
        c.append(' ');
        AppendPoint(c, QPointF(s.LogoRect.left(), s.LogoRect.bottom()));
        c.append(" cm /Logo Do Q\n");
    }
    c.append("Q\n");

    PdfFile pdf;
    // References are literal numbers, so the order of adding is fixed: 1 catalogue, 2 page tree, 3
    // page, 4 contents, 5 producer entry, 6 logo, 7 its mask. An object inserted between them
    // would shift those behind it.
    pdf.AddObject("<</Type/Catalog/Pages 2 0 R>>");
    pdf.AddObject("<</Type/Pages/Kids[3 0 R]/Count 1>>");
    QByteArray page("<</Type/Page/Parent 2 0 R/MediaBox[0 0 ");
    AppendNumber(page, s.Size.width() * module, 4);
    page.append(' ');
    AppendNumber(page, s.Size.height() * module, 4);
    page.append("]/Resources<<");
    if (s.Logo)
        page.append("/XObject<</Logo 6 0 R>>");
    page.append(">>/Contents 4 0 R>>");
    pdf.AddObject(page);
    pdf.WriteStream(pdf.NewObject(), "/Filter/FlateDecode", PdfDeflate(c));
    pdf.AddObject("<</Producer(Tessaly)>>");
    if (s.Logo) {
        QByteArray dictionary = image.Dictionary;
        if (!image.MaskData.isEmpty())
            dictionary.append("/SMask 7 0 R");
        pdf.WriteStream(pdf.NewObject(), dictionary, image.Data);
        if (!image.MaskData.isEmpty())
            pdf.WriteStream(pdf.NewObject(), "/Type/XObject/Subtype/Image/Width " + QByteArray::number(image.Width) + "/Height "
                           + QByteArray::number(image.Height)
                           + "/ColorSpace/DeviceGray/BitsPerComponent 8/Filter/FlateDecode",
                       image.MaskData);
    }
    return pdf.Finish(5);
}

QByteArray StyledEpsDocument(const StyledSymbol &s, bool transparent)
{
    if (!IsWritable(s))
        return QByteArray();
    const double module = s.ModuleMm * kPointsPerMm;
    const double width = s.WidthMm() * kPointsPerMm;
    const double height = s.HeightMm() * kPointsPerMm;
    QByteArray ps;
    AppendEpsComments(ps, width, height);
    // The dictionary has room for exactly these four names and keeps them out of the surrounding
    // document's; "end restore" in the trailer undoes both steps, in reverse order.
    ps.append("save\n4 dict begin\n/m/moveto load def\n/l/lineto load def\n/c/curveto load def\n"
              "/z/closepath load def\n");
    // Moving to the top edge and then scaling y by a negative factor gives the same mapping as the
    // PDF's matrix.
    ps.append("0 ");
    AppendNumber(ps, s.Size.height() * module, 6);
    ps.append(" translate ");
    AppendNumber(ps, module, 6);
    ps.append(' ');
    AppendNumber(ps, -module, 6);
    ps.append(" scale\n");
    if (!transparent) {
        AppendRgbFractions(ps, s.Background);
        ps.append(" setrgbcolor 0 0 ");
        AppendPoint(ps, QPointF(s.Size.width(), s.Size.height()));
        ps.append(" rectfill\n");
    }
    for (const StyledLayer &layer : StyledLayers(s)) {
        if (layer.Path.isEmpty())
            continue;
        AppendRgbFractions(ps, layer.Colour);
        ps.append(" setrgbcolor\nnewpath\n");
        AppendPath(ps, layer.Path, kEpsWords);
        ps.append("fill\n");
    }
    if (s.Logo) {
        // This image carries no transparency, so on a transparent picture the logo's see-through
        // parts turn white.
        const QImage pixels = EpsLogoPixels(s, transparent ? QColor(Qt::white) : s.Background);
        QByteArray rgb;
        rgb.reserve(qsizetype(pixels.width()) * pixels.height() * 3);
        // Rows are copied one by one because QImage pads each to a multiple of four bytes: at 5
        // pixels a row holds 15 bytes of colour in 16, and the padding would skew the picture.
        for (int y = 0; y < pixels.height(); ++y)
            rgb.append(reinterpret_cast<const char *>(pixels.constScanLine(y)), qsizetype(pixels.width()) * 3);
        ps.append("gsave ");
        AppendPoint(ps, s.LogoRect.topLeft());
        ps.append(" translate ");
        AppendPoint(ps, QPointF(s.LogoRect.width(), s.LogoRect.height()));
        ps.append(" scale\n/DeviceRGB setcolorspace\n<</ImageType 1/Width ");
        ps.append(QByteArray::number(pixels.width()));
        ps.append("/Height ");
        ps.append(QByteArray::number(pixels.height()));
        // y already runs down: the image's rows map straight onto the unit square.
        ps.append("/BitsPerComponent 8/Decode[0 1 0 1 0 1]/ImageMatrix[");
        ps.append(QByteArray::number(pixels.width()));
        ps.append(" 0 0 ");
        ps.append(QByteArray::number(pixels.height()));
        // The interpreter reads the pixels from the program text right behind "image", so nothing
        // may come between this line and the encoded data, whose end mark returns it to
        // "grestore".
        ps.append(" 0 0]/DataSource currentfile/ASCII85Decode filter>>image\n");
        AppendAscii85(ps, rgb);
        ps.append("grestore\n");
    }
    ps.append("showpage\n%%Trailer\nend restore\n%%EOF\n");
    return ps;
}

void WriteStyledVector(ExportFormat format, const ExportTarget &target, const ExportPicture &picture)
{
    // The picture must have a styled drawing; it is dereferenced without a test.
    const StyledSymbol &styled = *picture.Styled;
    if (!IsWritable(styled))
        throw ExportError(WriteErrorMessage(target.Path, styled.IsEmpty() ? QStringLiteral("the symbol is empty")
                                                                          : QStringLiteral("the module size is not positive")));
    QByteArray document;
    switch (format) {
    case ExportFormat::SVG: document = StyledSvgDocument(styled, picture.Transparent); break;
    case ExportFormat::PDF: document = StyledPdfDocument(styled, picture.Transparent); break;
    case ExportFormat::EPS: document = StyledEpsDocument(styled, picture.Transparent); break;
    default: throw ExportError(WriteErrorMessage(target.Path, QStringLiteral("not a vector format")));
    }
    // The document is complete before the target is touched, so an unsupported format or a failed
    // build leaves an existing file as it was.
    WriteFileSafely(target.Path, document, target.Flush);
}

QByteArray PictureSvg(const ExportPicture &picture)
{
    // Transparency comes from the picture, not from the styled symbol's own flag, as in
    // WriteStyledVector.
    if (picture.Styled)
        return StyledSvgDocument(*picture.Styled, picture.Transparent);
    return SvgDocument(picture);
}

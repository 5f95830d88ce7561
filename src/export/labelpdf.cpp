#include "labelpdf.h"

#include "decimaltext.h"

#include "colourmodel.h"
#include "generation/moduleoutlines.h"
#include "vectorparts.h"

#include <QHash>

#include <cmath>
#include <cstring>

// Each page's content works in millimetres with y down: one "cm" at the
// start of the stream maps them to points from the bottom-left corner. A
// label's picture then gets its own "cm" of one unit per module, so that its
// path is written in whole numbers, as the single-symbol PDF writes it.

namespace {

/// The sheet's streams by libdeflate. Measured on 2,000 labels of L7160
/// (instructions of the deflate, file size): zlib's level 5 346 M, 570 KB;
/// libdeflate's level 6 236 M, 521 KB; its level 2 153 M, 633 KB; level 1
/// 92 M, 713 KB. Level 6 keeps the file smallest, and the sheet well inside
/// its time. (The single-symbol PDF keeps PdfDeflate: its bytes stay as
/// they were.)
constexpr int kSheetDeflateLevel = 6;
constexpr double kBorderMm = 0.1;
constexpr double kCropMarkMm = 5.0;    ///< a crop mark's length
constexpr double kCropMarkGapMm = 1.0; ///< between a crop mark and the label's edge

/// A length or position on the page: four places at most.
void AppendLength(QByteArray &out, double value, int decimals = 4) { AppendDecimal(out, value, decimals); }

void AppendNumbers(QByteArray &out, std::initializer_list<double> values)
{
    bool first = true;
    for (double value : values) {
        if (!first)
            out.append(' ');
        first = false;
        AppendLength(out, value);
    }
}

/// The stroke form of a fill-colour operator: "rg" -> "RG", "g" -> "G",
/// "k" -> "K".
QByteArray StrokeOperator(const QColor &colour, ColourModel model)
{
    QByteArray op = ColourOperator(colour, model, ColourSyntax::Pdf);
    const qsizetype space = op.lastIndexOf(' ');
    for (qsizetype i = space + 1; i < op.size(); ++i)
        op[i] = char(std::toupper(uchar(op[i])));
    return op;
}

/// The dark modules' outlines as one path in module units: rectangles as
/// "re", the rest as "m" and "l"; then "f" fills them with the non-zero rule.
void AppendModulePath(QByteArray &c, const VectorSymbol &s)
{
    const ModuleOutlines outlines(s);
    if (outlines.Count() == 0)
        return;
    AppendPdfFill(c, outlines);
}

/// The glyphs of `codePoints` in the font, one per code point.
std::vector<int> GlyphsOf(const TrueTypeFont &font, const QList<uint> &codePoints)
{
    std::vector<int> glyphs;
    glyphs.reserve(std::size_t(codePoints.size()));
    for (uint c : codePoints)
        glyphs.push_back(font.GlyphFor(char32_t(c)));
    return glyphs;
}

double WidthPt(const TrueTypeFont &font, const std::vector<int> &glyphs, double sizePt)
{
    long long units = 0;
    for (int glyph : glyphs)
        units += font.Advance(glyph);
    return double(units) * sizePt / font.UnitsPerEm();
}

void AppendHex4(QByteArray &out, unsigned value)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(digits[(value >> shift) & 0xF]);
}

} // namespace

LabelSheetDocument::LabelSheetDocument(const LabelSheetOptions &options, const TrueTypeFont *font)
    : m_options(options), m_font(font)
{
    // 1 the catalog, 2 the page tree, 3 the shared resources, 4 the document
    // information: written at the end, numbered now.
    for (int i = 0; i < 4; ++i)
        NewObject();
}

int LabelSheetDocument::NewObject()
{
    return m_file.NewObject();
}

void LabelSheetDocument::WriteObject(int number, const QByteArray &body)
{
    m_file.WriteObject(number, body);
}

void LabelSheetDocument::WriteStream(int number, const QByteArray &dictionary, const QByteArray &data)
{
    m_file.WriteStream(number, dictionary, ZlibDeflate(data, kSheetDeflateLevel), "/Filter/FlateDecode");
}

const QByteArray &LabelSheetDocument::FillOperator(const QColor &colour)
{
    // A run's labels share a few colours: each operator is made once.
    for (const auto &[known, op] : m_fillOperators)
        if (known == colour)
            return op;
    m_fillOperators.emplace_back(colour, ColourOperator(colour, m_options.Colours, ColourSyntax::Pdf));
    return m_fillOperators.back().second;
}

QByteArray LabelSheetDocument::PageMarks(const QColor &colour) const
{
    const SheetGeometry &sheet = m_options.Sheet;
    QByteArray c;
    if (!m_options.Border && !m_options.CropMarks)
        return c;
    c.append("q\n");
    c.append(StrokeOperator(colour, m_options.Colours));
    c.append('\n');
    AppendLength(c, kBorderMm);
    c.append(" w\n");
    const QPointF offset = m_options.OffsetMm;
    if (m_options.Border) {
        // Centred on the label's edge.
        for (int row = 0; row < sheet.Rows; ++row)
            for (int column = 0; column < sheet.Columns; ++column) {
                const QRectF r = sheet.LabelRect(row, column).translated(offset);
                AppendNumbers(c, {r.x(), r.y(), r.width(), r.height()});
                c.append(" re\n");
            }
        c.append("S\n");
    }
    if (m_options.CropMarks) {
        const QRectF first = sheet.LabelRect(0, 0).translated(offset);
        const QRectF last = sheet.LabelRect(sheet.Rows - 1, sheet.Columns - 1).translated(offset);
        const auto line = [&c](double x0, double y0, double x1, double y1) {
            AppendNumbers(c, {x0, y0});
            c.append(" m ");
            AppendNumbers(c, {x1, y1});
            c.append(" l\n");
        };
        // On the line of every label edge, in the margins above and below
        // the grid, and left and right of it.
        for (int column = 0; column < sheet.Columns; ++column) {
            const QRectF r = sheet.LabelRect(0, column).translated(offset);
            for (double x : {r.left(), r.right()}) {
                line(x, first.top() - kCropMarkGapMm - kCropMarkMm, x, first.top() - kCropMarkGapMm);
                line(x, last.bottom() + kCropMarkGapMm, x, last.bottom() + kCropMarkGapMm + kCropMarkMm);
            }
        }
        for (int row = 0; row < sheet.Rows; ++row) {
            const QRectF r = sheet.LabelRect(row, 0).translated(offset);
            for (double y : {r.top(), r.bottom()}) {
                line(first.left() - kCropMarkGapMm - kCropMarkMm, y, first.left() - kCropMarkGapMm, y);
                line(last.right() + kCropMarkGapMm, y, last.right() + kCropMarkGapMm + kCropMarkMm, y);
            }
        }
        c.append("S\n");
    }
    c.append("Q\n");
    return c;
}

void LabelSheetDocument::StartPage(int page, const VectorSymbol &firstPicture)
{
    while (m_page < page) {
        EndPage();
        ++m_page;
        m_content.clear();
        // Millimetres, y down from the top-left corner of the page.
        AppendNumbers(m_content, {kPointsPerMm, 0, 0, -kPointsPerMm, 0, m_options.Sheet.PageMm.height() * kPointsPerMm});
        m_content.append(" cm\n");
        if (!m_hasMarksColour) {
            m_marksColour = firstPicture.Foreground;
            m_hasMarksColour = true;
        }
        m_content.append(PageMarks(m_marksColour));
    }
}

void LabelSheetDocument::EndPage()
{
    if (m_page < 0)
        return;
    const int page = NewObject();
    const int contents = NewObject();
    const double width = m_options.Sheet.PageMm.width() * kPointsPerMm;
    const double height = m_options.Sheet.PageMm.height() * kPointsPerMm;
    QByteArray body("<</Type/Page/Parent 2 0 R/MediaBox[0 0 ");
    AppendNumbers(body, {width, height});
    body.append("]/TrimBox[0 0 ");
    AppendNumbers(body, {width, height});
    body.append("]/Resources 3 0 R/Contents ");
    AppendInt(body, contents);
    body.append(" 0 R>>");
    WriteObject(page, body);
    WriteStream(contents, QByteArray(), m_content);
    m_pageObjects.push_back(page);
    m_content.clear();
}

LabelPlacement LabelSheetDocument::Add(const ExportPicture &label, const QString &caption, QString &error)
{
    const VectorSymbol &picture = label.Vector;
    error.clear();
    const LabelSlot slot = SlotOf(m_options, m_count);
    const bool hasCaption = !caption.isEmpty() && m_font;
    const QList<uint> codePoints = hasCaption ? caption.toUcs4() : QList<uint>();
    std::vector<int> glyphs;
    if (hasCaption)
        glyphs = GlyphsOf(*m_font, codePoints);
    const double widthPt = hasCaption ? WidthPt(*m_font, glyphs, m_options.CaptionPt) : 0.0;
    const LabelPlacement place = PlaceOnLabel(slot.RectMm, QSizeF(picture.WidthMm(), picture.HeightMm()), hasCaption,
                                              m_options.CaptionPt, widthPt, m_options.FitToLabel);
    if (!place.Fits) {
        error = QStringLiteral("the symbol (%1 x %2 mm) does not fit the label's room (%3 x %4 mm); give a smaller "
                               "module size or fit it to the label")
                    .arg(picture.WidthMm(), 0, 'f', 2)
                    .arg(picture.HeightMm(), 0, 'f', 2)
                    .arg(place.RoomMm.width(), 0, 'f', 2)
                    .arg(place.RoomMm.height(), 0, 'f', 2);
        return place;
    }
    StartPage(slot.Page, picture);
    QByteArray &c = m_content;
    const double module = place.PictureMm.width() / std::max(1, picture.Width);
    c.append("q\n");
    AppendNumbers(c, {module, 0, 0, module, place.PictureMm.x(), place.PictureMm.y()});
    c.append(" cm\n");
    if (!label.Transparent) {
        c.append(FillOperator(picture.Background));
        c.append("\n0 0 ");
        AppendInt(c, picture.Width);
        c.append(' ');
        AppendInt(c, picture.Height);
        c.append(" re f\n");
    }
    c.append(FillOperator(picture.Foreground));
    c.append('\n');
    AppendModulePath(c, picture);
    AppendCrossFills(c, picture, m_options.Colours, ColourSyntax::Pdf, " re f\n");
    c.append("Q\n");
    if (hasCaption) {
        const QRectF line = place.CaptionLineMm;
        const double sizeMm = place.CaptionPt / kPointsPerMm;
        // The glyphs' height from descent to ascent, centred on the line.
        const double ascent = double(m_font->Ascent()) / m_font->UnitsPerEm() * sizeMm;
        const double descent = double(m_font->Descent()) / m_font->UnitsPerEm() * sizeMm;
        const double baseline = line.center().y() + (ascent + descent) / 2.0;
        if (place.Clipped) {
            c.append("q ");
            AppendNumbers(c, {place.RoomMm.x(), line.y(), place.RoomMm.width(), line.height()});
            c.append(" re W n\n");
        }
        c.append(FillOperator(picture.Foreground));
        c.append("\nBT /F1 ");
        AppendLength(c, sizeMm);
        c.append(" Tf 1 0 0 -1 ");
        AppendNumbers(c, {line.x(), baseline});
        c.append(" Tm <");
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            AppendHex4(c, unsigned(glyphs[i]));
            // The subset and the ToUnicode map take each glyph once: a
            // glyph already seen costs no text of its own.
            if (m_glyphs.insert(glyphs[i]).second && glyphs[i] != 0)
                m_unicode.emplace(glyphs[i], QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoints[qsizetype(i)]), 1));
        }
        c.append("> Tj ET\n");
        if (place.Clipped)
            c.append("Q\n");
    }
    ++m_count;
    return place;
}

void LabelSheetDocument::WriteFont(int fontObject)
{
    const int cidFont = NewObject();
    const int descriptor = NewObject();
    const int fontFile = NewObject();
    const int toUnicode = NewObject();
    // A subset's name starts with six capital letters of its own, then '+'.
    QByteArray tag;
    quint64 hash = 1469598103934665603ull;
    for (int glyph : m_glyphs)
        hash = (hash ^ quint64(glyph)) * 1099511628211ull;
    for (int i = 0; i < 6; ++i, hash /= 26)
        tag.append(char('A' + hash % 26));
    const QByteArray name = "/" + tag + "+" + m_font->PostScriptName().toLatin1();
    const double scale = 1000.0 / m_font->UnitsPerEm();

    QByteArray type0("<</Type/Font/Subtype/Type0/BaseFont");
    type0.append(name);
    type0.append("/Encoding/Identity-H/DescendantFonts[");
    AppendInt(type0, cidFont);
    type0.append(" 0 R]/ToUnicode ");
    AppendInt(type0, toUnicode);
    type0.append(" 0 R>>");
    WriteObject(fontObject, type0);

    QByteArray cid("<</Type/Font/Subtype/CIDFontType2/BaseFont");
    cid.append(name);
    cid.append("/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ");
    AppendInt(cid, descriptor);
    cid.append(" 0 R/CIDToGIDMap/Identity/W[");
    for (int glyph : m_glyphs) {
        AppendInt(cid, glyph);
        cid.append('[');
        AppendLength(cid, m_font->Advance(glyph) * scale, 2);
        cid.append(']');
    }
    cid.append("]>>");
    WriteObject(cidFont, cid);

    const QRect box = m_font->BoundingBox();
    QByteArray fd("<</Type/FontDescriptor/FontName");
    fd.append(name);
    // Flags 32: non-symbolic (the glyphs are of the standard Latin set and more).
    fd.append("/Flags 32/FontBBox[");
    AppendNumbers(fd, {std::round(box.left() * scale), std::round(box.top() * scale), std::round(box.right() * scale),
                       std::round(box.bottom() * scale)});
    fd.append("]/ItalicAngle 0/Ascent ");
    AppendLength(fd, std::round(m_font->Ascent() * scale));
    fd.append("/Descent ");
    AppendLength(fd, std::round(m_font->Descent() * scale));
    fd.append("/CapHeight ");
    AppendLength(fd, std::round(m_font->CapHeight() * scale));
    fd.append("/StemV 80/FontFile2 ");
    AppendInt(fd, fontFile);
    fd.append(" 0 R>>");
    WriteObject(descriptor, fd);

    const QByteArray subset = m_font->Subset(m_glyphs);
    QByteArray length1("/Length1 ");
    AppendInt(length1, subset.size());
    WriteStream(fontFile, length1, subset);

    QByteArray cmap("/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                    "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                    "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n");
    // At most 100 entries a block.
    auto it = m_unicode.begin();
    while (it != m_unicode.end()) {
        const int block = int(std::min<std::size_t>(100, std::size_t(std::distance(it, m_unicode.end()))));
        AppendInt(cmap, block);
        cmap.append(" beginbfchar\n");
        for (int i = 0; i < block; ++i, ++it) {
            cmap.append('<');
            AppendHex4(cmap, unsigned(it->first));
            cmap.append("><");
            for (QChar unit : it->second)
                AppendHex4(cmap, unit.unicode());
            cmap.append(">\n");
        }
        cmap.append("endbfchar\n");
    }
    cmap.append("endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n");
    WriteStream(toUnicode, QByteArray(), cmap);
}

QByteArray LabelSheetDocument::Finish()
{
    if (m_page < 0)
        StartPage(0, VectorSymbol());
    EndPage();
    if (m_font && !m_glyphs.empty()) {
        const int font = NewObject();
        WriteFont(font);
        QByteArray resources("<</Font<</F1 ");
        AppendInt(resources, font);
        resources.append(" 0 R>>>>");
        WriteObject(3, resources);
    } else {
        WriteObject(3, "<<>>");
    }
    QByteArray pages("<</Type/Pages/Kids[");
    for (std::size_t i = 0; i < m_pageObjects.size(); ++i) {
        if (i)
            pages.append(' ');
        AppendInt(pages, m_pageObjects[i]);
        pages.append(" 0 R");
    }
    pages.append("]/Count ");
    AppendInt(pages, qsizetype(m_pageObjects.size()));
    pages.append(">>");
    WriteObject(2, pages);
    WriteObject(1, "<</Type/Catalog/Pages 2 0 R>>");
    WriteObject(4, "<</Producer(Tessaly)>>");

    return m_file.Finish(4);
}

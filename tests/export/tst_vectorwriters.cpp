/*
 * Checks the path from an encoded zint symbol through its module grid and outlines to SVG, PDF and
 * EPS files. Encode supplies zint's own raster as reference for the grid; hand-drawn fixtures
 * stand in where the exact shape matters. Files are inspected as text or by external tools and
 * then rendered, after which CheckRenderings compares size, module colours and decoded text. The
 * SVG, PDF and EPS tests share one table of rows, which CurrentRowSymbol turns into a picture. The
 * remaining tests cover bleed, seams, document size, file naming and failures.
 */
#include "decode.h"
#include "renderers.h"
#include "export/exporterror.h"
#include "export/pdfdocument.h"
#include "generation/moduleoutlines.h"
#include "export/vectorwriters.h"
#include "generation/regeneration.h"
#include "generation/symbolgenerator.h"
#include "vectorfiles.h"
#include "writertestsupport.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <zint.h>

#include <cmath>
#include <cstring>

namespace {

// An inch is 72 points and 25.4 mm, so a 0.5 mm module is about 1.417 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

/// A module grid with the see-through flag the writers take beside it.
struct Picture : VectorSymbol {
    // Picture stays an aggregate, so Picture{Fixture(rows)} fills the base and leaves this at
    // false until a test sets it.
    bool Transparent = false;
};

// ------------------------------------------------------------ symbols

/// What shapes one symbol: zint's fields as the test sets them.
struct SymbolCase {
    int Symbology = BARCODE_QRCODE;
    QString Text;
    int OutputOptions = 0;
    int BorderWidth = 0;
    int Whitespace = 0;
    // In degrees. Unlike the fields above it is not stored in the zint symbol but passed to
    // ZBarcode_Buffer, and VectorSymbolFrom must be given the same value for the grid to match the
    // raster.
    int Rotation = 0;
    QColor Foreground{0, 0, 0};
    QColor Background{255, 255, 255};
};

/// An encoded symbol and zint's raster of it at scale 1, framed as the program
/// frames it (regeneration.cpp: 2 pixels of background all round).
struct Encoded {
    ZintSymbolPtr Symbol = NullSymbol();
    // Stays null when encoding or drawing fails, although Symbol is then still held, so this is
    // the member that tells whether Encode succeeded.
    QImage Framed;
};

Encoded Encode(const SymbolCase &c)
{
    Encoded e;
    e.Symbol.reset(ZBarcode_Create());
    zint_symbol &s = *e.Symbol;
    s.symbology = c.Symbology;
    s.output_options = c.OutputOptions;
    s.border_width = c.BorderWidth;
    s.whitespace_width = c.Whitespace;
    const QByteArray fg = ColorText(FromQColor(c.Foreground));
    const QByteArray bg = ColorText(FromQColor(c.Background));
    // The extra byte is the terminating zero, which QByteArray keeps behind its data; zint reads
    // the field as a C string.
    std::memcpy(s.fgcolour, fg.constData(), size_t(fg.size()) + 1);
    std::memcpy(s.bgcolour, bg.constData(), size_t(bg.size()) + 1);
    const QByteArray bytes = c.Text.toUtf8();
    // zint's warnings lie below ZINT_ERROR and are accepted. The bitmap is drawn only after a
    // successful encoding, and the early return leaves Framed null.
    if (ZBarcode_Encode(&s, reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()))
            >= ZINT_ERROR
        || ZBarcode_Buffer(&s, c.Rotation) >= ZINT_ERROR)
        return e;
    // zint's bitmap is packed at three bytes a pixel while QImage pads its scan lines, so the rows
    // are copied separately.
    QImage raster(s.bitmap_width, s.bitmap_height, QImage::Format_RGB888);
    for (int y = 0; y < s.bitmap_height; ++y)
        std::memcpy(raster.scanLine(y), s.bitmap + size_t(y) * size_t(s.bitmap_width) * 3,
                    size_t(s.bitmap_width) * 3);
    e.Framed = ComposeFramedImage(raster, FromQColor(c.Background));
    return e;
}

/// The picture drawn with square modules of `pixels` pixels.
QImage DrawModules(const VectorSymbol &v, int pixels)
{
    QImage image(v.Width * pixels, v.Height * pixels, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        // Integer division maps a block of pixels to its module: with 2 pixels a module, pixels 6
        // and 7 both give module 3.
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, v.IsDark(x / pixels, y / pixels) ? v.Foreground : v.Background);
    }
    return image;
}

/// A picture from rows of '#' (dark) and '.' (light).
VectorSymbol Fixture(const QStringList &rows)
{
    VectorSymbol v;
    // The grid takes its width from the first row, so there must be at least one row and all rows
    // must be equally long. Dark is filled row by row, which the index arithmetic of the grid
    // depends on.
    v.Height = int(rows.size());
    v.Width = int(rows.first().size());
    for (const QString &row : rows) {
        for (QChar c : row)
            v.Dark.push_back(c == u'#');
    }
    return v;
}

/// The rows of the test tables: symbology, text and layout; each renders in
/// colour, transparency and module size of its own.
void AddSymbolCaseColumns()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("moduleMm");
}

void AddRenderRows()
{
    // The values of each row below must be streamed in the order and with the types of these
    // columns. The two symbologies each go through all four rotations, and each has one
    // transparent row.
    AddSymbolCaseColumns();
    const QString qrText = QStringLiteral("Tessaly vector 123");
    const QString utf8 = QStringLiteral("Gr\u00fc\u00dfe, \u4e16\u754c");
    const QColor black(0, 0, 0), white(255, 255, 255), navy(20, 30, 110), cream(250, 240, 200);
    const int qz = BARCODE_QUIET_ZONES;
    QTest::newRow("qr plain") << int(BARCODE_QRCODE) << qrText << 0 << 0 << 0 << false << black << white << 0.5;
    QTest::newRow("qr quiet zone r90") << int(BARCODE_QRCODE) << utf8 << qz << 0 << 90 << false << navy << cream
                                       << 0.5;
    QTest::newRow("qr bind r180 transparent") << int(BARCODE_QRCODE) << qrText << (BARCODE_BIND | qz) << 2 << 180
                                              << true << navy << cream << 0.55;
    QTest::newRow("qr box r270") << int(BARCODE_QRCODE) << qrText << (BARCODE_BOX | qz) << 3 << 270 << false
                                 << black << cream << 0.6;
    QTest::newRow("micro qr plain") << int(BARCODE_MICROQR) << QStringLiteral("HELLO") << 0 << 0 << 0 << false
                                    << black << white << 0.5;
    QTest::newRow("micro qr quiet zone r270 transparent") << int(BARCODE_MICROQR) << QStringLiteral("0123456789")
                                                          << qz << 0 << 270 << true << black << cream << 0.5;
    QTest::newRow("micro qr box r90") << int(BARCODE_MICROQR) << QStringLiteral("Kelvaro") << (BARCODE_BOX | qz)
                                      << 1 << 90 << false << navy << white << 0.5;
    QTest::newRow("micro qr bind r180") << int(BARCODE_MICROQR) << QStringLiteral("HELLO") << (BARCODE_BIND | qz)
                                        << 2 << 180 << false << black << white << 0.75;
}

/// The symbol of the current row and its picture.
struct RowSymbol {
    // The member that follows spells its type ::Picture because it carries the same name as the
    // type, which would otherwise change its meaning within the struct.
    Encoded Source;
    ::Picture Picture;
    QString Text;
};

// Reads its input with QFETCH, so it works only inside a test whose data function called
// AddRenderRows. When encoding fails the picture is left empty, which is why the tests begin by
// checking IsEmpty.
RowSymbol CurrentRowSymbol()
{
    QFETCH(int, symbology);
    QFETCH(QString, text);
    QFETCH(int, options);
    QFETCH(int, border);
    QFETCH(int, rotation);
    QFETCH(bool, transparent);
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(double, moduleMm);
    SymbolCase c;
    c.Symbology = symbology;
    c.Text = text;
    c.OutputOptions = options;
    c.BorderWidth = border;
    c.Rotation = rotation;
    c.Foreground = foreground;
    c.Background = background;
    RowSymbol r;
    r.Source = Encode(c);
    r.Text = text;
    // The symbol is dereferenced next, and a null Framed means that it holds no usable encoding.
    if (r.Source.Symbol && !r.Source.Framed.isNull()) {
        // This assignment replaces the whole picture, so transparency and module size have to be
        // set after it.
        r.Picture = ::Picture{VectorSymbolFrom(*r.Source.Symbol, rotation)};
        r.Picture.Transparent = transparent;
        r.Picture.ModuleMm = moduleMm;
    }
    return r;
}

// ------------------------------------------------------------ renderers

using Format = VectorFormat;

const char *ExtensionOf(Format f)
{
    return f == Format::Svg ? ".svg" : f == Format::Pdf ? ".pdf" : ".eps";
}

void SaveAs(Format f, const QString &path, const Picture &v)
{
    // Any format other than Svg and Pdf is written as EPS, in line with ExtensionOf.
    if (f == Format::Svg)
        SaveAsSVG(path, v, v.Transparent);
    else if (f == Format::Pdf)
        SaveAsPDF(path, v, v.Transparent);
    else
        SaveAsEPS(path, v, v.Transparent);
}

/// Empty when the centre of every module shows its colour (light modules the
/// paper's white when transparent); else the first module that does not.
QString GridMismatch(const QImage &image, const Picture &v, double pixelsPerModule, double top)
{
    const QColor light = v.Transparent ? QColor(Qt::white) : v.Background;
    for (int y = 0; y < v.Height; ++y) {
        for (int x = 0; x < v.Width; ++x) {
            const QColor want = v.IsDark(x, y) ? v.Foreground : light;
            // Samples the module's centre, away from blended edges. With 0.5 mm modules at 150 dpi
            // a module is 2.95 pixels, so column 3 is read at 3.5 * 2.95 = 10.3, that is pixel 10.
            const QColor got = image.pixelColor(int((x + 0.5) * pixelsPerModule), int(top + (y + 0.5) * pixelsPerModule));
            const int distance = std::abs(want.red() - got.red()) + std::abs(want.green() - got.green())
                + std::abs(want.blue() - got.blue());
            // The tolerance covers small colour differences from rendering yet still separates
            // close colours of the tables: white and the cream (250, 240, 200) differ by 5 + 15 +
            // 55 = 75.
            if (distance > 60)
                return QStringLiteral("module %1,%2 is %3, not %4").arg(x).arg(y).arg(got.name(), want.name());
        }
    }
    return QString();
}

/// Renders `file` at two resolutions and checks each rendering's size, every
/// module's colour and, unless `text` is empty, what ZXing-C++ decodes.
void CheckRenderings(Format f, const QString &file, const Picture &v, const QString &text)
{
    // A failed check returns from this helper only and not from the calling test, so a caller that
    // has more to do afterwards must ask QTest::currentTestFailed.
    for (int dpi : {150, 400}) {
        const Rendering r = Render(f, file, dpi);
        QVERIFY2(r.Error.isEmpty(), qPrintable(r.Error));
        // 150 dpi is 5.91 pixels a millimetre and 400 dpi is 15.75. A side may be off by one
        // pixel, as an image has whole pixels and the exact size seldom does.
        const double pixelsPerMm = dpi / 25.4;
        // Ghostscript crops an EPS file to its %%HiResBoundingBox, the exact size.
        QVERIFY2(std::abs(r.Image.width() - v.WidthMm() * pixelsPerMm) <= 1.0,
                 qPrintable(QStringLiteral("%1 px wide at %2 dpi").arg(r.Image.width()).arg(dpi)));
        QVERIFY2(std::abs(r.Image.height() - v.HeightMm() * pixelsPerMm) <= 1.0,
                 qPrintable(QStringLiteral("%1 px high at %2 dpi").arg(r.Image.height()).arg(dpi)));
        // PostScript's origin is the lower left corner.
        const double top = f == Format::Eps ? r.Image.height() - v.HeightMm() * pixelsPerMm : 0.0;
        // For EPS the part of a pixel gained by rounding the height lies above the drawing: an
        // exact height of 100.3 pixels in an image of 101 moves the grid down by 0.7. For the
        // other formats top is 0.
        const QString mismatch = GridMismatch(r.Image, v, v.ModuleMm * pixelsPerMm, top);
        QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("%1 dpi: %2").arg(dpi).arg(mismatch)));
        // Fixtures are shapes and not symbols, so there is nothing to decode in them.
        if (text.isEmpty())
            continue;
        const Decoded decoded = DecodeSymbol(r.Image);
        QVERIFY2(decoded.Valid, qPrintable(QStringLiteral("nothing decoded at %1 dpi").arg(dpi)));
        QCOMPARE(decoded.Text, text);
    }
}

double MillimetresOf(QStringView length)
{
    // A missing unit or an unreadable number gives -1, which can never equal a picture's size:
    // "12.5mm" gives 12.5, while "12.5" gives -1.
    if (!length.endsWith(u"mm"))
        return -1;
    bool ok = false;
    const double value = length.chopped(2).toDouble(&ok);
    return ok ? value : -1;
}

/// The version 40 symbol the size targets are stated for: 2,900 "a" at error
/// correction level L.
Encoded Version40()
{
    Encoded e;
    e.Symbol.reset(ZBarcode_Create());
    e.Symbol->symbology = BARCODE_QRCODE;
    e.Symbol->option_1 = 1;
    e.Symbol->option_2 = 40;
    // Lower-case letters are outside the alphanumeric set of QR codes, so the text is encoded as
    // bytes.
    const QByteArray text(2900, 'a');
    // Failure is reported by a null symbol, unlike in Encode, which keeps it. No bitmap is drawn,
    // so Framed is null here even on success.
    if (ZBarcode_Encode(e.Symbol.get(), reinterpret_cast<const unsigned char *>(text.constData()), int(text.size()))
        >= ZINT_ERROR)
        e.Symbol.reset();
    return e;
}

} // namespace

class TestVectorWriters : public QObject {
    Q_OBJECT

private slots:
    void layoutMatchesRaster_data();
    void layoutMatchesRaster();
    void unsupportedGivesEmpty();
    void outlines_data();
    void outlines();
    void pdfFillText_data();
    void pdfFillText();
    void svg_data() { AddRenderRows(); }
    void svg();
    void pdf_data() { AddRenderRows(); }
    void pdf();
    void eps_data() { AddRenderRows(); }
    void eps();
    void svgOutlines_data() { AddRenderRows(); }
    void svgOutlines();
    void pdfBleed();
    void svgHasNoSeams_data();
    void svgHasNoSeams();
    void compactness();
    void writers_data();
    void writers();

private:
    // Shared by all tests of the class, so file names carry the row's tag and, where two tests use
    // the same rows, a suffix such as "-outline" to keep them apart.
    QTemporaryDir m_dir;
};

void TestVectorWriters::layoutMatchesRaster_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("whitespace");
    QTest::addColumn<int>("rotation");
    struct Layout {
        const char *Name;
        int Options, Border, Whitespace;
    };
    const int qz = BARCODE_QUIET_ZONES;
    const Layout layouts[] = {
        {"plain", 0, 0, 0},
        {"quiet zone", qz, 0, 0},
        {"quiet zone switched off", qz | BARCODE_NO_QUIET_ZONES, 0, 0},
        {"bind 2", BARCODE_BIND | qz, 2, 0},
        {"box 3", BARCODE_BOX | qz, 3, 0},
        {"box 1 whitespace 2", BARCODE_BOX | qz, 1, 2},
        {"bind 1 whitespace 3 no quiet zone", BARCODE_BIND, 1, 3},
        {"border width without bars", qz, 4, 0},
    };
    // Two symbologies, eight layouts and four rotations give 64 rows.
    for (int symbology : {int(BARCODE_QRCODE), int(BARCODE_MICROQR)}) {
        for (const Layout &l : layouts) {
            for (int rotation : {0, 90, 180, 270}) {
                QTest::addRow("%s %s r%d", symbology == BARCODE_QRCODE ? "qr" : "micro qr", l.Name, rotation)
                    << symbology << l.Options << l.Border << l.Whitespace << rotation;
            }
        }
    }
}

void TestVectorWriters::layoutMatchesRaster()
{
    QFETCH(int, symbology);
    QFETCH(int, options);
    QFETCH(int, border);
    QFETCH(int, whitespace);
    QFETCH(int, rotation);
    SymbolCase c;
    c.Symbology = symbology;
    // Micro QR holds far less than QR, hence the shorter text.
    c.Text = symbology == BARCODE_QRCODE ? QStringLiteral("Tessaly layout") : QStringLiteral("HELLO");
    c.OutputOptions = options;
    c.BorderWidth = border;
    c.Whitespace = whitespace;
    c.Rotation = rotation;
    c.Foreground = QColor(30, 60, 20);
    c.Background = QColor(240, 230, 210);
    const Encoded e = Encode(c);
    QVERIFY(!e.Framed.isNull());
    // The symbol's dimensions tell the row ran on the intended layout, not
    // only on what both sides happened to agree on.
    const int quiet = (options & BARCODE_QUIET_ZONES) && !(options & BARCODE_NO_QUIET_ZONES)
        ? (symbology == BARCODE_QRCODE ? 4 : 2)
        : 0;
    // Built from the same symbol and rotation as the raster, so any difference below comes from
    // how the grid is laid out.
    const VectorSymbol v = VectorSymbolFrom(*e.Symbol, rotation);
    QCOMPARE(v.Foreground, c.Foreground);
    QCOMPARE(v.Background, c.Background);
    // Binding bars lie along one axis only, so the border counts here just for a box. The last 2
    // is one module of frame on either side. A 21-module QR symbol in a box of 3 with its quiet
    // zone measures 21 + 2 * (4 + 0 + 3) + 2 = 37.
    const int across = e.Symbol->width + 2 * (quiet + whitespace + ((options & BARCODE_BOX) ? border : 0)) + 2;
    // A quarter turn swaps the axes, so at 90 and 270 degrees the width of the symbol is found in
    // the grid's height.
    QCOMPARE(rotation % 180 == 0 ? v.Width : v.Height, across);
    // zint draws a module as 2 x 2 pixels at scale 1, and the 2 pixels of frame are then exactly
    // one module. The comparison covers every pixel, including frame, quiet zone and bars.
    QCOMPARE(DrawModules(v, 2), e.Framed);
    // The size function must agree with the grid in every layout, so that callers can rely on
    // either.
    QCOMPARE(VectorSymbolSize(*e.Symbol, rotation), QSize(v.Width, v.Height));
}

void TestVectorWriters::unsupportedGivesEmpty()
{
    SymbolCase c;
    c.Symbology = BARCODE_DATAMATRIX;
    c.Text = QStringLiteral("HELLO");
    Encoded e = Encode(c);
    // Encoding itself may succeed for this symbology; what counts is that no grid is made from it.
    QVERIFY(e.Symbol);
    QVERIFY(VectorSymbolFrom(*e.Symbol, 0).IsEmpty());

    c.Symbology = BARCODE_QRCODE;
    e = Encode(c);
    QVERIFY(!e.Framed.isNull());
    // The control case: the same symbol gives a grid at 0 degrees, so the empty results below come
    // from the angle and the colour alone.
    QVERIFY(!VectorSymbolFrom(*e.Symbol, 0).IsEmpty());
    QVERIFY(VectorSymbolFrom(*e.Symbol, 45).IsEmpty());
    // Replaces the colour text in place with six characters of which the last is no hexadecimal
    // digit.
    std::strcpy(e.Symbol->fgcolour, "12345G");
    QVERIFY(VectorSymbolFrom(*e.Symbol, 0).IsEmpty());
}

void TestVectorWriters::outlines_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("transparent");
    // A ring with an island in its hole, modules that touch only at corners,
    // an L and single modules on the grid's edge.
    const QStringList shapes{
        QStringLiteral("#####.#..#"), QStringLiteral("#...#..#.."), QStringLiteral("#.#.#.#..."),
        QStringLiteral("#...#....."), QStringLiteral("#####..##."), QStringLiteral(".......#.#"),
        QStringLiteral("#.#.#..#.."),
    };
    QTest::newRow("shapes") << shapes << false;
    QTest::newRow("shapes transparent") << shapes << true;
    QTest::newRow("checkerboard") << QStringList{QStringLiteral("#.#."), QStringLiteral(".#.#"),
                                                 QStringLiteral("#.#."), QStringLiteral(".#.#")}
                                  << false;
    QTest::newRow("all dark") << QStringList{QStringLiteral("###"), QStringLiteral("###")} << false;
    // With no dark module there are no outlines, so area, length and boundary are all 0, and each
    // format must still produce a file that renders as plain background.
    QTest::newRow("all light") << QStringList{QStringLiteral("...."), QStringLiteral("....")} << false;
}

void TestVectorWriters::outlines()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, transparent);
    Picture v{Fixture(rows)};
    v.Foreground = QColor(150, 20, 30);
    v.Background = QColor(200, 220, 255);
    v.Transparent = transparent;
    v.ModuleMm = 2.0;

    // Outlines add up to the dark modules: outer ones clockwise (positive
    // area with y down), holes against it; and they run along every edge
    // between dark and light once, along no other.
    const ModuleOutlines outlines(v);
    long long area = 0, length = 0, darkCount = 0, boundary = 0;
    for (std::size_t i = 0; i < outlines.Count(); ++i) {
        const QPoint *c = outlines.Corners(i);
        const std::size_t n = outlines.Size(i);
        // Horizontal and vertical edges alternate around an outline, so its corners are even in
        // number and at least four.
        QVERIFY(n >= 4 && n % 2 == 0);
        for (std::size_t j = 0; j < n; ++j) {
            // The modulo joins the last corner to the first, as the closing edge is not stored as
            // a repeated point.
            const QPoint a = c[j], b = c[(j + 1) % n];
            QVERIFY(a.x() == b.x() || a.y() == b.y());
            // The cross products add up to twice the enclosed area, signed by direction. One
            // module with corners (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2. A 3 x 3 ring
            // gives 18 for its outside and -2 for the hole, which is 16 for its 8 dark modules.
            area += (long long)a.x() * b.y() - (long long)b.x() * a.y();
            length += std::abs(b.x() - a.x()) + std::abs(b.y() - a.y());
        }
    }
    for (int y = 0; y < v.Height; ++y) {
        for (int x = 0; x < v.Width; ++x) {
            darkCount += v.IsDark(x, y);
            // In the last column and row this asks for a module beyond the grid, so IsDark has to
            // answer light there.
            boundary += v.IsDark(x, y) != v.IsDark(x + 1, y);
            boundary += v.IsDark(x, y) != v.IsDark(x, y + 1);
            // Adds the left and top edges of the grid, which the comparisons with the right and
            // lower neighbours never see. A single dark module then counts 1 + 1 + 2 = 4, the
            // length of its outline.
            boundary += (x == 0 && v.IsDark(x, y)) + (y == 0 && v.IsDark(x, y));
        }
    }
    QCOMPARE(area, 2 * darkCount);
    QCOMPARE(length, boundary);

    for (Format f : {Format::Svg, Format::Pdf, Format::Eps}) {
        const QString file = m_dir.filePath(QStringLiteral("fixture-%1%2").arg(QTest::currentDataTag(),
                                                                              QLatin1String(ExtensionOf(f))));
        SaveAs(f, file, v);
        CheckRenderings(f, file, v, QString());
        // Stops at the first format that failed; otherwise the loop would go on and report
        // failures of the next format as well.
        if (QTest::currentTestFailed())
            return;
    }
}

void TestVectorWriters::pdfFillText_data()
{
    QTest::addColumn<QStringList>("rows");
    // In the first row the module at 0,0 becomes "0 0 1 1 re" and the 3 x 3 ring at 2,0 becomes "2
    // 0 3 3 re". Its hole, module 3,1, starts at its right edge with a negative width, "4 1 -1 1
    // re", so it winds the other way and the nonzero rule of the f operator leaves it unfilled.
    QTest::addColumn<QByteArray>("expected");
    // Rectangles first (a hole's from its right edge, width negative), then
    // the other outlines as "m" and "l", in the order of their first corners.
    QTest::newRow("module, ring with hole, L") << QStringList{"#.###", "..#.#", "..###", "##...", "#...."}
                                              << QByteArray("0 0 1 1 re 2 0 3 3 re 4 1 -1 1 re "
                                                            "0 3 m 2 3 l 2 4 l 1 4 l 1 5 l 0 5 l f\n");
    // Coordinates of several digits, and one that takes the whole grid.
    QStringList wide(12, QString(12, u'.'));
    wide[11] = QString(12, u'#');
    wide[10][11] = u'#';
    // The outline starts at the top left corner of the lone module in row 10, the first corner met
    // when reading row by row, and then runs clockwise around the full bottom row.
    QTest::newRow("wide") << wide << QByteArray("11 10 m 12 10 l 12 12 l 0 12 l 0 11 l 11 11 l f\n");
    // The fill operator is written even without a path, so the content always ends the same way.
    QTest::newRow("no dark module") << QStringList{"..", ".."} << QByteArray("f\n");
}

void TestVectorWriters::pdfFillText()
{
    QFETCH(QStringList, rows);
    QFETCH(QByteArray, expected);
    // Appended after what a content stream already holds, which stays.
    QByteArray content("q\n");
    AppendPdfFill(content, ModuleOutlines(Fixture(rows)));
    QCOMPARE(content, "q\n" + expected);
}

void TestVectorWriters::svg()
{
    const RowSymbol row = CurrentRowSymbol();
    const Picture &v = row.Picture;
    QVERIFY(!v.IsEmpty());
    const QString file = m_dir.filePath(QStringLiteral("%1.svg").arg(QTest::currentDataTag()));
    SaveAsSVG(file, v, v.Transparent);

    QXmlStreamReader xml(ReadFileBytes(file));
    QStringList elements;
    QString d;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        elements << xml.name().toString();
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"svg") {
            // QCOMPARE compares doubles with a small relative tolerance, so rounding in the
            // decimal text of the attribute does no harm.
            QCOMPARE(MillimetresOf(a.value(QLatin1String("width"))), v.WidthMm());
            QCOMPARE(MillimetresOf(a.value(QLatin1String("height"))), v.HeightMm());
            // One user unit is one module, so all path coordinates can be whole or half numbers,
            // and the size in millimetres is set by width and height alone.
            QCOMPARE(a.value(QLatin1String("viewBox")).toString(), QStringLiteral("0 0 %1 %2").arg(v.Width).arg(v.Height));
        } else if (xml.name() == u"path") {
            QCOMPARE(a.value(QLatin1String("stroke")).toString(), v.Foreground.name());
            QCOMPARE(a.value(QLatin1String("stroke-width")).toString(), QStringLiteral("1"));
            QCOMPARE(a.value(QLatin1String("fill")).toString(), QStringLiteral("none"));
            // With the default cap a run ends exactly at its end point; a square cap would
            // lengthen it by half a module at both ends.
            QVERIFY(!a.hasAttribute(QLatin1String("stroke-linecap")));
            // Runs are stroked along the middle of a line of modules: seven dark modules from the
            // left in the top row read "M0 0.5h7" and cover y from 0 to 1.
            d = a.value(QLatin1String("d")).toString();
        } else if (xml.name() == u"rect") {
            QCOMPARE(a.value(QLatin1String("fill")).toString(), v.Background.name());
        }
    }
    // The loop also ends when the XML is malformed, so without this check a broken file could pass
    // for a short one.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // One path for all dark modules; a background rectangle unless transparent.
    QCOMPARE(elements, v.Transparent ? QStringList({QStringLiteral("svg"), QStringLiteral("path")})
                                     : QStringList({QStringLiteral("svg"), QStringLiteral("rect"), QStringLiteral("path")}));
    // One absolute move onto a module's centre line, then runs along one
    // axis in whole modules with relative moves.
    QVERIFY2(QRegularExpression(QStringLiteral("^M(\\d+ \\d+\\.5h\\d+(m-?\\d+ \\d+h\\d+)*"
                                               "|\\d+\\.5 \\d+v\\d+(m\\d+[ -]?\\d+v\\d+)*)$"))
                 .match(d)
                 .hasMatch(),
             qPrintable(d.left(200)));

    CheckRenderings(Format::Svg, file, v, row.Text);
}

void TestVectorWriters::svgOutlines()
{
    const RowSymbol row = CurrentRowSymbol();
    // A copy that can be changed, since the style is switched for this test only.
    Picture v = row.Picture;
    QVERIFY(!v.IsEmpty());
    v.Svg = SvgStyle::Outlines;
    const QString file = m_dir.filePath(QStringLiteral("%1-outline.svg").arg(QTest::currentDataTag()));
    SaveAsSVG(file, v, v.Transparent);
    QXmlStreamReader xml(ReadFileBytes(file));
    int paths = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"path")
            continue;
        ++paths;
        const QXmlStreamAttributes a = xml.attributes();
        // Filled, never stroked: a stroke width an editor keeps cannot thin it.
        QCOMPARE(a.value(QLatin1String("fill")).toString(), v.Foreground.name());
        QVERIFY(!a.hasAttribute(QLatin1String("stroke")) && !a.hasAttribute(QLatin1String("stroke-width")));
        // Two coordinates of a move are separated by a space unless the second is negative, as in
        // "m3 2" and "m3-2". Lines may be relative or absolute, but they run along one axis only.
        QVERIFY2(QRegularExpression(QStringLiteral("^M\\d+ \\d+([hvHV]-?\\d+)+([mM]-?\\d+( |(?=-))-?\\d+([hvHV]-?\\d+)+)*$"))
                     .match(a.value(QLatin1String("d")))
                     .hasMatch(),
                 qPrintable(a.value(QLatin1String("d")).left(200).toString()));
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(paths, 1);
    CheckRenderings(Format::Svg, file, v, row.Text);

    // The subpaths are left open for the fill to close: a second renderer
    // (Qt's) must fill every module centre as the grid says.
    QSvgRenderer renderer(file);
    QVERIFY(renderer.isValid());
    const int pixels = 4;
    // Four pixels a module with the centre read at offset 2 keeps the sample well inside, so the
    // colours below are compared without tolerance.
    QImage image(v.Width * pixels, v.Height * pixels, QImage::Format_RGB32);
    // Magenta is used by neither the dark nor the light modules of the table, so a module the
    // renderer failed to paint shows up.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    for (int y = 0; y < v.Height; ++y) {
        for (int x = 0; x < v.Width; ++x) {
            const QColor want = v.IsDark(x, y) ? v.Foreground : v.Background;
            const QColor got = image.pixelColor(x * pixels + pixels / 2, y * pixels + pixels / 2);
            // Nothing is painted for light modules of a transparent picture; they keep the magenta
            // and are left out.
            if (!v.Transparent || v.IsDark(x, y))
                QVERIFY2(got == want, qPrintable(QStringLiteral("module %1,%2 is %3").arg(x).arg(y).arg(got.name())));
        }
    }
}

void TestVectorWriters::pdfBleed()
{
    Picture v{Fixture({QStringLiteral("##.."), QStringLiteral("#..#"), QStringLiteral(".##.")})};
    v.ModuleMm = 2.0;
    v.Background = QColor(200, 40, 40);
    v.BleedMm = 3.0;
    const QString file = m_dir.filePath(QStringLiteral("bleed.pdf"));
    SaveAsPDF(file, v);
    const QString bytes = QString::fromLatin1(ReadFileBytes(file));
    // Finds an array such as "/TrimBox[a b c d]" in the uncompressed part of the file. If the name
    // is missing the list is empty, which the size check below reports before any element is read.
    const auto box = [&bytes](const char *name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("/%1\\[([-0-9. ]+)\\]").arg(QLatin1String(name))).match(bytes);
        QList<double> values;
        for (const QString &part : m.captured(1).split(u' ', Qt::SkipEmptyParts))
            values << part.toDouble();
        return values;
    };
    // 3 mm is 8.504 points. The origin is the corner of the bleed, so the trim box starts at 8.504
    // on both axes while the media and bleed boxes coincide.
    const double bleed = 3.0 * kPointsPerMm;
    const double w = v.WidthMm() * kPointsPerMm, h = v.HeightMm() * kPointsPerMm;
    const QList<QList<double>> want = {{0, 0, w + 2 * bleed, h + 2 * bleed}, {bleed, bleed, bleed + w, bleed + h},
                                       {0, 0, w + 2 * bleed, h + 2 * bleed}};
    const char *names[] = {"MediaBox", "TrimBox", "BleedBox"};
    for (int i = 0; i < 3; ++i) {
        const QList<double> got = box(names[i]);
        QCOMPARE(got.size(), 4);
        for (int j = 0; j < 4; ++j)
            QVERIFY2(std::abs(got[j] - want[i][j]) < 1e-3, names[i]);
    }
    QByteArray said;
    // Run returns an empty text on success. Warnings are looked for separately in the tool's
    // output, so that they also count as a failure.
    QVERIFY(Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}, &said).isEmpty());
    QVERIFY2(!said.contains("WARNING"), said.constData());
    // The background reaches the page's corners; the modules sit inside the trim.
    const int dpi = 254; // 10 pixels a millimetre
    const Rendering r = Render(Format::Pdf, file, dpi);
    QVERIFY2(r.Error.isEmpty(), qPrintable(r.Error));
    // Four modules of 2 mm and twice 3 mm of bleed make 14 mm, which is 140 pixels at this
    // resolution.
    QCOMPARE(r.Image.width(), qRound((v.WidthMm() + 6.0) * 10));
    QCOMPARE(r.Image.pixelColor(1, 1), v.Background);
    QCOMPARE(r.Image.pixelColor(r.Image.width() - 2, r.Image.height() - 2), v.Background);
    // Cuts off the bleed, 3 mm or 30 pixels on every side, and leaves the trim area. There the
    // grid starts at 0,0 with 20 pixels a module, as GridMismatch expects.
    const QImage inside = r.Image.copy(30, 30, r.Image.width() - 60, r.Image.height() - 60);
    QCOMPARE(GridMismatch(inside, v, v.ModuleMm * 10, 0), QString());
}

void TestVectorWriters::pdf()
{
    const RowSymbol row = CurrentRowSymbol();
    const Picture &v = row.Picture;
    QVERIFY(!v.IsEmpty());
    const QString file = m_dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    SaveAsPDF(file, v, v.Transparent);

    const QByteArray bytes = ReadFileBytes(file);
    QVERIFY(bytes.startsWith("%PDF-1.4\n"));
    QByteArray said;
    const QString error = Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}, &said);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(!said.contains("WARNING"), said.constData());

    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"))
            .match(QString::fromLatin1(bytes));
    QVERIFY(box.hasMatch());
    // The box is decimal text in points, so it is compared within a thousandth of a point.
    QVERIFY(std::abs(box.captured(1).toDouble() - v.WidthMm() * kPointsPerMm) < 1e-3);
    QVERIFY(std::abs(box.captured(2).toDouble() - v.HeightMm() * kPointsPerMm) < 1e-3);
    // One content stream, Flate-compressed; nothing else draws.
    QCOMPARE(bytes.count("stream\n"), 2); // "stream" and "endstream"
    QVERIFY(bytes.contains("/Filter/FlateDecode"));
    // PDF 1.4 has no object streams, so its dictionaries are plain text in the file and can be
    // searched directly.
    QVERIFY(!bytes.contains("/XObject") && !bytes.contains("/Image"));

    CheckRenderings(Format::Pdf, file, v, row.Text);
}

void TestVectorWriters::eps()
{
    const RowSymbol row = CurrentRowSymbol();
    const Picture &v = row.Picture;
    QVERIFY(!v.IsEmpty());
    const QString file = m_dir.filePath(QStringLiteral("%1.eps").arg(QTest::currentDataTag()));
    SaveAsEPS(file, v, v.Transparent);

    const QByteArray bytes = ReadFileBytes(file);
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.first(), QByteArray("%!PS-Adobe-3.0 EPSF-3.0"));
    const double width = v.WidthMm() * kPointsPerMm;
    const double height = v.HeightMm() * kPointsPerMm;
    // The plain bounding box takes whole numbers and must enclose the drawing, so both sides are
    // rounded up: 12.5 mm is 35.43 points and gives 36. The exact size is in the HiRes comment
    // checked below.
    const QByteArray box = "%%BoundingBox: 0 0 " + QByteArray::number(int(std::ceil(width))) + ' '
        + QByteArray::number(int(std::ceil(height)));
    QVERIFY2(lines.contains(box), box.constData());
    bool hiRes = false;
    for (const QByteArray &line : lines) {
        // The document structuring conventions limit a line to 255 characters, so long paths have
        // to be broken across lines.
        QVERIFY2(line.size() <= 255, line.left(80).constData());
        if (line.startsWith("%%HiResBoundingBox: 0 0 ")) {
            // The prefix matched above is 24 characters long, which leaves the width and the
            // height.
            const QList<QByteArray> parts = line.mid(24).split(' ');
            QCOMPARE(parts.size(), 2);
            hiRes = std::abs(parts[0].toDouble() - width) < 1e-3 && std::abs(parts[1].toDouble() - height) < 1e-3;
        }
    }
    QVERIFY(hiRes);
    // Neither an image operator nor any other word containing it may occur: the modules must be
    // drawn as paths.
    QVERIFY(!bytes.contains("image"));
    // The DSC page count matches the page marked: epstool's check passes.
    QVERIFY(lines.contains("%%Pages: 1") && lines.contains("%%Page: 1 1"));
    QByteArray said;
    const QString checked = Run(QStringLiteral("epstool"), {QStringLiteral("--test-eps"), file}, &said);
    QVERIFY2(checked.isEmpty(), qPrintable(checked));
    // The tool's verdict is read from its output in addition to the result of running it.
    QVERIFY2(said.contains("PASS"), said.constData());

    CheckRenderings(Format::Eps, file, v, row.Text);
}

void TestVectorWriters::svgHasNoSeams_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("axis");
    // Wide blocks are drawn as runs along rows, tall ones along columns: the
    // runs of neighbouring lines adjoin along their whole length.
    QTest::newRow("rows") << QStringList{QStringLiteral("########"), QStringLiteral("########"),
                                         QStringLiteral("####...."), QStringLiteral("########")}
                          << QStringLiteral("h");
    QTest::newRow("columns") << QStringList{QStringLiteral("####"), QStringLiteral("####"), QStringLiteral("####"),
                                            QStringLiteral("##.#"), QStringLiteral("##.#"), QStringLiteral("####"),
                                            QStringLiteral("####"), QStringLiteral("####")}
                             << QStringLiteral("v");
}

void TestVectorWriters::svgHasNoSeams()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, axis);
    Picture v{Fixture(rows)};
    // Only the dark modules are drawn, so light pixels inside a block can come only from the white
    // paper showing through.
    v.Transparent = true;
    v.ModuleMm = 1.0;
    const QByteArray svg = SvgDocument(VectorPicture(v, v.Transparent));
    QVERIFY2(svg.contains(axis.toLatin1()), svg.constData());
    // Both ways of drawing the path have to pass, each into a file of its own that is named after
    // the style's number.
    for (SvgStyle style : {SvgStyle::Strokes, SvgStyle::Outlines}) {
    v.Svg = style;
    const QString file = m_dir.filePath(QStringLiteral("seams-%1-%2.svg").arg(QTest::currentDataTag()).arg(int(style)));
    SaveAsSVG(file, v, v.Transparent);
    // 100 dpi: 3.94 pixels a module, so every edge between two lines of
    // modules falls inside a pixel row or column.
    const Rendering r = Render(Format::Svg, file, 100);
    QVERIFY2(r.Error.isEmpty(), qPrintable(r.Error));
    // About 3.94 pixels. Unlike a whole number it moves each module edge to another place within
    // its pixel.
    const double perModule = 100 / 25.4;
    // Every pixel whose whole square lies in dark modules is fully dark;
    // where adjoining runs were drawn as separate shapes, the pixels on their
    // common edge would be partly light.
    int checked = 0;
    for (int py = 0; py < r.Image.height(); ++py) {
        for (int px = 0; px < r.Image.width(); ++px) {
            // Tells whether a point of the rendering lies in a dark module. The far corner of a
            // pixel is taken at 0.999 and not at 1, so that it still belongs to that pixel. Pixel
            // 3 reaches from 3 to 3.999, that is from 0.76 to 1.02 modules; it lies across the
            // edge of modules 0 and 1 and is tested if both are dark.
            const auto inDark = [&](double x, double y) {
                return v.IsDark(int(std::floor(x / perModule)), int(std::floor(y / perModule)));
            };
            if (!inDark(px, py) || !inDark(px + 0.999, py) || !inDark(px, py + 0.999) || !inDark(px + 0.999, py + 0.999))
                continue;
            ++checked;
            QVERIFY2(r.Image.pixelColor(px, py) == QColor(Qt::black),
                     qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(px).arg(py).arg(r.Image.pixelColor(px, py).name())));
        }
    }
    // Makes sure that the loop really tested something. The smaller fixture has 28 dark modules of
    // about 15.5 pixels each, some 434 in all, of which those on the outer edges are skipped.
    QVERIFY(checked > 300);
    }
}

void TestVectorWriters::compactness()
{
    const Encoded e = Version40();
    QVERIFY(e.Symbol);
    // A QR symbol has 17 + 4 * version modules a side, so 177 confirms that version 40 was used.
    QCOMPARE(e.Symbol->width, 177);
    Picture v{VectorSymbolFrom(*e.Symbol, 0)};
    // The margin is added on both sides, as part of the grid and not by the writers.
    QCOMPARE(v.Width, 177 + 2 * kVectorMarginModules);
    // segno 1.4.1 writes 45,132 bytes of PDF for this symbol.
    const QByteArray pdf = PdfDocument(VectorPicture(v, v.Transparent));
    QVERIFY2(pdf.size() <= 45000, qPrintable(QString::number(pdf.size())));
    // segno writes 56,577 bytes of SVG, zint 490 KB.
    const QByteArray svg = SvgDocument(VectorPicture(v, v.Transparent));
    QVERIFY2(svg.size() <= 56000, qPrintable(QString::number(svg.size())));
    // Outlines take more text than runs: every corner is a command, about
    // 2.6 characters a corner.
    v.Svg = SvgStyle::Outlines;
    const QByteArray outlined = SvgDocument(VectorPicture(v));
    qInfo("version 40: SVG %lld bytes as runs, %lld as outlines", (long long)svg.size(), (long long)outlined.size());
    QVERIFY2(outlined.size() <= 70000, qPrintable(QString::number(outlined.size())));
    // Back to runs, because the sizes below are compared with the documents made in that style.
    v.Svg = SvgStyle::Strokes;
    // The background costs a rectangle, nothing more.
    v.Transparent = true;
    // The comparison is strict: leaving out the background must make both documents smaller.
    QVERIFY(SvgDocument(VectorPicture(v, v.Transparent)).size() < svg.size());
    QVERIFY(PdfDocument(VectorPicture(v, v.Transparent)).size() < pdf.size());
}

void TestVectorWriters::writers_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("svg") << int(Format::Svg);
    QTest::newRow("pdf") << int(Format::Pdf);
    QTest::newRow("eps") << int(Format::Eps);
}

void TestVectorWriters::writers()
{
    QFETCH(int, format);
    const Format f = Format(format);
    const QString extension = QLatin1String(ExtensionOf(f));
    Picture v{Fixture({QStringLiteral("#.#"), QStringLiteral(".#.")})};
    QTemporaryDir dir;
    // Relative paths below are to land in this directory. The guard is declared after it and so is
    // destroyed first, before the directory is removed.
    const CurrentDirGuard guard(dir.path());

    // The path is completed as the raster writers complete theirs.
    SaveAs(f, QString(), v);
    SaveAs(f, QStringLiteral("named"), v);
    SaveAs(f, QStringLiteral("kept.txt"), v);
    // An empty path becomes "default", a name without a suffix gets the format's extension, and a
    // name that already has one keeps it even if it belongs to another kind of file.
    QCOMPARE(FilesIn(dir.path()),
             QStringList({QStringLiteral("default") + extension, QStringLiteral("kept.txt"),
                          QStringLiteral("named") + extension}));
    // The file must hold exactly the bytes of the document built in memory; saving adds nothing to
    // them, whatever the file is called.
    QCOMPARE(ReadFileBytes(dir.filePath(QStringLiteral("kept.txt"))),
             f == Format::Svg ? SvgDocument(VectorPicture(v, v.Transparent)) : f == Format::Pdf ? PdfDocument(VectorPicture(v, v.Transparent)) : EpsDocument(VectorPicture(v, v.Transparent)));

    // Failures name the completed path and leave nothing behind.
    const auto failure = [&](const QString &path, const Picture &symbol) {
        // Gives the message of an ExportError, or an empty text when saving succeeded, so a
        // missing exception fails the comparisons below. Other exceptions are passed on.
        try {
            SaveAs(f, path, symbol);
        } catch (const ExportError &e) {
            return e.message();
        }
        return QString();
    };
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x"));
    // Only the start is compared, as the reason after the colon is not fixed by the test.
    QVERIFY(failure(missing, v).startsWith(QStringLiteral("Could not write %1%2: ").arg(missing, extension)));
    QCOMPARE(failure(QStringLiteral("empty"), Picture()),
             QStringLiteral("Could not write empty%1: the symbol is empty").arg(extension));
    v.ModuleMm = 0.0;
    QCOMPARE(failure(QStringLiteral("flat"), v),
             QStringLiteral("Could not write flat%1: the module size is not positive").arg(extension));
    v.ModuleMm = std::nan("");
    // Comparisons with NaN are false, so a test for "not above zero" written as "at most zero"
    // would let it through; it has to be refused like zero.
    QVERIFY(!failure(QStringLiteral("nan"), v).isEmpty());
    // Still only the three files saved at the start, so none of the failed attempts left one here.
    QCOMPARE(FilesIn(dir.path()).size(), 3);
}

QTEST_MAIN(TestVectorWriters)
#include "tst_vectorwriters.moc"

// Where the copies of a print go, without a printer: counts on common pages,
// the copies' placement, and the painting of the picture at its size.
#include "decode.h"
#include "export/printlayout.h"
#include "vectorfiles.h"
#include "writertestsupport.h"

#include <QPainter>
#include <QTest>
#include <zint.h>

#include <cmath>

// Lets the enum travel through QTest's data columns and QFETCH.
Q_DECLARE_METATYPE(PrintCopies)

class TestPrintLayout : public QObject {
    Q_OBJECT

private slots:
    void copiesThatFit_data();
    void copiesThatFit();
    void copiesArePlacedApartAndCentred();
    void countText_data();
    void countText();
    void paintsAtItsSize();
};

// The expected scale applies to both sides of the picture; fits says whether every copy lies
// inside the area.
void TestPrintLayout::copiesThatFit_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<PrintCopies>("copies");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<double>("scale");
    // A4 with 10 mm margins: 190 x 277 mm; letter with 0.25 in: 203.2 x 266.7 mm.
    const QSizeF a4(190, 277), letter(203.2, 266.7);
    const auto one = PrintCopies::One, fill = PrintCopies::FillPage;
    QTest::newRow("one copy") << a4 << QSizeF(18.5, 18.5) << false << one << 1 << 1 << true << 1.0;
    // (190 + 5) / (18.5 + 5) = 8.3; (277 + 5) / 23.5 = 12.
    QTest::newRow("fill A4, 18.5 mm") << a4 << QSizeF(18.5, 18.5) << false << fill << 8 << 12 << true << 1.0;
    // Exactly three with gaps: 3 * 60 + 2 * 5 = 190.
    QTest::newRow("fill, exactly three across") << a4 << QSizeF(60, 60) << false << fill << 3 << 4 << true << 1.0;
    // (203.2 + 5) / 94.5 = 2.2 across and (266.7 + 5) / 94.5 = 2.9 down, both rounded down to 2.
    QTest::newRow("fill letter, 89.5 mm") << letter << QSizeF(89.5, 89.5) << false << fill << 2 << 2 << true << 1.0;
    // 195 / 45 gives 4 and 282 / 95 gives 2. The picture keeps its orientation, although turned by
    // 90 degrees it would fit 2 x 6 times.
    QTest::newRow("fill, a rotated oblong") << a4 << QSizeF(40, 90) << false << fill << 4 << 2 << true << 1.0;
    QTest::newRow("larger than the page") << a4 << QSizeF(200, 200) << false << one << 1 << 1 << false << 1.0;
    // 195 / 205 rounds down to no copy at all, yet one is still laid out and reported as not
    // fitting.
    QTest::newRow("fill, larger than the page") << a4 << QSizeF(200, 200) << false << fill << 1 << 1 << false << 1.0;
    // The tighter side decides: 190 / 19 = 10 against 277 / 19 = 14.6.
    QTest::newRow("fit to page grows") << a4 << QSizeF(19, 19) << true << one << 1 << 1 << true << 10.0;
    // Fitting wins over filling: the scale is 190 / 380 = 0.5 and a single copy is placed.
    QTest::newRow("fit to page shrinks") << a4 << QSizeF(380, 100) << true << fill << 1 << 1 << true << 0.5;
    // No size to divide by: the result is no copies, with the scale left at 1 and nothing counted
    // as overhanging.
    QTest::newRow("empty picture") << a4 << QSizeF(0, 0) << false << fill << 0 << 0 << true << 1.0;
}

void TestPrintLayout::copiesThatFit()
{
    QFETCH(QSizeF, area);
    QFETCH(QSizeF, picture);
    QFETCH(bool, fit);
    QFETCH(PrintCopies, copies);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(bool, fits);
    QFETCH(double, scale);
    const PrintLayout layout = LayOutPrint(area, picture, PrintOptions{fit, copies});
    QCOMPARE(layout.Columns, columns);
    QCOMPARE(layout.Rows, rows);
    QCOMPARE(layout.Count(), columns * rows);
    QCOMPARE(layout.Fits, fits);
    QVERIFY2(std::abs(layout.Scale - scale) < 1e-9, qPrintable(QString::number(layout.Scale)));
    // Copies are in millimetres from the area's top left corner, so the page starts at 0, 0.
    const QRectF page(QPointF(0, 0), area);
    for (const QRectF &copy : layout.Copies) {
        QVERIFY(std::abs(copy.width() - picture.width() * scale) < 1e-9);
        QVERIFY(std::abs(copy.height() - picture.height() * scale) < 1e-9);
        // The page is widened by a hair because copies that fill it exactly, such as three of 60
        // mm, may overhang by a rounding error.
        if (fits)
            QVERIFY2(page.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(copy), "a copy overhangs the page");
    }
}

void TestPrintLayout::copiesArePlacedApartAndCentred()
{
    // The sides differ so that a mix-up of width and height shows. 195 / 23.5 gives 8 columns and
    // 282 / 25 gives 11 rows, 88 copies in all.
    const QSizeF area(190, 277), picture(18.5, 20);
    const PrintLayout layout = LayOutPrint(area, picture, PrintOptions{false, PrintCopies::FillPage});
    QCOMPARE(layout.Count(), layout.Columns * layout.Rows);
    // Row by row from the top left, kCopyGapMm apart, no two overlapping.
    for (int i = 0; i < layout.Count(); ++i) {
        const QRectF &copy = layout.Copies[size_t(i)];
        const QRectF &first = layout.Copies.front();
        // Index 9 in a grid of 8 columns is column 1 of row 1, counted from 0.
        const int column = i % layout.Columns, row = i / layout.Columns;
        QVERIFY(std::abs(copy.left() - (first.left() + column * (picture.width() + kCopyGapMm))) < 1e-9);
        QVERIFY(std::abs(copy.top() - (first.top() + row * (picture.height() + kCopyGapMm))) < 1e-9);
    }
    // The grid is centred: as much room left as right, above as below.
    const QRectF &first = layout.Copies.front(), &last = layout.Copies.back();
    // Eight copies and seven gaps take 8 * 18.5 + 7 * 5 = 183 mm, which leaves 3.5 mm on either
    // side.
    QVERIFY(std::abs(first.left() - (area.width() - last.right())) < 1e-9);
    QVERIFY(std::abs(first.top() - (area.height() - last.bottom())) < 1e-9);
    // One copy is centred too.
    const PrintLayout single = LayOutPrint(area, picture, PrintOptions{});
    // Half of 190 and half of 277.
    QCOMPARE(single.Copies.front().center(), QPointF(95, 138.5));
}

void TestPrintLayout::countText_data()
{
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<PrintCopies>("copies");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << QSizeF(18.5, 18.5) << false << PrintCopies::One << QStringLiteral("1 copy");
    // The grid of the "fill A4, 18.5 mm" row above: 8 * 12 = 96.
    QTest::newRow("filled") << QSizeF(18.5, 18.5) << false << PrintCopies::FillPage
                            << QStringLiteral("96 copies (8 \u00d7 12)");
    // A module of 0.5 mm grows tenfold with the picture, from 19 to 190 mm.
    QTest::newRow("fitted") << QSizeF(19, 19) << true << PrintCopies::One
                            << QStringLiteral("1 copy, fitted to the page: 5.00 mm per module");
    QTest::newRow("too large") << QSizeF(200, 200) << false << PrintCopies::FillPage
                               << QStringLiteral("1 copy, larger than the page: its edges are cut off");
}

void TestPrintLayout::countText()
{
    QFETCH(QSizeF, picture);
    QFETCH(bool, fit);
    QFETCH(PrintCopies, copies);
    QFETCH(QString, text);
    // The last argument is the module's size before scaling, which the text needs only when the
    // picture is fitted.
    QCOMPARE(PrintCountText(LayOutPrint(QSizeF(190, 277), picture, PrintOptions{fit, copies}), 0.5), text);
}

void TestPrintLayout::paintsAtItsSize()
{
    // Painted at 10 pixels a millimetre, a picture of 0.5 mm modules takes 5
    // pixels a module, lands where the layout puts it and decodes.
    ZintSymbolPtr symbol = NullSymbol();
    GenerationSettings settings;
    settings.Symbology = Symbology::QrCode;
    settings.QuietZone = QuietZone::Standard;
    settings.BackgroundColor = 0x00C0FFFF; // light yellow, to tell the picture from the paper
    QImage raster;
    QString message;
    QVERIFY(GenerateSymbol(symbol, settings, QStringLiteral("Tessaly print"), raster, message));
    VectorSymbol v = VectorSymbolFrom(*symbol, 0);
    v.ModuleMm = 0.5;
    // 60 x 40 mm at 10 pixels a millimetre is the 600 x 400 page below.
    const PrintLayout layout = LayOutPrint(QSizeF(60, 40), QSizeF(v.WidthMm(), v.HeightMm()), PrintOptions{});

    QImage page(600, 400, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the measuring below takes everything that is not
    // white for the picture.
    page.fill(Qt::white);
    QPainter painter(&page);
    // Turns the layout's millimetres into pixels.
    painter.scale(10, 10);
    PaintPrintLayout(painter, VectorPicture(v), layout);
    // Painting has to be finished before the image is read.
    painter.end();

    const Decoded decoded = DecodeSymbol(page);
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, QStringLiteral("Tessaly print"));
    // The light yellow picture's extent, measured in the pixels.
    QRect extent;
    // Grows a rectangle around each pixel that is not white. The yellow quiet zone reaches the
    // picture's edges, so this gives the full extent and not just that of the dark modules.
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                extent |= QRect(x, y, 1, 1);
        }
    }
    // Edges that fall on half pixels may round either way: one pixel of slack.
    const QRectF expected(layout.Copies.front().topLeft() * 10, layout.Copies.front().size() * 10);
    // 0.5 mm a module times 10 pixels a millimetre makes 5 pixels.
    QCOMPARE(expected.size(), QSizeF(v.Width * 5, v.Height * 5));
    QVERIFY2(std::abs(extent.left() - expected.left()) <= 1 && std::abs(extent.top() - expected.top()) <= 1
                 && std::abs(extent.width() - expected.width()) <= 1
                 && std::abs(extent.height() - expected.height()) <= 1,
             qPrintable(QStringLiteral("%1,%2 %3 x %4").arg(extent.left()).arg(extent.top()).arg(extent.width())
                            .arg(extent.height())));
}

QTEST_GUILESS_MAIN(TestPrintLayout)
#include "tst_printlayout.moc"

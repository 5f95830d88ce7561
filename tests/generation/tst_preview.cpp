// Preview geometry: corner marks, centring, zoom factor, the checkerboard
// under a see-through background.
#include "generation/zoom.h"
#include "preview/previewimage.h"

#include <QTest>

// Calls the preview helpers directly and checks the numbers they return or the pixels they leave
// in an in-memory QImage. Each _data slot fills a table, and Qt Test runs the slot of the same
// name once per row, handing over the columns through QFETCH by name and type. The last two tests
// have no table and scan or sample a finished image instead.
class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void cornerMarks_data();
    void cornerMarks();
    void centredOrigin_data();
    void centredOrigin();
    void scaleFromPosition_data();
    void scaleFromPosition();
    void placardHasTenPixelMargins();
    void seeThroughShowsCheckerboard();
};

void TestPreview::cornerMarks_data()
{
    QTest::addColumn<QSize>("size");
    // In the two small sizes the marks of neighbouring corners meet, so the whole border is black;
    // 30x20 leaves gaps between them.
    QTest::newRow("4x4") << QSize(4, 4);
    QTest::newRow("5x7") << QSize(5, 7);
    QTest::newRow("30x20") << QSize(30, 20);
}

void TestPreview::cornerMarks()
{
    QFETCH(QSize, size);
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    DrawCornerMarks(image);
    const int w = size.width(), h = size.height();
    // States the expected shape independently of DrawCornerMarks: one pixel thick, four long from
    // each end. At width 30 that is x 0 to 3 and 26 to 29.
    auto marked = [&](int x, int y) {
        const bool nearX = x < 4 || x > w - 5;
        const bool nearY = y < 4 || y > h - 5;
        return ((x == 0 || x == w - 1) && nearY) || ((y == 0 || y == h - 1) && nearX);
    };
    int black = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool isBlack = image.pixelColor(x, y) == QColor(Qt::black);
            black += isBlack;
            QVERIFY2(isBlack == marked(x, y), qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    // Below 8 pixels the arms overlap and the total is smaller, 20 for 5x7, so only the
    // pixel-by-pixel check applies.
    if (w >= 8 && h >= 8)
        QCOMPARE(black, 28); // an L of 7 pixels in each corner
}

void TestPreview::centredOrigin_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QPoint>("origin");
    // Down the box, 217 - 50 leaves 167, and half of that is cut to 83.
    QTest::newRow("fits") << QSize(390, 217) << QSize(50, 50) << QPoint(170, 83);
    QTest::newRow("odd halves truncate") << QSize(101, 51) << QSize(11, 11) << QPoint(45, 20);
    // Each axis is held at 0 separately: (100 - 300) / 2 would be -100, while (100 - 40) / 2 stays
    // 30.
    QTest::newRow("wider than box") << QSize(100, 100) << QSize(300, 40) << QPoint(0, 30);
    QTest::newRow("larger both ways") << QSize(100, 100) << QSize(300, 300) << QPoint(0, 0);
}

void TestPreview::centredOrigin()
{
    QFETCH(QSize, box);
    QFETCH(QSize, content);
    QFETCH(QPoint, origin);
    QCOMPARE(CentredOrigin(box, content), origin);
}

void TestPreview::scaleFromPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<float>("scale");
    // The rows follow (200 - position) / 100, so a higher position means a smaller scale.
    QTest::newRow("0") << 0 << 2.0f;
    QTest::newRow("50") << 50 << 1.5f;
    QTest::newRow("100") << 100 << 1.0f;
    QTest::newRow("150") << 150 << 0.5f;
    QTest::newRow("199") << 199 << 0.01f;
    // The formula gives 0 here, but the scale is held at 0.01.
    QTest::newRow("200") << 200 << 0.01f;
}

void TestPreview::scaleFromPosition()
{
    QFETCH(int, position);
    QFETCH(float, scale);
    // QCOMPARE on floats allows a small relative difference, so rounding does not fail a row.
    QCOMPARE(ScaleFromPosition(position), scale);
}

void TestPreview::placardHasTenPixelMargins()
{
    const QImage placard = NoImagePlacard();
    QVERIFY(placard.width() > 40 && placard.height() > 20);
    // White margin all round, dark text inside it.
    bool dark = false;
    for (int y = 0; y < placard.height(); ++y)
        for (int x = 0; x < placard.width(); ++x) {
            // Mid-grey is the limit, so pale edges of smoothed text do not count as dark.
            const bool isDark = qGray(placard.pixel(x, y)) < 128;
            dark = dark || isDark;
            // Covers the outer nine pixels on each side, so dark at x = 9 still passes.
            if (x < 9 || y < 9 || x >= placard.width() - 9 || y >= placard.height() - 9)
                QVERIFY(!isDark);
        }
    // Without this a blank placard would pass.
    QVERIFY(dark);
}

void TestPreview::seeThroughShowsCheckerboard()
{
    // A cream framed image with one dark pixel inside: cream becomes the
    // checkerboard, the dark pixel stays, the corner marks come last.
    const QColor cream(250, 240, 200), dark(20, 30, 110);
    QImage framed(20, 12, QImage::Format_RGB888);
    framed.fill(cream);
    framed.setPixelColor(9, 9, dark);
    framed.setPixelColor(10, 9, QColor(250, 240, 201)); // one step from the background: not background
    QImage preview;
    // The background colour is passed in, and only pixels exactly equal to it are expected to turn
    // into checkerboard.
    ShowFramedImageSeeThrough(framed, preview, FromQColor(cream));
    QCOMPARE(preview.size(), framed.size());
    QCOMPARE(preview.format(), QImage::Format_RGB888);
    QCOMPARE(preview.pixelColor(9, 9), dark);
    QCOMPARE(preview.pixelColor(10, 9), QColor(250, 240, 201));
    // This pixel was cream, so black shows that the mark was drawn over the checkerboard.
    QCOMPARE(preview.pixelColor(0, 0), QColor(Qt::black));
    const auto grey = [](uchar level) { return QColor(level, level, level); };
    // One square across or down swaps the shade, and both together swap it back. The sampled
    // points avoid the corner marks and need kCheckerSquare to be small enough for the 12 rows.
    QCOMPARE(preview.pixelColor(1, 1), grey(kCheckerLight));
    QCOMPARE(preview.pixelColor(kCheckerSquare, 1), grey(kCheckerDark));
    QCOMPARE(preview.pixelColor(1, kCheckerSquare), grey(kCheckerDark));
    QCOMPARE(preview.pixelColor(kCheckerSquare, kCheckerSquare + 1), grey(kCheckerLight));
    // The framed image itself is untouched.
    QCOMPARE(framed.pixelColor(1, 1), cream);
}

// The placard draws text, which needs a GUI application object.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"

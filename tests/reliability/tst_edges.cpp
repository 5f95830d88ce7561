// Text at and beyond each symbology's capacity, with every setting taken to
// its edges, through the real window: each step ends in a symbol or in a
// message, and the status bar tells which.
#include "decode.h"
#include "windowfixture.h"
#include "windowinvariants.h"

#include <QSlider>

// Takes one window per data row through the same tour: paste, both ends of the zoom bar with
// rotations and borders at each, then black on black. Settings carry over from step to step, so
// the order of the steps decides what each check sees.
class TestEdges : public QObject {
    Q_OBJECT

private slots:
    void settingsAtTheirEdges_data();
    void settingsAtTheirEdges();
};

void TestEdges::settingsAtTheirEdges_data()
{
    // Most rows pair the longest text that fits with one a character longer, so a capacity off by
    // one fails a row. The rows of 100000 characters lie far past the limit.
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    const QString micro = QStringLiteral("Micro QR Code");
    const QString qr = QStringLiteral("QR Code (ISO 18004)");
    // Micro QR M4-L and QR Code 40-L: the largest symbol of each.
    QTest::newRow("micro 35 digits") << micro << QString(35, u'7') << true;
    QTest::newRow("micro 36 digits") << micro << QString(36, u'7') << false;
    QTest::newRow("micro 15 bytes") << micro << QString(15, u'k') << true;
    QTest::newRow("micro 16 bytes") << micro << QString(16, u'k') << false;
    QTest::newRow("micro 100000 characters") << micro << QString(100000, u'k') << false;
    QTest::newRow("qr 7089 digits") << qr << QString(7089, u'7') << true;
    QTest::newRow("qr 7090 digits") << qr << QString(7090, u'7') << false;
    QTest::newRow("qr 2953 bytes") << qr << QString(2953, u'k') << true;
    QTest::newRow("qr 2954 bytes") << qr << QString(2954, u'k') << false;
    // Each character counts for two bytes: 1476 take 2952 of the 2953 available, 1477 would need
    // 2954.
    QTest::newRow("qr 1476 two-byte characters") << qr << QString(1476, QChar(0xE9)) << true;
    QTest::newRow("qr 1477 two-byte characters") << qr << QString(1477, QChar(0xE9)) << false;
    QTest::newRow("qr 100000 characters") << qr << QString(100000, u'k') << false;
}

void TestEdges::settingsAtTheirEdges()
{
    QFETCH(QString, symbology);
    QFETCH(QString, text);
    QFETCH(bool, fits);
    WindowFixture f;
    f.selectSymbology(symbology);
    f.paste(text);
    // The editor has to hold the text uncut, or the later checks would judge a shorter one.
    QVERIFY(f.form->InputEdit().GetText() == text);

    QString step = QStringLiteral("pasted");
    // Captures step by reference, so a message carries the label set last: set step before calling
    // this.
    const auto check = [&] {
        const QString inconsistency = WindowInconsistency(f);
        if (!inconsistency.isEmpty())
            QFAIL(qPrintable(step + QStringLiteral(": ") + inconsistency));
        if (fits && f.panel(0) != QLatin1String("Ready"))
            QFAIL(qPrintable(step + QStringLiteral(": no symbol, \"") + f.panel(0) + u'"'));
        if (!fits && !f.panel(0).startsWith(QLatin1String("Error")))
            QFAIL(qPrintable(step + QStringLiteral(": no error message, \"") + f.panel(0) + u'"'));
    };
    check();

    auto *zoom = f.find<QSlider>("tbScale");
    auto *width = f.find<QSpinBox>("seBorderWidth");
    for (const int position : {200, 0}) { // scale 0.01, then 2.00
        zoom->setValue(position);
        step = QStringLiteral("scale %1").arg(double(f.form->Settings().Scale));
        check();
        // Decoded before this pass adds a border; the left turns of the first pass are still in
        // effect.
        if (fits && position == 0) {
            // Four pixels a module: the largest symbol scans, and holds the whole text.
            const Decoded decoded = DecodeSymbol(f.form->FramedImage());
            QVERIFY(decoded.Valid);
            QVERIFY(decoded.Text == text);
        }
        // Four turns go full circle, so the borders below start from the rotation held before this
        // loop.
        for (int turn = 1; turn <= 4; ++turn) {
            f.find<QToolButton>("tbRotateRight")->click();
            step = QStringLiteral("scale %1, rotation %2").arg(double(f.form->Settings().Scale)).arg(f.form->Settings().Rotation);
            check();
        }
        for (const char *border : {"actBorderTB", "actBorderAll"}) {
            f.action(border)->trigger();
            width->setValue(10);
            step = QStringLiteral("scale %1, %2 width 10").arg(double(f.form->Settings().Scale)).arg(QLatin1String(border));
            // A spin box clamps setValue to its range, so this also proves that 10 can be reached.
            QCOMPARE(f.form->Settings().BorderWidth, 10);
            check();
            f.action("actRotateLeft")->trigger();
            step += QStringLiteral(", rotation 270");
            check();
            // Back to 1, because a spin box signals only a change: setting 10 on top of 10 would
            // tell the window nothing.
            width->setValue(1);
        }
        f.action("actBorderNone")->trigger();
    }

    // Black on black: a symbol nobody can read is still a symbol.
    f.dialogs.colors.push_back(QColor(Qt::black));
    f.action("actBackgroundColor")->trigger();
    step = QStringLiteral("black on black");
    // The test sets no foreground colour: its black is the one the window started with.
    QCOMPARE(f.form->Settings().BackgroundColor, 0u);
    QCOMPARE(f.form->Settings().ForegroundColor, 0u);
    check();
    f.action("actBorderAll")->trigger();
    width->setValue(10);
    step = QStringLiteral("black on black, border all round");
    check();
    // Text that is too long is reported in the status bar alone: no step may have opened an error
    // box or an unexpected dialog.
    QCOMPARE(f.dialogs.unscripted, 0);
    QVERIFY(f.dialogs.errors.isEmpty());
}

QTEST_MAIN(TestEdges)
#include "tst_edges.moc"

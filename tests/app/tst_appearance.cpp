// Rotation, colours and border from every place the window offers them.
#include "decode.h"
#include "windowfixture.h"

#include <QMenu>

// Drives the application window through a WindowFixture and checks each appearance change in the
// settings as well as in the rendered picture. Each test builds its own fixture, so no state
// passes between tests or data rows. Regeneration counts are sampled before an action and compared
// after it, which shows whether the symbol was redrawn exactly as often as expected. Where the
// result must still scan, the framed picture is decoded back to the typed text.
class TestAppearance : public QObject {
    Q_OBJECT

private slots:
    void rotationSteps_data();
    void rotationSteps();
    void rotationSwapsDimensions();
    void borderKindFromEachPlace_data();
    void borderKindFromEachPlace();
    void borderWidthKeptWhenKindChanges();
    void colourDialog_data();
    void colourDialog();
    void blackOnBlackIsAccepted();
};

// Four steps in one direction end at 0 again, so the wrap is covered both ways: right goes 270 to
// 0, left goes from 0 straight to 270.
void TestAppearance::rotationSteps_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QList<int>>("expected");
    const QList<int> right{90, 180, 270, 0};
    const QList<int> left{270, 180, 90, 0};
    QTest::newRow("menu right") << "actRotateRight" << right;
    QTest::newRow("tool bar right") << "tbRotateRight" << right;
    QTest::newRow("zoom strip right") << "sbRotateRight" << right;
    QTest::newRow("menu left") << "actRotateLeft" << left;
    QTest::newRow("tool bar left") << "tbRotateLeft" << left;
    QTest::newRow("zoom strip left") << "sbRotateLeft" << left;
}

void TestAppearance::rotationSteps()
{
    QFETCH(QString, control);
    QFETCH(QList<int>, expected);
    WindowFixture f;
    f.type(QStringLiteral("K"));
    // The count is sampled anew for each step, so two redraws in one step cannot be hidden by a
    // missing redraw in another.
    for (int angle : expected) {
        const int runs = f.form->RegenerationCount();
        // The name prefix decides how the control is found: "act" names are actions to trigger,
        // the others are tool buttons to click.
        if (control.startsWith(QStringLiteral("act")))
            f.action(control.toLatin1().constData())->trigger();
        else
            f.find<QToolButton>(control.toLatin1().constData())->click();
        QCOMPARE(f.form->Settings().Rotation, angle);
        QCOMPARE(f.form->RegenerationCount(), runs + 1);
    }
}

void TestAppearance::rotationSwapsDimensions()
{
    WindowFixture f;
    f.action("actBorderTB")->trigger(); // bars above and below: not square any more
    f.type(QStringLiteral("Kelvaro"));
    const QSize upright = f.form->FramedImage().size();
    // A square picture equals its own transpose, so without this check the size comparison below
    // would pass even if nothing had turned.
    QVERIFY(upright.width() != upright.height());
    f.action("actRotateRight")->trigger();
    QCOMPARE(f.form->FramedImage().size(), upright.transposed());
    // The panel gives the size without the 2-pixel frame on each side, hence minus 4. An upright
    // 62x70 picture becomes 70x62 when turned and must be shown as "66x58 px".
    QVERIFY(f.panel(1).startsWith(QStringLiteral("%1x%2 px").arg(upright.height() - 4).arg(upright.width() - 4)));
    // The bars now stand left and right.
    const QImage turned = f.form->FramedImage();
    // Coordinate 2 is the first pixel inside the frame. Halfway down the left edge it must hit a
    // bar; halfway along the top edge it must not.
    QCOMPARE(turned.pixelColor(2, turned.height() / 2), QColor(Qt::black));
    QCOMPARE(turned.pixelColor(turned.width() / 2, 2), QColor(Qt::white));
}

void TestAppearance::borderKindFromEachPlace_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("kind");
    for (const char *place : {"menu", "tool bar", "combo"})
        for (int kind : {2, 4, 0})
            QTest::addRow("%s kind %d", place, kind) << QString::fromLatin1(place) << kind;
}

void TestAppearance::borderKindFromEachPlace()
{
    QFETCH(QString, place);
    QFETCH(int, kind);
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    if (kind == 0) // start from a bordered symbol so that None changes something
        f.action("actBorderAll")->trigger();
    // Indexed directly by the kind value, which is 0, 2 or 4; the null entries only fill the odd
    // positions and are not used by the rows.
    const char *actions[] = {"actBorderNone", nullptr, "actBorderTB", nullptr, "actBorderAll"};
    // Sampled after the optional preparation above, so that only the action under test is counted.
    const int runs = f.form->RegenerationCount();
    if (place == QLatin1String("menu")) {
        f.action(actions[kind])->trigger();
    } else if (place == QLatin1String("tool bar")) {
        // The drop-down of tbBorder lists the same three actions.
        auto *button = f.find<QToolButton>("tbBorder");
        QVERIFY(button->menu());
        QVERIFY(button->menu()->actions().contains(f.action(actions[kind])));
        f.action(actions[kind])->trigger();
    } else {
        // The combo box numbers its entries 0, 1, 2, so kind 4 is entry 2.
        f.chooseBorderFromCombo(kind / 2);
    }
    // The combo box and the checked actions must follow the new kind without setting off a second
    // redraw of their own.
    QCOMPARE(f.form->RegenerationCount(), runs + 1);
    QCOMPARE(f.form->Settings().BorderKind, BorderKind(kind));
    QCOMPARE(f.find<QComboBox>("cbBorderType")->currentIndex(), kind / 2);
    QCOMPARE(f.find<QSpinBox>("seBorderWidth")->isEnabled(), kind != 0);
    for (int k : {0, 2, 4})
        QCOMPARE(f.action(actions[k])->isChecked(), k == kind);
    QCOMPARE(DecodeSymbol(f.form->FramedImage()).Text, QStringLiteral("Kelvaro"));
}

// The width belongs to the settings independently of the kind: None disables the spin box and
// makes the picture smaller, but the 5 has to survive in both the box and the settings.
void TestAppearance::borderWidthKeptWhenKindChanges()
{
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    f.action("actBorderAll")->trigger();
    auto *spin = f.find<QSpinBox>("seBorderWidth");
    spin->setValue(5);
    QCOMPARE(f.form->Settings().BorderWidth, 5);
    const QSize thick = f.form->FramedImage().size();
    f.action("actBorderNone")->trigger();
    QVERIFY(!spin->isEnabled());
    QCOMPARE(spin->value(), 5);
    QCOMPARE(f.form->Settings().BorderWidth, 5);
    QVERIFY(f.form->FramedImage().width() < thick.width());

    // Typing: an empty text changes nothing; a digit sets the width.
    f.action("actBorderAll")->trigger();
    const int runs = f.form->RegenerationCount();
    spin->setFocus();
    // With everything selected, one Backspace empties the field, so the 7 typed later stands alone
    // and is not appended to the old 5.
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    QCOMPARE(f.form->RegenerationCount(), runs);
    QCOMPARE(f.form->Settings().BorderWidth, 5);
    QTest::keyClick(spin, Qt::Key_7);
    QCOMPARE(f.form->Settings().BorderWidth, 7);
    QCOMPARE(f.form->RegenerationCount(), runs + 1);
    // Out of range never reaches the encoder.
    QTest::keyClick(spin, Qt::Key_7);
    // A second 7 would read as 77. The test only requires the stored width to stay at 10 or below,
    // not which value it keeps.
    QVERIFY(f.form->Settings().BorderWidth <= 10);
}

void TestAppearance::colourDialog_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("background");
    QTest::newRow("menu background") << "actBackgroundColor" << true;
    QTest::newRow("swatch background") << "btnBackColor" << true;
    QTest::newRow("tool bar background") << "tbBackgroundColor" << true;
    QTest::newRow("menu foreground") << "actForegroundColor" << false;
    QTest::newRow("swatch foreground") << "btnForeColor" << false;
    QTest::newRow("tool bar foreground") << "tbForegroundColor" << false;
}

void TestAppearance::colourDialog()
{
    QFETCH(QString, control);
    QFETCH(bool, background);
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    // Uses the control under test. The dialog's reply has to be queued before each call, because
    // the dialog opens during it.
    auto run = [&] {
        if (control.startsWith(QStringLiteral("act")))
            f.action(control.toLatin1().constData())->trigger();
        else
            f.find<QToolButton>(control.toLatin1().constData())->click();
    };
    // The swatch is looked up whichever control is used, so a change made from the menu or the
    // tool bar must reach it too.
    auto *swatch = f.find<QToolButton>(background ? "btnBackColor" : "btnForeColor");
    const QImage swatchBefore = swatch->icon().pixmap(16, 16).toImage();
    const QImage framedBefore = f.form->FramedImage();

    // Cancel: nothing changes and nothing is regenerated.
    int runs = f.form->RegenerationCount();
    f.dialogs.colors.push_back(std::nullopt);
    run();
    QCOMPARE(f.dialogs.colorDialogs, 1);
    QCOMPARE(f.form->RegenerationCount(), runs);
    QCOMPARE(swatch->icon().pixmap(16, 16).toImage(), swatchBefore);
    QCOMPARE(f.form->FramedImage(), framedBefore);

    // OK with a colour: field, swatch and picture follow.
    const QColor chosen = background ? QColor(255, 255, 200) : QColor(0, 0, 160);
    f.dialogs.colors.push_back(chosen);
    run();
    QCOMPARE(f.form->RegenerationCount(), runs + 1);
    const ColorRef field = background ? f.form->Settings().BackgroundColor : f.form->Settings().ForegroundColor;
    QCOMPARE(field, FromQColor(chosen));
    const QImage glyph = swatch->icon().pixmap(16, 16).toImage();
    // The 16x16 swatch has a one-pixel grey edge: pixels 0 and 15 on the diagonal belong to the
    // edge, 1 and 14 to the filled area.
    QCOMPARE(glyph.pixelColor(0, 0), QColor(0xF2, 0xF2, 0xF2));
    QCOMPARE(glyph.pixelColor(1, 1), chosen);
    QCOMPARE(glyph.pixelColor(14, 14), chosen);
    QCOMPARE(glyph.pixelColor(15, 15), QColor(0xF2, 0xF2, 0xF2));
    const QImage framed = f.form->FramedImage();
    if (background)
        QCOMPARE(framed.pixelColor(0, 0), chosen); // the 2-pixel frame too
    QVERIFY(framed.pixelColor(0, 0) != QColor(Qt::black));
    QCOMPARE(DecodeSymbol(framed).Text, QStringLiteral("Kelvaro"));

    // The same colour again still regenerates.
    f.dialogs.colors.push_back(chosen);
    run();
    // The base is still the count from before the cancelled dialog, so plus 2 means one redraw for
    // each accepted colour and none for the cancel.
    QCOMPARE(f.form->RegenerationCount(), runs + 2);
}

// With both colours black the symbol cannot be read, yet the window must report no error and stay
// "Ready". The pixel loop includes the frame, which takes the background colour.
void TestAppearance::blackOnBlackIsAccepted()
{
    WindowFixture f;
    f.type(QStringLiteral("K"));
    f.dialogs.colors.push_back(QColor(Qt::black));
    f.action("actBackgroundColor")->trigger();
    QVERIFY(!f.form->GenerationError());
    QCOMPARE(f.panel(0), QStringLiteral("Ready"));
    const QImage framed = f.form->FramedImage();
    for (int y = 0; y < framed.height(); ++y)
        for (int x = 0; x < framed.width(); ++x)
            QCOMPARE(framed.pixelColor(x, y), QColor(Qt::black));
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"

// The window as a screen reader and a keyboard reach it: accessible names and
// descriptions, the Tab order, the zoom bar and the example link by keyboard,
// and readable text under a dark palette.
#include "windowfixture.h"

#include "app/paintbox.h"
#include "scan/luminance.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QHash>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

namespace {

QString Accessible(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(kind) : QString();
}

// The name a reader announces. A combo box's name is its current text on
// Linux; its label reaches the reader through the Label relation (a buddy
// caption or the group box around it), so that relation's text names it.
QString SpokenName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface)
        return QString();
    if (iface->role() != QAccessible::ComboBox)
        return iface->text(QAccessible::Name);
    const auto labels = iface->relations(QAccessible::Label);
    if (labels.isEmpty())
        return iface->text(QAccessible::Name);
    QString name = labels.front().first->text(QAccessible::Name);
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

// Sets the application's palette and waits until the window has it.
void SetPalette(const QPalette &palette, QWidget *window)
{
    QApplication::setPalette(palette);
    QTRY_COMPARE(window->palette().color(QPalette::Window), palette.color(QPalette::Window));
}

// The palette of a dark desktop theme: light text on dark grey, and an accent
// (links, selection) that is too dark to read as text on that grey.
QPalette DarkPalette()
{
    const QColor window(0x35, 0x35, 0x35), base(0x2A, 0x2A, 0x2A), accent(0x2A, 0x82, 0xDA);
    QPalette p;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        p.setColor(role, window);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase, QPalette::ToolTipBase})
        p.setColor(role, base);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
        p.setColor(role, Qt::white);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// The colour most pixels of `image` have: what the text is drawn on.
QRgb Ground(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most, -1))
            most = it.key();
    return most;
}

// The pixel of `image` that stands out most from `ground`: a bold glyph's core
// is drawn in the pen's own colour.
QColor Strongest(const QImage &image, const QColor &ground)
{
    QColor best = ground;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (ContrastRatio(c, ground) > ContrastRatio(best, ground))
                best = c;
        }
    return best;
}

bool Interactive(QWidget *w)
{
    if (qobject_cast<QScrollBar *>(w)) // part of a scroll area, named by it
        return false;
    // The line edit inside a spin box or combo box is reached through its owner.
    if (w->parentWidget() && (qobject_cast<QAbstractSpinBox *>(w->parentWidget()) ||
                              qobject_cast<QComboBox *>(w->parentWidget())))
        return false;
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) ||
           qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractSlider *>(w) ||
           qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || dynamic_cast<PaintBox *>(w);
}

// The control that has the focus, named as the tests name it: the page tabs
// by their tab widget.
QString FocusName()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return QStringLiteral("(none)");
    if (w->parentWidget() && w->parentWidget()->objectName() == QLatin1String("pcData"))
        return QStringLiteral("pcData");
    return w->objectName();
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void controlNames_data();
    void controlNames();
    void noInteractiveControlWithoutName();
    void swatchDescribesItsColour();
    void previewDescription_data();
    void previewDescription();
    void tabWalkFollowsLayout_data();
    void tabWalkFollowsLayout();
    void symbolPageTabWalkFollowsItsColumns();
    void zoomBarByKeyboard_data();
    void zoomBarByKeyboard();
    void exampleLinkByKeyboard_data();
    void exampleLinkByKeyboard();
    void textReadableOnDarkPalette_data();
    void textReadableOnDarkPalette();
    void lightPaletteKeepsItsColours();
    void previewStaysWhiteOnDarkPalette();

private:
    QPalette m_light; ///< the platform's palette
};

void TestAccessibility::initTestCase()
{
    m_light = QApplication::palette();
}

void TestAccessibility::cleanup()
{
    QApplication::setPalette(m_light);
}

void TestAccessibility::controlNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const char *const rows[][2] = {
        {"tbExport", "Export"},
        {"tbClear", "Clear"},
        {"tbBorder", "Border"},
        {"tbRotateLeft", "Rotate left"},
        {"tbRotateRight", "Rotate right"},
        {"tbBackgroundColor", "Set background color"},
        {"tbForegroundColor", "Set foreground color"},
        {"cbSymbology", "Symbology"},
        {"btnBackColor", "Background color"},
        {"btnForeColor", "Foreground color"},
        {"cbBorderType", "Border"},
        {"seBorderWidth", "Border width"},
        {"sbNormal", "Normal preview"},
        {"SpeedButton4", "Increase size"},
        {"tbScale", "Preview zoom"},
        {"SpeedButton5", "Decrease size"},
        {"sbRotateLeft", "Rotate left"},
        {"sbRotateRight", "Rotate right"},
        {"PaintArea", "Preview"},
        {"eInputData", "Input data"},
        {"btnLoadFromFile", "Load"},
        {"Label4", "Insert example"},
        {"btnAds", "Vantrel Suite - get more features!"},
        {"cbErrorCorrection", "Error correction"},
        {"cbVersion", "Version"},
        {"cbMask", "Mask"},
        {"cbCharacterSet", "Characters"},
        {"cbQuietZone", "Quiet zone"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestAccessibility::controlNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    WindowFixture f;
    QCOMPARE(SpokenName(f.find(control.toLatin1().constData())), name);
}

void TestAccessibility::noInteractiveControlWithoutName()
{
    WindowFixture f;
    auto *pages = f.find<QTabWidget>("pcData");
    // Both input pages, and both editors (QR Code's is single-line).
    for (const char *symbology : {"Micro QR Code", "QR Code (ISO 18004)"}) {
        f.selectSymbology(QString::fromLatin1(symbology));
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            int checked = 0;
            for (QWidget *w : f.form->findChildren<QWidget *>()) {
                if (!w->isVisible() || !Interactive(w))
                    continue;
                ++checked;
                QVERIFY2(!SpokenName(w).trimmed().isEmpty() && SpokenName(w) != Accessible(w, QAccessible::Value),
                         qPrintable(QStringLiteral("%1 (%2) has no accessible name")
                                        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))));
            }
            QVERIFY(checked > 10);
        }
    }
}

void TestAccessibility::swatchDescribesItsColour()
{
    WindowFixture f;
    auto *swatch = f.find<QToolButton>("btnForeColor");
    QVERIFY(Accessible(swatch, QAccessible::Description).contains(QLatin1String("#000000")));
    f.dialogs.colors.push_back(QColor(0x12, 0x34, 0x56));
    swatch->click();
    QVERIFY(Accessible(swatch, QAccessible::Description).contains(QLatin1String("#123456")));
    QVERIFY(Accessible(f.find("btnBackColor"), QAccessible::Description).contains(QLatin1String("#FFFFFF")));
}

void TestAccessibility::previewDescription_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start"); ///< the size follows
    QTest::newRow("QR Code") << "QR Code (ISO 18004)" << "Kelvaro" << "QR Code holding 'Kelvaro' (7 bytes), ";
    QTest::newRow("Micro QR, two-byte letter") << "Micro QR Code" << "K\u00E9"
                                               << "Micro QR Code holding 'K\u00E9' (3 bytes), ";
    QTest::newRow("long text cut") << "QR Code (ISO 18004)" << QString(70, QLatin1Char('a'))
                                   << "QR Code holding '" + QString(60, QLatin1Char('a')) + "\u2026' (70 bytes), ";
    QTest::newRow("no image") << "QR Code (ISO 18004)" << QString() << "No image: "; // and the status message
}

void TestAccessibility::previewDescription()
{
    QFETCH(QString, symbology);
    QFETCH(QString, text);
    QFETCH(QString, start);
    WindowFixture f;
    f.selectSymbology(symbology);
    f.enter(text);
    QString expected = text.isEmpty() ? start + f.panel(0) : start;
    if (!text.isEmpty()) {
        const QSize size = f.form->FramedImage().size();
        QVERIFY(!size.isEmpty());
        expected += QStringLiteral("%1 \u00D7 %2 pixels").arg(size.width()).arg(size.height());
    }
    QCOMPARE(Accessible(f.find("PaintArea"), QAccessible::Description), expected);
}

void TestAccessibility::tabWalkFollowsLayout_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<int>("border");
    QTest::addColumn<QStringList>("order");
    const QStringList zoomToInput{"sbNormal",     "SpeedButton4", "tbScale", "SpeedButton5", "sbRotateLeft",
                                  "sbRotateRight", "PaintArea",    "pcData",  "eInputData"};
    // A border enables its width.
    QTest::newRow("Micro QR, no border")
        << "Micro QR Code" << 0
        << (QStringList{"cbSymbology", "btnBackColor", "btnForeColor", "cbBorderType"} + zoomToInput +
            QStringList{"btnLoadFromFile", "Label4", "btnAds"});
    QTest::newRow("QR Code, bordered")
        << "QR Code (ISO 18004)" << 2
        << (QStringList{"cbSymbology", "btnBackColor", "btnForeColor", "cbBorderType", "seBorderWidth"} +
            zoomToInput + QStringList{"btnLoadFromFile", "Label4", "btnAds"});
}

void TestAccessibility::tabWalkFollowsLayout()
{
    QFETCH(QString, symbology);
    QFETCH(int, border);
    QFETCH(QStringList, order);
    WindowFixture f;
    f.selectSymbology(symbology);
    f.chooseBorderFromCombo(border);
    QApplication::setActiveWindow(f.form.get());
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.find("cbSymbology")->setFocus();
    QTRY_COMPARE(FocusName(), order.front());
    QStringList walked{FocusName()};
    while (walked.size() < order.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << FocusName();
    }
    QCOMPARE(walked, order);
    QVERIFY(f.memo()->toPlainText().isEmpty()); // Tab left the editor, typing nothing
    // Shift+Tab walks back the same way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(FocusName(), order[order.size() - 2]);
}

void TestAccessibility::symbolPageTabWalkFollowsItsColumns()
{
    // Left column top to bottom, then the right one, the check box last.
    const QStringList order{"cbErrorCorrection", "cbVersion",    "cbMask",        "cbCharacterSet",
                            "cbQuietZone",       "seModuleSize", "chkTransparent"};
    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.find<QTabWidget>("pcData")->setCurrentIndex(1);
    QApplication::setActiveWindow(f.form.get());
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.find(order.front().toLatin1().constData())->setFocus();
    QTRY_COMPARE(FocusName(), order.front());
    QStringList walked{FocusName()};
    while (walked.size() < order.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << FocusName();
    }
    QCOMPARE(walked, order);
}

void TestAccessibility::zoomBarByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("change"); ///< of the bar's position; lower is larger
    QTest::newRow("Up enlarges") << int(Qt::Key_Up) << -1;
    QTest::newRow("Down shrinks") << int(Qt::Key_Down) << 1;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << -2;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 2;
}

void TestAccessibility::zoomBarByKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, change);
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    auto *bar = f.find<QSlider>("tbScale");
    const int before = bar->value();
    const int count = f.form->RegenerationCount();
    QTest::keyClick(bar, Qt::Key(key));
    QCOMPARE(bar->value(), before + change);
    // The preview follows the bar: up, towards the top, is larger.
    QCOMPARE(f.form->RegenerationCount(), count + 1);
    QCOMPARE(f.form->Settings().Scale > 1.0f, change < 0);
    QCOMPARE(f.form->Settings().Scale < 1.0f, change > 0);
}

void TestAccessibility::exampleLinkByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestAccessibility::exampleLinkByKeyboard()
{
    QFETCH(int, key);
    WindowFixture f;
    QApplication::setActiveWindow(f.form.get());
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    auto *link = f.find("Label4");
    link->setFocus();
    QTRY_VERIFY(link->hasFocus());
    QTest::keyClick(link, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(f.memo()->toPlainText(), QStringLiteral("Kelvaro"));
    QVERIFY(!f.form->GenerationError());
}

void TestAccessibility::textReadableOnDarkPalette_data()
{
    QTest::addColumn<QString>("label");
    for (const char *name : {"Label1", "Label2", "Label3", "Label5", "lblCharset", "lblExample", "Label4",
                             "lblReadout", "lblScanCheck", "statusPanel1", "statusPanel2"})
        QTest::newRow(name) << QString::fromLatin1(name);
    QTest::newRow("status panel 0 (drawn)") << QStringLiteral("statusPanel0");
}

void TestAccessibility::textReadableOnDarkPalette()
{
    QFETCH(QString, label);
    // The palette changes while the window is open, as a theme switch does.
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    SetPalette(DarkPalette(), f.form.get());
    QWidget *widget = f.find(label.toLatin1().constData());
    const QImage shot = widget->grab().toImage();
    const QColor ground = QColor::fromRgb(Ground(shot));
    QVERIFY2(ContrastRatio(ground, Qt::black) < 2.0, qPrintable(ground.name())); // dark indeed
    // A label's text is its palette's; the status panel's only shows in what it drew.
    const QColor text = label == QLatin1String("statusPanel0") ? Strongest(shot, ground)
                                                                : widget->palette().color(widget->foregroundRole());
    const double contrast = ContrastRatio(text, ground);
    QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), ground.name()).arg(contrast)));
}

void TestAccessibility::lightPaletteKeepsItsColours()
{
    // The example link is navy and so is a success in the status bar.
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    QCOMPARE(f.find("Label4")->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
    QCOMPARE(Strongest(f.find("statusPanel0")->grab().toImage(), Qt::white), QColor(0, 0, 0x80));
    // After a dark spell, back as they were.
    SetPalette(DarkPalette(), f.form.get());
    QVERIFY(f.find("Label4")->palette().color(QPalette::WindowText) != QColor(0, 0, 0x80));
    SetPalette(m_light, f.form.get());
    QCOMPARE(f.find("Label4")->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
}

void TestAccessibility::previewStaysWhiteOnDarkPalette()
{
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    SetPalette(DarkPalette(), f.form.get());
    auto *box = f.find<QScrollArea>("ScrollBox");
    const QImage shot = box->grab().toImage();
    // The corner is outside the centred symbol: the preview's own white ground.
    QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(shot.width() - 3, shot.height() - 3), QColor(Qt::white));
    QCOMPARE(QColor::fromRgb(Ground(f.find("PaintArea")->grab().toImage())), QColor(Qt::white));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

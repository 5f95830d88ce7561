// The window's pictures as the program reads them at start-up (each file by
// itself, only the size asked for, without Qt's image plug-ins; the menu and
// tool bars' extension arrows when first drawn) against the same pictures as
// Qt reads them itself: every pixel the same. Fusion's group box frame, drawn
// from its picture read the same way, against Fusion's own.
#include "app/icons.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <initializer_list>
#include <memory>

namespace {

QImage Pixels(const QIcon &icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void programIconsAsQtReadsThem_data();
    void programIconsAsQtReadsThem();
    void windowIconAsQtScalesTheMark_data();
    void windowIconAsQtScalesTheMark();
    void extensionArrowsAsTheStyleDrawsThem();
    void groupBoxFrameAsFusionDrawsIt_data();
    void groupBoxFrameAsFusionDrawsIt();
};

void TestIcons::initTestCase()
{
    InitProgramResources();
}

void TestIcons::programIconsAsQtReadsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QDirIterator pictures(QStringLiteral(":/icons"), {"*.png"}, QDir::Files);
    int rows = 0;
    while (pictures.hasNext()) {
        const QString name = QFileInfo(pictures.next()).completeBaseName();
        if (name.endsWith(QLatin1String("@2x")) || name == QLatin1String("tessaly") || name == QLatin1String("logo64"))
            continue;
        // 24 is between the two pictures: Qt scales the larger one down.
        for (int size : {16, 24, 32}) {
            QTest::addRow("%s at %d", qPrintable(name), size) << name << size;
            ++rows;
        }
    }
    QVERIFY(rows > 30);
}

void TestIcons::programIconsAsQtReadsThem()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QIcon qts;
    qts.addFile(QStringLiteral(":/icons/%1.png").arg(name), QSize(16, 16));
    qts.addFile(QStringLiteral(":/icons/%1@2x.png").arg(name), QSize(32, 32));
    const QIcon ours = ProgramIcon(name.toLatin1().constData());
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        QCOMPARE(Pixels(ours, size, mode), Pixels(qts, size, mode));
    }
    QCOMPARE(ours.actualSize(QSize(size, size)), qts.actualSize(QSize(size, size)));
}

void TestIcons::windowIconAsQtScalesTheMark_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 256})
        QTest::addRow("%d", size) << size;
}

void TestIcons::windowIconAsQtScalesTheMark()
{
    // The pre-scaled 16 and 32 pixels must stay what Qt made of the 256-pixel
    // mark: make-icons.cpp writes them again when the mark changes.
    QFETCH(int, size);
    QIcon qts;
    qts.addFile(QStringLiteral(":/icons/tessaly.png"), QSize(16, 16));
    QCOMPARE(Pixels(ProgramWindowIcon(), size), Pixels(qts, size));
}

void TestIcons::extensionArrowsAsTheStyleDrawsThem()
{
    const QString styleName = QApplication::style()->name();
    DeferExtensionIcons(*qApp);
    // The application's style, under a proxy.
    auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(proxy);
    QCOMPARE(proxy->baseStyle()->name(), styleName);
    std::unique_ptr<QStyle> plain(QStyleFactory::create(styleName));
    QVERIFY(plain);

    // The bars still make their arrows as they did, and draw them the same.
    QMainWindow window;
    QToolBar *bar = window.addToolBar(QStringLiteral("bar"));
    window.menuBar()->addMenu(QStringLiteral("&File"));
    for (auto *extension : {window.menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button")),
                            bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"))}) {
        QVERIFY(extension);
        QVERIFY(!extension->icon().isNull());
    }
    QStyleOption option;
    for (QStyle::StandardPixmap arrow : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (const QStyleOption *given : std::initializer_list<const QStyleOption *>{nullptr, &option}) {
            for (int size : {8, 16, 32}) {
                QCOMPARE(Pixels(QApplication::style()->standardIcon(arrow, given), size),
                         Pixels(plain->standardIcon(arrow, given), size));
            }
        }
    }
    // Only those two wait.
    QCOMPARE(Pixels(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton), 16),
             Pixels(plain->standardIcon(QStyle::SP_DialogOkButton), 16));
}

void TestIcons::groupBoxFrameAsFusionDrawsIt_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<int>("pointSize");
    QTest::addRow("titled") << QStringLiteral("Colors") << false << false << 0;
    QTest::addRow("untitled") << QString() << false << false << 0;
    QTest::addRow("checkable") << QStringLiteral("Border") << true << false << 0;
    QTest::addRow("checkable, untitled") << QString() << true << false << 0;
    QTest::addRow("flat") << QStringLiteral("Input Data") << false << true << 0;
    QTest::addRow("large title") << QStringLiteral("Input Data") << false << false << 24;
    QTest::addRow("small title") << QStringLiteral("Input Data") << false << false << 5;
}

void TestIcons::groupBoxFrameAsFusionDrawsIt()
{
    QFETCH(QString, title);
    QFETCH(bool, checkable);
    QFETCH(bool, flat);
    QFETCH(int, pointSize);
    if (!qobject_cast<QProxyStyle *>(QApplication::style()))
        DeferExtensionIcons(*qApp);
    auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY(proxy);
    if (proxy->baseStyle()->name() != QLatin1String("fusion"))
        QSKIP("the application's style is not Fusion");
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QVERIFY(fusion);

    auto grab = [&](QStyle *style) {
        QGroupBox box(title);
        if (style)
            box.setStyle(style);
        box.setCheckable(checkable);
        box.setFlat(flat);
        if (pointSize) {
            QFont font = box.font();
            font.setPointSize(pointSize);
            box.setFont(font);
        }
        box.resize(160, 90);
        return box.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage ours = grab(nullptr);
    const QImage qts = grab(fusion.get());
    QCOMPARE(ours.size(), QSize(160, 90));
    QCOMPARE(ours, qts);
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"

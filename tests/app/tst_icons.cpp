// The window's pictures as the program reads them at start-up (each file by
// itself, only the size asked for, without Qt's image plug-ins; the menu and
// tool bars' extension arrows when first drawn) against the same pictures as
// Qt reads them itself: every pixel the same. Fusion's group box frame, drawn
// from its picture read the same way, against Fusion's own. The colour
// buttons' swatches as Qt would draw them from their picture, without
// filling Qt's pixmap cache.
#include "app/bakedpictures.h"
#include "app/icons.h"

#include <QColorSpace>
#include <QDirIterator>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <initializer_list>
#include <memory>

namespace {

QImage Pixels(const QIcon &icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

/// The swatch as a plain Qt icon of its picture.
QIcon QtSwatch(const QColor &colour)
{
    return QIcon(ColourSwatchPicture(colour));
}

/// Asks `makeIcon` for `count` swatches of different colours and draws each,
/// as the colour button does when its colour changes; true when a picture
/// put in Qt's pixmap cache before them is still there after.
template <typename MakeIcon> bool CacheKeptThrough(MakeIcon makeIcon, int count)
{
    const int limit = QPixmapCache::cacheLimit();
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(64); // KiB: the sentinel and about 60 swatches
    QPixmap sentinel(16, 16);
    sentinel.fill(Qt::red);
    QPixmapCache::insert(QStringLiteral("tst_icons sentinel"), sentinel);
    QImage canvas(16, 16, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < count; ++i) {
        const QIcon icon = makeIcon(QColor::fromHsv(i % 360, 40 + i / 360, 255));
        QPainter painter(&canvas);
        icon.paint(&painter, QRect(0, 0, 16, 16));
        icon.pixmap(QSize(16, 16), QIcon::Disabled);
    }
    QPixmap found;
    const bool kept = QPixmapCache::find(QStringLiteral("tst_icons sentinel"), &found);
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(limit);
    return kept;
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bakedPicturesAsTheirFilesRead_data();
    void bakedPicturesAsTheirFilesRead();
    void everySmallPictureIsBaked();
    void programIconsAsQtReadsThem_data();
    void programIconsAsQtReadsThem();
    void windowIconAsQtScalesTheMark_data();
    void windowIconAsQtScalesTheMark();
    void extensionArrowsAsTheStyleDrawsThem();
    void groupBoxFrameAsFusionDrawsIt_data();
    void groupBoxFrameAsFusionDrawsIt();
    void colourSwatchAsQtDrawsItsPicture_data();
    void colourSwatchAsQtDrawsItsPicture();
    void colourSwatchesLeaveThePixmapCacheAlone();
};

void TestIcons::initTestCase()
{
    InitProgramResources();
}

void TestIcons::bakedPicturesAsTheirFilesRead_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : BakedPicturePaths())
        QTest::newRow(qPrintable(path)) << path;
}

void TestIcons::bakedPicturesAsTheirFilesRead()
{
    // What the build decoded is what the program's reader makes of the file
    // now, to the last byte and property.
    QFETCH(QString, path);
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    const QImage read = reader.read();
    QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
    const QImage baked = BakedProgramPicture(path);
    QCOMPARE(baked.format(), read.format());
    QCOMPARE(baked.size(), read.size());
    QCOMPARE(baked.bytesPerLine(), read.bytesPerLine());
    QVERIFY(std::equal(baked.constBits(), baked.constBits() + baked.sizeInBytes(), read.constBits()));
    QCOMPARE(baked.colorTable(), read.colorTable());
    QCOMPARE(baked.colorSpace(), read.colorSpace());
    QCOMPARE(baked.dotsPerMeterX(), read.dotsPerMeterX());
    QCOMPARE(baked.dotsPerMeterY(), read.dotsPerMeterY());
    QCOMPARE(baked.devicePixelRatio(), read.devicePixelRatio());
}

void TestIcons::everySmallPictureIsBaked()
{
    // Every picture of at most 32 pixels a side, and Fusion's group box frame.
    const QStringList baked = BakedPicturePaths();
    QVERIFY(baked.contains(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png")));
    QDirIterator pictures(QStringLiteral(":/icons"), {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    int small = 0;
    while (pictures.hasNext()) {
        const QString path = pictures.next();
        const QSize size = QImageReader(path).size();
        if (size.width() <= 32 && size.height() <= 32) {
            QVERIFY2(baked.contains(path), qPrintable(path));
            ++small;
        }
    }
    QVERIFY(small > 30);
    QVERIFY(BakedProgramPicture(QStringLiteral(":/icons/tessaly.png")).isNull());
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

void TestIcons::colourSwatchAsQtDrawsItsPicture_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("size");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::newRow("white 16") << QColor(Qt::white) << 16 << QIcon::Normal;
    QTest::newRow("navy 16 disabled") << QColor(0, 0, 0x80) << 16 << QIcon::Disabled;
    QTest::newRow("pale 16 active") << QColor::fromHsv(200, 40, 255) << 16 << QIcon::Active;
    QTest::newRow("red 16 selected") << QColor(Qt::red) << 16 << QIcon::Selected;
    QTest::newRow("black 8, scaled down") << QColor(Qt::black) << 8 << QIcon::Normal;
    QTest::newRow("green 12 disabled, scaled down") << QColor(Qt::darkGreen) << 12 << QIcon::Disabled;
    QTest::newRow("grey 32, never scaled up") << QColor(0x80, 0x80, 0x80) << 32 << QIcon::Normal;
}

void TestIcons::colourSwatchAsQtDrawsItsPicture()
{
    QFETCH(QColor, colour);
    QFETCH(int, size);
    QFETCH(QIcon::Mode, mode);
    const QIcon ours = ColourSwatchIcon(colour);
    const QIcon qts = QtSwatch(colour);
    QCOMPARE(ours.actualSize(QSize(size, size), mode), qts.actualSize(QSize(size, size), mode));
    QCOMPARE(Pixels(ours, size, mode), Pixels(qts, size, mode));
    // Drawn into a larger box, as a tool button draws it.
    QImage oursPainted(size + 4, size + 4, QImage::Format_ARGB32);
    oursPainted.fill(Qt::transparent);
    QImage qtsPainted = oursPainted;
    {
        QPainter painter(&oursPainted);
        ours.paint(&painter, QRect(2, 2, size, size), Qt::AlignCenter, mode);
    }
    {
        QPainter painter(&qtsPainted);
        qts.paint(&painter, QRect(2, 2, size, size), Qt::AlignCenter, mode);
    }
    QCOMPARE(oursPainted, qtsPainted);
}

void TestIcons::colourSwatchesLeaveThePixmapCacheAlone()
{
    // Qt's own icon leaves a picture per colour in the cache and so pushes
    // the sentinel out; the swatch leaves none, however many colours.
    QVERIFY(!CacheKeptThrough(QtSwatch, 200));
    QVERIFY(CacheKeptThrough(ColourSwatchIcon, 200));
}

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"

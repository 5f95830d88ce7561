// Reading a symbol from the screen, on an X server of the test's own (Xvfb)
// and a private session bus: symbols made by zint shown in windows of their
// own, read by the real window (Edit > Read from screen, a drag or a click
// on the picker) and by the command line as a real process (--read-screen),
// through Qt's grab and through a fake screenshot portal. With
// TESSALY_TEST_SCALE=2 every screen is at 200 % and the regions stay in
// logical pixels.
#include "decode.h"
#include "testservers.h"
#include "windowfixture.h"

#include "app/screenreadcommand.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <zint.h>

namespace {

// Drives the screen-reading feature from end to end and checks what reaches the editor, the
// dialogs or the process's output. main() brings up an X server and a session bus, sets the
// environment and then makes the QApplication. A window test shows a symbol with ShowSymbol, or
// hands one to FakePortal through PortalPicture, and runs ReadScreen, whose callback drags, clicks
// or cancels on the picker. A command-line test goes through RunCli with an environment built on
// CliEnvironment. Setting WAYLAND_DISPLAY switches either route from the X screen to the portal.
// Positions derive from m_desktop, which initTestCase fills first.
const QString kQr = QStringLiteral("QR Code (ISO 18004)");
const QString kMicro = QStringLiteral("Micro QR Code");

// `text` as zint encodes it, with its quiet zone, at `pixels` a module.
QImage ZintSymbol(int symbology, const QByteArray &text, float pixels = 4.0f)
{
    // The deleter frees the symbol together with its bitmap on each return path, so the pixels
    // have to be copied out before the function ends.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> s(ZBarcode_Create(), &ZBarcode_Delete);
    s->symbology = symbology;
    // At scale 1 zint draws a matrix module 2 pixels wide, so the default of 4 pixels a module
    // asks for scale 2.
    s->scale = pixels / 2.0f;
    s->output_options = BARCODE_QUIET_ZONES;
    // Any non-zero result, a warning included, ends in a null image, so a symbol zint altered or
    // complained about is not used.
    if (ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char *>(text.constData()),
                                   int(text.size()), 0) != 0)
        return {};
    QImage raster(s->bitmap_width, s->bitmap_height, QImage::Format_RGB888);
    // Copied row by row because the two layouts differ: zint packs 3 bytes a pixel without gaps,
    // while QImage pads each line to a multiple of 4 bytes. At 58 pixels wide that is 174 bytes
    // against 176, and one single copy would slant the picture.
    for (int y = 0; y < raster.height(); ++y)
        std::memcpy(raster.scanLine(y), s->bitmap + size_t(y) * size_t(raster.width()) * 3,
                    size_t(raster.width()) * 3);
    return raster;
}

// A symbol in a frameless window of its own at `at` (logical pixels),
// waited on until the screen shows it.
std::unique_ptr<QLabel> ShowSymbol(const QImage &symbol, QPoint at)
{
    // The window lives as long as the returned pointer. Callers keep it in a local until the read
    // is done, since destroying the label takes the symbol off the screen.
    auto label = std::make_unique<QLabel>();
    // Without a frame geometry() is exactly the drawn pixmap, which the grab below and the
    // callers' drag regions rely on.
    label->setWindowFlags(Qt::FramelessWindowHint);
    label->setPixmap(QPixmap::fromImage(symbol));
    label->setContentsMargins(0, 0, 0, 0);
    label->setFixedSize(symbol.size());
    label->move(at);
    label->show();
    if (!QTest::qWaitForWindowExposed(label.get()))
        return nullptr;
    QLabel *shown = label.get();
    // An exposed window may not have its pixels on the screen yet. Grabbing the area and decoding
    // it, for up to 10 seconds, proves that a reader would find the symbol there.
    const bool onScreen = QTest::qWaitFor([shown] {
        const QRect r = shown->geometry();
        return DecodeSymbol(shown->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage()).Valid;
    }, 10000);
    // The move is needed because the conditional would otherwise try to copy the unique_ptr. On a
    // timeout the label is destroyed here, and callers test for null.
    return onScreen ? std::move(label) : nullptr;
}

// Finds the pickers by object name among the top-level widgets, as the tests get no pointer to
// them. Hidden ones are left out, so an empty list also serves as the sign that a read has ended.
QList<QWidget *> VisiblePickers()
{
    QList<QWidget *> pickers;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("ScreenPicker") && widget->isVisible())
            pickers << widget;
    return pickers;
}

// Delivers the event straight to the widget and returns after its handler has run, so the steps of
// a drag arrive in order without the X server's pointer taking part.
void SendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // Qt reports no causing button for a move; the button held down is in `buttons`. On a release
    // it is the reverse: the left button is the cause and `buttons` is empty.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// A drag over the picker around `region` (desktop logical pixels).
void Drag(QWidget *picker, const QRect &region)
{
    // The picker expects positions relative to itself, hence the subtraction. bottomRight() is the
    // last pixel inside the rectangle: a region of 60x40 at (5,5) is dragged from (5,5) to (64,44)
    // on a picker at the origin.
    const QPoint from = region.topLeft() - picker->geometry().topLeft();
    const QPoint to = region.bottomRight() - picker->geometry().topLeft();
    SendMouse(picker, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(picker, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    SendMouse(picker, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(picker, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Press and release at the same point with no move between them, the gesture the tests use to ask
// for the whole screen.
void Click(QWidget *picker)
{
    const QPoint at = picker->rect().center();
    SendMouse(picker, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(picker, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Status stays -1 when the process did not start, ran out of time or crashed, so it cannot be
// mistaken for an exit code a test expects.
struct CliRun {
    int Status = -1;
    QString Out;
    QString Err;
};

// The command line as a real process on this display, the test's event
// loop running meanwhile (its windows stay drawn).
CliRun RunCli(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSALY_CLI), arguments);
    CliRun run;
    if (!process.waitForStarted())
        return run;
    // qWaitFor keeps this process's event loop turning; a blocking wait would leave the symbol
    // windows unable to repaint. After 120 seconds the default result is returned, and the
    // QProcess destructor kills what still runs.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 120000))
        return run;
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QProcessEnvironment CliEnvironment()
{
    // Takes over this process's environment, so DISPLAY and the session bus address set in main()
    // reach the child, while the xcb platform forced there does not.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The platform is the command line's own choice, from DISPLAY.
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        environment.remove(QLatin1String(name));
    return environment;
}

// Writes the X,Y,W,H form that --read-screen takes: a 50x40 rectangle at (4,1149) becomes
// "4,1149,50,40".
QString RegionArgument(const QRect &r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// An X11 client of Xwayland for the duration: the still comes from the portal.
struct XwaylandSession {
    // DISPLAY stays set beside it. The destructor also runs when a failed check returns early, so
    // the next test is back on the plain X screen.
    XwaylandSession() { qputenv("WAYLAND_DISPLAY", "wayland-test"); }
    ~XwaylandSession() { qunsetenv("WAYLAND_DISPLAY"); }
};

} // namespace

// Qt runs initTestCase once, then the slots in the order declared, with cleanup after each data
// row. Tests are independent except for the desktop size and the temporary folder held as members.
class TestScreenRead : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void windowReadsTheScreen_data();
    void windowReadsTheScreen();
    void severalSymbolsGiveTheList();
    void escapeChangesNothing();
    void regionWithoutASymbol();
    void windowThroughThePortal_data();
    void windowThroughThePortal();
    void commandLine_data();
    void commandLine();
    void commandLineThroughThePortal_data();
    void commandLineThroughThePortal();

private:
    /// Runs Read from screen in `fixture`: waits for the window to step aside
    /// and the picker to show, lets `act` use the picker, and waits for the
    /// window to come back.
    void ReadScreen(WindowFixture &fixture, const std::function<void(QWidget *)> &act);
    /// A picture of the whole desktop for the portal to give: white, with
    /// `symbol` at `at` (logical pixels), at the screen's device-pixel ratio.
    QString PortalPicture(const QImage &symbol, QPoint at);

    // The primary screen in logical pixels: a 1920x1200 server counts 960x600 here at 200 %.
    QRect m_desktop;
    // Holds the one portal.png, which each portal row overwrites, and is deleted with the test
    // object.
    QTemporaryDir m_dir;
};

void TestScreenRead::initTestCase()
{
    // The grabs need a real X screen. A failure here keeps the test functions from running at all.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_desktop = QGuiApplication::primaryScreen()->geometry();
    qInfo("desktop %dx%d logical pixels at %.0f %%", m_desktop.width(), m_desktop.height(),
          QGuiApplication::primaryScreen()->devicePixelRatio() * 100);
}

void TestScreenRead::cleanup()
{
    // A picker left open would be counted by the next ReadScreen, which expects exactly one for
    // each screen.
    QTRY_VERIFY(VisiblePickers().isEmpty());
}

void TestScreenRead::ReadScreen(WindowFixture &fixture, const std::function<void(QWidget *)> &act)
{
    fixture.action("actReadScreen")->trigger();
    QTRY_VERIFY(!fixture.form->isVisible());
    QList<QWidget *> pickers;
    // The macro evaluates its expression again on each try, so the assignment leaves `pickers`
    // holding the list that finally matched.
    QTRY_COMPARE((pickers = VisiblePickers()).size(), QGuiApplication::screens().size());
    QVERIFY(QTest::qWaitForWindowExposed(pickers.front()));
    // Drag converts desktop positions through this geometry, so the picker has to cover the
    // desktop exactly. `act` runs only after this holds; a failed check returns from this helper,
    // not from the calling test.
    QCOMPARE(pickers.front()->geometry(), m_desktop);
    act(pickers.front());
    QTRY_VERIFY(fixture.form->isVisible());
    QTRY_VERIFY(VisiblePickers().isEmpty());
}

QString TestScreenRead::PortalPicture(const QImage &symbol, QPoint at)
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    // The picture is in device pixels: 960x600 logical at ratio 2 gives 1920x1200.
    QImage picture(m_desktop.size() * ratio, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Position and size are both multiplied, so at ratio 2 a symbol placed at (100,80) is drawn at
    // (200,160) and twice as wide.
    painter.drawImage(QRectF(QPointF(at) * ratio, QSizeF(symbol.size()) * ratio), symbol);
    // Painting has to be finished before the image is saved.
    painter.end();
    const QString path = m_dir.filePath(QStringLiteral("portal.png"));
    // An empty path tells the caller that saving failed.
    return picture.save(path) ? path : QString();
}

void TestScreenRead::windowReadsTheScreen_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("wholeScreen");
    QTest::addColumn<QString>("symbologyName");
    QTest::newRow("drag around a QR Code") << int(BARCODE_QRCODE) << QByteArray("https://example.org/screen")
                                           << false << kQr;
    QTest::newRow("drag around a Micro QR Code") << int(BARCODE_MICROQR) << QByteArray("SCREEN 42") << false
                                                 << kMicro;
    QTest::newRow("click for the whole screen") << int(BARCODE_QRCODE) << QByteArray("whole screen, every monitor")
                                                << true << kQr;
}

void TestScreenRead::windowReadsTheScreen()
{
    QFETCH(int, symbology);
    QFETCH(QByteArray, text);
    QFETCH(bool, wholeScreen);
    QFETCH(QString, symbologyName);
    WindowFixture fixture;
    // The symbology the read one is not, so that following it shows.
    fixture.selectSymbology(symbologyName == kQr ? kMicro : kQr);
    fixture.type(QStringLiteral("before"));
    const QImage symbol = ZintSymbol(symbology, text);
    // Placed from the right edge, where right() is the last column: on 1920 pixels a symbol 132
    // wide starts at 1919 - 132 - 40 = 1747.
    const QPoint at(m_desktop.right() - symbol.width() - 40, m_desktop.top() + 60);
    const auto shown = ShowSymbol(symbol, at);
    QVERIFY(shown);

    // The drag takes 8 pixels more than the window on each side, so the symbol's quiet zone lies
    // wholly inside the region.
    ReadScreen(fixture, [&](QWidget *picker) {
        if (wholeScreen)
            Click(picker);
        else
            Drag(picker, shown->geometry().adjusted(-8, -8, 8, 8));
    });
    // Retried because the text may arrive after the window has come back; once it is there, the
    // symbology and the dialogs are compared directly.
    QTRY_COMPARE(fixture.form->InputEdit().GetText(), QString::fromUtf8(text));
    QCOMPARE(fixture.find<QComboBox>("cbSymbology")->currentText(), symbologyName);
    QCOMPARE(fixture.dialogs.errors, QStringList());
    QCOMPARE(fixture.dialogs.messages, QStringList());
    // One edit: a single undo brings back the text before the read.
    fixture.memo()->undo();
    QCOMPARE(fixture.form->InputEdit().GetText(), QStringLiteral("before"));
}

void TestScreenRead::severalSymbolsGiveTheList()
{
    WindowFixture fixture;
    const QImage first = ZintSymbol(BARCODE_QRCODE, "first on the screen");
    const QImage second = ZintSymbol(BARCODE_QRCODE, "second on the screen");
    const auto one = ShowSymbol(first, QPoint(m_desktop.left() + 20, m_desktop.top() + 60));
    const auto two = ShowSymbol(second, QPoint(m_desktop.right() - second.width() - 20, m_desktop.top() + 60));
    QVERIFY(one && two);
    // The answer, index 1 for the second line, is queued before the read starts, since the list
    // opens while the read is under way.
    fixture.dialogs.items.push_back(1);
    ReadScreen(fixture, [](QWidget *picker) { Click(picker); });
    QTRY_COMPARE(fixture.dialogs.itemLists.size(), 1);
    QCOMPARE(fixture.dialogs.itemPrompts.front(), QStringLiteral("the screen holds 2 symbols. Which one?"));
    // The second line of the list, whichever symbol the decoder found second.
    const QString chosen = fixture.dialogs.itemLists.front().at(1);
    // The decoder's order is not fixed, so the expected text comes from the line that was offered
    // second. The last check then shows that the window took this line and not the other.
    const QString expected = chosen.contains(QLatin1String("second on the screen"))
                                 ? QStringLiteral("second on the screen")
                                 : QStringLiteral("first on the screen");
    QVERIFY2(chosen.contains(expected), qPrintable(chosen));
    QTRY_COMPARE(fixture.form->InputEdit().GetText(), expected);
}

void TestScreenRead::escapeChangesNothing()
{
    WindowFixture fixture;
    fixture.type(QStringLiteral("keep me"));
    const auto shown = ShowSymbol(ZintSymbol(BARCODE_QRCODE, "not read"), QPoint(m_desktop.left() + 20, m_desktop.top() + 60));
    QVERIFY(shown);
    // Counted after the typing, so an unchanged number shows that cancelling did not even rebuild
    // the symbol.
    const int regenerations = fixture.form->RegenerationCount();
    ReadScreen(fixture, [](QWidget *picker) { QTest::keyClick(picker, Qt::Key_Escape); });
    QCOMPARE(fixture.form->InputEdit().GetText(), QStringLiteral("keep me"));
    QCOMPARE(fixture.form->RegenerationCount(), regenerations);
    QCOMPARE(fixture.dialogs.errors + fixture.dialogs.messages, QStringList());
    QCOMPARE(fixture.dialogs.unscripted, 0);
    // And again: a cancelled read leaves the command ready for the next.
    ReadScreen(fixture, [](QWidget *picker) { picker->close(); });
    QCOMPARE(fixture.form->InputEdit().GetText(), QStringLiteral("keep me"));
}

void TestScreenRead::regionWithoutASymbol()
{
    WindowFixture fixture;
    fixture.type(QStringLiteral("unchanged"));
    // A 60x40 region near the top-left corner of a desktop on which this test shows no symbol.
    ReadScreen(fixture, [&](QWidget *picker) {
        Drag(picker, QRect(m_desktop.topLeft() + QPoint(5, 5), QSize(60, 40)));
    });
    QTRY_COMPARE(fixture.dialogs.messages,
                 QStringList{QStringLiteral("No QR Code or Micro QR Code was found in the region of the screen.")});
    QCOMPARE(fixture.form->InputEdit().GetText(), QStringLiteral("unchanged"));
}

void TestScreenRead::windowThroughThePortal_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("error"); ///< the start of the error box; empty: the symbol is read
    QTest::newRow("answered") << "answer" << "";
    QTest::newRow("cancelled") << "cancel" << "The screenshot was cancelled.";
    QTest::newRow("refused") << "refuse" << "The desktop did not allow the screenshot.";
    QTest::newRow("no portal") << "" << "No screenshot portal answers on the D-Bus session bus";
}

void TestScreenRead::windowThroughThePortal()
{
    QFETCH(QString, mode);
    QFETCH(QString, error);
    // Only the portal's picture has this symbol: nothing is on the X screen.
    const QString picture = PortalPicture(ZintSymbol(BARCODE_QRCODE, "from the portal"), QPoint(100, 80));
    QVERIFY(!picture.isEmpty());
    // Declared before the session and the window, so it is destroyed after both. An empty mode
    // leaves it unstarted, which makes the "no portal" row.
    FakePortal portal;
    if (!mode.isEmpty())
        QVERIFY(portal.Start(mode, picture));
    // Set before the window is made and removed after it is gone.
    XwaylandSession session;
    WindowFixture fixture;
    fixture.type(QStringLiteral("as it was"));
    if (error.isEmpty()) {
        ReadScreen(fixture, [](QWidget *picker) { Click(picker); });
        QTRY_COMPARE(fixture.form->InputEdit().GetText(), QStringLiteral("from the portal"));
        // The request must ask the portal for a picture without a dialog of its own. Reading the
        // first line is possible because the text above can have come from no other source than an
        // answered request.
        QVERIFY(portal.Lines().constFirst().contains(QLatin1String("interactive=false")));
        return;
    }
    // ReadScreen cannot serve here: it waits for a picker, and without a picture none opens.
    fixture.action("actReadScreen")->trigger();
    QTRY_COMPARE(fixture.dialogs.errors.size(), 1);
    QVERIFY2(fixture.dialogs.errors.front().startsWith(error), qPrintable(fixture.dialogs.errors.front()));
    QVERIFY(fixture.form->isVisible()); // back before the error box
    QVERIFY(VisiblePickers().isEmpty());
    QCOMPARE(fixture.form->InputEdit().GetText(), QStringLiteral("as it was"));
}

void TestScreenRead::commandLine_data()
{
    QTest::addColumn<QString>("region"); ///< "symbol": around it; "empty": a corner without one; "" the whole screen
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("whole screen") << "" << 0 << "read by the command line\n" << "";
    QTest::newRow("region around the symbol") << "symbol" << 0 << "read by the command line\n" << "";
    QTest::newRow("region without one") << "empty" << 1 << ""
                                        << "tessaly: %1: no QR Code or Micro QR Code found\n";
    QTest::newRow("region off the screen") << "off" << 2 << ""
                                           << "tessaly: --read-screen %1 lies outside the screen (%2x%3 at 0,0)\n";
}

void TestScreenRead::commandLine()
{
    QFETCH(QString, region);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The symbol stands at the top from the middle rightwards, clear of the bottom-left corner
    // that the "empty" row reads.
    const auto shown = ShowSymbol(ZintSymbol(BARCODE_QRCODE, "read by the command line"),
                                  QPoint(m_desktop.center().x(), m_desktop.top() + 40));
    QVERIFY(shown);
    QStringList arguments{QStringLiteral("--read-screen")};
    QRect r;
    // On a 1920x1200 desktop "empty" is 50x40 at (4,1149) and "off" starts at x = 1919 + 10 =
    // 1929, wholly beyond the right edge.
    if (region == QLatin1String("symbol"))
        r = shown->geometry().adjusted(-6, -6, 6, 6);
    else if (region == QLatin1String("empty"))
        r = QRect(m_desktop.left() + 4, m_desktop.bottom() - 50, 50, 40);
    else if (region == QLatin1String("off"))
        r = QRect(m_desktop.right() + 10, 0, 50, 50);
    // No region leaves the rectangle null, and the option then goes out without a value, meaning
    // the whole screen.
    if (!r.isNull())
        arguments << RegionArgument(r);
    const CliRun run = RunCli(arguments, CliEnvironment());
    // %2 is tested first because that message holds %1 as well. Each arg() fills the lowest number
    // left: the region, then the width, then the height.
    if (err.contains(QLatin1String("%2")))
        err = err.arg(RegionArgument(r)).arg(m_desktop.width()).arg(m_desktop.height());
    else if (err.contains(QLatin1String("%1")))
        err = err.arg(RegionArgument(r));
    QCOMPARE(run.Err, err);
    QCOMPARE(run.Out, out);
    QCOMPARE(run.Status, status);
}

void TestScreenRead::commandLineThroughThePortal_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("answered") << "answer" << true << 0 << "the portal's symbol\n" << "";
    QTest::newRow("refused") << "refuse" << true << 3 << ""
                             << "tessaly: The desktop did not allow the screenshot.\n";
    QTest::newRow("no portal") << "" << true << 3 << "" << "tessaly: No screenshot portal answers";
    QTest::newRow("no display") << "" << false << 3 << ""
                                << "tessaly: --read-screen needs a display, and neither DISPLAY nor "
                                   "WAYLAND_DISPLAY is set\n";
}

void TestScreenRead::commandLineThroughThePortal()
{
    QFETCH(QString, mode);
    QFETCH(bool, display);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString picture = PortalPicture(ZintSymbol(BARCODE_QRCODE, "the portal's symbol"), QPoint(30, 30));
    FakePortal portal;
    if (!mode.isEmpty())
        QVERIFY(portal.Start(mode, picture));
    QProcessEnvironment environment = CliEnvironment();
    // CliEnvironment has already dropped WAYLAND_DISPLAY, so removing DISPLAY too leaves the
    // program with no display of either kind.
    if (display)
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-test")); // Xwayland
    else
        environment.remove(QStringLiteral("DISPLAY"));
    const CliRun run = RunCli({QStringLiteral("--read-screen")}, environment);
    // An expected message is compared by its start. Empty needs its own case, because any text
    // starts with an empty string.
    QVERIFY2(err.isEmpty() ? run.Err.isEmpty() : run.Err.startsWith(err), qPrintable(run.Err));
    QCOMPARE(run.Out, out);
    QCOMPARE(run.Status, status);
}

int main(int argc, char *argv[])
{
    // An X server and a session bus of the test's own, before Qt starts.
    const bool ci = qEnvironmentVariable("CI") == QLatin1String("true");
    // A missing tool fails the run on CI; elsewhere the program ends with 0 and the tests are
    // passed over.
    for (const char *tool : {"Xvfb", "dbus-daemon"})
        if (!HaveTool(tool)) {
            std::fprintf(stderr, "%s is missing (scripts/deps test)\n", tool);
            return ci ? 1 : 0;
        }
    std::string error;
    // The server and the bus are declared before the application, so they outlive it when main()
    // returns.
    XServer xvfb;
    const QString display = xvfb.Start("1920x1200x24", error);
    PrivateBus bus;
    // The bus is not started when the server failed, which keeps the server's reason in `error`.
    const QString address = display.isEmpty() ? QString() : bus.Start(error);
    if (display.isEmpty() || address.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // A runtime folder, as a session has: Qt warns on standard error without one.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("DISPLAY", display.toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    // Removed so that the session the tests are started from cannot change the route or the scale.
    for (const char *name : {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_SCREEN_SCALE_FACTORS"})
        qunsetenv(name);
    const QByteArray scale = qgetenv("TESSALY_TEST_SCALE");
    if (!scale.isEmpty())
        qputenv("QT_SCALE_FACTOR", scale);
    else
        qunsetenv("QT_SCALE_FACTOR");
    // Qt reads the platform and the scale factor while the application is constructed, so the
    // environment has to be complete by now.
    QApplication app(argc, argv);
    TestScreenRead test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenread.moc"

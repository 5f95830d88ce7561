// The still of the screen without a screen: which way it is taken, how the
// monitors are put together and a logical region found in device pixels, and
// the screenshot portal against a fake one on a private session bus.
#include "testservers.h"

#include "capture/screencapture.h"
#include "capture/screenshotportal.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QPainter>
#include <QTest>

// Tests screen capture at three levels: choosing the method, composing monitor images with their
// coordinate mapping, and the exchange with a screenshot portal. The first two work on made-up
// values. The portal tests call TakePortalScreenshot against a FakePortal process on the private
// bus that initTestCase starts and puts in the environment, so that step has to come before any
// use of the session bus. Each FakePortal waits in its destructor for its bus name to be released,
// which lets the next test claim the name or rely on its absence.
class TestScreenCapture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void methodFollowsThePlatform_data();
    void methodFollowsThePlatform();
    void monitorsComposeAtTheHighestRatio();
    void logicalRegionsInDevicePixels_data();
    void logicalRegionsInDevicePixels();
    void portalAnswersWithAFile();
    void portalSaysNo_data();
    void portalSaysNo();
    void portalThatNeverAnswers();
    void noPortalAtAll();

private:
    // Owns the bus daemon, which runs until this test object is destroyed and so outlives every
    // portal a test starts.
    PrivateBus m_bus;
    QString m_address;
    QTemporaryDir m_dir;
};

// Qt Test runs this once before the other tests; a failure or skip here keeps all of them from
// running, including those that need no bus.
void TestScreenCapture::initTestCase()
{
    if (!HaveTool("dbus-daemon")) {
        // Only the exact value "true" turns the missing tool into a failure; elsewhere the tests
        // are skipped.
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("dbus-daemon is missing (scripts/deps test)");
        QSKIP("dbus-daemon is missing");
    }
    std::string error;
    m_address = m_bus.Start(error);
    QVERIFY2(!m_address.isEmpty(), error.c_str());
    // The fake portals this test starts find the bus here; so does
    // QDBusConnection::sessionBus(), which is first used after this.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

void TestScreenCapture::methodFollowsThePlatform_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<bool>("portal");
    QTest::newRow("X11") << "xcb" << "" << "x11" << false;
    QTest::newRow("X11 without a session type") << "xcb" << "" << "" << false;
    QTest::newRow("Wayland") << "wayland" << "wayland-0" << "wayland" << true;
    QTest::newRow("Wayland, EGL plugin") << "wayland-egl" << "" << "" << true;
    // The xcb plugin also runs under Xwayland, where an X11 grab does not see native Wayland
    // windows. Either variable alone is therefore enough to choose the portal.
    QTest::newRow("Xwayland, by its socket") << "xcb" << "wayland-0" << "" << true;
    QTest::newRow("Xwayland, by the session") << "xcb" << "" << "wayland" << true;
    // With the offscreen plugin the Wayland variables do not count.
    QTest::newRow("offscreen in a Wayland session") << "offscreen" << "wayland-0" << "wayland" << false;
}

void TestScreenCapture::methodFollowsThePlatform()
{
    QFETCH(QString, platform);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, sessionType);
    QFETCH(bool, portal);
    // Starts out empty, so the session the tests run in cannot influence the result.
    QProcessEnvironment environment;
    // An empty column means the variable is absent, not that it is set to an empty string.
    if (!waylandDisplay.isEmpty())
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
    if (!sessionType.isEmpty())
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), sessionType);
    QCOMPARE(CaptureMethodFor(platform, environment) == CaptureMethod::Portal, portal);
}

void TestScreenCapture::monitorsComposeAtTheHighestRatio()
{
    // A 100 % monitor at the left, a 200 % one at its right and lower down:
    // the still is at 200 %, the first monitor doubled, the gap black.
    QImage left(400, 300, QImage::Format_RGB32);
    left.fill(Qt::red);
    QImage right(600, 400, QImage::Format_RGB32);
    right.fill(Qt::blue);
    right.setPixelColor(0, 0, Qt::green);
    // The right monitor has 600 pixels for 300 logical units, ratio 2, against 400 for 400 on the
    // left. The higher ratio sets the scale of the whole still.
    const ScreenStill still = ComposeStill({{QRect(0, 0, 400, 300), left}, {QRect(400, 100, 300, 200), right}});
    QVERIFY(still.Ok());
    QCOMPARE(still.Geometry, QRect(0, 0, 700, 300));
    QCOMPARE(still.Ratio(), 2.0);
    QCOMPARE(still.Image.size(), QSize(1400, 600));
    // The left image doubled covers 800 x 600, so this is its last pixel.
    QCOMPARE(still.Image.pixelColor(799, 599), QColor(Qt::red));
    // Logical (400, 100) times 2 is (800, 200), where the right image begins. Its single green
    // pixel with blue right beside it shows that this image was not resampled.
    QCOMPARE(still.Image.pixelColor(800, 200), QColor(Qt::green));
    QCOMPARE(still.Image.pixelColor(801, 201), QColor(Qt::blue));
    // Half of this is logical (500, 50), above the right monitor's top at 100, so no monitor
    // covers it.
    QCOMPARE(still.Image.pixelColor(1000, 100), QColor(Qt::black));

    // A monitor whose image is null makes the whole still fail, with a text to show.
    const ScreenStill none = ComposeStill({{QRect(0, 0, 10, 10), QImage()}});
    QVERIFY(!none.Ok());
    QCOMPARE(none.Error, CaptureError::Failed);
    QVERIFY(!none.ErrorText.isEmpty());
}

void TestScreenCapture::logicalRegionsInDevicePixels_data()
{
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QRect>("device");
    QTest::newRow("100 %") << QRect(0, 0, 800, 600) << QSize(800, 600) << QRect(10, 20, 30, 40)
                           << QRect(10, 20, 30, 40);
    QTest::newRow("200 %") << QRect(0, 0, 400, 300) << QSize(800, 600) << QRect(10, 20, 30, 40)
                           << QRect(20, 40, 60, 80);
    // Ratio 1.5: the edges 1 and 4 become 1.5 and 6, the near one is rounded down to 1, and 6 - 1
    // gives the size of 5.
    QTest::newRow("150 %, rounded outwards") << QRect(0, 0, 400, 300) << QSize(600, 450) << QRect(1, 1, 3, 3)
                                              << QRect(1, 1, 5, 5);
    // The region is measured from the desktop's own corner: -390 - (-400) = 10, times 2 is 20.
    QTest::newRow("desktop left of the origin") << QRect(-400, 0, 800, 300) << QSize(1600, 600)
                                                << QRect(-390, 10, 100, 100) << QRect(20, 20, 200, 200);
    // Only 50 x 50 logical units lie inside the desktop, which makes 100 x 100 pixels at ratio 2.
    QTest::newRow("clipped at the edge") << QRect(0, 0, 400, 300) << QSize(800, 600) << QRect(350, 250, 100, 100)
                                         << QRect(700, 500, 100, 100);
    QTest::newRow("outside") << QRect(0, 0, 400, 300) << QSize(800, 600) << QRect(500, 0, 10, 10) << QRect();
}

void TestScreenCapture::logicalRegionsInDevicePixels()
{
    QFETCH(QRect, desktop);
    QFETCH(QSize, pixels);
    QFETCH(QRect, region);
    QFETCH(QRect, device);
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    const ScreenStill still = ComposeStill({{desktop, image}});
    QCOMPARE(still.DeviceRect(region), device);
    // For the region outside, both sides are 0 x 0: an empty rectangle and a null image have the
    // same size.
    QCOMPARE(still.Region(region).size(), device.size());
}

void TestScreenCapture::portalAnswersWithAFile()
{
    QImage prepared(320, 200, QImage::Format_RGB32);
    prepared.fill(Qt::white);
    // One odd pixel off the centre makes a blank, mirrored or shifted picture fail the comparison
    // below.
    prepared.setPixelColor(5, 7, Qt::red);
    const QString path = m_dir.filePath(QStringLiteral("prepared.png"));
    QVERIFY(prepared.save(path));
    FakePortal portal;
    QVERIFY(portal.Start(QStringLiteral("answer"), path));

    const PortalScreenshot shot = TakePortalScreenshot(QDBusConnection::sessionBus(), std::chrono::seconds(30));
    // Compared before the error code, so that a failure prints the message.
    QCOMPARE(shot.ErrorText, QString());
    QCOMPARE(shot.Error, CaptureError::None);
    // A loaded PNG may come in another pixel format, and QImage counts images of different formats
    // as unequal.
    QCOMPARE(shot.Image.convertToFormat(QImage::Format_RGB32), prepared);

    // Not interactive (the region is picked in the program), on the handle
    // the token names; the portal's file is gone once read.
    QStringList lines;
    // The lines arrive through a pipe from another process, so they are read again until both the
    // call and the file line are there; the assignment keeps the last reading for the checks
    // below.
    QTRY_COMPARE((lines = portal.Lines()).size(), 2);
    QVERIFY2(lines[0].startsWith(QLatin1String("call parent= interactive=false modal=true token=tessaly")),
             qPrintable(lines[0]));
    // Turns the unique bus name into its form in the handle path: ":1.42" becomes "1_42".
    const QString sender = QDBusConnection::sessionBus().baseService().mid(1).replace(u'.', u'_');
    QVERIFY2(lines[0].contains(QStringLiteral("handle=/org/freedesktop/portal/desktop/request/%1/tessaly").arg(sender)),
             qPrintable(lines[0]));
    QVERIFY(lines[1].startsWith(QLatin1String("file ")));
    // mid(5) cuts off "file " and leaves the path of the portal's copy.
    QVERIFY(!QFileInfo::exists(lines[1].mid(5)));
    QVERIFY(QFileInfo::exists(path)); // the prepared image is no file of the portal's
}

void TestScreenCapture::portalSaysNo_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("cancelled by the user (1)") << "cancel" << "The screenshot was cancelled.";
    QTest::newRow("refused (2)") << "refuse" << "The desktop did not allow the screenshot.";
}

// Both answers give the same error code, Refused; only the text tells the user's cancelling from
// the desktop's refusal.
void TestScreenCapture::portalSaysNo()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    FakePortal portal;
    QVERIFY(portal.Start(mode));
    const PortalScreenshot shot = TakePortalScreenshot(QDBusConnection::sessionBus(), std::chrono::seconds(30));
    QCOMPARE(shot.Error, CaptureError::Refused);
    QCOMPARE(shot.ErrorText, text);
    QVERIFY(shot.Image.isNull());
}

void TestScreenCapture::portalThatNeverAnswers()
{
    FakePortal portal;
    QVERIFY(portal.Start(QStringLiteral("silent")));
    // The fake does return the request handle, so what runs out here is the wait for the Response
    // signal after a successful call.
    const PortalScreenshot shot = TakePortalScreenshot(QDBusConnection::sessionBus(), std::chrono::milliseconds(500));
    QCOMPARE(shot.Error, CaptureError::TimedOut);
    QCOMPARE(shot.ErrorText, QStringLiteral("The screenshot portal did not answer within 0.5 seconds."));
    QTRY_COMPARE(portal.Lines().size(), 1); // it was asked
}

void TestScreenCapture::noPortalAtAll()
{
    // Nothing owns the portal's name on this bus, and nothing can start it.
    PortalScreenshot shot = TakePortalScreenshot(QDBusConnection::sessionBus(), std::chrono::seconds(30));
    // An unowned name has to be reported as NoPortal, not as a timeout after the 30 seconds
    // allowed.
    QCOMPARE(shot.Error, CaptureError::NoPortal);
    QVERIFY2(shot.ErrorText.startsWith(QLatin1String("No screenshot portal answers on the D-Bus session bus")),
             qPrintable(shot.ErrorText));
    QVERIFY(shot.ErrorText.contains(QLatin1String("xdg-desktop-portal")));

    // No session bus either.
    shot = TakePortalScreenshot(QDBusConnection(QStringLiteral("not connected")), std::chrono::seconds(30));
    QCOMPARE(shot.Error, CaptureError::NoPortal);
    QVERIFY2(shot.ErrorText.contains(QLatin1String("no session bus")), qPrintable(shot.ErrorText));
}

// Runs without a GUI application, so no display is needed: QImage works without one, and the
// processes and D-Bus calls need just a QCoreApplication.
QTEST_GUILESS_MAIN(TestScreenCapture)
#include "tst_screencapture.moc"

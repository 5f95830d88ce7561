/*
 * Asks the desktop portal for a screenshot over D-Bus and turns its asynchronous answer into a
 * blocking call. Two replies matter: the method's own reply brings just the request's path or an
 * error, while the picture's location arrives later in a signal on that path. A local event loop
 * waits for the signal, a call error or the timer, whichever comes first. What is recorded by then
 * decides between reading the file and reporting one of the failures.
 */
#include "screenshotportal.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The Request's Response signal. QDBusConnection::connect takes its receiver
// by a slot's name only, hence a QObject of its own.
class ResponseReceiver : public QObject {
    Q_OBJECT
public:
    // Tells a real answer from a wait that ended by timeout or call error; the other two fields
    // are read only when this is set.
    bool Answered = false;
    uint Code = 2;
    QVariantMap Results;

signals:
    void Done();

public slots:
    void Response(uint code, const QVariantMap &results)
    {
        Answered = true;
        Code = code;
        Results = results;
        // Emitted last, so the results are in place before the waiting loop is told to quit.
        emit Done();
    }
};

PortalScreenshot Failure(CaptureError error, const QString &text)
{
    PortalScreenshot shot;
    shot.Error = error;
    shot.ErrorText = text;
    return shot;
}

QString NoPortalText(const QString &reason)
{
    return QStringLiteral("No screenshot portal answers on the D-Bus session bus (%1). On Wayland the screen is "
                          "taken through the desktop portal: install xdg-desktop-portal and your desktop's "
                          "portal backend.")
        .arg(reason);
}

// Errors that mean nobody offers the Screenshot interface, as opposed to a
// portal that is there and failed.
bool MeansNoPortal(const QString &errorName)
{
    static const QStringList names = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
    };
    // The bus reports a service it could not start under several names with this prefix, so they
    // are matched together.
    return names.contains(errorName) || errorName.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

PortalScreenshot FromResponse(const ResponseReceiver &receiver, const QDateTime &asked)
{
    if (receiver.Code == 1)
        return Failure(CaptureError::Refused, QStringLiteral("The screenshot was cancelled."));
    // Any other non-zero code counts as a refusal, not only 2.
    if (receiver.Code != 0)
        return Failure(CaptureError::Refused, QStringLiteral("The desktop did not allow the screenshot."));
    // A missing "uri" gives an empty URL, which is not a local file and ends in the failure below.
    const QUrl url(receiver.Results.value(QStringLiteral("uri")).toString());
    if (!url.isLocalFile())
        return Failure(CaptureError::Failed,
                       QStringLiteral("The screenshot portal gave no local file (\"%1\").").arg(url.toString()));
    const QString path = url.toLocalFile();
    QImageReader reader(path);
    PortalScreenshot shot;
    // The picture is decoded into memory here, before the file can be removed. If decoding fails,
    // the function returns early and the file stays on the disk.
    shot.Image = reader.read();
    if (shot.Image.isNull())
        return Failure(CaptureError::Failed,
                       QStringLiteral("Cannot read the screenshot %1: %2").arg(path, reader.errorString()));
    // Nobody else asked for this file: left behind, every read would leave a
    // screenshot in the user's folders. A link, or a file older than the
    // request, is not the portal's new file and stays.
    const QFileInfo info(path);
    // The two seconds of slack allow for file systems with coarse time stamps. For a request at
    // 12:00:10.4 the limit is 12:00:08.4: a file stamped 12:00:09 is removed, one stamped 12:00:08
    // is kept.
    if (info.isFile() && !info.isSymLink() && info.lastModified() >= asked.addSecs(-2))
        QFile::remove(path);
    return shot;
}

} // namespace

PortalScreenshot TakePortalScreenshot(const QDBusConnection &connection, std::chrono::milliseconds timeout,
                                      const QString &parentWindow)
{
    // The copy refers to the same connection; it is needed because connecting and disconnecting
    // signals are not const.
    QDBusConnection bus = connection;
    if (!bus.isConnected())
        return Failure(CaptureError::NoPortal, NoPortalText(QStringLiteral("no session bus: %1").arg(
                                                   bus.lastError().message())));

    // The portal names the request after the caller and a token of its
    // choosing; listening before the call means an early answer is not lost.
    const QString token = QStringLiteral("tessaly%1").arg(QRandomGenerator::global()->generate());
    // A unique name of ":1.42" becomes "1_42": the colon is cut and dots, not allowed in an object
    // path, turn into underscores.
    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    QString handle = kPath + QStringLiteral("/request/") + sender + u'/' + token;
    ResponseReceiver receiver;
    const char *slot = SLOT(Response(uint, QVariantMap));
    bus.connect(kService, handle, kRequestInterface, QStringLiteral("Response"), &receiver, slot);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenshotInterface,
                                                       QStringLiteral("Screenshot"));
    call << parentWindow
         << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("interactive"), false},
                        {QStringLiteral("modal"), true}};
    // Noted before the call goes out, so a file the portal writes for it is not older than this
    // moment.
    const QDateTime asked = QDateTime::currentDateTime();
    QEventLoop loop;
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, int(timeout.count())));
    QDBusError callError;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        const QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            // A failed call brings no Response signal, so waiting on would only run into the
            // timer.
            callError = reply.error();
            loop.quit();
            return;
        }
        // Portals older than the handle_token option make up their own path.
        const QString given = reply.value().path();
        if (given != handle && !receiver.Answered) {
            bus.disconnect(kService, handle, kRequestInterface, QStringLiteral("Response"), &receiver, slot);
            // The variable is updated along with the subscription, because the final disconnect
            // and the Close call both use it. If the answer has already come on the expected path,
            // nothing is moved.
            handle = given;
            bus.connect(kService, handle, kRequestInterface, QStringLiteral("Response"), &receiver, slot);
        }
    });
    QObject::connect(&receiver, &ResponseReceiver::Done, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeout);
    // A quit() before exec() has no effect, so starting the loop with the answer already in would
    // wait for the full timeout.
    if (!receiver.Answered)
        loop.exec();
    bus.disconnect(kService, handle, kRequestInterface, QStringLiteral("Response"), &receiver, slot);

    // Checked before the call error and the timeout, so an answer that did arrive wins over either
    // of them.
    if (receiver.Answered)
        return FromResponse(receiver, asked);
    if (callError.isValid()) {
        if (MeansNoPortal(callError.name()))
            return Failure(CaptureError::NoPortal, NoPortalText(callError.message()));
        // D-Bus's own no-reply and timeout errors fall through to the TimedOut result, since the
        // call was given the same limit as the timer.
        if (callError.type() != QDBusError::NoReply && callError.type() != QDBusError::Timeout)
            return Failure(CaptureError::Failed,
                           QStringLiteral("The screenshot portal failed: %1").arg(callError.message()));
    } else {
        // The dialog the portal may still show goes away with the request.
        bus.send(QDBusMessage::createMethodCall(kService, handle, kRequestInterface, QStringLiteral("Close")));
    }
    // Counted in fractional seconds, so 60000 ms reads as 60 and 1500 ms as 1.5.
    return Failure(CaptureError::TimedOut,
                   QStringLiteral("The screenshot portal did not answer within %1 seconds.")
                       .arg(std::chrono::duration<double>(timeout).count()));
}

#include "screenshotportal.moc"

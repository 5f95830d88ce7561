// A stand-in for the desktop's screenshot portal, on the session bus the
// test gives it (DBUS_SESSION_BUS_ADDRESS):
//
//   fakeportal answer IMAGE   answers 0 with a fresh copy of IMAGE
//   fakeportal cancel         answers 1 (the user cancelled)
//   fakeportal refuse         answers 2 (the desktop refused)
//   fakeportal silent         returns the request's handle and never answers
//
// It prints "ready" once it owns org.freedesktop.portal.Desktop, then for
// every call a line "call parent=P interactive=B modal=B token=T handle=H"
// and, when it answers with a file, "file PATH".
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>

class FakeScreenshot : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    FakeScreenshot(QString mode, QString image) : m_mode(std::move(mode)), m_image(std::move(image)) {}

public slots:
    QDBusObjectPath Screenshot(const QString &parent, const QVariantMap &options)
    {
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        const QString sender = message().service().mid(1).replace(u'.', u'_');
        const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        std::printf("call parent=%s interactive=%s modal=%s token=%s handle=%s\n", qPrintable(parent),
                    options.value(QStringLiteral("interactive")).toBool() ? "true" : "false",
                    options.value(QStringLiteral("modal")).toBool() ? "true" : "false", qPrintable(token),
                    qPrintable(handle));
        std::fflush(stdout);
        // The handle first, the answer after it, as a portal does.
        setDelayedReply(true);
        connection().send(message().createReply(QVariant::fromValue(QDBusObjectPath(handle))));
        if (m_mode == QLatin1String("silent"))
            return {};
        uint code = 0;
        QVariantMap results;
        if (m_mode == QLatin1String("cancel")) {
            code = 1;
        } else if (m_mode == QLatin1String("refuse")) {
            code = 2;
        } else {
            const QString copy = m_folder.filePath(QStringLiteral("Screenshot-%1.png").arg(++m_count));
            QFile::copy(m_image, copy);
            results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(copy).toString());
            std::printf("file %s\n", qPrintable(copy));
            std::fflush(stdout);
        }
        QDBusMessage response = QDBusMessage::createSignal(handle, QStringLiteral("org.freedesktop.portal.Request"),
                                                           QStringLiteral("Response"));
        response << code << results;
        connection().send(response);
        return {};
    }

private:
    QString m_mode;
    QString m_image;
    QTemporaryDir m_folder;
    int m_count = 0;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: fakeportal answer IMAGE | cancel | refuse | silent\n");
        return 2;
    }
    FakeScreenshot portal(arguments.at(1), arguments.value(2));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                            QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fakeportal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "fakeportal.moc"

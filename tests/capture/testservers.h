#pragma once

// Servers a screen test starts for itself and ends with it: an X server of
// its own (Xvfb), a private D-Bus session bus, and the fake screenshot
// portal on that bus. Each start waits on the server's own word that it is
// ready (a line on a pipe or on its output), never on a timer.

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

/// A child process whose first line, written on a pipe whose descriptor is
/// put in its arguments in place of "{fd}", says it is ready. Usable before
/// any QCoreApplication exists.
class PipeReadyServer {
public:
    PipeReadyServer() = default;
    PipeReadyServer(const PipeReadyServer &) = delete;
    PipeReadyServer &operator=(const PipeReadyServer &) = delete;
    ~PipeReadyServer() { Stop(); }

    /// Starts `arguments` (the program first, found on PATH) and returns its
    /// ready line without the line break, or an empty string when it failed
    /// or said nothing within 30 seconds (`error` says which).
    std::string Start(std::vector<std::string> arguments, std::string &error)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            error = "no pipe";
            return {};
        }
        for (std::string &argument : arguments) {
            const auto at = argument.find("{fd}");
            if (at != std::string::npos)
                argument.replace(at, 4, std::to_string(fds[1]));
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            std::vector<char *> argv;
            for (std::string &argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        std::string line;
        pollfd poll_fd{fds[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&poll_fd, 1, 30000) > 0) {
            char buffer[256];
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            line.append(buffer, size_t(got));
        }
        close(fds[0]);
        if (line.find('\n') == std::string::npos) {
            error = arguments.front() + " did not say it was ready";
            Stop();
            return {};
        }
        return line.substr(0, line.find('\n'));
    }

    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

/// An Xvfb of its own on a display number it picks itself (-displayfd).
class XServer {
public:
    /// ":N", or empty when it could not start.
    QString Start(const char *screen, std::string &error)
    {
        const std::string number =
            m_server.Start({"Xvfb", "-displayfd", "{fd}", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                           error);
        return number.empty() ? QString() : QStringLiteral(":") + QString::fromStdString(number);
    }

private:
    PipeReadyServer m_server;
};

/// A private session bus that activates nothing: no portal exists on it
/// unless a test starts one.
class PrivateBus {
public:
    /// Its address, or empty when it could not start.
    QString Start(std::string &error)
    {
        if (!m_folder.isValid()) {
            error = "no temporary folder";
            return {};
        }
        const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            error = "cannot write the bus configuration";
            return {};
        }
        file.write(QStringLiteral(
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                       "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                       "<policy context=\"default\"><allow send_destination=\"*\"/><allow eavesdrop=\"true\"/>"
                       "<allow own=\"*\"/></policy></busconfig>\n")
                       .arg(m_folder.path())
                       .toUtf8());
        file.close();
        return QString::fromStdString(m_server.Start(
            {"dbus-daemon", "--config-file=" + config.toStdString(), "--nofork", "--nopidfile", "--print-address={fd}"},
            error));
    }

private:
    QTemporaryDir m_folder;
    PipeReadyServer m_server;
};

/// The fake screenshot portal (fakeportal.cpp) on the bus of the test's
/// environment, for as long as the object lives. Needs a QCoreApplication.
class FakePortal {
public:
    /// Starts it in `mode` ("answer" with `image`, "cancel", "refuse",
    /// "silent") and waits until it owns the portal's name.
    bool Start(const QString &mode, const QString &image = QString())
    {
        m_process.start(QStringLiteral(TESSALY_FAKE_PORTAL), {mode, image});
        return m_process.waitForStarted() && WaitForLine("ready");
    }
    ~FakePortal()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished();
        // The bus lets the name go on its own time; the next portal needs it.
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        const bool released = QTest::qWaitFor(
            [bus] { return !bus->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")); }, 10000);
        if (!released)
            qWarning("the fake portal's name is still taken");
    }
    /// Every line it printed so far (after "ready").
    QStringList Lines()
    {
        m_output += m_process.readAllStandardOutput();
        QStringList lines = QString::fromUtf8(m_output).split(u'\n', Qt::SkipEmptyParts);
        lines.removeAll(QStringLiteral("ready"));
        return lines;
    }

private:
    bool WaitForLine(const QByteArray &line)
    {
        while (!m_output.contains(line + '\n')) {
            if (!m_process.waitForReadyRead(30000))
                return false;
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }

    QProcess m_process;
    QByteArray m_output;
};

/// Whether `program` is on PATH; a missing one fails the test when CI is set.
inline bool HaveTool(const char *program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

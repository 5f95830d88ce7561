#pragma once

// One program run as a process for the command-line tests: its exit status,
// standard error and standard output.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProcessRun {
    int Status = -1; ///< the exit code; -1 when it did not start, crashed or ran over 5 minutes
    QString Err;
    QByteArray Out;
};

/// Runs `program` in `folder` without a display (DISPLAY, WAYLAND_DISPLAY and
/// QT_QPA_PLATFORM removed from the environment), `input` on its standard
/// input, and `extraVariable`, when given, set to 1.
inline ProcessRun RunProgram(const QString &program, const QStringList &arguments, const QString &folder,
                             const QByteArray &input = {}, const QString &extraVariable = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    if (!extraVariable.isEmpty())
        environment.insert(extraVariable, QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(300000))
        return {};
    ProcessRun run;
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Err = QString::fromUtf8(process.readAllStandardError());
    run.Out = process.readAllStandardOutput();
    return run;
}

#ifdef TESSALY_CLI
/// RunProgram of tessaly-cli.
inline ProcessRun RunCli(const QStringList &arguments, const QString &folder, const QByteArray &input = {})
{
    return RunProgram(QStringLiteral(TESSALY_CLI), arguments, folder, input);
}
#endif

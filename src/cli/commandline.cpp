#include "commandline.h"

#include "batch.h"
#include "options.h"
#include "reporter.h"
#include "symbolfile.h"
#include "capture/screencapture.h"
#include "scan/symbolreader.h"
#include "text/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

QStringList Arguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool CopyToStdout(const QString &path, QString &error)
{
    QFile file(path);
    QFile out;
    if (!file.open(QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        error = QStringLiteral("standard output: %1").arg(out.errorString());
        return false;
    }
    return true;
}

/// Writes the symbol into a temporary folder through the very same writer,
/// then copies the file's bytes to standard output.
ExitStatus WriteToStdout(RegenerationCycle &cycle, const QString &text, const CliOptions &o, Reporter &reporter)
{
    const NamedFormat format = o.Format.value_or(NamedFormat{ExportFormat::PNG, false});
    QTemporaryDir folder;
    if (!folder.isValid()) {
        reporter.Message(QStringLiteral("no temporary folder: %1").arg(folder.errorString()));
        return ExitStatus::ItemsFailed;
    }
    // A fixed name without an extension: the target is always made.
    const ExportTarget target = ExportTargetFor(format, folder.filePath(QStringLiteral("symbol"))).Value();
    QString error = MakeSymbolFile(cycle, text, target, o.Verify).Error();
    if (error.isEmpty() && CopyToStdout(target.Path, error))
        return ExitStatus::Done;
    reporter.Message(error);
    return ExitStatus::ItemsFailed;
}

ExitStatus RunSingle(const CliOptions &o, Reporter &reporter)
{
    QString text;
    QString source;
    if (!o.Template.isEmpty()) {
        const ComposedPayload payload = PayloadTemplateById(o.Template)->Compose(o.Fields);
        if (!payload.Ok()) {
            reporter.Message(QStringLiteral("--template %1: %2").arg(o.Template, payload.Error));
            return ExitStatus::ItemsFailed;
        }
        // As the window's editor holds it: line breaks as CR LF.
        text = NormalizeLineBreaks(payload.Text);
    } else if (o.Text) {
        text = NormalizeLineBreaks(*o.Text);
    } else {
        const Result<QString> read = ReadTextInput(o.InputFile);
        source = StreamName(o.InputFile);
        if (!read) {
            reporter.Message(read.Error(), source);
            return ExitStatus::BadUsage;
        }
        text = read.Value();
    }
    RegenerationCycle cycle;
    cycle.Settings = o.Settings;
    if (o.Output == QLatin1String("-"))
        return WriteToStdout(cycle, text, o, reporter);

    const QFileInfo output(o.Output);
    if (output.isDir() || o.Output.endsWith(u'/')) {
        reporter.Message(QStringLiteral("is a folder; --output takes a file name"), o.Output);
        return ExitStatus::BadUsage;
    }
    const auto format = FormatForTarget(o.Format, o.Output);
    const Result<ExportTarget> target = ExportTargetFor(*format, o.Output);
    if (!target) {
        reporter.Message(target.Error());
        return ExitStatus::BadUsage;
    }
    if (!o.Force && QFileInfo::exists(target.Value().Path)) {
        reporter.Message(QStringLiteral("the file exists; give --force to replace it"), target.Value().Path);
        return ExitStatus::ItemsFailed;
    }
    const Result<> made = MakeSymbolFile(cycle, text, target.Value(), o.Verify);
    if (made)
        return ExitStatus::Done;
    reporter.Message(made.Error(), source);
    return ExitStatus::ItemsFailed;
}

void PrintBytes(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void Print(const QString &text)
{
    PrintBytes(text.toUtf8());
}

// What --read and --read-screen found in one image: every symbol, one text a
// line (or the exact bytes); an error or no symbol is said as from `source`.
ExitStatus PrintSymbols(const ReadResult &read, const QString &source, const CliOptions &o, Reporter &reporter)
{
    if (read.Error != ReadError::None || read.Symbols.empty()) {
        reporter.Message(read.Error != ReadError::None ? read.ErrorText
                                                       : QStringLiteral("no QR Code or Micro QR Code found"),
                         source);
        return ExitStatus::ItemsFailed;
    }
    for (const ReadSymbol &symbol : read.Symbols)
        o.Bytes ? PrintBytes(symbol.Bytes) : Print(symbol.Text + QLatin1Char('\n'));
    return ExitStatus::Done;
}

// --read: every symbol of every image.
ExitStatus RunRead(const CliOptions &o, Reporter &reporter)
{
    ExitStatus status = ExitStatus::Done;
    for (const QString &image : o.Images)
        if (PrintSymbols(ReadSymbolsFromFile(image), image, o, reporter) != ExitStatus::Done)
            status = ExitStatus::ItemsFailed;
    return status;
}

// Qt ends the program with qFatal when its platform plugin cannot reach the
// display; the command line says so in its own words, with its own status.
// The plugin's first message before it ("could not connect to display :5")
// is the reason given; its later ones only repeat that it failed.
QString g_platformWarning;
QtMessageHandler g_previousHandler = nullptr;

void DisplayMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        const QString reason = g_platformWarning.isEmpty() ? message.section(u'\n', 0, 0) : g_platformWarning;
        std::fprintf(stderr, "tessaly: --read-screen cannot open the display: %s\n", qPrintable(reason));
        std::fflush(stderr);
        std::_Exit(int(ExitStatus::NoScreen));
    }
    if (type != QtDebugMsg && context.category && qstrncmp(context.category, "qt.qpa", 6) == 0) {
        if (g_platformWarning.isEmpty())
            g_platformWarning = message;
        return;
    }
    g_previousHandler(type, context, message);
}

// --read-screen: the still of the screen, or its region, read as --read
// reads an image. Only this option makes a QGuiApplication.
ExitStatus RunReadScreen(int argc, char **argv, const CliOptions &o, Reporter &reporter)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        reporter.Message(QStringLiteral("--read-screen needs a display, and neither DISPLAY nor WAYLAND_DISPLAY "
                                        "is set"));
        return ExitStatus::NoScreen;
    }
#endif
    g_previousHandler = qInstallMessageHandler(DisplayMessageHandler);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(g_previousHandler);

    const ScreenStill still = CaptureScreen();
    if (!still.Ok()) {
        reporter.Message(still.ErrorText);
        return ExitStatus::NoScreen;
    }
    QImage image = still.Image;
    QString source = QStringLiteral("the screen");
    if (o.ScreenRegion) {
        const QRect &r = *o.ScreenRegion;
        source = QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        image = still.Region(r);
        if (image.isNull()) {
            const QRect &d = still.Geometry;
            reporter.Message(QStringLiteral("--read-screen %1 lies outside the screen (%2x%3 at %4,%5)")
                                 .arg(source).arg(d.width()).arg(d.height()).arg(d.x()).arg(d.y()));
            return ExitStatus::BadUsage;
        }
    }
    return PrintSymbols(ReadSymbols(image), source, o, reporter);
}

} // namespace

Result<QString> ReadTextInput(const QString &path)
{
    if (path != QLatin1String("-"))
        return ReadTextFile(path, TextSource::AnyFile);
    QFile file;
    if (!file.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return Failed{file.errorString()};
    return ReadTextDevice(file);
}

bool WantsCommandLine(int argc, char **argv)
{
    return AsksForCommandLine(Arguments(argc, argv));
}

int RunCommandLine(int argc, char **argv)
{
    const ParsedCommandLine parsed = ParseCommandLine(Arguments(argc, argv));
    const CliOptions &o = parsed.Options;
    Reporter reporter(!o.Quiet);
    if (!parsed.Error.isEmpty()) {
        reporter.Message(parsed.Error);
        return int(ExitStatus::BadUsage);
    }
    if (o.Help) {
        Print(HelpText());
        return int(ExitStatus::Done);
    }
    if (o.Version) {
        Print(QStringLiteral("tessaly " TESSALY_VERSION "\n"));
        return int(ExitStatus::Done);
    }
    if (o.Read)
        return int(RunRead(o, reporter));
    if (o.ReadScreen)
        return int(RunReadScreen(argc, argv, o, reporter));
    KeepImageMemoryInHeap();
    return int(o.BatchFile.isEmpty() ? RunSingle(o, reporter) : RunBatch(o, reporter));
}

#include "commandline.h"

#include "batch.h"
#include "fieldlist.h"
#include "labelrun.h"
#include "nametemplate.h"
#include "options.h"
#include "text/records.h"
#include "reporter.h"
#include "symbolfile.h"
#include "capture/screencapture.h"
#include "export/exporterror.h"
#include "export/safefile.h"
#include "generation/symbolgenerator.h"
#include "generation/structuredappend.h"
#include "scan/sequencemerge.h"
#include "scan/symbolreader.h"
#include "text/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList Arguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void PrintBytes(const QByteArray &bytes);

/// --split: the text as a sequence, one file per symbol ("name-1of3.png");
/// a text that fits one symbol under "auto" is written as one file to
/// `target` itself. Nothing is written when a name is taken (without
/// --force) or a part cannot be encoded.
ExitStatus WriteSequence(const CliOptions &o, const QString &text, const ExportTarget &target, const QString &source,
                         Reporter &reporter)
{
    const SymbolSequence sequence = SplitIntoSequence(text, o.Settings, *o.Split);
    if (!sequence.Error.isEmpty()) {
        reporter.Message(QStringLiteral("--split: %1").arg(sequence.Error), source);
        return ExitStatus::ItemsFailed;
    }
    const int count = sequence.Count();
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << (count == 1 ? target.Path : SequenceFileName(target.Path, i, count));
    for (const QString &name : names) {
        if (!o.Force && TargetNameTaken(name)) {
            reporter.Message(QStringLiteral("the file exists; give --force to replace it"), name);
            return ExitStatus::ItemsFailed;
        }
    }
    for (int i = 0; i < count; ++i) {
        RegenerationCycle cycle;
        cycle.Settings = sequence.Settings[size_t(i)];
        // Each part's name keeps the target's extension, and so its writer.
        ExportTarget part = target;
        part.Path = names[i];
        const Result<> made = MakeSymbolFile(cycle, sequence.Texts[size_t(i)], part, o.Checks);
        if (!made) {
            reporter.Message(made.Error(), source);
            return ExitStatus::ItemsFailed;
        }
    }
    return ExitStatus::Done;
}

/// Whether `path` is written as it is rather than by a safe write: a device,
/// a pipe or a socket (a FIFO, /dev/stdout, /dev/fd/N, a shell's >(...)),
/// which has no folder to put a new file in and must not be replaced.
bool IsStreamTarget(const QString &path)
{
    if (path.startsWith(QLatin1String("/dev/")) || path.startsWith(QLatin1String("/proc/self/fd/")))
        return true;
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISSOCK(status.st_mode);
}

/// Writes `bytes` to the stream `path` opens (never creating a file); false
/// with `error` set when it cannot.
bool WriteToStream(const QString &path, const QByteArray &bytes, QString &error)
{
    if (path == QLatin1String("/dev/stdout") || path == QLatin1String("/dev/fd/1")
        || path == QLatin1String("/proc/self/fd/1")) {
        PrintBytes(bytes);
        return true;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = WriteErrorMessage(path, qt_error_string(errno));
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = WriteErrorMessage(path, qt_error_string(n < 0 ? errno : EIO));
            ::close(fd);
            return false;
        }
        done += n;
    }
    if (::close(fd) != 0 && errno != EINTR) {
        error = WriteErrorMessage(path, qt_error_string(errno));
        return false;
    }
    return true;
}

/// Writes the symbol into a temporary folder through the very same writer,
/// then copies the file's bytes to standard output (`path` "-") or to the
/// stream `path` names (IsStreamTarget): neither can take a safe write.
ExitStatus WriteThroughTemporary(RegenerationCycle &cycle, const QString &text, const NamedFormat &format,
                                 const QString &path, const CliOptions &o, const QString &source, Reporter &reporter)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        reporter.Message(QStringLiteral("no temporary folder: %1").arg(folder.errorString()));
        return ExitStatus::ItemsFailed;
    }
    // A fixed name without an extension: the target is always made.
    const ExportTarget target = ExportTargetFor(format, folder.filePath(QStringLiteral("symbol"))).Value();
    QString grade;
    QString error = MakeSymbolFile(cycle, text, target, o.Checks, &grade).Error();
    const bool toStdout = path == QLatin1String("-") || path == QLatin1String("/dev/stdout");
    // The symbol's own bytes go to standard output: the grade then to standard error.
    if (o.Checks.Grade) {
        std::fputs(grade.toLocal8Bit().constData(), toStdout ? stderr : stdout);
        std::fflush(toStdout ? stderr : stdout);
    }
    QByteArray bytes;
    if (error.isEmpty()) {
        QFile file(target.Path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        else
            error = file.errorString();
    }
    if (error.isEmpty()) {
        if (path == QLatin1String("-"))
            PrintBytes(bytes);
        else
            WriteToStream(path, bytes, error);
    }
    if (error.isEmpty())
        return ExitStatus::Done;
    reporter.Message(error, source);
    return ExitStatus::ItemsFailed;
}

ExitStatus RunSingle(const CliOptions &o, Reporter &reporter)
{
    QString error;
    QString warning;
    QString source;
    const QString text = SingleText(o, error, &warning, &source);
    if (!error.isEmpty()) {
        reporter.Message(error, source);
        return o.Template.isEmpty() ? ExitStatus::BadUsage : ExitStatus::ItemsFailed;
    }
    if (!warning.isEmpty())
        reporter.Message(warning, source);
    RegenerationCycle cycle;
    cycle.Settings = o.Settings;
    // A caption's fields, for a symbol of its own: {n} is 1, {name} empty.
    if (!o.Settings.Style.Caption.isEmpty()) {
        QString error;
        const auto caption = FieldTemplate::Parse(o.Settings.Style.Caption, "--caption", error);
        if (!caption) {
            reporter.Message(error);
            return ExitStatus::BadUsage;
        }
        cycle.Settings.Style.Caption = caption->Caption({1, text, QString()});
    }
    const bool stream = o.Output != QLatin1String("-") && IsStreamTarget(o.Output);
    if (o.Output == QLatin1String("-") || (stream && !o.Split))
        return WriteThroughTemporary(cycle, text, FormatForTarget(o.Format, o.Output).value_or(NamedFormat{ExportFormat::PNG, false}),
                                     o.Output, o, source, reporter);

    const QFileInfo output(o.Output);
    if (output.isDir() || o.Output.endsWith(u'/')) {
        reporter.Message(QStringLiteral("is a folder; --output takes a file name"), o.Output);
        return ExitStatus::BadUsage;
    }
    const auto format = FormatForTarget(o.Format, o.Output);
    // With --format the name is used as given; without it the format's
    // extension completes a name that has none.
    const Result<ExportTarget> target =
        o.Format && !o.Split ? Result<ExportTarget>(ExportTargetAsGiven(*format, o.Output)) : ExportTargetFor(*format, o.Output);
    if (!target) {
        reporter.Message(target.Error());
        return ExitStatus::BadUsage;
    }
    if (o.Split)
        return WriteSequence(o, text, target.Value(), source, reporter);
    if (!o.Force && TargetNameTaken(target.Value().Path)) {
        reporter.Message(QStringLiteral("the file exists; give --force to replace it"), target.Value().Path);
        return ExitStatus::ItemsFailed;
    }
    QString grade;
    const Result<> made = MakeSymbolFile(cycle, text, target.Value(), o.Checks, &grade);
    if (o.Checks.Grade) {
        std::fputs(grade.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    }
    if (made)
        return ExitStatus::Done;
    reporter.Message(made.Error(), source);
    return ExitStatus::ItemsFailed;
}

/// The first failure writing standard output (errno), reported at the end.
int g_stdoutError = 0;

void PrintBytes(const QByteArray &bytes)
{
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        || std::fflush(stdout) != 0) {
        if (g_stdoutError == 0)
            g_stdoutError = errno ? errno : EIO;
    }
}

void Print(const QString &text)
{
    PrintBytes(text.toUtf8());
}

// Every symbol read, one text a line (or the exact bytes); the pieces of a
// structured-append sequence as one text, a missing piece said by number.
// With `sources` (the image of each symbol), each line is "IMAGE: TEXT" and
// each symbol's bytes follow "IMAGE: LENGTH"; a sequence is the image of its
// first piece found.
ExitStatus PrintContents(const std::vector<ReadSymbol> &symbols, const CliOptions &o, Reporter &reporter,
                         const QStringList *sources = nullptr)
{
    // The image of each merged content, by MergeSequences's own order: a
    // content where its first symbol (or first piece) was found.
    QStringList contentSources;
    if (sources) {
        std::vector<std::pair<int, QByteArray>> seen;
        for (size_t i = 0; i < symbols.size(); ++i) {
            const ReadSymbol &symbol = symbols[i];
            if (symbol.SequenceCount >= 2) {
                const std::pair<int, QByteArray> key(symbol.SequenceCount, symbol.SequenceId);
                if (std::find(seen.begin(), seen.end(), key) != seen.end())
                    continue;
                seen.push_back(key);
            }
            contentSources << sources->at(qsizetype(i));
        }
    }
    ExitStatus status = ExitStatus::Done;
    qsizetype index = 0;
    for (const MergedContent &content : MergeSequences(symbols)) {
        const QString source = sources ? contentSources.value(index++) : QString();
        if (!content.Error.isEmpty()) {
            reporter.Message(content.Error, source);
            status = ExitStatus::ItemsFailed;
            continue;
        }
        if (!sources)
            o.Bytes ? PrintBytes(content.Bytes) : Print(content.Text + QLatin1Char('\n'));
        else if (o.Bytes)
            PrintBytes(QStringLiteral("%1: %2\n").arg(source).arg(content.Bytes.size()).toUtf8() + content.Bytes);
        else
            Print(QStringLiteral("%1: %2\n").arg(source, content.Text));
    }
    return status;
}

bool ReadNothing(const ReadResult &read, const QString &source, Reporter &reporter)
{
    if (read.Error == ReadError::None && !read.Symbols.empty())
        return false;
    reporter.Message(read.Error != ReadError::None ? read.ErrorText : QStringLiteral("no QR Code or Micro QR Code found"),
                     source);
    return true;
}

// What --read-screen found in one image; an error or no symbol is said as
// from `source`.
ExitStatus PrintSymbols(const ReadResult &read, const QString &source, const CliOptions &o, Reporter &reporter)
{
    if (ReadNothing(read, source, reporter))
        return ExitStatus::ItemsFailed;
    return PrintContents(read.Symbols, o, reporter);
}

/// Standard input's bytes in a temporary file, for --read -: the image
/// reader looks at a file's header before it decodes it. Empty with `error`
/// set when standard input cannot be read.
QString StandardInputAsFile(QTemporaryDir &folder, QString &error)
{
    QFile in;
    QFile out(folder.filePath(QStringLiteral("stdin")));
    if (!folder.isValid() || !in.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)
        || !out.open(QIODevice::WriteOnly)) {
        error = folder.isValid() ? (in.isOpen() ? out.errorString() : in.errorString()) : folder.errorString();
        return QString();
    }
    QByteArray chunk;
    while (!(chunk = in.read(64 * 1024)).isEmpty())
        if (out.write(chunk) != chunk.size()) {
            error = out.errorString();
            return QString();
        }
    return out.fileName();
}

// --read: every symbol of every image ("-": standard input). Of one image,
// or with --no-filename, the texts alone, and the pieces of a sequence may
// be spread over the images; of several, each line is "IMAGE: TEXT" as grep
// -H prints, and with --bytes each image's bytes follow "IMAGE: LENGTH".
ExitStatus RunRead(const CliOptions &o, Reporter &reporter)
{
    ExitStatus status = ExitStatus::Done;
    const bool named = o.Images.size() > 1 && !o.NoFilename;
    std::vector<ReadSymbol> symbols;
    QStringList sources; ///< the image of each symbol
    QTemporaryDir folder;
    for (const QString &image : o.Images) {
        QString path = image;
        const QString source = image == QLatin1String("-") ? QStringLiteral("standard input") : image;
        if (image == QLatin1String("-")) {
            QString error;
            path = StandardInputAsFile(folder, error);
            if (path.isEmpty()) {
                reporter.Message(error, source);
                status = ExitStatus::ItemsFailed;
                continue;
            }
        }
        const ReadResult read = ReadSymbolsFromFile(path);
        if (ReadNothing(read, source, reporter)) {
            status = ExitStatus::ItemsFailed;
            continue;
        }
        symbols.insert(symbols.end(), read.Symbols.begin(), read.Symbols.end());
        for (size_t i = 0; i < read.Symbols.size(); ++i)
            sources << image;
    }
    if (PrintContents(symbols, o, reporter, named ? &sources : nullptr) != ExitStatus::Done)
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

Result<QString> ReadTextInput(const QString &path, QString *warning, TextDecoding decoding)
{
    if (path != QLatin1String("-"))
        return ReadTextFile(path, TextSource::AnyFile, warning, decoding);
    QFile file;
    if (const Result<> opened = OpenTextInput(file, path); !opened)
        return Failed{opened.Error()};
    return ReadTextDevice(file, warning, decoding);
}

bool WantsCommandLine(int argc, char **argv)
{
    return AsksForCommandLine(Arguments(argc, argv));
}

namespace {

// A standard stream the program was started without gets /dev/null opened
// the wrong way round in its place: the files the program opens then never
// take descriptor 1 (and so receive its output), and writing the stream
// fails, as it should, with "Bad file descriptor".
void HoldClosedStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
            if (held >= 0 && held != fd)
                ::close(held);
        }
    }
}

/// Flushes and closes standard output: what was printed but could not be
/// written (a full disk, a closed pipe or stream) shows here at the latest.
/// The reason, or empty.
QString CloseStandardOutput()
{
    int error = g_stdoutError;
    if (std::fflush(stdout) != 0 && error == 0)
        error = errno;
    if (std::ferror(stdout) && error == 0)
        error = EIO;
    if (std::fclose(stdout) != 0 && error == 0 && errno != EBADF)
        error = errno;
    return error ? qt_error_string(error) : QString();
}

int RunCommand(int argc, char **argv);

} // namespace

int RunCommandLine(int argc, char **argv)
{
    HoldClosedStandardStreams();
    const int status = RunCommand(argc, argv);
    const QString reason = CloseStandardOutput();
    if (reason.isEmpty())
        return status;
    Reporter(false).Message(QStringLiteral("standard output: %1").arg(reason));
    return status == int(ExitStatus::Done) ? int(ExitStatus::ItemsFailed) : status;
}

namespace {

int RunCommand(int argc, char **argv)
{
    ParsedCommandLine parsed = ParseCommandLine(Arguments(argc, argv));
    // --binary: TEXT as the bytes the program was given, not as the locale
    // decodes them.
    if (parsed.Options.Binary && parsed.Options.TextArgument >= 0)
        parsed.Options.Text = TextForBytes(QByteArray(argv[parsed.Options.TextArgument + 1]));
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
    if (o.ListFields) {
        Print(FieldList(*PayloadTemplateById(o.Template)));
        return int(ExitStatus::Done);
    }
    for (const QString &note : parsed.Notes)
        reporter.Message(note);
    if (o.Read) {
        AllowReadingLargeImages();
        return int(RunRead(o, reporter));
    }
    if (o.ReadScreen)
        return int(RunReadScreen(argc, argv, o, reporter));
    // A caption's letters and an SVG logo's text need the font database,
    // which lives in a QGuiApplication; the offscreen platform needs no display.
    std::unique_ptr<QGuiApplication> fonts;
    if (!qGuiApp && (!o.Settings.Style.IsPlain() || !o.CaptionColumn.isEmpty())) {
        static int fontArgc = 3;
        static char programName[] = "tessaly", platformOption[] = "-platform", platform[] = "offscreen";
        static char *fontArgv[] = {programName, platformOption, platform, nullptr};
        // Its start-up talks of a runtime folder it does not need here.
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        fonts = std::make_unique<QGuiApplication>(fontArgc, fontArgv);
        qInstallMessageHandler(previous);
    }
    KeepImageMemoryInHeap();
    // Without --force a file is never replaced, even one another program
    // makes while the symbol is being encoded.
    SetReplacePolicy(o.Force ? ReplacePolicy::Replace : ReplacePolicy::KeepExisting);
    if (!o.Sheet.isEmpty())
        return int(RunLabelSheet(o, reporter));
    return int(o.BatchFile.isEmpty() ? RunSingle(o, reporter) : RunBatch(o, reporter));
}

} // namespace

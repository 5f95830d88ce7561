#include "commandline.h"

#include "batch.h"
#include "options.h"
#include "reporter.h"
#include "symbolfile.h"
#include "scan/symbolreader.h"
#include "text/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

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

// --read: every symbol of every image, one text a line (or the exact bytes).
ExitStatus RunRead(const CliOptions &o, Reporter &reporter)
{
    ExitStatus status = ExitStatus::Done;
    for (const QString &image : o.Images) {
        const ReadResult read = ReadSymbolsFromFile(image);
        if (read.Error != ReadError::None || read.Symbols.empty()) {
            reporter.Message(read.Error != ReadError::None ? read.ErrorText
                                                           : QStringLiteral("no QR Code or Micro QR Code found"),
                             image);
            status = ExitStatus::ItemsFailed;
            continue;
        }
        for (const ReadSymbol &symbol : read.Symbols)
            o.Bytes ? PrintBytes(symbol.Bytes) : Print(symbol.Text + QLatin1Char('\n'));
    }
    return status;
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
    KeepImageMemoryInHeap();
    return int(o.BatchFile.isEmpty() ? RunSingle(o, reporter) : RunBatch(o, reporter));
}

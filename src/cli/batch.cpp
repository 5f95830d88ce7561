#include "batch.h"

#include "commandline.h"
#include "export/safefile.h"
#include "nametemplate.h"
#include "escapes.h"
#include "interrupts.h"
#include "text/records.h"
#include "reporter.h"
#include "symbolfile.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

/// One item on its way to a worker. A non-empty Error means the item failed
/// before encoding (a bad escape, a bad name, ...), and the worker only
/// passes it on, so that it is reported in its place.
struct Job {
    qint64 Line = 0;
    QString Text;
    ExportTarget Target;
    std::optional<QString> Caption; ///< the caption column's field; nullopt: the options' caption
    QString Error;
};

struct Outcome {
    qint64 Line = 0;
    QString Error;
    QString Target;
    QString Grade; ///< the grade's table, when asked for and measured
    bool Skipped = false; ///< not made: the batch was interrupted before it started
};

/// Worker threads, each with its own RegenerationCycle (a zint symbol and
/// images are per thread), fed through a bounded window of jobs; outcomes
/// are handed to `deliver` in submission order, on the submitting thread.
class SymbolPool {
public:
    SymbolPool(int threads, const GenerationSettings &settings, const SymbolChecks &checks,
               std::function<void(const Outcome &)> deliver)
        : m_settings(settings), m_checks(checks), m_deliver(std::move(deliver)), m_window(size_t(threads) * 8 + 16)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { Work(); });
    }
    ~SymbolPool() { Finish(); }
    SymbolPool(const SymbolPool &) = delete;
    SymbolPool &operator=(const SymbolPool &) = delete;

    /// Queues `job`. When the window is full it blocks, delivering what is
    /// done, until half the window is free again: the submitting thread is
    /// woken once for many items, not once an item (each wake-up is a
    /// context switch that costs as much as a small symbol).
    void Submit(Job job)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        DeliverReady(lock);
        if (m_submitted - m_delivered >= m_window) {
            m_submitterWaiting = true;
            while (m_submitted - m_delivered > m_window / 2) {
                m_outcomeReady.wait(lock);
                DeliverReady(lock);
            }
            m_submitterWaiting = false;
        }
        m_jobs.emplace_back(m_submitted++, std::move(job));
        m_jobReady.notify_one();
    }

    /// Waits for every job, delivers the rest and ends the threads.
    void Finish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_closing = true;
        m_submitterWaiting = true;
        m_jobReady.notify_all();
        DeliverReady(lock);
        while (m_delivered < m_submitted) {
            m_outcomeReady.wait(lock);
            DeliverReady(lock);
        }
        lock.unlock();
        for (std::thread &thread : m_threads)
            thread.join();
        m_threads.clear();
    }

private:
    void DeliverReady(std::unique_lock<std::mutex> &lock)
    {
        for (auto it = m_done.find(m_delivered); it != m_done.end(); it = m_done.find(m_delivered)) {
            const Outcome outcome = std::move(it->second);
            m_done.erase(it);
            ++m_delivered;
            lock.unlock();
            m_deliver(outcome);
            lock.lock();
        }
    }

    void Work()
    {
        RegenerationCycle cycle;
        cycle.Settings = m_settings;
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_jobReady.wait(lock, [this] { return !m_jobs.empty() || m_closing; });
            if (m_jobs.empty())
                return;
            auto [sequence, job] = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            Outcome outcome{job.Line, job.Error, job.Target.Path, QString()};
            cycle.Settings.Style.Caption = job.Caption.value_or(m_settings.Style.Caption);
            // After SIGINT or SIGTERM only the items already being written
            // are completed; the queued ones are dropped.
            if (InterruptWatch::Received())
                outcome.Skipped = true;
            else if (outcome.Error.isEmpty())
                outcome.Error = MakeSymbolFile(cycle, job.Text, job.Target, m_checks,
                                               m_checks.Grade ? &outcome.Grade : nullptr).Error();
            lock.lock();
            m_done.emplace(sequence, std::move(outcome));
            // Wake the submitter only when it can go on: half the window is
            // done, or no job is left to do (it must queue more, or finish).
            if (m_submitterWaiting && (m_closing || m_jobs.empty() || m_done.size() >= m_window / 2))
                m_outcomeReady.notify_one();
        }
    }

    const GenerationSettings m_settings;
    const SymbolChecks m_checks;
    const std::function<void(const Outcome &)> m_deliver;
    const size_t m_window;
    std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::condition_variable m_outcomeReady;
    std::deque<std::pair<size_t, Job>> m_jobs;
    std::map<size_t, Outcome> m_done;
    size_t m_submitted = 0;
    size_t m_delivered = 0;
    bool m_closing = false;
    bool m_submitterWaiting = false; ///< the submitting thread waits for outcomes
    std::vector<std::thread> m_threads;
};

/// The names given so far, as 64-bit hashes in an open-addressing table:
/// 16 bytes or less a name, where a set of the names themselves would take
/// a hundred. Two names with the same hash (about one chance in 10^9 for a
/// million names) would count as a clash.
class NameSet {
public:
    /// Adds `name`; false when it was there already.
    bool Insert(const QString &name)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            Grow();
        quint64 hash = quint64(qHash(name, 0x9E3779B97F4A7C15ull)) | 1; // 0 marks a free slot
        for (size_t i = hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            if (m_slots[i] == hash)
                return false;
            if (m_slots[i] == 0) {
                m_slots[i] = hash;
                ++m_count;
                return true;
            }
        }
    }

private:
    void Grow()
    {
        std::vector<quint64> old(std::max<size_t>(m_slots.size() * 2, 1024), 0);
        old.swap(m_slots);
        for (quint64 hash : old)
            if (hash)
                for (size_t i = hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1))
                    if (m_slots[i] == 0) {
                        m_slots[i] = hash;
                        break;
                    }
    }

    std::vector<quint64> m_slots;
    size_t m_count = 0;
};

/// What turns records into jobs: the texts, the name template, the names
/// taken so far.
struct ItemMaker {
    const CliOptions &Options;
    NameTemplate Names;
    QDir OutputDir;
    RecordTexts Texts{Options};
    int NameIndex = -1;
    int CaptionIndex = -1;
    /// --caption with fields, filled in for each item; nullopt without
    /// fields (the caption is the same on every item).
    std::optional<FieldTemplate> Captions;
    NameSet Taken;
    qint64 Number = 0;

    Job Make(const InputRecord &record)
    {
        Job job;
        job.Line = record.Line;
        ++Number;
        job.Error = Fill(record, job);
        return job;
    }

    QString Fill(const InputRecord &record, Job &job)
    {
        QString error;
        if (record.Error.isEmpty() && !record.TooLong
            && (NameIndex >= record.Fields.size() || CaptionIndex >= record.Fields.size()))
            return QStringLiteral("the row has %1 fields, fewer than the header").arg(record.Fields.size());
        job.Text = Texts.TextOf(record, error);
        if (!error.isEmpty())
            return error;
        const NameFields fields{Number, job.Text, NameIndex >= 0 ? record.Fields.at(NameIndex) : QString()};
        if (CaptionIndex >= 0)
            job.Caption = record.Fields.at(CaptionIndex);
        else if (Captions)
            job.Caption = Captions->Caption(fields);
        const QString name = Names.Expand(fields, error);
        if (name.isEmpty())
            return error;
        const auto format = FormatForTarget(Options.Format, name);
        if (!format)
            return QStringLiteral("%1: cannot tell the format from the extension (give --format)").arg(name);
        const Result<ExportTarget> target = ExportTargetFor(*format, OutputDir.filePath(name));
        if (!target)
            return target.Error();
        job.Target = target.Value();
        // Each file still replaces its target whole; all reach the disk at
        // the one sync of the output folder after the last item.
        job.Target.Flush = FlushPolicy::Deferred;
        const QString &path = job.Target.Path;
        // A name with folders in it ("sub/{n}.png") makes them inside the
        // output folder (Expand has refused any that would leave it).
        if (name.contains(u'/') && !QDir().mkpath(QFileInfo(path).path()))
            return QStringLiteral("%1: cannot make its folder: %2").arg(path, qt_error_string(errno));
        if (Names.CanRepeat() && !Taken.Insert(path))
            return QStringLiteral("%1: an earlier item already has this name").arg(path);
        if (!Options.Force && TargetNameTaken(path))
            return QStringLiteral("%1 exists; give --force to replace it").arg(path);
        return QString();
    }
};

/// The header row's column called `name`, or -1.
int ColumnOf(const QList<QString> &header, const QString &name)
{
    return int(header.indexOf(name));
}

/// Counts the records of a regular file, for the progress line's total.
qint64 CountItems(const CliOptions &options)
{
    QFile file(options.BatchFile);
    if (options.BatchFile == QLatin1String("-") || !QFileInfo(options.BatchFile).isFile()
        || !file.open(QIODevice::ReadOnly))
        return 0;
    RecordReader reader(file, options.Layout);
    qint64 count = 0;
    while (reader.Next())
        ++count;
    return options.Layout == BatchLayout::Lines ? count : qMax<qint64>(0, count - 1);
}

/// Flushes the file system of `folder` to the disk (syncfs), for the
/// deferred flush policy.
QString SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    const bool synced = ::syncfs(fd) == 0;
    const QString reason = synced ? QString() : qt_error_string(errno);
    ::close(fd);
    return reason;
}

} // namespace

QString RecordTexts::UseHeader(const QList<QString> &header)
{
    const QString columns = QStringList(header).join(QStringLiteral(", "));
    TextIndex = Options.TextColumn.isEmpty() ? 0 : ColumnOf(header, Options.TextColumn);
    if (!Options.Template.isEmpty()) {
        // Each column named after one of the template's fields fills it.
        Template = PayloadTemplateById(Options.Template);
        for (const PayloadField &field : Template->Fields) {
            const int column = ColumnOf(header, QString::fromLatin1(field.Key));
            if (column >= 0)
                FieldColumns.emplace_back(QString::fromLatin1(field.Key), column);
        }
        if (FieldColumns.empty())
            return QStringLiteral("no column is named after a field of --template %1 (the header has: %2)")
                .arg(Options.Template, columns);
    }
    if (TextIndex < 0)
        return QStringLiteral("no column named '%1' (the header has: %2)").arg(Options.TextColumn, columns);
    return QString();
}

QString RecordTexts::TextOf(const InputRecord &record, QString &error) const
{
    error.clear();
    if (!record.Error.isEmpty()) {
        error = record.Error;
        return QString();
    }
    if (record.TooLong) {
        error = TextLimitMessage(QStringLiteral("the item"), -1);
        return QString();
    }
    if (TextIndex >= record.Fields.size()) {
        error = QStringLiteral("the row has %1 fields, fewer than the header").arg(record.Fields.size());
        return QString();
    }
    QString text;
    if (Options.Layout == BatchLayout::Lines) {
        if (Options.Binary)
            return record.Fields.at(0);
        if (!Unescape(record.Fields.at(0), text, error))
            return QString();
        return text;
    }
    if (Template) {
        PayloadFields fields = Options.Fields;
        for (const auto &[key, column] : FieldColumns)
            if (column < record.Fields.size())
                fields.insert(key, record.Fields.at(column));
        return ComposedText(*Template, fields, error);
    }
    return record.Fields.at(TextIndex);
}

QString ComposedText(const PayloadTemplate &payloadTemplate, const PayloadFields &fields, QString &error)
{
    // The window's form names a field by its label; here the user typed a
    // key, so the key is what a message names.
    QStringList keys;
    for (const PayloadField &field : payloadTemplate.Fields)
        keys << QLatin1String(field.Key);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (!payloadTemplate.Field(it.key())) {
            error = QStringLiteral("no field '%1' (the fields: %2)").arg(it.key(), keys.join(QStringLiteral(", ")));
            return QString();
        }
    for (const PayloadField &field : payloadTemplate.Fields)
        if (field.Required && fields.value(QLatin1String(field.Key)).trimmed().isEmpty()) {
            error = QStringLiteral("the field '%1' is required (the fields: %2)")
                        .arg(QLatin1String(field.Key), keys.join(QStringLiteral(", ")));
            return QString();
        }
    const ComposedPayload payload = payloadTemplate.Compose(fields);
    if (!payload.Ok()) {
        error = payload.Error;
        return QString();
    }
    return NormalizeLineBreaks(payload.Text);
}

QString SingleText(const CliOptions &o, QString &error, QString *warning, QString *source)
{
    error.clear();
    if (!o.Template.isEmpty()) {
        const QString text = ComposedText(*PayloadTemplateById(o.Template), o.Fields, error);
        if (!error.isEmpty())
            error = QStringLiteral("--template %1: %2").arg(o.Template, error);
        return text;
    }
    if (o.Text)
        return o.Binary ? *o.Text : NormalizeLineBreaks(*o.Text);
    if (source)
        *source = StreamName(o.InputFile);
    const Result<QString> read =
        ReadTextInput(o.InputFile, warning, o.Binary ? TextDecoding::Bytes : TextDecoding::Editor);
    if (!read) {
        error = read.Error();
        return QString();
    }
    return read.Value();
}

ExitStatus RunBatch(const CliOptions &options, Reporter &reporter)
{
    const QString inputName = StreamName(options.BatchFile);
    QString error;
    const QString pattern = options.NameTemplate.isEmpty() ? DefaultNameTemplate(options) : options.NameTemplate;
    const auto names = NameTemplate::Parse(pattern, error);
    if (!names) {
        reporter.Message(error);
        return ExitStatus::BadUsage;
    }
    // A missing folder is made, with its parents, as `mkdir -p` would.
    if (!QFileInfo(options.OutputDir).isDir() && !QDir().mkpath(options.OutputDir)) {
        reporter.Message(QStringLiteral("cannot make the folder (--output-dir): %1").arg(qt_error_string(errno)),
                         options.OutputDir);
        return ExitStatus::BadUsage;
    }
    QFile input;
    if (const Result<> opened = OpenTextInput(input, options.BatchFile); !opened) {
        reporter.Message(opened.Error(), inputName);
        return ExitStatus::BadUsage;
    }
    RecordReader reader(input, options.Layout, options.Delimiter, options.Binary);
    bool warned = false;
    const auto warnOnce = [&] {
        if (!warned && !reader.Warning().isEmpty())
            reporter.Message(reader.Warning(), inputName);
        warned = warned || !reader.Warning().isEmpty();
    };
    ItemMaker maker{options, *names, QDir(options.OutputDir)};
    if (!options.Settings.Style.Caption.isEmpty()) {
        maker.Captions = FieldTemplate::Parse(options.Settings.Style.Caption, "--caption", error);
        if (!maker.Captions) {
            reporter.Message(error);
            return ExitStatus::BadUsage;
        }
        if (!maker.Captions->HasFields())
            maker.Captions.reset();
    }
    if (options.Layout != BatchLayout::Lines) {
        const auto header = reader.Next();
        warnOnce();
        if (!header || !header->Error.isEmpty() || header->TooLong) {
            reporter.Message(QStringLiteral("no header row"), inputName, 1);
            return ExitStatus::BadUsage;
        }
        error = maker.Texts.UseHeader(header->Fields);
        maker.NameIndex = options.NameColumn.isEmpty() ? -1 : ColumnOf(header->Fields, options.NameColumn);
        maker.CaptionIndex = options.CaptionColumn.isEmpty() ? -1 : ColumnOf(header->Fields, options.CaptionColumn);
        if (error.isEmpty() && !options.NameColumn.isEmpty() && maker.NameIndex < 0)
            error = QStringLiteral("no column named '%1' (the header has: %2)")
                        .arg(options.NameColumn, QStringList(header->Fields).join(QStringLiteral(", ")));
        if (error.isEmpty() && !options.CaptionColumn.isEmpty() && maker.CaptionIndex < 0)
            error = QStringLiteral("no column named '%1' (the header has: %2)")
                        .arg(options.CaptionColumn, QStringList(header->Fields).join(QStringLiteral(", ")));
        if (!error.isEmpty()) {
            reporter.Message(error, inputName, header->Line);
            return ExitStatus::BadUsage;
        }
    }
    if (reporter.ShowsProgress())
        reporter.SetTotal(CountItems(options));

    qint64 items = 0;
    qint64 failed = 0;
    const InterruptWatch interrupts;
    {
        const int threads = options.Jobs > 0 ? options.Jobs : int(qMax(1u, std::thread::hardware_concurrency()));
        SymbolPool pool(threads, options.Settings, options.Checks, [&](const Outcome &outcome) {
            if (outcome.Skipped)
                return;
            ++items;
            if (options.Checks.Grade && !outcome.Grade.isEmpty()) {
                // One line an item: its file's name and the table's last line.
                const QStringList lines = outcome.Grade.split(u'\n', Qt::SkipEmptyParts);
                const QString line = QFileInfo(outcome.Target).fileName() + QStringLiteral(": ") + lines.last()
                                   + u'\n';
                std::fputs(line.toLocal8Bit().constData(), stdout);
            }
            if (!outcome.Error.isEmpty()) {
                ++failed;
                reporter.Message(outcome.Error, inputName, outcome.Line);
            }
            reporter.ItemDone();
        });
        while (!InterruptWatch::Received()) {
            const auto record = reader.Next();
            if (!record)
                break;
            warnOnce();
            pool.Submit(maker.Make(*record));
        }
        pool.Finish();
    }
    reporter.EndProgress();

    bool ok = failed == 0;
    if (!reader.ReadError().isEmpty()) {
        reporter.Message(QStringLiteral("reading stopped: %1").arg(reader.ReadError()), inputName);
        ok = false;
    }
    const QString syncError = SyncFolder(options.OutputDir);
    if (!syncError.isEmpty()) {
        reporter.Message(QStringLiteral("could not flush the files to the disk: %1").arg(syncError), options.OutputDir);
        ok = false;
    }
    if (const QString note = NoReplaceFallbackNote(); !note.isEmpty())
        reporter.Message(QStringLiteral("note: %1").arg(note), options.OutputDir);
    if (const int signal = InterruptWatch::Received()) {
        reporter.Message(QStringLiteral("stopped by %1: %2 of %3 items written, %4 failed")
                             .arg(QLatin1String(signal == SIGINT ? "SIGINT" : "SIGTERM"))
                             .arg(items - failed)
                             .arg(items)
                             .arg(failed));
        return static_cast<ExitStatus>(InterruptWatch::ExitStatusFor(signal));
    }
    if (failed > 0 && !options.Quiet)
        reporter.Message(QStringLiteral("%1 of %2 items failed").arg(failed).arg(items));
    return ok ? ExitStatus::Done : ExitStatus::ItemsFailed;
}

#pragma once

#include <QByteArray>
#include <QString>

// Writing a file so that a failure never damages what was there: the data
// goes to a new file in the target's folder, which replaces the target only
// once it is complete. An existing target keeps its bytes until that moment,
// and no partial file is left behind.

/// "Could not write <path>: <reason>", the writers' message for a failure.
QString WriteErrorMessage(const QString &path, const QString &reason);

/// A message whose own text names no reason, with the system's reason after
/// it: "Could not open x.tif for writing. (No such file or directory)". An
/// empty reason leaves the message as it is.
QString WithReason(const QString &message, const QString &reason);

/// When the data of a safe write reaches the disk. EachFile (the default):
/// before the file replaces its target, so that a crash right after a save
/// keeps it. Deferred: the file still replaces its target whole or not at all
/// (a reader sees the old bytes or all the new ones), but reaches the disk
/// with all others at one later sync of the file system, the caller's: a
/// batch of thousands of small files would otherwise wait for the disk once a
/// file (about 5 ms here), far longer than it takes to encode one.
/// The caller's choice, given with each write (ExportTarget::Flush).
enum class FlushPolicy { EachFile, Deferred };

/// Writes `bytes` as the whole content of `path`, reaching the disk as
/// `flush` says. Throws ExportError with
/// WriteErrorMessage(path, the system's reason) when the folder is missing,
/// the path is a directory, the disk refuses the data or the file cannot be
/// put in place; `path` is then as it was before the call.
void WriteFileSafely(const QString &path, const QByteArray &bytes, FlushPolicy flush);

/// A new, empty file beside `target` for a library that opens a path itself.
/// Commit() puts it in place of the target; until then the destructor
/// removes it, so an error path needs no cleanup of its own.
class SiblingTempFile {
public:
    explicit SiblingTempFile(const QString &target);
    ~SiblingTempFile();
    SiblingTempFile(const SiblingTempFile &) = delete;
    SiblingTempFile &operator=(const SiblingTempFile &) = delete;

    /// Creates the file with the permissions of a new file. False, with
    /// ErrorString() set, when the folder does not take it.
    bool Create();
    /// The temporary file's path; empty before a successful Create().
    const QString &FileName() const { return m_fileName; }
    const QString &ErrorString() const { return m_error; }

    /// Gives the file the target's permissions when the target exists and
    /// renames it over the target in one step. Throws ExportError with
    /// WriteErrorMessage(target, reason) when the rename fails; the temporary
    /// file is then removed and the target left as it was.
    void Commit();

private:
    QString m_target;      ///< the path as the user gave it, for messages
    QString m_destination; ///< what the rename replaces: the target, or the file it links to
    QString m_fileName;
    QString m_error;
};

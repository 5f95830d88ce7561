#pragma once

#include <QByteArray>
#include <QString>

// Writing a file so that a failure never damages what was there: the data
// goes to a new file in the target's folder, which replaces the target only
// once it is complete. An existing target keeps its bytes until that moment,
// and no partial file is left behind.
//
// The last part of a target's path is never followed: the folder is opened
// once, the temporary file is created and renamed relative to it, and a
// symbolic link at the target's name counts as an existing file, which is
// replaced itself (never the file it points to). The folders on the way may
// be links; that is the caller's choice of folder.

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

/// What a write does when the target's name is taken (a file, a symbolic
/// link even one that points nowhere, anything). Replace (the default): the
/// new file takes its place, unless it is another user's file this user could
/// not write (refused with "Permission denied"). KeepExisting: the write fails
/// with TargetExistsError; the check and the rename are one step
/// (renameat2 RENAME_NOREPLACE, or a hard link where the file system lacks
/// it), so two writers racing for one name never both succeed.
/// Process-wide; set it before any thread writes.
enum class ReplacePolicy { Replace, KeepExisting };
void SetReplacePolicy(ReplacePolicy policy);

/// Whether something has the name `path`, a symbolic link included (lstat):
/// what KeepExisting refuses to replace.
bool TargetNameTaken(const QString &path);

/// Empty, or a sentence for the user when a KeepExisting write had to put a
/// file in place without the file system's no-replace rename (a hard link
/// instead, or as a last resort a check just before the rename, which another
/// writer could race).
QString NoReplaceFallbackNote();

/// Writes `bytes` as the whole content of `path`, reaching the disk as
/// `flush` says. Throws ExportError with
/// WriteErrorMessage(path, the system's reason) when the folder is missing,
/// the path is a directory, the disk refuses the data or the file cannot be
/// put in place; `path` is then as it was before the call. With
/// KeepExisting, throws TargetExistsError when the name is taken.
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

    /// The open temporary file (for writing it directly), -1 before Create().
    int Descriptor() const { return m_fd; }

    /// Syncs the data when `flush` asks for it, gives the file the
    /// permissions of the regular file it replaces and puts it in place by
    /// the replace policy. Throws ExportError with WriteErrorMessage(target,
    /// reason) when that fails (TargetExistsError for a taken name under
    /// KeepExisting); the temporary file is then removed and the target left
    /// as it was.
    void Commit(FlushPolicy flush);

private:
    QString m_target; ///< the path as the user gave it, for messages
    QString m_folder; ///< the target's folder as a path, for FileName()
    QByteArray m_name; ///< the target's last part, encoded
    QByteArray m_tempName; ///< the temporary file's name in the folder, encoded
    int m_folderFd = -1;
    int m_fd = -1;
    QString m_fileName;
    QString m_error;
};

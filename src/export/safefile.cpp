#include "safefile.h"

#include "exporterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString WriteErrorMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Could not write %1: %2").arg(path, reason);
}

QString WithReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : message + QStringLiteral(" (") + reason + QLatin1Char(')');
}

namespace {

std::atomic<ReplacePolicy> g_replacePolicy{ReplacePolicy::Replace};
/// 0: the no-replace rename worked or was not needed; 1: hard links were
/// used; 2: a check before the rename.
std::atomic<int> g_noReplaceFallback{0};

QString Reason(int error)
{
    return qt_error_string(error);
}

/// Writes all of `bytes` to `fd`; the first failing write's errno, or 0. A
/// short write is followed by another, which then reports the reason (a full
/// disk, a file-size limit).
int WriteAll(int fd, const QByteArray &bytes)
{
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return count < 0 ? errno : EIO;
        written += qsizetype(count);
    }
    return 0;
}

/// renameat2(RENAME_NOREPLACE) (glibc 2.28 and later; g++ defines
/// _GNU_SOURCE); -1 with errno as the call sets it.
int RenameNoReplace(int folder, const char *from, const char *to)
{
#ifdef RENAME_NOREPLACE
    return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
#else
    errno = ENOSYS;
    return -1;
#endif
}

} // namespace

void SetReplacePolicy(ReplacePolicy policy)
{
    g_replacePolicy = policy;
}

bool TargetNameTaken(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString NoReplaceFallbackNote()
{
    switch (g_noReplaceFallback.load()) {
    case 1:
        return QStringLiteral("the file system cannot rename without replacing; files were put in place "
                              "with a hard link instead");
    case 2:
        return QStringLiteral("the file system can neither rename without replacing nor make hard links; each "
                              "name was checked just before the rename, which another program could race");
    default:
        return QString();
    }
}

void WriteFileSafely(const QString &path, const QByteArray &bytes, FlushPolicy flush)
{
    SiblingTempFile temp(path);
    if (!temp.Create())
        throw ExportError(WriteErrorMessage(path, temp.ErrorString()));
    if (const int error = WriteAll(temp.Descriptor(), bytes))
        throw ExportError(WriteErrorMessage(path, Reason(error)));
    temp.Commit(flush);
}

SiblingTempFile::SiblingTempFile(const QString &target) : m_target(target)
{
    const QFileInfo info(target);
    m_folder = info.path();
    m_name = QFile::encodeName(info.fileName());
}

SiblingTempFile::~SiblingTempFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_tempName.isEmpty())
        ::unlinkat(m_folderFd, m_tempName.constData(), 0);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

bool SiblingTempFile::Create()
{
    // The folder is opened once; the temporary file and the rename are made
    // relative to it, so that whatever the folder's path comes to name in the
    // meantime, both happen in the same folder.
    m_folderFd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0) {
        m_error = Reason(errno);
        return false;
    }
    struct stat st;
    if (m_name.isEmpty() || (::fstatat(m_folderFd, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                             && S_ISDIR(st.st_mode))) {
        m_error = QStringLiteral("Filename refers to a directory");
        return false;
    }
    // Created exclusively, never through a link, with the mode of any new
    // file (0666 less the umask); a name already taken is retried with other
    // random letters. The name gets seven characters more; a target name
    // near the file system's 255-byte limit is shortened first so it fits.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString base = QFileInfo(m_target).fileName();
    while (QFile::encodeName(base).size() > 255 - 7)
        base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
    const QByteArray stem = QFile::encodeName(base);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = stem + '.';
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        const int fd = ::openat(m_folderFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0666);
        if (fd >= 0) {
            m_fd = fd;
            m_tempName = name;
            m_fileName = QDir::cleanPath(m_folder + QLatin1Char('/') + QFile::decodeName(name));
            return true;
        }
        if (errno != EEXIST) {
            m_error = Reason(errno);
            return false;
        }
    }
    m_error = QStringLiteral("no free temporary file name");
    return false;
}

void SiblingTempFile::Commit(FlushPolicy flush)
{
    Q_ASSERT(m_fd >= 0);
    const auto fail = [this](const QString &reason) {
        throw ExportError(WriteErrorMessage(m_target, reason));
    };
    if (flush == FlushPolicy::EachFile && ::fdatasync(m_fd) != 0)
        fail(Reason(errno));
    const bool keep = g_replacePolicy == ReplacePolicy::KeepExisting;
    struct stat st;
    const bool taken = ::fstatat(m_folderFd, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (taken && !keep && S_ISREG(st.st_mode)) {
        // Another user's file that this user may not write is not replaced,
        // though the folder would let the rename through (a shared folder);
        // the user's own read-only file is, as asked.
        if (st.st_uid != ::geteuid() && ::faccessat(m_folderFd, m_name.constData(), W_OK, AT_EACCESS) != 0)
            fail(Reason(EACCES));
        ::fchmod(m_fd, st.st_mode & 07777);
    }
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0)
        fail(Reason(errno));

    const char *from = m_tempName.constData();
    const char *to = m_name.constData();
    int result;
    if (!keep) {
        result = ::renameat(m_folderFd, from, m_folderFd, to);
    } else {
        result = RenameNoReplace(m_folderFd, from, to);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            // No RENAME_NOREPLACE here: a hard link also fails on a taken
            // name, and the temporary name is then removed.
            result = ::linkat(m_folderFd, from, m_folderFd, to, 0);
            if (result == 0) {
                int expected = 0;
                g_noReplaceFallback.compare_exchange_strong(expected, 1);
                ::unlinkat(m_folderFd, from, 0);
                m_tempName.clear();
            } else if (errno != EEXIST) {
                g_noReplaceFallback = 2;
                result = ::fstatat(m_folderFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0
                    ? (errno = EEXIST, -1)
                    : ::renameat(m_folderFd, from, m_folderFd, to);
            }
        }
        if (result != 0 && errno == EEXIST)
            throw TargetExistsError(WriteErrorMessage(m_target, Reason(EEXIST)));
    }
    if (result != 0)
        fail(Reason(errno));
    m_tempName.clear();
}

#include "safefile.h"

#include "exporterror.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <atomic>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <cstdio>
#endif

QString WriteErrorMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Could not write %1: %2").arg(path, reason);
}

QString WithReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : message + QStringLiteral(" (") + reason + QLatin1Char(')');
}

namespace {

void WriteAll(QFileDevice &file, const QString &path, const QByteArray &bytes)
{
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            throw ExportError(WriteErrorMessage(path, file.errorString()));
        written += qsizetype(count);
    }
}

// QSaveFile always syncs before its rename; the deferred policy makes the
// same temporary file and rename without it.
void WriteFileDeferred(const QString &path, const QByteArray &bytes)
{
    SiblingTempFile temp(path);
    if (!temp.Create())
        throw ExportError(WriteErrorMessage(path, temp.ErrorString()));
    QFile file(temp.FileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw ExportError(WriteErrorMessage(path, file.errorString()));
    WriteAll(file, path, bytes);
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw ExportError(WriteErrorMessage(path, file.errorString()));
    temp.Commit();
}

} // namespace

void WriteFileSafely(const QString &path, const QByteArray &bytes, FlushPolicy flush)
{
    if (flush == FlushPolicy::Deferred)
        return WriteFileDeferred(path, bytes);
    // QSaveFile writes to a temporary file beside `path` and renames it over
    // `path` in commit(); its destructor removes the temporary file when
    // commit() was not reached or failed.
    QSaveFile file(path);
    // Unbuffered, so that every short write shows here: through its buffer,
    // QSaveFile (Qt 6.4) commits a file that a full disk or a file-size limit
    // cut short. The write after a short one fails and carries the reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw ExportError(WriteErrorMessage(path, file.errorString()));
    WriteAll(file, path, bytes);
    if (!file.commit())
        throw ExportError(WriteErrorMessage(path, file.errorString()));
}

SiblingTempFile::SiblingTempFile(const QString &target) : m_target(target)
{
    // Like QSaveFile, replace the file a symbolic link points to, not the link.
    const QFileInfo info(target);
    m_destination = info.isSymLink() ? info.symLinkTarget() : target;
}

SiblingTempFile::~SiblingTempFile()
{
    if (!m_fileName.isEmpty())
        QFile::remove(m_fileName);
}

bool SiblingTempFile::Create()
{
    // Opened with NewOnly the file is created exclusively and with the mode
    // of any new file (0666 less the umask); a name already taken is retried
    // with other random letters.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The name gets seven characters more; a target name near the file
    // system's 255-byte limit is shortened first so the temporary name fits.
    const QFileInfo destination(m_destination);
    QString base = destination.fileName();
    while (QFile::encodeName(base).size() > 255 - 7)
        base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
    const QString stem = destination.dir().filePath(base);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = stem + u'.';
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_fileName = name;
            return true;
        }
        if (!QFileInfo::exists(name)) {
            m_error = file.errorString();
            return false;
        }
    }
    m_error = QStringLiteral("no free temporary file name");
    return false;
}

void SiblingTempFile::Commit()
{
    Q_ASSERT(!m_fileName.isEmpty());
    const QFileInfo destination(m_destination);
    if (destination.exists())
        QFile::setPermissions(m_fileName, destination.permissions());
#ifdef Q_OS_WIN
    const bool renamed = MoveFileExW(reinterpret_cast<const wchar_t *>(m_fileName.utf16()),
                                     reinterpret_cast<const wchar_t *>(m_destination.utf16()),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    const QString reason = renamed ? QString() : qt_error_string(int(GetLastError()));
#else
    // rename() replaces an existing target atomically; QFile::rename would
    // refuse to overwrite it.
    const bool renamed = std::rename(QFile::encodeName(m_fileName).constData(),
                                     QFile::encodeName(m_destination).constData()) == 0;
    const QString reason = renamed ? QString() : qt_error_string(errno);
#endif
    if (!renamed)
        throw ExportError(WriteErrorMessage(m_target, reason));
    m_fileName.clear();
}

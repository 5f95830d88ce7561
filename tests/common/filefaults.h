#pragma once

// Helpers for tests that make the file system refuse a write and then check
// that nothing in the folder changed.

#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <csignal>
#include <sys/resource.h>

/// Every file and folder under `root` with its content ("<dir>" for folders,
/// "<unreadable>" for what cannot be read).
inline QMap<QString, QByteArray> Snapshot(const QString &root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        entries.insert(path.mid(root.size()), it.fileInfo().isDir() ? QByteArray("<dir>")
                                              : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                               : QByteArray("<unreadable>"));
    }
    return entries;
}

/// Lowers the soft file-size limit for the guard's lifetime: writes past it
/// fail with EFBIG instead of raising SIGXFSZ. It binds root as well.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit lowered = m_previous;
        lowered.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool Active() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
    bool m_active = false;
};

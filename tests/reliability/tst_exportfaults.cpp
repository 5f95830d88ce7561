// Every export format made to fail in each way a file system can refuse it,
// through the real window's export commands: an error box names the file and
// the reason, the folder is left exactly as it was (no partial or temporary
// file, an existing file keeps its bytes), and the window carries on.
//
// The tests run as root as well, where permission bits do not bite; the
// refusals come from the file system's structure (a missing folder, a file
// where a folder should be, a folder at the target), from a small tmpfs that
// is full or mounted read-only (root may mount; elsewhere those rows are
// skipped), and from a file-size limit, which binds root too. Two rows must
// succeed instead: a name outside the process's locale (it runs in the C
// locale) and a name of the longest length the file system takes.
#include "windowfixture.h"
#include "windowinvariants.h"

#include "filefaults.h"
#include "../export/writertestsupport.h"

#include <QDirIterator>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Answer = Dialogs::Answer;

enum class Fault {
    MissingFolder,
    UnderAFile,
    FolderAtTarget,
    DiskFull,
    ReadOnlyFileSystem,
    FileSizeLimit,
    NameOutsideLocale,
    MissingFolderOutsideLocale,
    LongestName,
};

struct Format {
    QByteArray Name;
    const char *Command;
    QString Extension;
    QByteArray Magic; ///< how the written file starts; empty: not checked
};

// Every row of the program's format table and each row's variant, with the
// bytes its files start with.
const std::vector<Format> &Formats()
{
    static const std::vector<Format> formats = [] {
        const QHash<QByteArray, QByteArray> magic{
            {"bmp", "BM"}, {"jpg", "\xFF\xD8\xFF"}, {"png", "\x89PNG"}, {"gif", "GIF8"},
            {"tif", QByteArray("II*\0", 4)}, {"emf", QByteArray("\x01\0\0\0", 4)}, {"wmf", "\xD7\xCD\xC6\x9A"},
            {"svg", "<"}, {"pdf", "%PDF"}, {"eps", "%!PS"},
        };
        std::vector<Format> all;
        for (const WriterCase &c : WriterCases())
            all.push_back({c.Name, ExportFormatOf(c.Format).Command, c.Extension, magic.value(c.Name)});
        return all;
    }();
    return formats;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// A 64 KiB tmpfs on `dir` for the guard's lifetime.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString &dir) : m_dir(QFile::encodeName(dir))
    {
        m_mounted = ::mount("tmpfs", m_dir.constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
        if (!m_mounted)
            m_error = qt_error_string(errno);
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_dir.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool Mounted() const { return m_mounted; }
    const QString &Error() const { return m_error; }
    bool MakeReadOnly()
    {
        return ::mount("tmpfs", m_dir.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }
    /// Writes a file until the file system has no room left.
    bool Fill()
    {
        const QByteArray filler = m_dir + "/filler";
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(512, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    QByteArray m_dir;
    bool m_mounted = false;
    QString m_error;
};


} // namespace

Q_DECLARE_METATYPE(Fault)

class TestExportFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exportFails_data();
    void exportFails();
};

void TestExportFaults::initTestCase()
{
    qInfo("LC_ALL=%s, file names encoded as %s", qgetenv("LC_ALL").constData(),
          QFile::encodeName(QStringLiteral("\u00fc")).toHex().constData());
}

void TestExportFaults::exportFails_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<Fault>("fault");
    const std::pair<const char *, Fault> faults[] = {
        {"missing folder", Fault::MissingFolder},
        {"path through a file", Fault::UnderAFile},
        {"folder at the target", Fault::FolderAtTarget},
        {"disk full", Fault::DiskFull},
        {"read-only file system", Fault::ReadOnlyFileSystem},
        {"file-size limit", Fault::FileSizeLimit},
        {"name outside the locale", Fault::NameOutsideLocale},
        {"missing folder outside the locale", Fault::MissingFolderOutsideLocale},
        {"longest name", Fault::LongestName},
    };
    for (int i = 0; i < int(Formats().size()); ++i)
        for (const auto &[name, fault] : faults)
            QTest::addRow("%s %s", Formats()[size_t(i)].Name.constData(), name) << i << fault;
}

void TestExportFaults::exportFails()
{
    QFETCH(int, format);
    QFETCH(Fault, fault);
    const Format &fmt = Formats()[size_t(format)];
    const bool tiff = fmt.Name == "tif";
    const QString name = QStringLiteral("qr") + fmt.Extension;
    const QByteArray oldBytes("the bytes of an earlier export");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString root = dir.path(); // the folder whose content must not change
    QString target = dir.filePath(name);
    QStringList reasons; // the message gives one of them
    bool overwrite = false;
    std::unique_ptr<SmallFileSystem> tmpfs;
    std::unique_ptr<FileSizeLimit> limit;
    switch (fault) {
    case Fault::MissingFolder:
        target = dir.filePath(QStringLiteral("missing/") + name);
        reasons = QStringList{qt_error_string(ENOENT)};
        break;
    case Fault::UnderAFile:
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("plain.txt")), oldBytes));
        target = dir.filePath(QStringLiteral("plain.txt/") + name);
        reasons = QStringList{qt_error_string(ENOTDIR)};
        break;
    case Fault::FolderAtTarget:
        QVERIFY(QDir(dir.path()).mkdir(name));
        QVERIFY(WriteBytes(dir.filePath(name + QStringLiteral("/keep.txt")), oldBytes));
        reasons = QStringList{QStringLiteral("directory")};
        break;
    case Fault::DiskFull:
    case Fault::ReadOnlyFileSystem:
        root = dir.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkdir(root));
        tmpfs = std::make_unique<SmallFileSystem>(root);
        if (!tmpfs->Mounted())
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here (%1): needs root and "
                                            "CAP_SYS_ADMIN").arg(tmpfs->Error())));
        target = root + u'/' + name;
        QVERIFY(WriteBytes(target, oldBytes));
        overwrite = true;
        if (fault == Fault::DiskFull) {
            QVERIFY(tmpfs->Fill());
            reasons = QStringList{qt_error_string(ENOSPC)};
        } else {
            QVERIFY(tmpfs->MakeReadOnly());
            // Said either way: the system's reason, or that the existing file cannot be written.
            reasons = QStringList{qt_error_string(EROFS), QStringLiteral("not writable")};
        }
        break;
    case Fault::FileSizeLimit:
        QVERIFY(WriteBytes(target, oldBytes));
        overwrite = true;
        reasons = QStringList{qt_error_string(EFBIG)};
        break;
    case Fault::NameOutsideLocale:
        target = dir.filePath(QStringLiteral("gr\u00fc\u00dfe-\U0001F600") + fmt.Extension);
        break;
    case Fault::MissingFolderOutsideLocale:
        target = dir.filePath(QStringLiteral("n\u00f6-\U0001F600/") + name);
        reasons = QStringList{qt_error_string(ENOENT)};
        break;
    case Fault::LongestName:
        // 255 bytes, the most a file name may have here: a legal target.
        target = dir.filePath(QString(255 - name.size(), u'q') + name);
        break;
    }
    const bool succeeds = fault == Fault::NameOutsideLocale || fault == Fault::LongestName;

    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.type(QStringLiteral("Kelvaro"));
    const QMap<QString, QByteArray> before = Snapshot(root);
    f.dialogs.saveFiles.push_back(target);
    if (overwrite)
        f.dialogs.answers.push_back(Answer::Yes);
    if (fault == Fault::FileSizeLimit) {
        // Every format's file of this symbol is far larger than 64 bytes.
        limit = std::make_unique<FileSizeLimit>(64);
        QVERIFY(limit->Active());
    }
    f.action(fmt.Command)->trigger();
    limit.reset();
    QCOMPARE(f.dialogs.questions.size(), overwrite ? 1 : 0);
    QCOMPARE(f.dialogs.unscripted, 0);

    if (succeeds) {
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
        const QString written = QFileInfo(target).fileName();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(fmt.Magic.size()) == fmt.Magic);
    } else {
        QCOMPARE(f.dialogs.errors.size(), 1);
        const QString message = f.dialogs.errors[0];
        QVERIFY2(message.contains(target), qPrintable(message));
        // The TIFF writer words a failed open its own way, with the reason after it.
        const bool tiffOpen = tiff && fault != Fault::DiskFull && fault != Fault::FileSizeLimit;
        if (tiffOpen)
            QVERIFY2(message.startsWith(QStringLiteral("Could not open %1 for writing. (").arg(target)),
                     qPrintable(message));
        if (!tiff || tiffOpen)
            QVERIFY2(std::any_of(reasons.cbegin(), reasons.cend(),
                                 [&](const QString &r) { return message.contains(r, Qt::CaseInsensitive); }),
                     qPrintable(message));
        QVERIFY2(message.size() > target.size() + 10, qPrintable(message));
        QCOMPARE(Snapshot(root), before);
    }

    // The window carries on: it is consistent and the next export works.
    const QString inconsistency = WindowInconsistency(f);
    QVERIFY2(inconsistency.isEmpty(), qPrintable(inconsistency));
    const QString good = dir.filePath(QStringLiteral("good") + fmt.Extension);
    f.dialogs.saveFiles.push_back(good);
    f.action(fmt.Command)->trigger();
    QCOMPARE(f.dialogs.errors.size(), succeeds ? 0 : 1);
    QVERIFY(QFileInfo(good).size() > 0);
}

int main(int argc, char *argv[])
{
    // A locale whose character set holds none of the names' letters. Qt 6
    // hands file names to the system, libtiff included, through
    // QFile::encodeName, UTF-8 whatever the locale.
    setenv("LC_ALL", "C", 1);
    QApplication app(argc, argv);
    TestExportFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exportfaults.moc"

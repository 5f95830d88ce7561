// "Load" handed every kind of bad file, through the real window: the window
// says what happened, keeps the editor's text when a load fails, never waits
// on a file that may not end, and refuses a large file before reading it.
#include "windowfixture.h"
#include "windowinvariants.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Setup {
    Bytes,        ///< a file holding the row's bytes
    Missing,      ///< no file at the path
    Folder,       ///< a folder at the path
    Fifo,         ///< a named pipe nobody writes to
    Device,       ///< a character device that never ends
    Sparse,       ///< a file of the row's size, cheap to make
    DanglingLink, ///< a symbolic link to nothing
    LinkLoop,     ///< a symbolic link to itself
    UnderAFile,   ///< a path through a regular file
    Unreadable,   ///< opens, but every read fails
    SizeSaysZero, ///< says 0 bytes and holds more than 1 MiB
};

/// While it lives, opens the FIFO for writing as soon as a reader waits on
/// it, so that a load blocked in open() returns and the test fails instead
/// of hanging.
class FifoUnblocker {
public:
    explicit FifoUnblocker(const QByteArray &path)
        : m_thread([this, path] {
              while (!m_stop) {
                  const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) { // only succeeds while a reader has it open
                      ::close(fd);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~FifoUnblocker()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

QByteArray OneMebibyteOfLines()
{
    // 16384 lines of 63 characters and an LF: exactly 1 MiB.
    const QByteArray line = QByteArray("Tessaly 0123456789 ").repeated(3).left(63) + '\n';
    return line.repeated(16384);
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestBadFiles : public QObject {
    Q_OBJECT

private slots:
    void load_data();
    void load();
};

void TestBadFiles::load_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");     ///< what the editor holds after a load; null: refused
    QTest::addColumn<QStringList>("reasons"); ///< what the error box says besides the path

    const auto loads = [](const char *name, const QByteArray &bytes, const QString &text) {
        QTest::newRow(name) << Setup::Bytes << bytes << qint64(0) << text << QStringList();
    };
    const auto refused = [](const char *name, Setup setup, qint64 size, const QStringList &reasons) {
        QTest::newRow(name) << setup << QByteArray() << size << QString() << reasons;
    };
    loads("empty", QByteArray(), QStringLiteral(""));
    loads("utf-8 mark alone", "\xEF\xBB\xBF", QStringLiteral(""));
    loads("utf-16le mark alone", "\xFF\xFE", QStringLiteral(""));
    loads("utf-16be mark alone", "\xFE\xFF", QStringLiteral(""));
    loads("utf-16le odd last byte", QByteArray("\xFF\xFEz\0!", 5), QStringLiteral("z\ufffd"));
    loads("utf-16be odd last byte", QByteArray("\xFE\xFF\0z!", 5), QStringLiteral("z\ufffd"));
    // The single byte after the mark is malformed like any odd last byte.
    loads("utf-16 mark and one byte", "\xFF\xFE" "A", QStringLiteral("\ufffd"));
    // Half of a surrogate pair is malformed too, and must not reach the encoder.
    loads("utf-16 unpaired surrogate", QByteArray("\xFF\xFE\x3D\xD8" "a\0", 6), QStringLiteral("\ufffda"));
    loads("invalid utf-8", "caf\xC3(", QStringLiteral("caf\u00c3("));
    loads("utf-8 mark, invalid utf-8", "\xEF\xBB\xBF" "a\xFF" "b", QStringLiteral("a\ufffdb"));
    loads("binary with nul bytes", QByteArray("\0\x01PK\x03\x04\0\0\xFF\xD8\r", 11),
          QString::fromLatin1("\0\x01PK\x03\x04\0\0\xFF\xD8\r\n", 12));
    loads("exactly 1 MiB", OneMebibyteOfLines(), QString::fromLatin1(OneMebibyteOfLines()).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));

    const QString capacity = QStringLiteral("the largest symbol holds at most 7089 characters (2953 bytes)");
    refused("1 MiB and one byte", Setup::Sparse, 1024 * 1024 + 1, {QStringLiteral("1048577 bytes"), capacity});
    refused("100 MB", Setup::Sparse, 100 * 1024 * 1024, {QStringLiteral("104857600 bytes"), capacity});
    refused("missing file", Setup::Missing, 0, {qt_error_string(ENOENT)});
    refused("folder", Setup::Folder, 0, {QStringLiteral("is a folder")});
    refused("fifo", Setup::Fifo, 0, {QStringLiteral("not a regular file")});
    refused("character device", Setup::Device, 0, {QStringLiteral("not a regular file")});
    refused("dangling symbolic link", Setup::DanglingLink, 0, {qt_error_string(ENOENT)});
    refused("symbolic link loop", Setup::LinkLoop, 0, {qt_error_string(ELOOP)});
    refused("path through a file", Setup::UnderAFile, 0, {qt_error_string(ENOTDIR)});
    refused("opens but cannot be read", Setup::Unreadable, 0, {qt_error_string(EIO)});
    refused("size 0, more than 1 MiB inside", Setup::SizeSaysZero, 1024 * 1024,
            {QStringLiteral("more than 1048576 bytes"), capacity});
}

void TestBadFiles::load()
{
    QFETCH(Setup, setup);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QFETCH(QStringList, reasons);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("input.txt"));
    const QByteArray nativePath = QFile::encodeName(path);
    std::unique_ptr<FifoUnblocker> unblocker;
    switch (setup) {
    case Setup::Bytes: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        break;
    }
    case Setup::Missing:
        break;
    case Setup::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Setup::Fifo:
        QVERIFY(::mkfifo(nativePath.constData(), 0600) == 0);
        unblocker = std::make_unique<FifoUnblocker>(nativePath);
        break;
    case Setup::Device:
        path = QStringLiteral("/dev/zero");
        break;
    case Setup::Sparse: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
        break;
    }
    case Setup::DanglingLink:
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing.txt")), path));
        break;
    case Setup::LinkLoop:
        QVERIFY(::symlink(nativePath.constData(), nativePath.constData()) == 0);
        break;
    case Setup::UnderAFile: {
        QFile file(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        path = dir.filePath(QStringLiteral("plain.txt/input.txt"));
        break;
    }
    case Setup::Unreadable:
        // The process's own memory: open() succeeds, reading at offset 0
        // (never mapped) fails with EIO.
        path = QStringLiteral("/proc/self/mem");
        if (!QFileInfo::exists(path))
            QSKIP("no /proc/self/mem here: no file that opens but cannot be read");
        break;
    case Setup::SizeSaysZero: {
        // The kernel's symbol table: its size reads 0, its text runs to megabytes.
        path = QStringLiteral("/proc/kallsyms");
        QFile file(path);
        if (QFileInfo(path).size() != 0 || !file.open(QIODevice::ReadOnly) || file.read(size + 1).size() <= size)
            QSKIP("no /proc/kallsyms of more than 1 MiB here: no file whose size says 0 but holds more");
        break;
    }
    }

    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.type(QStringLiteral("Kelvaro"));
    const int runs = f.form->RegenerationCount();
    f.dialogs.openFiles.push_back(path);
    f.find<QPushButton>("btnLoadFromFile")->click();
    unblocker.reset();
    QCOMPARE(f.dialogs.openDialogs, 1);

    if (!text.isNull()) {
        QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
        if (text.size() < 1000)
            QCOMPARE(f.form->InputEdit().GetText(), text);
        else // QCOMPARE would print a megabyte
            QVERIFY(f.form->InputEdit().GetText() == text);
    } else {
        QCOMPARE(f.dialogs.errors.size(), 1);
        const QString message = f.dialogs.errors[0];
        QVERIFY2(message.contains(path), qPrintable(message));
        for (const QString &reason : reasons)
            QVERIFY2(message.contains(reason), qPrintable(message));
        QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("Kelvaro"));
        QCOMPARE(f.form->RegenerationCount(), runs);
    }
    const QString inconsistency = WindowInconsistency(f);
    QVERIFY2(inconsistency.isEmpty(), qPrintable(inconsistency));

    // The window carries on.
    f.action("actClear")->trigger();
    f.type(QStringLiteral("Tessaly"));
    QCOMPARE(f.panel(0), QStringLiteral("Ready"));
    QCOMPARE(f.dialogs.unscripted, 0);
}

QTEST_MAIN(TestBadFiles)
#include "tst_badfiles.moc"

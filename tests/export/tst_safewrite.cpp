#include "export/exporterror.h"
#include "export/safefile.h"
#include "writertestsupport.h"

#include "filefaults.h"

#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// Every writer, made to fail in each way the file system can refuse it. A
// failure throws a message naming the file and the reason, and leaves the
// folder exactly as it was: an existing target keeps its bytes, and neither a
// partial file nor a temporary file stays behind.
//
// The tests run as root as well, where permission bits do not bite: the
// refusals come from the file system's structure (a missing folder, a file
// where a folder should be, a directory at the target) and from a file-size
// limit, which binds root too.

namespace {

enum class Failure { MissingFolder, UnderAFile, DirectoryAtTarget, DiskRefusesData, ReadOnlyFolder, EmptyImage };



void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

Q_DECLARE_METATYPE(Failure)

class TestSafeWrite : public QObject {
    Q_OBJECT

private slots:
    void failedWriteLeavesFolderAsItWas_data();
    void failedWriteLeavesFolderAsItWas();
    void encoderRefusalKeepsExistingFile_data();
    void encoderRefusalKeepsExistingFile();
    void replacesExistingFile_data();
    void replacesExistingFile();
    void linkAtTargetIsNeverFollowed_data();
    void linkAtTargetIsNeverFollowed();
};

void TestSafeWrite::failedWriteLeavesFolderAsItWas_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<Failure>("failure");
    const std::pair<const char *, Failure> failures[] = {
        {"missing folder", Failure::MissingFolder},
        {"under a file", Failure::UnderAFile},
        {"directory at target", Failure::DirectoryAtTarget},
        {"disk refuses data", Failure::DiskRefusesData},
        {"read-only folder", Failure::ReadOnlyFolder},
        {"empty image", Failure::EmptyImage},
    };
    for (int w = 0; w < int(WriterCases().size()); ++w)
        for (const auto &[name, failure] : failures)
            QTest::addRow("%s %s", WriterCases()[size_t(w)].Name.constData(), name) << w << failure;
}

void TestSafeWrite::failedWriteLeavesFolderAsItWas()
{
    QFETCH(int, writer);
    QFETCH(Failure, failure);
    const WriterCase &wc = WriterCases()[size_t(writer)];
    const bool tiff = wc.Name == "tif";
    QImage image = SymbolImage(58, QStringLiteral("safe write"));
    QVERIFY(!image.isNull());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = QStringLiteral("qr") + wc.Extension;
    const QByteArray oldBytes("the bytes of an earlier export");
    QString target = dir.filePath(name);
    QString reason;
    std::unique_ptr<FileSizeLimit> limit;
    switch (failure) {
    case Failure::MissingFolder:
        target = dir.filePath(QStringLiteral("missing/") + name);
        reason = qt_error_string(ENOENT);
        break;
    case Failure::UnderAFile:
        WriteBytes(dir.filePath(QStringLiteral("plain.txt")), oldBytes);
        target = dir.filePath(QStringLiteral("plain.txt/") + name);
        reason = qt_error_string(ENOTDIR);
        break;
    case Failure::DirectoryAtTarget:
        QVERIFY(QDir(dir.path()).mkdir(name));
        WriteBytes(dir.filePath(name + QStringLiteral("/keep.txt")), oldBytes);
        reason = QStringLiteral("Filename refers to a directory");
        break;
    case Failure::DiskRefusesData:
        WriteBytes(target, oldBytes);
        // Every format's file of this image is far larger than 64 bytes.
        limit = std::make_unique<FileSizeLimit>(64);
        QVERIFY(limit->Active());
        reason = tiff ? QStringLiteral("the file could not be completed") : qt_error_string(EFBIG);
        break;
    case Failure::ReadOnlyFolder:
        if (geteuid() == 0)
            QSKIP("root writes into a read-only folder: permission bits do not apply");
        WriteBytes(target, oldBytes);
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        reason = qt_error_string(EACCES);
        break;
    case Failure::EmptyImage:
        WriteBytes(target, oldBytes);
        image = QImage();
        reason = QStringLiteral("the image is empty");
        break;
    }
    const bool tiffOpenFailure = tiff && failure != Failure::DiskRefusesData && failure != Failure::EmptyImage;
    // The TIFF writer words a failed open its own way, with the system's reason after it.
    const QString tiffReason = failure == Failure::DirectoryAtTarget ? qt_error_string(EISDIR) : reason;
    const QString expected = tiffOpenFailure
        ? QStringLiteral("Could not open %1 for writing. (%2)").arg(target, tiffReason)
        : QStringLiteral("Could not write %1: %2").arg(target, reason);

    const QMap<QString, QByteArray> before = Snapshot(dir.path());
    QString message;
    try {
        wc.Writer(target, image);
    } catch (const ExportError &error) {
        message = error.message();
    }
    limit.reset();
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(message, expected);
    QCOMPARE(Snapshot(dir.path()), before);
}

void TestSafeWrite::encoderRefusalKeepsExistingFile_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("reason");
    // Images one pixel beyond what each format or encoder takes: the errors
    // come from inside libjpeg (by longjmp) or from the writers' own limits.
    QTest::newRow("jpg wider than libjpeg takes")
        << 1 << QSize(65501, 1) << QStringLiteral("Maximum supported image dimension is 65500 pixels");
    QTest::newRow("png wider than libpng reads")
        << 2 << QSize(1000001, 1) << QStringLiteral("the image is too large for a PNG file that readers open");
    QTest::newRow("gif wider than 16 bits") << 3 << QSize(65536, 1)
                                            << QStringLiteral("the image is too large for a GIF file");
    QTest::newRow("wmf wider than 15 bits") << 6 << QSize(32768, 1)
                                            << QStringLiteral("the image is too large for a Windows metafile");
}

void TestSafeWrite::encoderRefusalKeepsExistingFile()
{
    QFETCH(int, writer);
    QFETCH(QSize, size);
    QFETCH(QString, reason);
    const WriterCase &wc = WriterCases()[size_t(writer)];
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("qr") + wc.Extension);
    WriteBytes(target, QByteArray("the bytes of an earlier export"));
    const QMap<QString, QByteArray> before = Snapshot(dir.path());

    QString message;
    try {
        wc.Writer(target, image);
    } catch (const ExportError &error) {
        message = error.message();
    }
    QCOMPARE(message, QStringLiteral("Could not write %1: %2").arg(target, reason));
    QCOMPARE(Snapshot(dir.path()), before);
}

void TestSafeWrite::replacesExistingFile_data()
{
    QTest::addColumn<int>("writer");
    for (int w = 0; w < int(WriterCases().size()); ++w)
        QTest::newRow(WriterCases()[size_t(w)].Name.constData()) << w;
}

void TestSafeWrite::replacesExistingFile()
{
    QFETCH(int, writer);
    const WriterCase &wc = WriterCases()[size_t(writer)];
    const QImage image = SymbolImage(97, QStringLiteral("12345"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = QStringLiteral("qr") + wc.Extension;
    const QString target = dir.filePath(name);
    WriteBytes(target, QByteArray(100000, 'x'));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    wc.Writer(target, image);
    wc.Writer(dir.filePath(QStringLiteral("fresh") + wc.Extension), image);

    // The old content is gone entirely, the file keeps its permissions, and
    // nothing else stays in the folder.
    const QByteArray replaced = ReadFileBytes(target);
    QCOMPARE(replaced, ReadFileBytes(dir.filePath(QStringLiteral("fresh") + wc.Extension)));
    const QFileDevice::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
        | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
        | QFile::ExeOther;
    QCOMPARE(QFile::permissions(target) & modeBits,
             QFileDevice::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QCOMPARE(FilesIn(dir.path()), (QStringList{QStringLiteral("fresh") + wc.Extension, name}));
}

void TestSafeWrite::linkAtTargetIsNeverFollowed_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<bool>("keepExisting");
    for (int w = 0; w < int(WriterCases().size()); ++w)
        for (const bool keep : {false, true})
            QTest::addRow("%s%s", WriterCases()[size_t(w)].Name.constData(), keep ? ", keeping" : "") << w << keep;
}

void TestSafeWrite::linkAtTargetIsNeverFollowed()
{
    // A symbolic link at the target's name, to a file elsewhere: replacing
    // replaces the link itself; keeping existing files refuses it like any
    // file. The file it points to is never touched.
    QFETCH(int, writer);
    QFETCH(bool, keepExisting);
    const WriterCase &wc = WriterCases()[size_t(writer)];
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
    const QString outside = dir.filePath(QStringLiteral("elsewhere/x"));
    WriteBytes(outside, "outside");
    const QString target = dir.filePath(QStringLiteral("qr") + wc.Extension);
    QVERIFY(QFile::link(outside, target));
    SetReplacePolicy(keepExisting ? ReplacePolicy::KeepExisting : ReplacePolicy::Replace);
    QString message;
    bool exists = false;
    try {
        wc.Writer(target, SymbolImage(58, QStringLiteral("link")));
    } catch (const TargetExistsError &error) {
        exists = true;
        message = error.message();
    } catch (const ExportError &error) {
        message = error.message();
    }
    SetReplacePolicy(ReplacePolicy::Replace);
    QCOMPARE(ReadFileBytes(outside), QByteArray("outside"));
    QCOMPARE(QFileInfo(target).isSymLink(), keepExisting);
    QCOMPARE(exists, keepExisting);
    QCOMPARE(message, keepExisting ? QStringLiteral("Could not write %1: %2").arg(target, qt_error_string(EEXIST))
                                   : QString());
    QCOMPARE(FilesIn(dir.path()), (QStringList{QStringLiteral("elsewhere"), QStringLiteral("qr") + wc.Extension}));
}

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"

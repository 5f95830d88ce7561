// Decoding of loaded text files: marks, UTF-8 or Windows-1252, line breaks.
#include "text/textfile.h"

#include <QTest>

// Checks DecodeTextFile with a table of raw bytes and expected text. Qt Test runs decode_data()
// first, then calls decode() once per row, so a new case needs only a new row.
class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
};

void TestTextFile::decode_data()
{
    // Column names and types must match the QFETCH calls in decode().
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("utf-8 mark alone") << QByteArray("\xEF\xBB\xBF") << QString();
    QTest::newRow("utf-16le mark alone") << QByteArray("\xFF\xFE") << QString();
    QTest::newRow("utf-8 mark, second mark kept") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx")
                                                  << QStringLiteral("\ufeffx");
    // The explicit length keeps bytes after the embedded NUL; the unpaired fifth byte becomes
    // U+FFFD.
    QTest::newRow("utf-16le odd last byte") << QByteArray("\xFF\xFEz\0!", 5) << QStringLiteral("z\ufffd");
    // D83D DE00 is a surrogate pair: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    QTest::newRow("utf-16be") << QByteArray("\xFE\xFF\0A\xD8\x3D\xDE\x00", 8) << QStringLiteral("A\U0001F600");
    QTest::newRow("valid utf-8 without mark") << QByteArray("\xC3\xA9t\xC3\xA9") << QStringLiteral("\u00e9t\u00e9");
    QTest::newRow("invalid utf-8 is windows-1252") << QByteArray("\xC3(") << QStringLiteral("\u00c3(");
    // E2 82 lacks its third byte, so the bytes decode singly and 82 gives U+201A.
    QTest::newRow("truncated utf-8 is windows-1252") << QByteArray("ab\xE2\x82") << QStringLiteral("ab\u00e2\u201a");
    QTest::newRow("windows-1252 undefined bytes") << QByteArray("\x81\x8D\x8F\x90\x9D")
                                                  << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
    QTest::newRow("nul kept") << QByteArray("a\0b", 3) << QString::fromLatin1("a\0b", 3);
    QTest::newRow("lf") << QByteArray("a\nb\n") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("cr") << QByteArray("a\rb") << QStringLiteral("a\r\nb");
    QTest::newRow("crlf kept") << QByteArray("a\r\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("lf cr is two breaks") << QByteArray("a\n\rb") << QStringLiteral("a\r\n\r\nb");
    // The first CR stands alone and the second pairs with LF, giving two breaks, not three.
    QTest::newRow("cr cr lf") << QByteArray("a\r\r\nb") << QStringLiteral("a\r\n\r\nb");
    // The literal is split because \xFE would otherwise absorb the hex digit a.
    QTest::newRow("utf-16 lf") << QByteArray("\xFF\xFE" "a\0\n\0b\0", 8) << QStringLiteral("a\r\nb");
}

void TestTextFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // QString equality treats null and empty alike, so the QString() rows accept either.
    QCOMPARE(DecodeTextFile(bytes), text);
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"

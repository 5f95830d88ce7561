// The input editor inside the real window: typing, Clear, Example, the
// exchange of controls and loading files.
#include "windowfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

// Drives the editor through the real window and judges it by two things: the text GetText()
// returns and how far RegenerationCount() has moved from a value taken just before the step. Each
// test builds its own WindowFixture, so no text or undo history passes between tests. File dialogs
// are answered from f.dialogs, which has to be filled before the button is clicked. A slot ending
// in _data supplies the rows for the slot of the same name.
class TestInputEdit : public QObject {
    Q_OBJECT

private slots:
    void oneRegenerationPerKeystroke();
    void returnAddsCrLf();
    void clearAndExampleOnlyRegenerateOnChange();
    void clearIsOneUndoableEdit_data();
    void clearIsOneUndoableEdit();
    void exampleUnderlinesOnHover();
    void setKindKeepsText_data();
    void setKindKeepsText();
    void loadFile_data();
    void loadFile();
    void loadSameTextRunsNothing();
    void loadEmptyFileEmptiesMemo();
    void unreadableFileShowsErrorAndKeepsText_data();
    void unreadableFileShowsErrorAndKeepsText();
    void cancelledOpenDialogChangesNothing();
    void longUnbrokenRunWrapsAnywhere();
};

void TestInputEdit::oneRegenerationPerKeystroke()
{
    WindowFixture f;
    const int before = f.form->RegenerationCount();
    f.type(QStringLiteral("Kelv"));
    QCOMPARE(f.form->RegenerationCount(), before + 4);
    QTest::keyClick(f.memo(), Qt::Key_Backspace);
    QCOMPARE(f.form->RegenerationCount(), before + 5);
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("Kel"));
    // Undo takes back the Backspace alone and is itself a change of text: four keys, one Backspace
    // and one undo make six runs.
    QTest::keyClick(f.memo(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("Kelv"));
    QCOMPARE(f.form->RegenerationCount(), before + 6);
}

void TestInputEdit::returnAddsCrLf()
{
    WindowFixture f;
    f.type(QStringLiteral("a"));
    QTest::keyClick(f.memo(), Qt::Key_Return);
    f.type(QStringLiteral("b"));
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("a\r\nb"));
    // 'a', CR, LF and 'b' are four characters of one UTF-8 byte each.
    QCOMPARE(f.panel(2), QStringLiteral("Chars - 4, Bytes - 4"));
    // A no-break space stays what it is: it is data, not a plain space.
    f.paste(QStringLiteral("\u00a0"));
    // QTextDocument::toPlainText() turns U+00A0 into a plain space, so text fetched that way would
    // fail here.
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("a\r\nb\u00a0"));
}

void TestInputEdit::clearAndExampleOnlyRegenerateOnChange()
{
    WindowFixture f;
    int runs = f.form->RegenerationCount();
    f.action("actClear")->trigger(); // already empty
    QCOMPARE(f.form->RegenerationCount(), runs);

    auto *example = f.find<QLabel>("Label4");
    QTest::mouseClick(example, Qt::LeftButton);
    // The window starts with Micro QR, whose example is this text; QR Code shows a longer one.
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("Kelvaro"));
    QCOMPARE(f.form->RegenerationCount(), runs + 1);
    QCOMPARE(f.panel(0), QStringLiteral("Ready"));
    QTest::mouseClick(example, Qt::LeftButton); // already the example
    QCOMPARE(f.form->RegenerationCount(), runs + 1);

    // The value beside the label does not react.
    QTest::mouseClick(f.find<QLabel>("lblExample"), Qt::LeftButton);
    QCOMPARE(f.form->RegenerationCount(), runs + 1);

    f.find<QToolButton>("tbClear")->click();
    QCOMPARE(f.form->InputEdit().GetText(), QString());
    QCOMPARE(f.form->RegenerationCount(), runs + 2);
    QVERIFY(f.form->GenerationError());
}

void TestInputEdit::exampleUnderlinesOnHover()
{
    WindowFixture f;
    auto *label = f.find<QLabel>("Label4");
    QVERIFY(!label->font().underline());
    // The events go straight to the label, so the result does not hang on where the real pointer
    // is. sendEvent() returns after they are handled, and the font can be checked at once.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(label, &enter);
    QVERIFY(label->font().underline());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    QVERIFY(!label->font().underline());
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
}

void TestInputEdit::setKindKeepsText_data()
{
    QTest::addColumn<int>("kind");
    // Kind 2 is the memo the window already uses, so this row asks for the same kind again and
    // must still get a new control. Kind 7 is neither the memo nor the single line.
    QTest::newRow("memo again") << 2;
    QTest::newRow("single line") << 1;
    QTest::newRow("other kind") << 7;
}

void TestInputEdit::setKindKeepsText()
{
    QFETCH(int, kind);
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    TInputEdit &edit = f.form->InputEdit();
    QWidget *old = edit.Control();
    // A QPointer turns null when its object is destroyed. Comparing raw addresses could mislead,
    // as a new control may land where the old one was.
    QPointer<QWidget> guard(old);
    const int runs = f.form->RegenerationCount();
    edit.SetKind(kind);
    QVERIFY(guard.isNull()); // always a new control
    QCOMPARE(edit.GetText(), QStringLiteral("Kelvaro"));
    QCOMPARE(f.form->RegenerationCount(), runs + 1); // the new control reports its text once
    QCOMPARE(bool(qobject_cast<QPlainTextEdit *>(edit.Control())), kind == 2);
    if (kind == 1)
        QCOMPARE(edit.Control()->height(), 28);
}

void TestInputEdit::loadFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString cafe = QStringLiteral("caf\u00e9\r\nna\u00efve");
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows: "\xBFca" would swallow the 'c' and the 'a'.
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9\r\nna\xC3\xAFve") << cafe;
    // The length is given because the text is full of zero bytes and would otherwise end at the
    // first: 2 for the mark, 8 for the first word, 2 for the lone LF, 10 for the second word.
    QTest::newRow("utf-16le with mark") << QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0\n\0n\0a\0\xEF\0v\0e\0", 22) << cafe;
    QTest::newRow("utf-16be with mark") << QByteArray("\xFE\xFF" "\0c\0a\0f\0\xE9\0\r\0\n\0n\0a\0\xEF\0v\0e", 24) << cafe;
    QTest::newRow("unmarked utf-8, lone lf") << QByteArray("caf\xC3\xA9\nna\xC3\xAFve") << cafe;
    // E9 followed by CR is not valid UTF-8, so these bytes have to be read as Windows-1252.
    QTest::newRow("unmarked windows-1252, lone cr") << QByteArray("caf\xE9\rna\xEFve") << cafe;
    // 80, 93 and 94 are control characters in Latin-1; reading them as a euro sign and quotes
    // tells the two encodings apart.
    QTest::newRow("windows-1252 euro and quotes") << QByteArray("\x80 \x93q\x94") << QStringLiteral("\u20ac \u201cq\u201d");
    QTest::newRow("outside BMP") << QByteArray("\xF0\x9F\x98\x80") << QStringLiteral("\U0001F600");
}

void TestInputEdit::loadFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.dialogs.openFiles.push_back(path);
    // Taken after the symbology is chosen, so the count covers the load alone.
    const int runs = f.form->RegenerationCount();
    f.find<QPushButton>("btnLoadFromFile")->click();
    QCOMPARE(f.dialogs.openDialogs, 1);
    QCOMPARE(f.form->InputEdit().GetText(), text);
    QCOMPARE(f.form->RegenerationCount(), runs + 1);
    QCOMPARE(f.panel(0), QStringLiteral("Ready"));
}

void TestInputEdit::loadSameTextRunsNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("same.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ab\ncd");
    file.close();
    WindowFixture f;
    f.enter(QStringLiteral("ab\r\ncd"));
    const int runs = f.form->RegenerationCount();
    f.dialogs.openFiles.push_back(path);
    f.find<QPushButton>("btnLoadFromFile")->click();
    // The file holds 5 bytes with a lone LF, the editor 6 characters with CR LF. They are equal
    // once line ends are converted, and equal text must not start a run.
    QCOMPARE(f.form->RegenerationCount(), runs);
}

void TestInputEdit::loadEmptyFileEmptiesMemo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    f.dialogs.openFiles.push_back(path);
    f.find<QPushButton>("btnLoadFromFile")->click();
    // A file of zero bytes is a successful read: it replaces the text, unlike a file that cannot
    // be read.
    QCOMPARE(f.form->InputEdit().GetText(), QString());
    QVERIFY(f.form->GenerationError());
    QCOMPARE(f.panel(0), QStringLiteral("Error 778: No input data"));
}

void TestInputEdit::unreadableFileShowsErrorAndKeepsText_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing.txt";
    QTest::newRow("a folder") << "folder";
}

void TestInputEdit::unreadableFileShowsErrorAndKeepsText()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    // Made for both rows. The folder exists, so a test for existence alone would let it through;
    // missing.txt is not created.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(name);
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    const int runs = f.form->RegenerationCount();
    f.dialogs.openFiles.push_back(path);
    f.find<QPushButton>("btnLoadFromFile")->click();
    // Checked first because the next line takes errors[0], and a failed QCOMPARE leaves the test.
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].contains(path), qPrintable(f.dialogs.errors[0]));
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("Kelvaro"));
    QCOMPARE(f.form->RegenerationCount(), runs);
    // The window carries on.
    f.type(QStringLiteral("1"));
    QCOMPARE(f.panel(0), QStringLiteral("Ready"));
}

void TestInputEdit::cancelledOpenDialogChangesNothing()
{
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    const int runs = f.form->RegenerationCount();
    // An empty optional plays the user cancelling; a path would play a chosen file.
    f.dialogs.openFiles.push_back(std::nullopt);
    f.find<QPushButton>("btnLoadFromFile")->click();
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("Kelvaro"));
    QCOMPARE(f.form->RegenerationCount(), runs);
    QVERIFY(f.dialogs.errors.isEmpty());
}

void TestInputEdit::clearIsOneUndoableEdit_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("File menu") << "actClear";
    QTest::newRow("tool button") << "tbClear";
}

void TestInputEdit::clearIsOneUndoableEdit()
{
    QFETCH(QString, control);
    WindowFixture f;
    // The two lines take 7 + 2 + 7 = 16 bytes, one more than the largest Micro QR holds, so
    // "Ready" at the end needs QR Code.
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.type(QStringLiteral("Kelvaro"));
    QTest::keyClick(f.memo(), Qt::Key_Return);
    f.type(QStringLiteral("Tessaly"));
    const int runs = f.form->RegenerationCount();
    if (control == QLatin1String("actClear"))
        f.action("actClear")->trigger();
    else
        QTest::mouseClick(f.find<QToolButton>("tbClear"), Qt::LeftButton);
    QCOMPARE(f.form->InputEdit().GetText(), QString());
    QCOMPARE(f.form->RegenerationCount(), runs + 1);
    QVERIFY(f.form->GenerationError());
    // One Ctrl+Z brings the whole text back, with one regeneration.
    QTest::keyClick(f.memo(), Qt::Key_Z, Qt::ControlModifier);
    // setPlainText() empties the undo history, so a Clear made with it would leave Ctrl+Z nothing
    // to bring back.
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("Kelvaro\r\nTessaly"));
    QCOMPARE(f.form->RegenerationCount(), runs + 2);
    QCOMPARE(f.panel(0), QStringLiteral("Ready"));
}

void TestInputEdit::longUnbrokenRunWrapsAnywhere()
{
    // Word wrap of a very long run without spaces takes time growing with the
    // square of its length; the memo wraps such text anywhere, prose as usual.
    WindowFixture f;
    f.type(QStringLiteral("two words"));
    QCOMPARE(f.memo()->wordWrapMode(), QTextOption::WordWrap);
    f.paste(QString(5000, u'x'));
    QCOMPARE(f.memo()->wordWrapMode(), QTextOption::WrapAnywhere);
    // Wrapping is a matter of display: the mode has changed, but no line break has entered the
    // text.
    QCOMPARE(f.form->InputEdit().GetText().size(), 9 + 5000);
    f.action("actClear")->trigger();
    QCOMPARE(f.memo()->wordWrapMode(), QTextOption::WordWrap);
    // SetText() must choose the mode in both directions too, as pasting and Clear did above.
    f.form->InputEdit().SetText(QString(5000, u'y'));
    QCOMPARE(f.memo()->wordWrapMode(), QTextOption::WrapAnywhere);
    QCOMPARE(f.form->InputEdit().GetText(), QString(5000, u'y'));
    f.form->InputEdit().SetText(QStringLiteral("short again"));
    QCOMPARE(f.memo()->wordWrapMode(), QTextOption::WordWrap);
}

QTEST_MAIN(TestInputEdit)
#include "tst_inputedit.moc"

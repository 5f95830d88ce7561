// A soak of the real window: thousands of random commands of every kind a
// user has (typing, pasting, editing keys, symbology, zoom, rotation,
// colours, border, Clear, Example, Load, export in every format, clipboard),
// with the window's invariants checked after each one. Under AddressSanitizer
// and LeakSanitizer (build/asan) a memory fault or a leak fails it too.
//
// TESSALY_SOAK_STEPS sets the number of commands (1000 when unset);
// TESSALY_SOAK_SEED repeats a run, whose seed is always printed.
#include "windowfixture.h"
#include "windowinvariants.h"

#include "text/textfile.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <deque>

namespace {

using Answer = Dialogs::Answer;

// One way to export: the action to trigger, the extension for a new file and the bytes the written
// file must start with.
struct ExportChoice {
    const char *Command;
    const char *Extension;
    QByteArray Magic;
};

// The order matters: Export() takes the last two rows by index, 5 and 6, since they share one
// command. A length is passed where the bytes contain a NUL, as the constructor would otherwise
// stop there and "\x01\0\0\0" would shrink to one byte.
const ExportChoice kExports[] = {
    {"actExportBMP", ".bmp", QByteArray("BM")},
    {"actExportJPG", ".jpg", QByteArray("\xFF\xD8\xFF")},
    {"actExportPNG", ".png", QByteArray("\x89PNG")},
    {"actExportGIF", ".gif", QByteArray("GIF8")},
    {"actExportTIFF", ".tif", QByteArray("II*\0", 4)},
    {"actExportEMF", ".emf", QByteArray("\x01\0\0\0", 4)},
    {"actExportEMF", ".wmf", QByteArray("\xD7\xCD\xC6\x9A")},
};

// Reads at most the given number of bytes. A file that is missing or cannot be opened gives an
// empty array, the same as an empty file.
QByteArray Head(const QString &path, qsizetype bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// Plays the user: Step() draws a command, and the command draws its own details from the same
// generator, so the seed fixes the run as long as the window behaves the same. Adding, removing or
// reordering a draw changes what every known seed does. The fixture is held by reference and must
// outlive this object.
class Soak {
public:
    Soak(WindowFixture &f, quint64 seed, const QString &folder) : m_f(f), m_rng(seed), m_folder(folder) {}

    /// Runs one random command; returns what it did, or starts with "FAIL: "
    /// when the command itself went wrong.
    QString Step();

private:
    // Gives 0 to n - 1, so n must be positive.
    int Below(int n) { return int(m_rng.bounded(n)); }
    // Chance(20) is true for the draws 0 to 19, which is 20 in 100.
    bool Chance(int percent) { return Below(100) < percent; }
    QString RandomText(int length);
    QString Type();
    QString Paste();
    QString EditKey();
    QString Symbology();
    QString Zoom();
    QString Rotate();
    QString Colour();
    QString Border();
    QString ClearOrExample();
    QString Load();
    QString Export();
    QString Clipboard();

    WindowFixture &m_f;
    QRandomGenerator m_rng;
    QString m_folder;
    QStringList m_written; ///< exported files still on disk
    // Counts up and is not reset when the files are removed, so a new export never meets an old
    // name.
    int m_names = 0;
};

// Length is in UTF-16 units and is a minimum: CR LF and the characters beyond U+FFFF add two at
// once, so a text of length 1 may come out as 2.
QString Soak::RandomText(int length)
{
    static const char16_t pieces[] = {u'a', u'Z', u'7', u' ', u'.', u'\t', u'\r', u'\n', 0x00E9, 0x00DF, 0x00A0,
                                      0x20AC, 0x4E16, 0x754C, 0xFFFD, 0x0000, 0xFEFF};
    QString text;
    while (text.size() < length) {
        // Of ten draws, five give printable ASCII (0x20 to 0x7E), three an entry of pieces, one a
        // CR LF and one a character beyond U+FFFF. That last one is cut at offset 0 or 2, two
        // units long, so a surrogate pair is never split.
        const int kind = Below(10);
        if (kind < 5)
            text += QChar(char16_t(0x20 + Below(0x5F)));
        else if (kind < 8)
            text += QChar(pieces[Below(int(std::size(pieces)))]);
        else if (kind < 9)
            text += QStringLiteral("\r\n");
        else
            text += QString::fromUcs4(U"\U0001F600\U00010348").mid(2 * Below(2), 2);
    }
    return text;
}

QString Soak::Type()
{
    QString keys;
    // One to eight keys, all printable ASCII; the control keys are left to EditKey().
    const int length = 1 + Below(8);
    for (int i = 0; i < length; ++i)
        keys += QChar(char16_t(0x20 + Below(0x5F)));
    m_f.type(keys);
    return QStringLiteral("type \"%1\"").arg(keys);
}

QString Soak::Paste()
{
    // Mostly 0 to 63 characters, and 3 times in 100 from 500 to 2999, which is far beyond Micro QR
    // and can pass the limit of QR Code too.
    const int length = Chance(3) ? 500 + Below(2500) : Below(64);
    m_f.paste(RandomText(length));
    return QStringLiteral("paste %1 characters").arg(length);
}

QString Soak::EditKey()
{
    struct Key {
        const char *Name;
        Qt::Key Code;
        Qt::KeyboardModifiers Modifiers;
    };
    static const Key keys[] = {
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier}, {"Delete", Qt::Key_Delete, Qt::NoModifier},
        {"Return", Qt::Key_Return, Qt::NoModifier},       {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},       {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
        {"Home", Qt::Key_Home, Qt::NoModifier},           {"End", Qt::Key_End, Qt::NoModifier},
        {"Left", Qt::Key_Left, Qt::NoModifier},           {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},       {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
    };
    const Key &key = keys[Below(int(std::size(keys)))];
    // The key acts on the cursor, selection and undo history that earlier commands left, and
    // Ctrl+V on whatever the clipboard holds by then, which may be the image from Clipboard().
    QTest::keyClick(m_f.memo(), key.Code, key.Modifiers);
    return QStringLiteral("key %1").arg(QLatin1String(key.Name));
}

QString Soak::Symbology()
{
    const QString name = Chance(50) ? QStringLiteral("Micro QR Code") : QStringLiteral("QR Code (ISO 18004)");
    m_f.selectSymbology(name);
    return QStringLiteral("symbology %1").arg(name);
}

QString Soak::Zoom()
{
    switch (Below(4)) {
    case 0: {
        // Below(201) reaches both ends, 0 and 200, but seldom; one draw in five goes straight to
        // an end.
        const int position = Chance(20) ? (Chance(50) ? 0 : 200) : Below(201);
        m_f.find<QSlider>("tbScale")->setValue(position);
        return QStringLiteral("zoom bar to %1").arg(position);
    }
    case 1: m_f.find<QToolButton>("SpeedButton4")->click(); return QStringLiteral("increase size");
    case 2: m_f.find<QToolButton>("SpeedButton5")->click(); return QStringLiteral("decrease size");
    default: m_f.find<QToolButton>("sbNormal")->click(); return QStringLiteral("normal preview");
    }
}

QString Soak::Rotate()
{
    // Two of the three cases turn right, so the rotation drifts instead of hovering around its
    // start.
    switch (Below(3)) {
    case 0: m_f.find<QToolButton>("tbRotateRight")->click(); return QStringLiteral("rotate right (tool bar)");
    case 1: m_f.action("actRotateRight")->trigger(); return QStringLiteral("rotate right");
    default: m_f.action("actRotateLeft")->trigger(); return QStringLiteral("rotate left");
    }
}

QString Soak::Colour()
{
    const bool background = Chance(50);
    std::optional<QColor> colour;
    // Black is drawn often enough for both colours to become black in one run, which leaves a
    // symbol that cannot be seen.
    if (!Chance(10)) // otherwise the dialog is cancelled
        colour = Chance(20) ? QColor(Qt::black) : QColor::fromRgb(m_rng.generate() & 0xFFFFFF);
    // Queued before the trigger, because the action opens the dialog at once and takes its answer
    // from here. An empty optional stands for Cancel.
    m_f.dialogs.colors.push_back(colour);
    m_f.action(background ? "actBackgroundColor" : "actForegroundColor")->trigger();
    return QStringLiteral("%1 colour %2")
        .arg(background ? QLatin1String("background") : QLatin1String("foreground"),
             colour ? colour->name() : QStringLiteral("cancelled"));
}

QString Soak::Border()
{
    auto *width = m_f.find<QSpinBox>("seBorderWidth");
    // A user cannot reach a disabled box, so the width is changed only while it is enabled. When
    // it is disabled, the second draw is skipped and the window's state shapes the random
    // sequence.
    if (width->isEnabled() && Chance(50)) {
        const int value = 1 + Below(10);
        width->setValue(value);
        return QStringLiteral("border width %1").arg(value);
    }
    const int kind = Below(3);
    if (Chance(50)) {
        m_f.chooseBorderFromCombo(kind);
        return QStringLiteral("border kind %1 from the list").arg(kind);
    }
    // Indexed by kind, like the list above.
    static const char *const actions[] = {"actBorderNone", "actBorderTB", "actBorderAll"};
    m_f.action(actions[kind])->trigger();
    return QStringLiteral("border %1").arg(QLatin1String(actions[kind]));
}

QString Soak::ClearOrExample()
{
    if (Chance(50)) {
        m_f.action("actClear")->trigger();
        return QStringLiteral("clear");
    }
    QTest::mouseClick(m_f.find<QLabel>("Label4"), Qt::LeftButton);
    return QStringLiteral("example");
}

QString Soak::Load()
{
    QByteArray bytes;
    static const char *const marks[] = {"", "", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    bytes += marks[Below(int(std::size(marks)))];
    // From 0 to 199 bytes after the mark, so a file may be empty. About three in ten are drawn
    // from all 256 values, which brings in NULs and malformed sequences.
    const int length = Below(200);
    for (int i = 0; i < length; ++i)
        bytes += Chance(70) ? char(0x20 + Below(0x5F)) : char(Below(256));
    const QString path = m_folder + QStringLiteral("/load.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QStringLiteral("FAIL: cannot write the file to load");
    // Closed before the window reads it, since written bytes may still sit in the buffer of QFile.
    file.close();
    // The fixture's lists grow over the whole run, so a new error shows only as a change in their
    // size.
    const int errors = m_f.dialogs.errors.size();
    m_f.dialogs.openFiles.push_back(path);
    m_f.find<QPushButton>("btnLoadFromFile")->click();
    const QString what = QStringLiteral("load %1 bytes").arg(bytes.size());
    if (m_f.dialogs.errors.size() != errors)
        return QStringLiteral("FAIL: %1: %2").arg(what, m_f.dialogs.errors.constLast());
    // The expected text comes from DecodeTextFile, so this tests what the editor does with the
    // text, not the decoding itself.
    const QString held = m_f.form->InputEdit().GetText();
    // The editor takes U+2028 and U+2029, which a file may hold, for the line
    // breaks that Shift+Return and Return put in: they come back as CR LF.
    QString decoded = DecodeTextFile(bytes);
    // Done before NormalizeLineBreaks, so that these breaks end up in the same form as the others.
    decoded.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
    decoded = NormalizeLineBreaks(decoded);
    if (held != decoded) {
        // Finds the first difference. If one text is the start of the other, the shorter side is
        // shown as U+0000: "ab" against "abc" gives position 2, U+0000 and U+0063.
        qsizetype at = 0;
        while (at < held.size() && at < decoded.size() && held[at] == decoded[at])
            ++at;
        return QStringLiteral("FAIL: %1: the editor holds U+%2 where the file has U+%3 (character %4 of %5)")
            .arg(what)
            .arg(at < held.size() ? held[at].unicode() : 0, 4, 16, QLatin1Char('0'))
            .arg(at < decoded.size() ? decoded[at].unicode() : 0, 4, 16, QLatin1Char('0'))
            .arg(at)
            .arg(decoded.size());
    }
    return what;
}

QString Soak::Export()
{
    const ExportChoice &choice = kExports[Below(int(std::size(kExports)))];
    // Read before the trigger, because it decides which outcome is right: a refusal or a file.
    const bool error = m_f.form->GenerationError();
    const int errors = m_f.dialogs.errors.size();
    const int questions = m_f.dialogs.questions.size();
    QString target;
    std::optional<Answer> answer;
    // One export in five goes to a file already written, with any command whatever its extension,
    // so PNG data may land in a file named ".bmp". The question that follows is answered Yes or
    // Cancel.
    if (!m_written.isEmpty() && Chance(20)) {
        target = m_written[Below(int(m_written.size()))];
        answer = Chance(50) ? Answer::Yes : Answer::Cancel;
        m_f.dialogs.answers.push_back(*answer);
    } else {
        target = m_folder + QStringLiteral("/soak-%1").arg(++m_names) + QLatin1String(choice.Extension);
    }
    // Up to 1 MiB (1 << 20 bytes), kept to show that a cancelled overwrite left the file alone.
    const QByteArray before = Head(target, 1 << 20);
    // Without an image no save dialog opens, and a name queued now would be taken by a later
    // export.
    if (!error)
        m_f.dialogs.saveFiles.push_back(target);
    m_f.action(choice.Command)->trigger();
    const QString what = QStringLiteral("export %1 to %2").arg(QLatin1String(choice.Command), QFileInfo(target).fileName());

    if (error) {
        if (answer)
            m_f.dialogs.answers.pop_back(); // never asked
        if (m_f.dialogs.errors.size() != errors + 1 || m_f.dialogs.errors.constLast() != QLatin1String("No image!"))
            return QStringLiteral("FAIL: %1 without an image was not refused").arg(what);
        return what + QStringLiteral(": refused, no image");
    }
    if (m_f.dialogs.errors.size() != errors)
        return QStringLiteral("FAIL: %1: %2").arg(what, m_f.dialogs.errors.constLast());
    // Exactly one question for an existing file and none for a new one.
    if (m_f.dialogs.questions.size() != questions + (answer ? 1 : 0))
        return QStringLiteral("FAIL: %1: the overwrite question was %2").arg(what, answer ? "not asked" : "asked");
    if (answer == Answer::Cancel) {
        if (Head(target, 1 << 20) != before)
            return QStringLiteral("FAIL: %1: cancelled, yet the file changed").arg(what);
        return what + QStringLiteral(": cancelled");
    }
    // An existing file keeps its name: the EMF command writes a Windows
    // metafile exactly when that name ends in ".wmf".
    QByteArray magic = choice.Magic;
    // Wrapped in a QByteArray to compare the text and not the pointers. The target decides: a draw
    // of the ".emf" row onto soak-3.wmf must give the bytes of row 6.
    if (QByteArray(choice.Command) == "actExportEMF")
        magic = target.endsWith(QLatin1String(".wmf")) ? kExports[6].Magic : kExports[5].Magic;
    if (!Head(target, magic.size()).startsWith(magic))
        return QStringLiteral("FAIL: %1: the file is not what was asked for").arg(what);
    // An overwritten target is in the list already; a second entry would make it likelier to be
    // drawn.
    if (!answer)
        m_written << target;
    // The 41st file empties the folder and the list together, so the list never names a file that
    // is gone.
    if (m_written.size() > 40) { // keep the folder small
        for (const QString &path : std::as_const(m_written))
            QFile::remove(path);
        m_written.clear();
    }
    return what;
}

QString Soak::Clipboard()
{
    const bool error = m_f.form->GenerationError();
    // This refusal arrives as a message, whereas that of an export arrives as an error.
    const int messages = m_f.dialogs.messages.size();
    m_f.action("actSaveToClipboard")->trigger();
    if (error) {
        if (m_f.dialogs.messages.size() != messages + 1)
            return QStringLiteral("FAIL: clipboard copy without an image was not refused");
        return QStringLiteral("clipboard: refused, no image");
    }
    // Compares sizes, not pixels. A clipboard without an image gives a null one, whose size
    // differs from that of any real symbol.
    if (QApplication::clipboard()->image().size() != m_f.form->FramedImage().size())
        return QStringLiteral("FAIL: the clipboard does not hold the framed image");
    return QStringLiteral("clipboard");
}

QString Soak::Step()
{
    // Weights: editing the text most, each other kind of command now and then.
    const int roll = Below(100);
    // The bounds add up, so a command's share is the distance from the bound before it: Paste()
    // gets 22 to 31, which is 10 in 100, and Clipboard() the last 5.
    if (roll < 22) return Type();
    if (roll < 32) return Paste();
    if (roll < 44) return EditKey();
    if (roll < 49) return Symbology();
    if (roll < 57) return Zoom();
    if (roll < 63) return Rotate();
    if (roll < 69) return Colour();
    if (roll < 76) return Border();
    if (roll < 82) return ClearOrExample();
    if (roll < 86) return Load();
    if (roll < 95) return Export();
    return Clipboard();
}

} // namespace

// Runs the soak as a single test function that stops at the first failure.
class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void randomCommands();
};

constexpr quint64 kDefaultSeed = 20261216;

void TestSoak::randomCommands()
{
    bool ok = false;
    int steps = qEnvironmentVariableIntValue("TESSALY_SOAK_STEPS", &ok);
    // Unset, not a number, zero and negative all fall back to 1000.
    if (!ok || steps <= 0)
        steps = 1000;
    // A fixed seed unless one is given: the same commands on every test run,
    // so a failure repeats; scripts/soak draws a new seed for each long soak.
    quint64 seed = qgetenv("TESSALY_SOAK_SEED").toULongLong(&ok);
    // Tests the conversion and not the value, so 0 is a valid seed.
    if (!ok)
        seed = kDefaultSeed;
    qInfo("soak: %d commands, seed %llu (TESSALY_SOAK_SEED=%llu repeats this run)", steps,
          static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));

    // Declared before the window, so it is destroyed after it and the files stay in place while
    // the window lives.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WindowFixture f;
    Soak soak(f, seed, folder.path());
    std::deque<QString> recent; // the commands that led to a failure
    int withSymbol = 0;
    for (int step = 1; step <= steps; ++step) {
        // Only the first failure found is reported: the command's own, then an inconsistent
        // window, then an unexpected dialog.
        QString what = soak.Step();
        QString failure;
        if (what.startsWith(QLatin1String("FAIL: ")))
            failure = what.mid(6);
        else if (const QString inconsistency = WindowInconsistency(f); !inconsistency.isEmpty())
            failure = inconsistency;
        else if (f.dialogs.unscripted != 0)
            failure = QStringLiteral("a dialog nobody expected");
        // Added before the failure is handled, so the failing command closes the log. With 12
        // kept, a failure at step 20 lists steps 9 to 20.
        recent.push_back(QStringLiteral("%1: %2").arg(step).arg(what));
        if (recent.size() > 12)
            recent.pop_front();
        if (!failure.isEmpty()) {
            QStringList log(recent.begin(), recent.end());
            QFAIL(qPrintable(QStringLiteral("step %1 of seed %2: %3\nlast commands:\n  %4")
                                 .arg(step)
                                 .arg(seed)
                                 .arg(failure, log.join(QStringLiteral("\n  ")))));
        }
        // Shows in the summary how much of the run had a symbol to work on; a low count means that
        // most commands met an error state.
        withSymbol += f.form->GenerationError() ? 0 : 1;
        if (step % 1000 == 0)
            qInfo("soak: %d commands done", step);
    }
    qInfo("soak: %d commands (%d of them left a symbol), %d regenerations, %d files exported, no fault", steps,
          withSymbol, f.form->RegenerationCount(), int(f.dialogs.saveFilters.size()));
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"

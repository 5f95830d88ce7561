#include "inputedit.h"

#include "generation/symbologycatalogue.h"
#include "text/textfile.h"

#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

constexpr int kMemoKind = int(EditorKind::MultiLine);

// Qt's word wrap takes time that grows with the square of an unbroken run of
// characters: a line of a megabyte without a space would hold the window for
// most of a minute, and again on every keystroke. The memo wraps at word
// boundaries as usual and wraps anywhere only while the text holds a run this
// long, which no prose has and which lays out in a few milliseconds either way.
constexpr qsizetype kLongestWordWrapRun = 4096;

bool HasLongUnbrokenRun(QStringView text)
{
    qsizetype run = 0;
    for (QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestWordWrapRun)
            return true;
    }
    return false;
}

void SetWrap(QPlainTextEdit &memo, bool longRun)
{
    const QTextOption::WrapMode mode = longRun ? QTextOption::WrapAnywhere : QTextOption::WordWrap;
    if (memo.wordWrapMode() != mode)
        memo.setWordWrapMode(mode);
}

void ChooseWrap(QPlainTextEdit &memo, QStringView text)
{
    SetWrap(memo, HasLongUnbrokenRun(text));
}

// The memo chooses its wrap before pasted or dropped text is laid out.
class Memo final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData *source) override
    {
        if (source && source->hasText() && HasLongUnbrokenRun(source->text()))
            setWordWrapMode(QTextOption::WrapAnywhere);
        QPlainTextEdit::insertFromMimeData(source);
    }
};

QString ToCrLf(QString text)
{
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

QString ToLf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

TInputEdit::TInputEdit(QWidget *parent) : m_parent(parent)
{
    if (!m_parent->layout()) {
        auto *layout = new QVBoxLayout(m_parent);
        layout->setContentsMargins(8, 3, 0, 0);
        layout->setSpacing(0);
        layout->addStretch(1);
    }
    CreateControl();
}

TInputEdit::~TInputEdit() = default;

void TInputEdit::CreateControl()
{
    QFont regular = m_parent->font();
    regular.setBold(false);
    if (m_kind == kMemoKind) {
        auto memo = std::make_unique<Memo>(m_parent);
        memo->setObjectName(QStringLiteral("eInputData"));
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        memo->setFixedHeight(89);
        // Tab moves on, so the keyboard can leave the editor; a tab character
        // still comes in by paste or a loaded file.
        memo->setTabChangesFocus(true);
        QObject::connect(memo.get(), &QPlainTextEdit::textChanged, [this] { Forward(); });
        m_control = std::move(memo);
    } else {
        auto edit = std::make_unique<QLineEdit>(m_parent);
        edit->setObjectName(QStringLiteral("eInputData"));
        edit->setFixedHeight(m_kind == int(EditorKind::SingleLine) ? 28 : 25);
        QObject::connect(edit.get(), &QLineEdit::textChanged, [this] { Forward(); });
        m_control = std::move(edit);
    }
    m_control->setFont(regular);
    auto *layout = static_cast<QBoxLayout *>(m_parent->layout());
    layout->insertWidget(0, m_control.get());
    m_control->show();
}

void TInputEdit::SetKind(int kind)
{
    m_kind = kind;
    if (m_control) {
        m_text = ControlText();
        m_control.reset();
    }
    CreateControl();
    WriteControl(m_text);
}

QString TInputEdit::ControlText() const
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(m_control.get())) {
        // toPlainText() would turn no-break spaces into plain spaces; the raw
        // text keeps every character the user typed. Blocks are joined by the
        // paragraph separator, Shift+Return inserts a line separator: both are
        // line breaks of the text.
        QString raw = memo->document()->toRawText();
        for (QChar &c : raw)
            if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
                c = u'\n';
        return ToCrLf(std::move(raw));
    }
    return static_cast<QLineEdit *>(m_control.get())->text();
}

void TInputEdit::WriteControl(const QString &text)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(m_control.get())) {
        if (ControlText() != text) {
            ChooseWrap(*memo, text);
            memo->setPlainText(ToLf(text));
        }
    } else {
        static_cast<QLineEdit *>(m_control.get())->setText(text);
    }
}

QString TInputEdit::GetText()
{
    m_text = ControlText();
    return m_text;
}

void TInputEdit::SetText(const QString &text)
{
    m_text = text;
    WriteControl(m_text);
}

void TInputEdit::ReplaceAsOneEdit(const QString &text)
{
    // The control reports the removal and the insertion apart; the change is
    // forwarded once, when the new text is complete.
    m_replacing = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_replacing};
    if (auto *memo = qobject_cast<QPlainTextEdit *>(m_control.get())) {
        ChooseWrap(*memo, text);
        // One edit block: the document reports one change, undo restores all.
        QTextCursor cursor(memo->document());
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.insertText(ToLf(text));
        cursor.endEditBlock();
        memo->setTextCursor(cursor);
    } else {
        auto *edit = static_cast<QLineEdit *>(m_control.get());
        // insert() over a full selection is one undoable step of the line edit.
        edit->selectAll();
        edit->insert(NormalizeLineBreaks(text).section(QStringLiteral("\r\n"), 0, 0));
    }
    m_replacing = false;
    m_text = ControlText();
    Forward();
}

void TInputEdit::InsertAtCaret(const QString &text)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(m_control.get()))
        memo->insertPlainText(ToLf(text));
    else
        static_cast<QLineEdit *>(m_control.get())->insert(NormalizeLineBreaks(text).section(QStringLiteral("\r\n"), 0, 0));
    m_text = ControlText();
}

void TInputEdit::LoadFromFile(const QString &fileName)
{
    if (m_kind != kMemoKind)
        return;
    // A regular file only: a FIFO or a device would hold the window.
    const Result<QString> read = ReadTextFile(fileName, TextSource::RegularFile);
    if (!read)
        throw std::runtime_error(QStringLiteral("Cannot load \"%1\": %2.").arg(fileName, read.Error()).toStdString());
    const QString &text = read.Value();
    if (text == ControlText())
        return;
    auto *memo = static_cast<QPlainTextEdit *>(m_control.get());
    ChooseWrap(*memo, text);
    memo->setPlainText(ToLf(text));
}

void TInputEdit::Forward()
{
    if (m_replacing)
        return;
    // A long run may have grown, or gone, by typing and deleting. Only a
    // line longer than the limit can hold one, so the text is not copied on
    // every keystroke.
    if (auto *memo = qobject_cast<QPlainTextEdit *>(m_control.get())) {
        bool longRun = false;
        for (QTextBlock b = memo->document()->begin(); b.isValid() && !longRun; b = b.next())
            longRun = b.length() > kLongestWordWrapRun && HasLongUnbrokenRun(b.text());
        SetWrap(*memo, longRun);
    }
    if (OnChange)
        OnChange(m_control.get());
}

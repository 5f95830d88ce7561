#include "inputedit.h"

#include "textfile.h"

#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

constexpr int kMemoKind = 2;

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
        auto memo = std::make_unique<QPlainTextEdit>(m_parent);
        memo->setObjectName(QStringLiteral("eInputData"));
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        memo->setFixedHeight(89);
        QObject::connect(memo.get(), &QPlainTextEdit::textChanged, [this] { Forward(); });
        m_control = std::move(memo);
    } else {
        auto edit = std::make_unique<QLineEdit>(m_parent);
        edit->setObjectName(QStringLiteral("eInputData"));
        edit->setFixedHeight(m_kind == 1 ? 28 : 25);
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
        if (ControlText() != text)
            memo->setPlainText(ToLf(text));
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

void TInputEdit::LoadFromFile(const QString &fileName)
{
    if (m_kind != kMemoKind)
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(fileName, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Cannot read file \"%1\". %2")
                                     .arg(fileName, file.errorString()).toStdString());
    const QString text = DecodeTextFile(bytes);
    if (text == ControlText())
        return;
    static_cast<QPlainTextEdit *>(m_control.get())->setPlainText(ToLf(text));
}

void TInputEdit::Forward()
{
    if (OnChange)
        OnChange(m_control.get());
}

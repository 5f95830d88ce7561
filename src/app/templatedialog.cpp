/*
 * Builds a form from a template row and turns what the editors hold back into a composed payload.
 * The constructor makes one editor per field and connects its change signal to Refresh, which asks
 * Payload for the result; Payload collects the values through Fields and hands them to the row's
 * Compose. The values are kept nowhere but in the editors, which Fields finds again by object
 * name. The row is held by reference, so it must outlive the dialog.
 */
#include "templatedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// CreateEditor sets this name and Fields searches by it, so both must go through here. Two fields
// of a row with the same key would share a name, and Fields would then find one editor for both.
QString EditorName(const PayloadField &field)
{
    return QStringLiteral("tplField_") + QLatin1String(field.Key);
}

// Drops a single trailing ellipsis from the caption: "Contact…" becomes "Contact", while a caption
// without one is kept whole.
QString WindowTitle(const PayloadTemplate &row)
{
    QString title = PlainLabel(row.Caption);
    if (title.endsWith(u'…'))
        title.chop(1);
    return title;
}

// A few lines tall: long enough for an address list, short enough that the
// form stays on screen.
QPlainTextEdit *LinesEditor(QWidget *parent, int lines)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setTabChangesFocus(true);
    const int lineHeight = edit->fontMetrics().lineSpacing();
    // The frame and the document margin each count twice, at top and bottom: 3 lines of 15 pixels
    // with a frame of 1 and a margin of 4 give 45 + 2 * 5 = 55.
    edit->setFixedHeight(lineHeight * lines + 2 * (edit->frameWidth() + int(edit->document()->documentMargin())));
    return edit;
}

} // namespace

TemplateDialog::TemplateDialog(const PayloadTemplate &row, const PayloadFields &initial, QWidget *parent)
    : QDialog(parent), m_row(row)
{
    setObjectName(QStringLiteral("tplDialog"));
    setWindowTitle(WindowTitle(row));

    auto *form = new QFormLayout;
    for (const PayloadField &field : row.Fields) {
        QWidget *editor = CreateEditor(field, initial.value(QLatin1String(field.Key)));
        if (field.Kind == FieldKind::Flag) {
            // A check box carries the field's label itself, so the label column stays empty.
            form->addRow(QString(), editor);
            continue;
        }
        auto *label = new QLabel(QString::fromUtf8(field.Label), this);
        // A mnemonic in the label then moves the focus to its editor.
        label->setBuddy(editor);
        form->addRow(label, editor);
    }

    // A read-only editor rather than a label: a long unbroken payload wraps
    // anywhere instead of widening the dialog past the screen.
    m_preview = LinesEditor(this, 4);
    m_preview->setObjectName(QStringLiteral("tplPreview"));
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_preview->setWordWrapMode(QTextOption::WrapAnywhere);
    m_preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    form->addRow(QStringLiteral("Content:"), m_preview);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("tplError"));
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setStyleSheet(QStringLiteral("color: #b00020"));
    form->addRow(QString(), m_error);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("tplButtons"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TemplateDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &TemplateDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
    setMinimumWidth(420);
    // Must come last: Refresh uses the preview, the error label and the buttons, which are null
    // until made above. The editors were preset before their signals were connected, so none has
    // called it earlier.
    Refresh();
}

TemplateDialog::~TemplateDialog() = default;

QWidget *TemplateDialog::CreateEditor(const PayloadField &field, const QString &value)
{
    QWidget *editor = nullptr;
    switch (field.Kind) {
    case FieldKind::Line: {
        auto *edit = new QLineEdit(value, this);
        edit->setPlaceholderText(QString::fromUtf8(field.Hint));
        connect(edit, &QLineEdit::textChanged, this, &TemplateDialog::Refresh);
        editor = edit;
        break;
    }
    case FieldKind::MultiLine: {
        auto *edit = LinesEditor(this, 3);
        edit->setPlainText(value);
        edit->setPlaceholderText(QString::fromUtf8(field.Hint));
        connect(edit, &QPlainTextEdit::textChanged, this, &TemplateDialog::Refresh);
        editor = edit;
        break;
    }
    case FieldKind::Choice: {
        auto *combo = new QComboBox(this);
        combo->addItems(field.Choices);
        // indexOf gives -1 for a value outside the list, which becomes 0, the first choice.
        combo->setCurrentIndex(std::max(0, int(field.Choices.indexOf(value))));
        connect(combo, &QComboBox::currentIndexChanged, this, &TemplateDialog::Refresh);
        editor = combo;
        break;
    }
    case FieldKind::Flag: {
        auto *box = new QCheckBox(QString::fromUtf8(field.Label), this);
        box->setChecked(value == QLatin1String("yes"));
        connect(box, &QCheckBox::toggled, this, &TemplateDialog::Refresh);
        editor = box;
        break;
    }
    }
    editor->setObjectName(EditorName(field));
    return editor;
}

// The editor's class decides how its value is read, not the field's kind. qobject_cast gives null
// for a null pointer, so a field whose editor is not found is left out of the result.
PayloadFields TemplateDialog::Fields() const
{
    PayloadFields fields;
    for (const PayloadField &field : m_row.Fields) {
        const QString key = QLatin1String(field.Key);
        QWidget *editor = findChild<QWidget *>(EditorName(field));
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            fields.insert(key, edit->text());
        else if (auto *lines = qobject_cast<QPlainTextEdit *>(editor))
            fields.insert(key, lines->toPlainText());
        else if (auto *combo = qobject_cast<QComboBox *>(editor))
            fields.insert(key, combo->currentText());
        else if (auto *box = qobject_cast<QCheckBox *>(editor))
            fields.insert(key, box->isChecked() ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    return fields;
}

ComposedPayload TemplateDialog::Payload() const
{
    return m_row.Compose(Fields());
}

void TemplateDialog::accept()
{
    // A disabled OK is not the only way here: callers and shortcuts may call
    // accept() directly, and the result must always compose.
    if (Payload().Ok())
        QDialog::accept();
}

void TemplateDialog::Refresh()
{
    const ComposedPayload payload = Payload();
    // The line ends are changed on a copy made for display; the payload itself keeps its "\r\n".
    m_preview->setPlainText(QString(payload.Text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    m_error->setText(payload.Error);
    m_error->setVisible(!payload.Ok());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(payload.Ok());
}

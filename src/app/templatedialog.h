#pragma once

#include "text/payloads.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;

/// A form for one content template, built from its row: one editor per field
/// (QLineEdit, QPlainTextEdit, QComboBox or QCheckBox, named "tplField_<key>"),
/// a read-only preview of the composed payload ("tplPreview"), the reason
/// Compose fails ("tplError", hidden while it succeeds) and OK/Cancel
/// ("tplButtons"). OK stays disabled while Compose fails.
class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    /// `initial` presets the editors: keys the template lacks are ignored, a
    /// missing key leaves its editor empty (a choice at its first value), a
    /// choice value outside the list selects the first.
    TemplateDialog(const PayloadTemplate &row, const PayloadFields &initial = {}, QWidget *parent = nullptr);
    ~TemplateDialog() override;

    /// Every field of the template as the editors hold it: flags "yes"/"no",
    /// multi-line text with '\n' between lines.
    PayloadFields Fields() const;
    /// What Compose makes of Fields().
    ComposedPayload Payload() const;

    /// Closes with Accepted only while the fields compose; otherwise does nothing.
    void accept() override;

private:
    QWidget *CreateEditor(const PayloadField &field, const QString &value);
    void Refresh();

    const PayloadTemplate &m_row;
    QPlainTextEdit *m_preview = nullptr;
    QLabel *m_error = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

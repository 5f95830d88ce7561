#pragma once

#include "generation/symbologycatalogue.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

/// The input editor: a single-line QLineEdit (kind 1, or any kind but 2) or a
/// multi-line QPlainTextEdit (kind 2), exchanged at run time with the text kept.
///
/// The text it hands out carries CR LF line breaks, although Qt keeps LF
/// inside; lines wrapped only for display add nothing. OnChange runs once for
/// every change of the text: typing, deleting, pasting, undo, and text written
/// by code that differs from what is shown.
class TInputEdit {
public:
    explicit TInputEdit(QWidget *parent);
    virtual ~TInputEdit();
    TInputEdit(const TInputEdit &) = delete;
    TInputEdit &operator=(const TInputEdit &) = delete;

    /// Builds a new control of `kind` (always, even for the same kind), keeping
    /// the text; caret, selection, undo history and focus are not kept. A
    /// non-empty text raises OnChange once during the exchange.
    void SetKind(int kind);
    int Kind() const { return m_kind; }

    /// The control's current text, line breaks as CR LF.
    QString GetText();
    /// Shows `text`; nothing happens when the control already shows exactly it.
    void SetText(const QString &text);

    /// Replaces the whole text with `text` as one edit of the control: one undo
    /// step brings the old text back, and OnChange runs once. Line breaks may
    /// be LF or CR LF; a single-line control keeps only the first line.
    void ReplaceAsOneEdit(const QString &text);

    /// Inserts `text` at the caret, over any selection, as one edit.
    void InsertAtCaret(const QString &text);

    /// Multi-line only (otherwise does nothing): replaces the memo's text with
    /// the file's decoded text (see DecodeTextFile). Throws std::runtime_error
    /// naming the file, and the memo keeps its text, when the file cannot be
    /// opened or read, is a folder or no regular file (a FIFO, a device), or
    /// holds more than 1 MiB: a file that large is refused before it is read,
    /// the message giving its size and the largest symbol's capacity.
    void LoadFromFile(const QString &fileName);

    QWidget *Control() const { return m_control.get(); }

    std::function<void(QWidget *sender)> OnChange;

private:
    void CreateControl();
    QString ControlText() const;
    void WriteControl(const QString &text);
    void Forward();

    int m_kind = int(EditorKind::SingleLine);
    QWidget *m_parent;
    std::unique_ptr<QWidget> m_control;
    QString m_text;
    bool m_replacing = false; ///< inside ReplaceAsOneEdit
};

#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class PrintJob;
class QDialog;
class QFileDialog;
class QWidget;

/// Every modal question the program asks, behind one seam: the window asks
/// through this interface, the real implementation uses Qt's dialogs, and
/// tests script the answers.
class Dialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Dialogs();

    /// The colour dialog preset with `initial`; nullopt when cancelled.
    virtual std::optional<QColor> ChooseColor(QWidget *parent, const QColor &initial) = 0;
    /// An open-file dialog without filter or title; nullopt when cancelled.
    virtual std::optional<QString> ChooseOpenFile(QWidget *parent) = 0;
    /// The save dialog with one `filter`, opened on `currentPath` (the full path
    /// chosen last time); its own overwrite prompt is off. nullopt when cancelled.
    virtual std::optional<QString> ChooseSaveFile(QWidget *parent, const QString &filter,
                                                  const QString &currentPath) = 0;
    /// An error box: error icon, one OK button.
    virtual void ShowError(QWidget *parent, const QString &text) = 0;
    /// A plain box: no icon, one OK button, captioned with the application's title.
    virtual void ShowMessage(QWidget *parent, const QString &text) = 0;
    /// A confirmation with Yes, No and Cancel; Yes is the default, Esc answers Cancel.
    virtual Answer AskYesNoCancel(QWidget *parent, const QString &text) = 0;
    /// Runs a modal dialog of the program's own (the about box).
    virtual int Exec(QDialog &dialog) = 0;
    /// The print preview of `job` with its options and copy count, and the
    /// print dialog (printing.h, ShowPrintPreview). True when printed; the
    /// job's options keep the user's last choice either way.
    virtual bool Print(QWidget *parent, PrintJob &job) = 0;
    /// Hands a web address to the default browser; returns at once, result ignored.
    virtual void OpenUrl(const QUrl &url) = 0;
    /// An open-file dialog for images of every format Qt reads; nullopt when
    /// cancelled (also the default, for a Dialogs that never opens one).
    virtual std::optional<QString> ChooseImageFile(QWidget *parent);
    /// A list to pick one of `items` from, with `text` above it; the index, or
    /// nullopt when cancelled (also the default).
    virtual std::optional<int> ChooseItem(QWidget *parent, const QString &text, const QStringList &items);
};

/// The real dialogs of Qt and the desktop.
class QtDialogs final : public Dialogs {
public:
    QtDialogs();
    ~QtDialogs() override;
    std::optional<QColor> ChooseColor(QWidget *parent, const QColor &initial) override;
    std::optional<QString> ChooseOpenFile(QWidget *parent) override;
    std::optional<QString> ChooseSaveFile(QWidget *parent, const QString &filter,
                                          const QString &currentPath) override;
    void ShowError(QWidget *parent, const QString &text) override;
    void ShowMessage(QWidget *parent, const QString &text) override;
    Answer AskYesNoCancel(QWidget *parent, const QString &text) override;
    int Exec(QDialog &dialog) override;
    bool Print(QWidget *parent, PrintJob &job) override;
    void OpenUrl(const QUrl &url) override;
    std::optional<QString> ChooseImageFile(QWidget *parent) override;
    std::optional<int> ChooseItem(QWidget *parent, const QString &text, const QStringList &items) override;
};

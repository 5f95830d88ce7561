/*
 * Answers the program's modal questions with Qt's own dialogs. Callers pass a parent widget and
 * wait; a chooser turns a cancelled dialog into nullopt, so an empty path never reaches them. Two
 * choosers also have base versions that answer as if cancelled, which lets another implementation
 * leave them out. Printing is handed to the preview, and an unavailable module becomes an error
 * box here instead of an exception.
 */
#include "dialogs.h"

#include "printing.h"
#include "modules/programmodule.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QImageReader>
#include <QInputDialog>
#include <QMessageBox>

Dialogs::~Dialogs() = default;

QtDialogs::QtDialogs() = default;
QtDialogs::~QtDialogs() = default;

std::optional<QColor> QtDialogs::ChooseColor(QWidget *parent, const QColor &initial)
{
    QColorDialog dialog(initial, parent);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

std::optional<QString> QtDialogs::ChooseOpenFile(QWidget *parent)
{
    const QString file = QFileDialog::getOpenFileName(parent);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> QtDialogs::ChooseSaveFile(QWidget *parent, const QString &filter,
                                                 const QString &currentPath)
{
    QFileDialog dialog(parent, QString(), currentPath, filter);
    dialog.setObjectName(QStringLiteral("saveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file's path is returned without a question, so the caller has to settle
    // overwriting before it writes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!currentPath.isEmpty())
        dialog.selectFile(currentPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtDialogs::ShowError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

void QtDialogs::ShowMessage(QWidget *parent, const QString &text)
{
    // Static helpers such as QMessageBox::information bring an icon, so the box is built by hand
    // to have none.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

Dialogs::Answer QtDialogs::AskYesNoCancel(QWidget *parent, const QString &text)
{
    const auto button = QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Yes);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    // Esc and closing the box report the Cancel button, so they land here too.
    return Answer::Cancel;
}

int QtDialogs::Exec(QDialog &dialog)
{
    return dialog.exec();
}

bool QtDialogs::Print(QWidget *parent, PrintJob &job)
{
    // Only ModuleUnavailable is turned into a message; other exceptions pass on to the caller.
    try {
        return ShowPrintPreview(parent, job);
    } catch (const ModuleUnavailable &e) {
        // An installation without the module says which file.
        ShowError(parent, QStringLiteral("Cannot print: %1.").arg(QString::fromLocal8Bit(e.what())));
        return false;
    }
}

void QtDialogs::OpenUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

std::optional<QString> Dialogs::ChooseImageFile(QWidget *)
{
    return std::nullopt;
}

std::optional<int> Dialogs::ChooseItem(QWidget *, const QString &, const QStringList &)
{
    return std::nullopt;
}

std::optional<QString> QtDialogs::ChooseImageFile(QWidget *parent)
{
    QStringList patterns;
    // If Qt reads just png and jpg, the filter becomes "Images (*.png *.jpg);;All files (*)"; the
    // list follows the image plugins installed.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString filter = QStringLiteral("Images (%1);;All files (*)").arg(patterns.join(u' '));
    const QString file = QFileDialog::getOpenFileName(parent, QStringLiteral("Open image"), QString(), filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<int> QtDialogs::ChooseItem(QWidget *parent, const QString &text, const QStringList &items)
{
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, QApplication::applicationDisplayName(), text, items, 0,
                                                 false, &ok);
    if (!ok)
        return std::nullopt;
    // getItem gives back the text, not the row, so the index is looked up: "B" out of "A", "B"
    // gives 1. The list is not editable, so the text is one of the items; equal texts give the
    // first one's index.
    return int(items.indexOf(chosen));
}

#pragma once

#include "app/dialogs.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

/// Dialogs whose answers a test scripts in advance. Every question asked is
/// recorded; a question with no scripted answer is answered with cancel and
/// counted in `unscripted`, so a test notices an unexpected dialog.
class ScriptedDialogs final : public Dialogs {
public:
    std::deque<std::optional<QColor>> colors;
    std::deque<std::optional<QString>> openFiles;
    std::deque<std::optional<QString>> saveFiles;
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> imageFiles;
    std::deque<std::optional<int>> items;
    /// Runs on the program's own modal dialog (the about box) instead of exec().
    std::function<int(QDialog &)> onExec;

    QStringList errors;     ///< texts of error boxes, in order
    QStringList messages;   ///< texts of plain boxes
    QStringList questions;  ///< texts of Yes/No/Cancel questions
    QStringList saveFilters;
    QStringList savePaths;  ///< the path each save dialog opened on
    QList<QUrl> urls;
    int colorDialogs = 0;
    int openDialogs = 0;
    int imageDialogs = 0;
    QStringList itemPrompts;      ///< the text above each pick list
    QList<QStringList> itemLists; ///< the lines of each pick list
    int unscripted = 0;

    std::optional<QColor> ChooseColor(QWidget *, const QColor &) override
    {
        ++colorDialogs;
        return take(colors, std::optional<QColor>());
    }
    std::optional<QString> ChooseOpenFile(QWidget *) override
    {
        ++openDialogs;
        return take(openFiles, std::optional<QString>());
    }
    std::optional<QString> ChooseSaveFile(QWidget *, const QString &filter, const QString &currentPath) override
    {
        saveFilters << filter;
        savePaths << currentPath;
        return take(saveFiles, std::optional<QString>());
    }
    void ShowError(QWidget *, const QString &text) override { errors << text; }
    void ShowMessage(QWidget *, const QString &text) override { messages << text; }
    Answer AskYesNoCancel(QWidget *, const QString &text) override
    {
        questions << text;
        return take(answers, Answer::Cancel);
    }
    int Exec(QDialog &dialog) override
    {
        return onExec ? onExec(dialog) : int(QDialog::Rejected);
    }
    void OpenUrl(const QUrl &url) override { urls << url; }
    std::optional<QString> ChooseImageFile(QWidget *) override
    {
        ++imageDialogs;
        return take(imageFiles, std::optional<QString>());
    }
    std::optional<int> ChooseItem(QWidget *, const QString &text, const QStringList &list) override
    {
        itemPrompts << text;
        itemLists << list;
        return take(items, std::optional<int>());
    }

private:
    template <typename Q, typename T> T take(Q &queue, T fallback)
    {
        if (queue.empty()) {
            ++unscripted;
            return fallback;
        }
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

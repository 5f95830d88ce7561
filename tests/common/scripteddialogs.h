#pragma once

#include "app/dialogs.h"
#include "app/printing.h"

#include <QDialog>
#include <QPageSize>
#include <QPrinter>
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
    /// A print as the user makes it in the preview: these options, on this
    /// page, printed into `PdfFile` through QPrinter's PDF output.
    struct PrintChoice {
        QString PdfFile;
        PrintOptions Options;
        QPageSize Page = QPageSize(QPageSize::A4);
    };
    std::deque<std::optional<PrintChoice>> prints; ///< nullopt: the preview is closed without printing
    /// Runs instead of the scripted prints when set (a test that drives the
    /// real print preview through QtDialogs).
    std::function<bool(QWidget *, PrintJob &)> onPrint;

    QStringList errors;     ///< texts of error boxes, in order
    QStringList messages;   ///< texts of plain boxes
    QStringList questions;  ///< texts of Yes/No/Cancel questions
    QStringList saveFilters;
    QStringList savePaths;  ///< the path each save dialog opened on
    QList<QUrl> urls;
    QStringList printCounts; ///< the copy count each print preview showed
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
    bool Print(QWidget *parent, PrintJob &job) override
    {
        if (onPrint)
            return onPrint(parent, job);
        const std::optional<PrintChoice> choice = take(prints, std::optional<PrintChoice>());
        if (!choice)
            return false;
        job.Options = choice->Options;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice->PdfFile);
        printer.setPageSize(choice->Page);
        if (job.Gray())
            printer.setColorMode(QPrinter::GrayScale);
        printCounts << PrintCountText(job.LayoutFor(printer), job.Symbol().ModuleMm);
        return job.PrintOn(printer);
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

#pragma once

#include "app/dialogs.h"

#include <QDialog>

/// Dialogs for the benchmarks: nothing modal ever opens. The colour dialog
/// answers `NextColor` (so a colour command still regenerates); every other
/// question is cancelled.
class BenchDialogs final : public Dialogs {
public:
    QColor NextColor = Qt::white;

    std::optional<QColor> ChooseColor(QWidget *, const QColor &) override { return NextColor; }
    std::optional<QString> ChooseOpenFile(QWidget *) override { return std::nullopt; }
    std::optional<QString> ChooseSaveFile(QWidget *, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void ShowError(QWidget *, const QString &) override {}
    void ShowMessage(QWidget *, const QString &) override {}
    Answer AskYesNoCancel(QWidget *, const QString &) override { return Answer::Cancel; }
    int Exec(QDialog &) override { return QDialog::Rejected; }
    bool Print(QWidget *, PrintJob &) override { return false; }
    void OpenUrl(const QUrl &) override {}
};

#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QGridLayout;

/// A page of options beside "Data" ("Symbol", "Style"): an empty widget until
/// it is first shown, when Build() makes its controls, so that the window's
/// first show pays only for the page it shows. Until then a page answers from
/// its start values, which are what its controls start at.
class OptionsPage : public QWidget {
public:
    using QWidget::QWidget;

    /// Builds the page before it is first shown.
    void setVisible(bool visible) override;
    /// Builds the page now unless it is built: its controls then exist, shown or not.
    void EnsureBuilt();
    bool Built() const { return m_built; }
    /// Runs once, right after the page was built (the window lays its Tab order again).
    std::function<void()> OnBuilt;

protected:
    /// Makes the page's controls and lays them on its grid (OptionsGrid).
    virtual void Build() = 0;

private:
    bool m_built = false;
};

/// Names `widget` and gives it `hint` as tool tip, status tip and accessible description.
template <typename T> T *Hinted(T *widget, const char *name, const QString &hint)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
    widget->setAccessibleDescription(hint);
    return widget;
}

/// The grid of an options page, with the margins and spacing every page uses.
QGridLayout *OptionsGrid(QWidget *page);

/// Puts `caption` ("&Modules:") at (row, column) of `grid` as the caption of
/// `control`: the mnemonic moves the focus to it, and the caption without its
/// mnemonic and colon becomes the control's accessible name.
void AddCaption(QGridLayout *grid, const QString &caption, QWidget *control, int row, int column);

#include "optionspage.h"

#include <QGridLayout>
#include <QLabel>

void OptionsPage::setVisible(bool visible)
{
    // Before the base class shows the page, so that its new controls are
    // shown with it, laid out, in one go.
    if (visible)
        EnsureBuilt();
    QWidget::setVisible(visible);
}

void OptionsPage::EnsureBuilt()
{
    if (m_built)
        return;
    m_built = true;
    Build();
    if (OnBuilt)
        OnBuilt();
}

QGridLayout *OptionsGrid(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(10, 8, 10, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    return grid;
}

void AddCaption(QGridLayout *grid, const QString &caption, QWidget *control, int row, int column)
{
    auto *label = new QLabel(caption, grid->parentWidget());
    label->setBuddy(control);
    control->setAccessibleName(QString(caption).remove(QLatin1Char('&')).chopped(1));
    grid->addWidget(label, row, column);
}

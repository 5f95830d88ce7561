/*
 * Draws nothing itself: each new text is stored and mirrored in the tooltip and accessible name,
 * then a repaint hands painter and text to OnDraw, if set.
 */
#include "statuspanel.h"

#include <QPainter>

StatusPanel::StatusPanel(QWidget *parent) : QWidget(parent) {}

void StatusPanel::setText(const QString &text)
{
    // An unchanged text costs no repaint and no accessibility update, so callers may set it as
    // often as they like.
    if (text == m_text)
        return;
    m_text = text;
    setToolTip(text);
    // A reader reads the panel's text as its name.
    setAccessibleName(text);
    update();
}

QSize StatusPanel::sizeHint() const
{
    return QSize(400, fontMetrics().height() + 4);
}

void StatusPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (OnDraw)
        OnDraw(painter, m_text);
}

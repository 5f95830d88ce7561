/*
 * Lets the owner's callback paint the widget, then adds the style's focus frame while the widget
 * has the focus.
 */
#include "paintbox.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

PaintBox::PaintBox(QWidget *parent) : QWidget(parent)
{
    // Qt then skips the background, so OnPaint has to cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void PaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter);
    if (hasFocus()) {
        // OnPaint may leave its own pen and transform behind.
        painter.resetTransform();
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

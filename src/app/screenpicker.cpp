#include "screenpicker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

ScreenPicker::ScreenPicker(const ScreenStill &still, QScreen *screen)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_still(still),
      m_screen(screen->geometry())
{
    setObjectName(QStringLiteral("ScreenPicker"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAccessibleName(QStringLiteral("Pick a region of the screen"));
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setScreen(screen);
    setGeometry(m_screen);
}

QRect ScreenPicker::Selection() const
{
    return QRect(m_start, m_end).normalized();
}

void ScreenPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The still is drawn pixel for pixel: at the monitor's device-pixel ratio
    // the backing store has as many pixels as the still's part.
    painter.drawImage(QRectF(rect()), m_still.Image, QRectF(m_still.DeviceRect(m_screen)));
    const QColor shade(0, 0, 0, 96);
    const QRect selection = Selection();
    if (m_dragging && !selection.isEmpty()) {
        QRegion outside(rect());
        outside -= selection;
        for (const QRect &part : outside)
            painter.fillRect(part, shade);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.drawRect(selection.adjusted(0, 0, -1, -1));
    } else {
        painter.fillRect(rect(), shade);
    }
    const QString hint = QStringLiteral("Drag around the code, or click to read the whole screen. Esc cancels.");
    const QRect box = painter.fontMetrics().boundingRect(hint).adjusted(-8, -4, 8, 4);
    const QRect at(QPoint((width() - box.width()) / 2, 12), box.size());
    painter.fillRect(at, QColor(0, 0, 0, 192));
    painter.setPen(Qt::white);
    painter.drawText(at, Qt::AlignCenter, hint);
}

void ScreenPicker::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_start = m_end = event->position().toPoint();
    m_dragging = true;
    update();
}

void ScreenPicker::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_end = event->position().toPoint();
    update();
}

void ScreenPicker::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_end = event->position().toPoint();
    m_dragging = false;
    // A short slip of the hand is a click.
    if ((m_end - m_start).manhattanLength() < QApplication::startDragDistance()) {
        Report(&m_still.Geometry);
        return;
    }
    // The widget's pixels are the desktop's logical pixels shifted to the
    // monitor; the pixels under both corners belong to the region.
    const QRect region = Selection().translated(m_screen.topLeft());
    Report(&region);
}

void ScreenPicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        Report(nullptr);
    else
        QWidget::keyPressEvent(event);
}

void ScreenPicker::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager (or Alt+F4): a cancel like Escape.
    Report(nullptr);
    event->accept();
}

void ScreenPicker::Report(const QRect *region)
{
    if (m_reported)
        return;
    m_reported = true;
    if (region)
        emit Picked(*region);
    else
        emit Cancelled();
}

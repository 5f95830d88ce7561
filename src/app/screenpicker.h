#pragma once

#include "capture/screencapture.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

class QScreen;

/// A frameless full-screen window over one monitor that shows that
/// monitor's part of a still of the screen, with a crosshair cursor. A drag
/// picks a rectangle; a click with no drag picks the whole still (every
/// monitor); Escape, or closing the window, cancels. Each picker reports once.
/// Its object name is "ScreenPicker".
class ScreenPicker : public QWidget {
    Q_OBJECT
public:
    ScreenPicker(const ScreenStill &still, QScreen *screen);

signals:
    /// The region picked, in the desktop's logical pixels (the still's
    /// Geometry for a click).
    void Picked(const QRect &region);
    void Cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QRect Selection() const; ///< the dragged rectangle in this widget's pixels
    void Report(const QRect *region);

    ScreenStill m_still;
    QRect m_screen; ///< the monitor's logical geometry
    QPoint m_start;
    QPoint m_end;
    bool m_dragging = false;
    bool m_reported = false;
};

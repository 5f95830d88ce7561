#pragma once

#include <QLabel>

/// A label that reacts to the mouse like a link: underlined while the pointer
/// is over it (its other font flags kept), a hand cursor, and a click signal.
/// It is reached with Tab, shows a focus frame while focused, and Enter,
/// Return or Space then emits `clicked` as a click does.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

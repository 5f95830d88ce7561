#pragma once

#include <QWidget>
#include <functional>

/// An opaque drawing surface: the area behind it is not erased before it
/// paints, and what it shows is drawn by its owner's OnPaint. It takes the
/// keyboard focus (Tab or a click) and, while it has it, the style's focus
/// frame is drawn over its edge, on top of what OnPaint drew.
class PaintBox : public QWidget {
public:
    explicit PaintBox(QWidget *parent = nullptr);
    std::function<void(QPainter &)> OnPaint;

protected:
    void paintEvent(QPaintEvent *event) override;
};

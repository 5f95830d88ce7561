#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

/// The status bar's first panel, drawn by its owner: OnDraw receives the
/// painter and the panel's text, which is also its accessible name.
class StatusPanel : public QWidget {
public:
    explicit StatusPanel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }

    std::function<void(QPainter &, const QString &)> OnDraw;

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override;

private:
    QString m_text;
};

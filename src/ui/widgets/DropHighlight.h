#pragma once

#include <QColor>
#include <QWidget>

// The frame drawn over the workspace while a drag with files is over it: a
// rounded outline in the accent colour, 3 points wide, 2 points inside the
// edges. It takes no mouse or drag events, so the drop reaches the
// workspace beneath.
class DropHighlight : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 6;
    static constexpr qreal lineWidth = 3;
    static constexpr qreal inset = 2;

    explicit DropHighlight(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
};

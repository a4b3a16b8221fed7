#pragma once

#include <QColor>
#include <QWidget>

class QVBoxLayout;

// A rounded rectangle behind a column of content: the cards, preview boxes
// and editor frames of the tool sheets. The outline, when there is one, is
// drawn inside the edge so it never spills over a neighbour.
class RoundedBox : public QWidget {
public:
    RoundedBox(qreal radius, const QColor &fill, const QColor &outline = {}, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return column_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal radius_;
    QColor fill_;
    QColor outline_;
    QVBoxLayout *column_;
};

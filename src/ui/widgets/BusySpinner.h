#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// A small indeterminate busy indicator: an arc that turns while the widget
// is shown. It draws only while visible, so a hidden spinner costs nothing.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(const QColor &color, int side = 16, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor color_;
    int side_;
    int angle_ = 0;
    QTimer *timer_ = nullptr;
};

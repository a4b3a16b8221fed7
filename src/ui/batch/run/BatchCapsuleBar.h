#pragma once

#include <QWidget>

class QPropertyAnimation;

// A bar of two capsules: the track over the whole width and the filled part,
// the fraction clamped to 0…1. A new fraction slides in over 0.2 s.
class BatchCapsuleBar final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal shownFraction READ shownFraction WRITE setShownFraction)
public:
    BatchCapsuleBar(int height, QWidget *parent = nullptr);

    void setFraction(double fraction);
    double fraction() const { return target_; }
    qreal shownFraction() const { return shown_; }
    void setShownFraction(qreal value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double target_ = 0;
    qreal shown_ = 0;
    QPropertyAnimation *animation_;
};

#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>

// One arrow of the stepper field. A press reports at once (a disabled arrow
// ignores it); the release always reports, wherever the pointer is then —
// the arrow keeps the pointer from its press on — so a repeat never
// outlives the hand that started it.
class StepperArrow : public QWidget {
    Q_OBJECT
public:
    StepperArrow(const QString &systemName, const QFont &font, double height,
                         std::function<void()> onPressDown, std::function<void()> onPressUp,
                         QWidget *parent = nullptr);

    bool isArrowEnabled() const { return enabled_; }
    void setArrowEnabled(bool enabled, const QColor &tint);
    QColor tint() const { return tint_; }
    bool isPressing() const { return isPressing_; }

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString systemName_;
    QFont font_;
    double height_;
    std::function<void()> onPressDown_;
    std::function<void()> onPressUp_;
    bool enabled_ = true;
    QColor tint_;
    bool isPressing_ = false;
};

#pragma once

#include "app/ControlMetrics.h"
#include "ui/widgets/RepeatTimer.h"

#include <QWidget>

#include <memory>

class QLabel;
class StepperArrow;

// A caption, an integer and two small arrows that step it within a closed
// range. Holding an arrow repeats, faster and faster: the first step at
// once, the next after 450 ms, then every 90 ms less 8 per step down to
// 30 ms, until the release, the end of the range or the field being hidden.
// The number cannot be typed. Each step reads the value afresh, so a change
// made elsewhere between steps is honoured and clamped.
class StepperField : public QWidget {
    Q_OBJECT
public:
    StepperField(const QString &label, const QString &unit, qint64 value, qint64 lowerBound,
                         qint64 upperBound, qint64 step, const ControlMetrics &metrics,
                         std::unique_ptr<RepeatTimer> timer = nullptr, QWidget *parent = nullptr);
    ~StepperField() override;

    static constexpr std::chrono::milliseconds firstRepeatDelay{450};
    static constexpr std::chrono::milliseconds firstRepeatInterval{90};
    static constexpr std::chrono::milliseconds repeatSpeedUp{8};
    static constexpr std::chrono::milliseconds fastestRepeatInterval{30};

    qint64 value() const { return value_; }
    // Shows a value set elsewhere; emits nothing.
    void setValue(qint64 value);
    qint64 step() const { return step_; }
    const QString &label() const { return label_; }
    QString valueText() const;
    bool isRepeating() const { return repeating_; }

    // The value plus `delta`, clamped to the range.
    void adjust(qint64 delta);

    StepperArrow *upArrow() const { return up_; }
    StepperArrow *downArrow() const { return down_; }

Q_SIGNALS:
    // The user moved the value (arrows or assistive technology).
    void valueChanged(qint64 value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void startRepeating(qint64 delta);
    void stopRepeating();
    void repeatStep(qint64 delta, std::chrono::milliseconds interval);
    void refresh();

    QString label_;
    QString unit_;
    qint64 value_;
    qint64 lowerBound_;
    qint64 upperBound_;
    qint64 step_;
    ControlMetrics metrics_;
    std::unique_ptr<RepeatTimer> timer_;
    bool repeating_ = false;
    QLabel *valueLabel_;
    StepperArrow *up_;
    StepperArrow *down_;
};

/*
 * Shows an integer with its unit and lets the arrows or assistive technology step it. Both ways go
 * through adjust(), which clamps, shows and then announces the new value, while setValue() shows
 * one silently. A press leads to startRepeating(), which steps once and starts the timer;
 * repeatStep() then steps and starts it again with a shorter wait. The release, hiding and
 * destruction stop it. refresh() brings the label, both arrows and the accessibility value in line
 * with value_, so it must follow each change of it.
 */
#include "ui/widgets/StepperField.h"

#include "app/ThemePalette.h"
#include "ui/widgets/StepperArrow.h"
#include "ui/widgets/ViewStyle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double disabledArrowOpacity = 0.5;

// Assistive technology meets the field as one element: the caption, the
// number as its value, and one step per increase or decrease.
class StepperAccessible final : public QAccessibleWidget {
public:
    explicit StepperAccessible(StepperField *field) : QAccessibleWidget(field, QAccessible::SpinBox) {}

    StepperField *field() const { return static_cast<StepperField *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return field()->label();
        if (t == QAccessible::Value)
            return QString::number(field()->value());
        return QAccessibleWidget::text(t);
    }
    // No children are reported, so the inner labels and arrows are not met as separate elements.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }
    // Steps through adjust(), so the range holds here too and valueChanged() is emitted as for an
    // arrow.
    void doAction(const QString &action) override
    {
        if (action == QAccessibleActionInterface::increaseAction())
            field()->adjust(field()->step());
        else if (action == QAccessibleActionInterface::decreaseAction())
            field()->adjust(-field()->step());
    }
};

// Qt offers the factory class names from the object's meta-object; the null for any other class
// lets Qt look further. The name here must stay equal to the class's name.
QAccessibleInterface *stepperAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("StepperField") && object && object->isWidgetType())
        return new StepperAccessible(static_cast<StepperField *>(object));
    return nullptr;
}

} // namespace

// A reversed range collapses to its lower bound, so 5 to 2 becomes 5 to 5; std::clamp() in
// adjust() needs bounds in order. The starting value is taken as given.
StepperField::StepperField(const QString &label, const QString &unit, qint64 value,
                                           qint64 lowerBound, qint64 upperBound, qint64 step,
                                           const ControlMetrics &metrics,
                                           std::unique_ptr<RepeatTimer> timer, QWidget *parent)
    : QWidget(parent), label_(label), unit_(unit), value_(value), lowerBound_(lowerBound),
      upperBound_(std::max(lowerBound, upperBound)), step_(step), metrics_(metrics),
      timer_(timer ? std::move(timer) : RepeatTimer::standard())
{
    // A static local is initialised once, so the factory is installed with the first field and not
    // again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(stepperAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    const ThemePalette &palette = ThemePalette::current();
    const QFont font = viewstyle::systemFont(metrics.parameterFont);
    auto *row = new QHBoxLayout(this);
    const int padding = static_cast<int>(metrics.parameterHorizontalPadding);
    row->setContentsMargins(padding, 0, padding, 0);
    row->setSpacing(padding - 2);
    auto *caption = new QLabel(label, this);
    caption->setObjectName(QStringLiteral("stepperLabel"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(font);
    viewstyle::setTextColor(caption, palette.textSecondary);
    row->addWidget(caption);
    valueLabel_ = new QLabel(this);
    valueLabel_->setObjectName(QStringLiteral("stepperValue"));
    valueLabel_->setTextFormat(Qt::PlainText);
    valueLabel_->setFont(font);
    viewstyle::setTextColor(valueLabel_, palette.textPrimary);
    row->addWidget(valueLabel_);

    auto *arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(1);
    const QFont arrowFont = viewstyle::systemFont(metrics.parameterFont * 0.62, QFont::DemiBold);
    // With a parameterHeight of 24 each arrow is 10 high; the two and the 1 between them take 21.
    const double arrowHeight = (metrics.parameterHeight - 4) * 0.5;
    up_ = new StepperArrow(
        QStringLiteral("chevron.up"), arrowFont, arrowHeight, [this] { startRepeating(step_); },
        [this] { stopRepeating(); }, this);
    down_ = new StepperArrow(
        QStringLiteral("chevron.down"), arrowFont, arrowHeight, [this] { startRepeating(-step_); },
        [this] { stopRepeating(); }, this);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    row->addLayout(arrows);

    setFixedHeight(static_cast<int>(metrics.parameterHeight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    // Comes last because it writes to the value label and both arrows, which must exist by now.
    refresh();
}

// The timer's callbacks hold `this`, so it is stopped before the members go.
StepperField::~StepperField()
{
    stopRepeating();
}

QString StepperField::valueText() const
{
    const QString number = QString::number(value_);
    return unit_.isEmpty() ? number : number + QLatin1Char(' ') + unit_;
}

// Does not clamp: 14 set in a range of 0 to 10 is shown as 14, and the next step of -1 brings it
// to 10.
void StepperField::setValue(qint64 value)
{
    if (value == value_)
        return;
    value_ = value;
    refresh();
}

void StepperField::adjust(qint64 delta)
{
    const qint64 next = std::clamp(value_ + delta, lowerBound_, upperBound_);
    // At the end of the range a step changes nothing and emits nothing.
    if (next == value_)
        return;
    // Stored and shown before the signal, so a slot that reads value() or calls setValue() works
    // on the new number.
    value_ = next;
    refresh();
    Q_EMIT valueChanged(value_);
}

// The first step comes at once; any earlier run is then stopped before the new one starts. A step
// that already reaches the end still starts the timer, and the next tick ends the run.
void StepperField::startRepeating(qint64 delta)
{
    adjust(delta);
    stopRepeating();
    repeating_ = true;
    timer_->start(firstRepeatDelay, [this, delta] { repeatStep(delta, firstRepeatInterval); });
}

// `interval` is the wait before the step after this one. The waits run 90, 82, 74, 66, 58, 50, 42,
// 34 and then 30, since 34 less 8 would fall below the fastest.
void StepperField::repeatStep(qint64 delta, std::chrono::milliseconds interval)
{
    adjust(delta);
    // Ends the run at either bound by not starting the timer again. The test follows the step, so
    // a run that starts on one bound and moves away from it goes on.
    if (!(lowerBound_ < value_ && value_ < upperBound_)) {
        repeating_ = false;
        return;
    }
    const std::chrono::milliseconds next = std::max(interval - repeatSpeedUp, fastestRepeatInterval);
    timer_->start(interval, [this, delta, next] { repeatStep(delta, next); });
}

void StepperField::stopRepeating()
{
    timer_->stop();
    repeating_ = false;
}

void StepperField::refresh()
{
    valueLabel_->setText(valueText());
    const ThemePalette &palette = ThemePalette::current();
    const QColor dim = viewstyle::withAlpha(palette.textQuaternary, disabledArrowOpacity);
    // When both bounds are equal to the value, both arrows are disabled.
    const bool upEnabled = value_ < upperBound_;
    const bool downEnabled = lowerBound_ < value_;
    up_->setArrowEnabled(upEnabled, upEnabled ? palette.textTertiary : dim);
    down_->setArrowEnabled(downEnabled, downEnabled ? palette.textTertiary : dim);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value_);
        QAccessible::updateAccessibility(&event);
    }
}

void StepperField::paintEvent(QPaintEvent *)
{
    const ThemePalette &palette = ThemePalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The radius shrinks by the same half pixel as the rectangle, which keeps the curve parallel
    // to the widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), metrics_.parameterRadius - 0.5,
                         metrics_.parameterRadius - 0.5);
    painter.fillPath(shape, palette.field);
    painter.setPen(QPen(palette.border, 1));
    painter.drawPath(shape);
}

void StepperField::hideEvent(QHideEvent *event)
{
    stopRepeating();
    QWidget::hideEvent(event);
}

#pragma once

#include <QObject>

class QWidget;
class QWheelEvent;

// Keeps the mouse wheel with the page: on a scrolling page a slider, spin
// box or drop-down (Qt's own and the kit's stepper, dropdown and segmented
// control) takes the wheel only while it has the focus; otherwise the wheel
// scrolls the page under it, so a scroll that passes over a control never
// changes a setting. A wheel never focuses such a control either: they are
// focused by a click or the Tab key. Controls outside any scrolling page
// keep the wheel as Qt gives it.
//
// One guard serves the whole application; `install` puts it on the
// application object once (a second call changes nothing).
class ScrollWheelGuard final : public QObject {
    Q_OBJECT
public:
    static void install();

    // The control whose wheel the guard decides on: the widget itself or the
    // nearest ancestor that is such a control, or null.
    static QWidget *wheelControl(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScrollWheelGuard(QObject *parent) : QObject(parent) {}
    bool handOver(QWidget *control, QWidget *receiver, QWheelEvent &event);
};

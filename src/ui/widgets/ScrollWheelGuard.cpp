/*
 * Watches events across the application and redirects wheel events that land on an unfocused value
 * control. wheelControl finds the control, holdsFocus decides whether it may keep the wheel, and
 * pageOf finds the scroll area that handOver sends a copy to. A false result from the filter lets
 * Qt deliver the event as usual.
 */
#include "ui/widgets/ScrollWheelGuard.h"

#include "ui/widgets/Dropdown.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/StepperField.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

bool isWheelControl(const QWidget *widget)
{
    // QScrollBar derives from QAbstractSlider, so it has to be ruled out before the slider test
    // below.
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    return qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
           || qobject_cast<const QComboBox *>(widget) || qobject_cast<const StepperField *>(widget)
           || qobject_cast<const Dropdown *>(widget) || qobject_cast<const SegmentedControl *>(widget);
}

bool holdsFocus(const QWidget *control)
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == control || control->isAncestorOf(focused));
}

// The scrolling page the control lies on, when it lies in a page's content
// rather than in the page's own scroll bars.
QAbstractScrollArea *pageOf(QWidget *control)
{
    for (QWidget *parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        // The nearest scroll area settles it, even when the answer is null. A control outside its
        // viewport, such as one beside the scroll bars, has no page.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(parent))
            return area->viewport()->isAncestorOf(control) ? area : nullptr;
        if (parent->isWindow())
            return nullptr;
    }
    return nullptr;
}

} // namespace

void ScrollWheelGuard::install()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || application->findChild<ScrollWheelGuard *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // The application becomes the guard's parent, which keeps it alive and lets the check above
    // find it.
    application->installEventFilter(new ScrollWheelGuard(application));
}

QWidget *ScrollWheelGuard::wheelControl(QWidget *widget)
{
    for (QWidget *candidate = widget; candidate && !candidate->isWindow(); candidate = candidate->parentWidget()) {
        if (isWheelControl(candidate))
            return candidate;
    }
    return nullptr;
}

bool ScrollWheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    // The whole mask is compared because WheelFocus contains the bits of StrongFocus; testing for
    // any shared bit would also match a control that takes only Tab.
    case QEvent::Polish:
        // Qt lets a wheel focus combo and spin boxes; here only a click or Tab does.
        if (isWheelControl(widget) && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    case QEvent::Wheel: {
        QWidget *control = wheelControl(widget);
        if (!control || holdsFocus(control))
            return false;
        return handOver(control, widget, *static_cast<QWheelEvent *>(event));
    }
    default:
        return false;
    }
}

bool ScrollWheelGuard::handOver(QWidget *control, QWidget *receiver, QWheelEvent &event)
{
    QAbstractScrollArea *page = pageOf(control);
    if (!page)
        return false;
    QWidget *viewport = page->viewport();
    const QPointF global = event.globalPosition();
    // The position is relative to the receiver, which may be a child of the control, so it goes
    // through global coordinates to reach the viewport's.
    const QPointF local = viewport->mapFromGlobal(receiver->mapToGlobal(event.position()));
    QWheelEvent scroll(local, global, event.pixelDelta(), event.angleDelta(), event.buttons(), event.modifiers(),
                       event.phase(), event.inverted(), Qt::MouseEventNotSynthesized, event.pointingDevice());
    QCoreApplication::sendEvent(viewport, &scroll);
    // The control never sees this wheel, whether or not the page could scroll.
    event.accept();
    return true;
}

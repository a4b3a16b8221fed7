/*
 * Repaints a self-drawn button when its hover flag or enabled state changes, and ties a click to
 * its command.
 */
#include "ui/widgets/PaintedButton.h"

#include "ui/widgets/PointerHover.h"

PaintedButton::PaintedButton(QWidget *parent) : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PaintedButton::setCommand(const QString &title, const QString &help, std::function<void()> action)
{
    setText(title);
    setToolTip(help);
    // An empty std::function throws when called, so without an action the click stays unconnected.
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

bool PaintedButton::event(QEvent *event)
{
    if (pointerhover::follow(*event, isHovering_) || event->type() == QEvent::EnabledChange)
        update();
    return QAbstractButton::event(event);
}

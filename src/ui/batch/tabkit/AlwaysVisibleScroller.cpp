/*
 * Sets the scroll bar policy at once and leaves an event filter on the area that sets it again at
 * each style change.
 */
#include "ui/batch/tabkit/AlwaysVisibleScroller.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QObject>

namespace {

class StylePin final : public QObject {
public:
    // The area is the parent, so the filter lives as long as it does; the object name is what
    // pin() later searches for.
    explicit StylePin(QAbstractScrollArea *area) : QObject(area), area_(area) { setObjectName(pinName()); }
    static QString pinName() { return QStringLiteral("alwaysVisibleScrollerPin"); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == area_ && event->type() == QEvent::StyleChange)
            area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The event is only observed, so the area still handles it.
        return false;
    }

private:
    QAbstractScrollArea *area_;
};

} // namespace

namespace AlwaysVisibleScroller {

void pin(QAbstractScrollArea *area)
{
    if (!area)
        return;
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Once per area, however often it is pinned.
    if (area->findChild<QObject *>(StylePin::pinName(), Qt::FindDirectChildrenOnly))
        return;
    area->installEventFilter(new StylePin(area));
}

} // namespace AlwaysVisibleScroller

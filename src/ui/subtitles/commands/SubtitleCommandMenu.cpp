/*
 * Gives the pull-down button the shared command look: size and picture both come from a
 * SubtitleCommandLabel with the chevron turned on, while event keeps the hover flag that
 * paintEvent reads.
 */
#include "ui/subtitles/commands/SubtitleCommandMenu.h"

#include "ui/subtitles/commands/SubtitleCommandLabel.h"
#include "ui/widgets/PointerHover.h"

#include <QPainter>

SubtitleCommandMenu::SubtitleCommandMenu(const QString &icon, const QString &title,
                                         const SubtitleLayoutMetrics &metrics, const QColor &tint,
                                         const QString &help, std::function<void(QMenu &)> content, QWidget *parent)
    : RebuiltMenuButton(title, help, std::move(content), parent), icon_(icon), title_(title), metrics_(metrics),
      tint_(tint)
{
}

QSize SubtitleCommandMenu::sizeHint() const
{
    return SubtitleCommandLabel{icon_, title_, metrics_, tint_, true, false}.idealSize().toSize();
}

bool SubtitleCommandMenu::event(QEvent *event)
{
    // Tracking hover does not consume the event: it still goes on to QToolButton, which presses
    // and painting depend on.
    if (pointerhover::follow(*event, isHovering_))
        update();
    return QToolButton::event(event);
}

void SubtitleCommandMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SubtitleCommandLabel{icon_, title_, metrics_, tint_, true, isHovering_}.paint(painter, rect());
}

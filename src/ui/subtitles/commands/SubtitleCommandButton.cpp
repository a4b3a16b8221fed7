#include "ui/subtitles/commands/SubtitleCommandButton.h"

#include "app/ThemePalette.h"
#include "ui/subtitles/commands/SubtitleCommandHover.h"
#include "ui/subtitles/commands/SubtitleCommandLabel.h"

#include <QPainter>

SubtitleCommandButton::SubtitleCommandButton(const QString &icon, const QString &title,
                                             const SubtitleLayoutMetrics &metrics, const QColor &tint,
                                             const QString &help, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent), icon_(icon), metrics_(metrics), tint_(tint)
{
    setText(title);
    setToolTip(help);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QColor SubtitleCommandButton::currentTint() const
{
    return isEnabled() ? tint_ : ThemePalette::current().textQuaternary;
}

QSize SubtitleCommandButton::sizeHint() const
{
    return SubtitleCommandLabel{icon_, text(), metrics_, tint_, false, false}.idealSize().toSize();
}

bool SubtitleCommandButton::event(QEvent *event)
{
    if (subtitlecommandhover::follow(*event, isHovering_))
        update();
    if (event->type() == QEvent::EnabledChange)
        update();
    return QAbstractButton::event(event);
}

void SubtitleCommandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SubtitleCommandLabel{icon_, text(), metrics_, currentTint(), false, isHighlighted()}.paint(painter, rect());
}

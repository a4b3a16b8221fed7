/*
 * Measures and paints the command by filling a short-lived SubtitleCommandLabel from the button's
 * own fields, once for the size and once for the picture, so both follow the same layout.
 */
#include "ui/subtitles/commands/SubtitleCommandButton.h"

#include "app/ThemePalette.h"
#include "ui/subtitles/commands/SubtitleCommandLabel.h"

#include <QPainter>

SubtitleCommandButton::SubtitleCommandButton(const QString &icon, const QString &title,
                                             const SubtitleLayoutMetrics &metrics, const QColor &tint,
                                             const QString &help, std::function<void()> action, QWidget *parent)
    : PaintedButton(parent), icon_(icon), metrics_(metrics), tint_(tint)
{
    setCommand(title, help, std::move(action));
}

QColor SubtitleCommandButton::currentTint() const
{
    return isEnabled() ? tint_ : ThemePalette::current().textQuaternary;
}

QSize SubtitleCommandButton::sizeHint() const
{
    // The plain tint and no highlight are passed because neither enters the measurement: hovering
    // or disabling the button never changes its size.
    return SubtitleCommandLabel{icon_, text(), metrics_, tint_, false, false}.idealSize().toSize();
}

void SubtitleCommandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SubtitleCommandLabel{icon_, text(), metrics_, currentTint(), false, isHighlighted()}.paint(painter, rect());
}

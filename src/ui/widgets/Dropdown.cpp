/*
 * Sizes and draws a menu button from its metrics and its current text, and builds entries for its
 * menu. sizeHint() and paintEvent() must use the same font, or the text would not match the room
 * measured for it.
 */
#include "ui/widgets/Dropdown.h"

#include "app/ThemePalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

Dropdown::Dropdown(const QString &title, const ControlMetrics &metrics, const QString &help,
                                   std::function<void(QMenu &)> content, QWidget *parent)
    : RebuiltMenuButton(title, help, std::move(content), parent), metrics_(metrics)
{
}

QSize Dropdown::sizeHint() const
{
    const QFontMetricsF font(viewstyle::systemFont(metrics_.parameterFont));
    // Rounded up before toSize(), which rounds to nearest: a text 40.2 wide with padding 10 gets
    // 61, not 60.
    return QSizeF(std::ceil(font.horizontalAdvance(text()) + 2 * metrics_.parameterHorizontalPadding),
                  metrics_.parameterHeight)
        .toSize();
}

void Dropdown::paintEvent(QPaintEvent *)
{
    const ThemePalette &palette = ThemePalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The one-wide outline runs half a unit inside the edge so that it is not cut off; the radius
    // shrinks by the same half.
    const double radius = metrics_.parameterRadius - 0.5;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, palette.field);
    painter.setPen(QPen(palette.border, 1));
    painter.drawPath(shape);
    painter.setFont(viewstyle::systemFont(metrics_.parameterFont));
    painter.setPen(palette.textPrimary);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

namespace DropdownItem {

QString text(const QString &title, bool isSelected)
{
    return (isSelected ? QStringLiteral("\u2713 ") : QStringLiteral("  ")) + title;
}

QAction *add(QMenu &menu, const QString &title, bool isSelected, std::function<void()> action)
{
    QAction *entry = menu.addAction(text(title, isSelected));
    // An empty action is not connected, since calling an empty std::function throws. With the menu
    // as context, the connection ends when the menu is destroyed.
    if (action)
        QObject::connect(entry, &QAction::triggered, &menu, [action = std::move(action)] { action(); });
    return entry;
}

} // namespace DropdownItem

/*
 * Sizes and paints a filled button whose icon and title sit centred as one group. sizeHint and
 * paintEvent measure the title with the same font from titleFont, so the size asked for fits what
 * is drawn. The click and tooltip go through setCommand, which also stores the title that text()
 * returns.
 */
#include "ui/widgets/PrimaryButton.h"

#include "app/ThemePalette.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont titleFont(const ControlMetrics &metrics)
{
    return viewstyle::systemFont(metrics.commandFont, QFont::DemiBold);
}

} // namespace

PrimaryButton::PrimaryButton(const QString &icon, const QString &title,
                                             const ControlMetrics &metrics, const QString &help,
                                             std::function<void()> action, QWidget *parent)
    : PaintedButton(parent), icon_(icon), metrics_(metrics)
{
    setCommand(title, help, std::move(action));
}

QSize PrimaryButton::sizeHint() const
{
    const QFontMetricsF title(titleFont(metrics_));
    const double width = metrics_.commandIconFont + metrics_.commandIconSpacing + title.horizontalAdvance(text());
    const double height = std::max(metrics_.commandIconFont, title.height());
    // Rounding up keeps a fraction from being lost: a total width of 83.2 becomes 84. Padding is
    // only reserved here; paintEvent gets it back by centring the group.
    return QSizeF(std::ceil(width + 2 * (metrics_.commandHorizontalPadding + 4)),
                  std::ceil(height + 2 * metrics_.commandVerticalPadding))
        .toSize();
}

void PrimaryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    viewstyle::fillRounded(painter, rect(), 6, viewstyle::withAlpha(ThemePalette::current().accent, fillOpacity()));
    const QFont font = titleFont(metrics_);
    const QFontMetricsF title(font);
    const double iconSide = metrics_.commandIconFont;
    const double titleWidth = title.horizontalAdvance(text());
    // An integer rect centre falls half a pixel short: 101 wide gives 50, and 0.5 more makes the
    // true middle, 50.5.
    double x = rect().center().x() + 0.5 - (iconSide + metrics_.commandIconSpacing + titleWidth) / 2;
    const double centreY = QRectF(rect()).center().y();
    painter.drawPixmap(QPointF(x, centreY - iconSide / 2),
                       SymbolIcon::pixmap(icon_, Qt::white, iconSide, devicePixelRatioF()));
    x += iconSide + metrics_.commandIconSpacing;
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x, centreY - title.height() / 2, titleWidth + 1, title.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

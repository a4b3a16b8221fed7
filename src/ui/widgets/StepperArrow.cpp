/*
 * Draws one arrow and turns the left button's press and release into two callbacks, keeping no
 * timer or number itself. Its owner decides through setArrowEnabled() whether a press counts and
 * in which tint the symbol is drawn. The pressed state is set before a callback runs, so the owner
 * can read it there.
 */
#include "ui/widgets/StepperArrow.h"

#include "app/ThemePalette.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int arrowWidth = 16;
constexpr double pressedOpacity = 0.6;

} // namespace

StepperArrow::StepperArrow(const QString &systemName, const QFont &font, double height,
                                           std::function<void()> onPressDown, std::function<void()> onPressUp,
                                           QWidget *parent)
    : QWidget(parent), systemName_(systemName), font_(font), height_(height), onPressDown_(std::move(onPressDown)),
      onPressUp_(std::move(onPressUp))
{
    setObjectName(QStringLiteral("stepperArrow.") + systemName);
    // The size hint reads height_, which the initialiser list has already set.
    setFixedSize(sizeHint());
}

QSize StepperArrow::sizeHint() const
{
    // A height of 9.5 gives 10; zero or less gives 1.
    return QSize(arrowWidth, std::max(1, static_cast<int>(std::round(height_))));
}

void StepperArrow::setArrowEnabled(bool enabled, const QColor &tint)
{
    if (enabled == enabled_ && tint == tint_)
        return;
    enabled_ = enabled;
    tint_ = tint;
    update();
}

void StepperArrow::mousePressEvent(QMouseEvent *event)
{
    // Taken even when disabled, so the release comes back here and not to
    // the field behind.
    event->accept();
    if (event->button() != Qt::LeftButton || !enabled_ || isPressing_)
        return;
    isPressing_ = true;
    update();
    if (onPressDown_)
        onPressDown_();
}

void StepperArrow::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Not tied to enabled_: an arrow disabled while held, as at the end of a range, still ends its
    // press and reports it.
    isPressing_ = false;
    update();
    if (onPressUp_)
        onPressUp_();
}

void StepperArrow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isPressing_)
        painter.fillRect(rect(), viewstyle::withAlpha(ThemePalette::current().controlActive, pressedOpacity));
    // The symbol is as large as the font's point size but no taller than the arrow.
    const double side = std::min<double>(font_.pointSizeF(), height());
    const QPointF origin(rect().center().x() + 0.5 - side / 2, QRectF(rect()).center().y() - side / 2);
    painter.drawPixmap(origin, SymbolIcon::pixmap(systemName_, tint_, side, devicePixelRatioF()));
}

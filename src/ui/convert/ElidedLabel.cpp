/*
 * Keeps the full string and works out the shortened one afresh at each paint, so a change of width
 * needs no bookkeeping here; the setters just store their value and ask for a redraw.
 */
#include "ui/convert/ElidedLabel.h"

#include <QPainter>

namespace convertui {

ElidedLabel::ElidedLabel(QWidget *parent, Qt::TextElideMode mode)
    : QWidget(parent), mode_(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    if (text_ == text)
        return;
    text_ = text;
    // The size hint is measured from the text, so the layout has to ask for it again; a repaint
    // alone would keep the old width.
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor &color)
{
    color_ = color;
    update();
}

QString ElidedLabel::displayedText() const
{
    return fontMetrics().elidedText(text_, mode_, width());
}

QSize ElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(color_.isValid() ? color_ : palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayedText());
}

} // namespace convertui

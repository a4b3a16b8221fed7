#include "ui/widgets/ElidedLabel.h"

#include <QEvent>
#include <QPainter>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent, Qt::TextElideMode mode)
    : QWidget(parent)
    , text_(text)
    , mode_(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == text_)
        return;
    // A text of the same width leaves the layout alone: a line that follows
    // a run changes every frame. So does any text when the layout gives the
    // label its width whatever the text (its height is the font's).
    const bool widthFromText = !(sizePolicy().horizontalPolicy() & QSizePolicy::IgnoreFlag);
    const QSize before = widthFromText ? sizeHint() : QSize();
    text_ = text;
    if (widthFromText && sizeHint() != before)
        updateGeometry();
    update();
}

void ElidedLabel::setTextColor(const QColor &color)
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
    // One pixel more, so rounding never elides a text given its own width.
    return {fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(color_.isValid() ? color_ : palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayedText());
}

void ElidedLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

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

void ElidedLabel::setText(const QString &text, const QString &shortenable)
{
    if (text == text_ && shortenable == shortenable_)
        return;
    const bool hadShortenable = !shortenable_.isEmpty();
    shortenable_ = shortenable;
    assign(text);
    update();
    if (hadShortenable)
        setToolTip(QString());
    updateToolTip();
}

void ElidedLabel::setText(const QString &text)
{
    setText(text, QString());
}

void ElidedLabel::assign(const QString &text)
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
}

void ElidedLabel::setTextColor(const QColor &color)
{
    color_ = color;
    update();
}

QString ElidedLabel::displayedText() const
{
    const QFontMetrics metrics = fontMetrics();
    const qsizetype at = shortenable_.isEmpty() ? -1 : text_.lastIndexOf(shortenable_);
    if (at < 0 || metrics.horizontalAdvance(text_) <= width())
        return metrics.elidedText(text_, mode_, width());
    const QString before = text_.left(at);
    const QString after = text_.mid(at + shortenable_.size());
    const int room = width() - metrics.horizontalAdvance(before + after);
    // Too narrow for even an ellipsis in its place: the whole line shortens.
    if (room < metrics.horizontalAdvance(QChar(0x2026)))
        return metrics.elidedText(text_, mode_, width());
    return before + metrics.elidedText(shortenable_, mode_, room) + after;
}

void ElidedLabel::updateToolTip()
{
    if (!shortenable_.isEmpty())
        setToolTip(displayedText() == text_ ? QString() : text_);
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateToolTip();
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
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        updateToolTip();
    }
    QWidget::changeEvent(event);
}

#pragma once

#include <QWidget>

namespace convertui {

// One line of plain text, shortened (in the middle unless told otherwise)
// when it does not fit. Outside text (file names) is never read as markup.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr, Qt::TextElideMode mode = Qt::ElideMiddle);

    QString text() const { return text_; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    // What is drawn at the current width.
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    QColor color_;
    Qt::TextElideMode mode_;
};

} // namespace convertui

#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One line of plain text that shortens itself with an ellipsis (at the end
// unless told otherwise) instead of widening its parent. Outside text (file
// names) is never read as markup.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr, Qt::TextElideMode mode = Qt::ElideRight);

    QString text() const { return text_; }
    void setText(const QString &text);
    void setTextColor(const QColor &color);
    // The text as it fits the current width.
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString text_;
    QColor color_;
    Qt::TextElideMode mode_;
};

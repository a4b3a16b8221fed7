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
    // A sentence around outside text (a file name): only `shortenable`, the
    // last place it occurs in `text`, is shortened, the words around it stay
    // whole, and the whole text becomes the tooltip while it is shortened.
    void setText(const QString &text, const QString &shortenable);
    QString shortenable() const { return shortenable_; }
    void setTextColor(const QColor &color);
    // The text as it fits the current width.
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void assign(const QString &text);
    void updateToolTip();

    QString text_;
    QString shortenable_;
    QColor color_;
    Qt::TextElideMode mode_;
};

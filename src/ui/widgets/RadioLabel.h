#pragma once

#include <QAbstractButton>
#include <QColor>

// A choice drawn as a ring with a dot and a text, the whole of it one flat
// click target. It is not checkable: the owner decides what is current and
// says so with setCurrent. Disabled, it is drawn at 40 % opacity.
class RadioLabel : public QAbstractButton {
public:
    explicit RadioLabel(const QString &text, QWidget *parent = nullptr);

    bool isCurrent() const { return current_; }
    void setCurrent(bool current);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool current_ = false;
};

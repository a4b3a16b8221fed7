#pragma once

#include <QAbstractButton>

#include <functional>

// A button that draws itself and stands at the size it asks for. It follows
// the pointer from its own enter and leave events, which Qt delivers to
// disabled widgets as well, so enabling a button under a resting pointer can
// show its hover look at once; it repaints when the pointer comes or goes and
// when it is enabled or disabled. Each button gives its own size in
// `sizeHint` and draws its own look in `paintEvent`.
class PaintedButton : public QAbstractButton {
    Q_OBJECT
public:
    bool isHovering() const { return isHovering_; }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    explicit PaintedButton(QWidget *parent = nullptr);

    // The title it draws, its tooltip and what a click runs (nothing when
    // there is no action).
    void setCommand(const QString &title, const QString &help, std::function<void()> action);

    bool event(QEvent *event) override;

private:
    bool isHovering_ = false;
};

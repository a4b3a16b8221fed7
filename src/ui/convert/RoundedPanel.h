#pragma once

#include <QWidget>

namespace convertui {

// A panel-coloured rounded rectangle with a one-pixel separator-coloured
// border drawn inside its edge: the ground of a queue row and of the empty
// queue's box.
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    explicit RoundedPanel(qreal cornerRadius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal cornerRadius_;
};

} // namespace convertui

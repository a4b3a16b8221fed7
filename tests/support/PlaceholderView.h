#pragma once

#include <QString>
#include <QWidget>

// An empty view that stands for another area's view in tests of the chrome,
// named "placeholder.<name>" so a test can find the window around it.
class PlaceholderView : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderView(const QString &name, QSize preferredSize = QSize(480, 360), QWidget *parent = nullptr);

    QSize sizeHint() const override { return preferred_; }

private:
    QSize preferred_;
};

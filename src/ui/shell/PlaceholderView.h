#pragma once

#include <QString>
#include <QWidget>

// Holds the place of a view whose area is not part of the application yet:
// empty, named "placeholder.<name>" so the window around it can be found.
class PlaceholderView : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderView(const QString &name, QSize preferredSize = QSize(480, 360), QWidget *parent = nullptr);

    QSize sizeHint() const override { return preferred_; }

private:
    QSize preferred_;
};

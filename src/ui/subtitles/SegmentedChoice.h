#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QPushButton;

// A row of joined segments of which exactly one is chosen, as a fixed-width
// control. The segments are push buttons that never become a dialog's
// default, so Return in a neighbouring field does not choose one.
class SegmentedChoice : public QWidget {
    Q_OBJECT
public:
    SegmentedChoice(const QStringList &titles, int width, QWidget *parent = nullptr);

    int currentIndex() const { return current_; }
    // Emits nothing; a click emits currentIndexChanged.
    void setCurrentIndex(int index);
    QPushButton *segment(int index) const;

Q_SIGNALS:
    void currentIndexChanged(int index);

private:
    QButtonGroup *group_;
    int current_ = 0;
};

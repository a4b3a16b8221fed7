#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QueueManager;

// The main empty state: an invitation to drag videos in, and a way to the
// conversion queue while it holds jobs.
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    EmptyStateView(QueueManager &queue, std::function<void()> switchToQueue, QWidget *parent = nullptr);

    QPushButton *queueButton() const { return queueButton_; }

private:
    void refresh();

    QPointer<QueueManager> queue_;
    std::function<void()> switchToQueue_;
    QPushButton *queueButton_ = nullptr;
};

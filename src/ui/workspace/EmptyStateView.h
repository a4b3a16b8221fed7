#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class AppState;
class EmptyWorkspaceView;
class QPushButton;
class QueueManager;

// The main empty state: an invitation to drag videos onto the window, a
// chooser for several files, and a way to the conversion queue while it
// holds any job (finished ones too). Drops are the main window's; the texts
// only point there.
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    EmptyStateView(AppState &app, std::function<void()> switchToQueue, QWidget *parent = nullptr);

    EmptyWorkspaceView *invitation() const { return invitation_; }
    QPushButton *queueButton() const { return queueButton_; }

private:
    void refresh();

    QPointer<QueueManager> queue_;
    std::function<void()> switchToQueue_;
    EmptyWorkspaceView *invitation_ = nullptr;
    QPushButton *queueButton_ = nullptr;
};

#pragma once

#include "app/AppState.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

// The conversion queue's button: "队列 · N" with the number of jobs and a
// red badge counting the jobs that ended since the user last opened the
// queue from here. A click toggles the queue's popover; opening it clears
// the badge.
class QueuePopoverButton : public QAbstractButton {
    Q_OBJECT
public:
    // Opens the queue's popover below the anchor and returns it; the
    // popover closes itself when the user clicks elsewhere.
    using PopoverFactory = std::function<QWidget *(AppState &, QWidget *anchor)>;

    QueuePopoverButton(AppState &app, PopoverFactory makePopover, QWidget *parent = nullptr);

    QString labelText() const;
    // The badge's number; 0 when no badge is drawn.
    int badgeCount() const;
    QWidget *popover() const { return popover_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onClicked();
    void syncPopover();

    AppState &app_;
    PopoverFactory makePopover_;
    QPointer<QWidget> popover_;
};

// The main window's toolbar content: home button, workspace title and (in
// the convert workspace) the import button on the left; the queue button,
// the settings button and (in the convert workspace) the file search on
// the right. On the home screen only the queue and settings buttons show.
class AppToolbar : public QWidget {
    Q_OBJECT
public:
    AppToolbar(AppState &app, QueuePopoverButton::PopoverFactory makePopover, std::function<void()> openSettings,
               QWidget *parent = nullptr);

    // Puts a fresh toolbar content into the window's toolbar.
    static void fill(QToolBar &toolbar, AppState &app, QueuePopoverButton::PopoverFactory makePopover,
                     std::function<void()> openSettings);

    QWidget *homeButton() const { return home_; }
    QLabel *titleLabel() const { return title_; }
    QPushButton *importButton() const { return import_; }
    QueuePopoverButton *queueButton() const { return queue_; }
    QAbstractButton *settingsButton() const { return settings_; }
    QWidget *searchBox() const { return searchBox_; }
    QLineEdit *searchField() const { return search_; }

private:
    void sync();

    AppState &app_;
    QAbstractButton *home_ = nullptr;
    QLabel *title_ = nullptr;
    QPushButton *import_ = nullptr;
    QueuePopoverButton *queue_ = nullptr;
    QAbstractButton *settings_ = nullptr;
    QWidget *searchBox_ = nullptr;
    QLineEdit *search_ = nullptr;
};

#pragma once

#include "ui/shell/toolbar/QueueRow.h"
#include "transcode/queue/QueueManager.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class AppState;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class ElidedLabel;

class RoundedBox;

// The whole conversion queue: a header with the job count and the button
// that clears finished jobs, the overall progress, the compression savings,
// and a row per job in enqueueing order (or the empty queue's box). It
// keeps nothing of its own and follows the queue and its jobs as they change.
class QueueView : public QWidget {
    Q_OBJECT
public:
    // `reveal` shows files in the file manager (the standard desktop
    // when empty).
    QueueView(QueueManager &queue, AppState &app, QueueRow::RevealFunction reveal = {}, QWidget *parent = nullptr);

    QueueManager &queue() const { return queue_; }
    // The rows in list order.
    QList<QueueRow *> rows() const;


    // The height that shows every part and every row, none scrolled, at
    // `width`.
    int heightToShowAll(int width) const;

Q_SIGNALS:
    // Something came or went that changes heightToShowAll: a row, a
    // failure reason, the progress or savings line.
    void contentChanged();

private:
    void syncRows();
    void refreshSummary();

    QueueManager &queue_;
    AppState &app_;
    QueueRow::RevealFunction reveal_;

    QLabel *title_ = nullptr;
    QPushButton *clearButton_ = nullptr;
    QWidget *progressBlock_ = nullptr;
    QLabel *progressCounts_ = nullptr;
    QLabel *progressOutcome_ = nullptr;
    ElidedLabel *progressCurrent_ = nullptr;
    QLabel *progressPercent_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QLabel *savings_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QVBoxLayout *rowsLayout_ = nullptr;
    RoundedBox *emptyState_ = nullptr;
    QHash<QUuid, QueueRow *> rowsByID_;
};

// The queue's popover: the view inset by 14 on every side, 360 wide and
// at least 420 high, taller as its rows need, up to the room the screen
// has below the button (then the rows scroll). It closes when the user
// clicks elsewhere.
class QueuePopover : public QWidget {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 360;
    static constexpr int popoverHeight = 420;
    static constexpr int inset = 14;

    QueuePopover(QueueManager &queue, AppState &app, QueueRow::RevealFunction reveal = {}, QWidget *parent = nullptr);

    QueueView *view() const { return view_; }
    // Opens below the button (kept on the button's screen).
    void showBelow(QWidget *anchor);

    // The height for the view's content, between the least and `room`.
    int fittingHeight(int room) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fit();

    QueueView *view_ = nullptr;
    QPointer<QWidget> anchor_;
};

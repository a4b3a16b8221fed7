#pragma once

#include "transcode/QueueManager.h"
#include "ui/convert/QueueRow.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

class AppState;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class ElidedLabel;

namespace convertui {
class RoundedPanel;
} // namespace convertui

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

    // The savings line's text, or nothing when the line is hidden.
    static std::optional<QString> savingsLine(const std::optional<QueueManager::CompressionSummary> &summary);
    // "总进度 succeeded / total" and, after it, the jobs that failed or were
    // cancelled ("· 2 个失败 · 1 个已取消"; empty when none did).
    static QString progressCountsText(const QueueManager::RunProgress &progress);
    static QString outcomeText(const QueueManager::RunProgress &progress);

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
    convertui::RoundedPanel *emptyState_ = nullptr;
    QHash<QUuid, QueueRow *> rowsByID_;
};

// The queue's popover: the view in a 360 × 420 frame, inset by 14 on every
// side, that closes when the user clicks elsewhere.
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QueueView *view_ = nullptr;
};

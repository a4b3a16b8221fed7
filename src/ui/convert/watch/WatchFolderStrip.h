#pragma once

#include "transcode/queue/QueueManager.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ElidedLabel;
class FlowLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class WatchFolderManager;

namespace convertui {

// The watch folders at a glance, below the convert settings: whether
// automatic processing runs and what it does, how far the conversions are,
// which files failed, and the few actions that matter there. Holds no
// state of its own: everything is read from the manager and the queue's
// run progress each time either changes.
class WatchFolderStrip : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> openSettings;
        std::function<void()> openQueue;
        // Shows a folder in the file manager.
        std::function<void(const QString &folder)> openFolder;
    };

    WatchFolderStrip(WatchFolderManager &manager, Actions actions, QWidget *parent = nullptr);

    // Follows the queue's run progress from now on.
    void followQueue(QueueManager &queue);
    void setRunProgress(const std::optional<QueueManager::RunProgress> &progress);

    // The whole percentage a progress row shows for a fraction: clamped to
    // 0…1 (not-a-number counts as 0), halves rounded away from zero.
    static int percentText(double fraction);

    // What the strip shows, for tests and screenshots.
    QString statusText() const;
    QColor indicatorColor() const { return indicatorColor_; }
    QPushButton *onOffButton() const { return onOff_; }
    QPushButton *progressButton() const { return progressButton_; }
    QPushButton *inboxButton() const { return inboxButton_; }
    QPushButton *settingsButton() const { return settingsButton_; }
    QPushButton *retryButton() const { return retryButton_; }
    QWidget *progressBlock() const { return progressBlock_; }
    QWidget *failureBlock() const { return failureBlock_; }
    QLabel *introduction() const { return introduction_; }
    QString failureText() const;
    QString currentRowText() const;
    QString overallRowText() const;
    int currentPercent() const;
    int overallPercent() const;
    FlowLayout *headerLayout() const { return header_; }

private:
    void refresh();
    void reconnectJobs();
    QPushButton *makeButton(const QString &text);
    int inWork() const;

    WatchFolderManager &manager_;
    Actions actions_;
    std::optional<QueueManager::RunProgress> runProgress_;
    QPointer<QueueManager> queue_;
    QList<QMetaObject::Connection> jobConnections_;

    QColor indicatorColor_;
    QLabel *indicator_;
    ElidedLabel *status_;
    FlowLayout *header_;
    QPushButton *onOff_;
    QPushButton *progressButton_;
    QPushButton *inboxButton_;
    QPushButton *settingsButton_;
    QWidget *progressBlock_;
    ElidedLabel *currentLabel_;
    QProgressBar *currentBar_;
    QLabel *currentPercent_;
    ElidedLabel *overallLabel_;
    QProgressBar *overallBar_;
    QLabel *overallPercent_;
    QWidget *failureBlock_;
    QLabel *failureSummary_;
    QPushButton *retryButton_;
    QPushButton *reasonsButton_;
    QLabel *introduction_;
};

} // namespace convertui

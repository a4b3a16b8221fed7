#pragma once

#include <QListView>
#include <QWidget>

#include <memory>

class BatchQueueListModel;
class BatchRunControl;
class BatchRunRecord;
class BatchSubtitleManager;
class DesktopServices;
class ElidedLabel;
class QComboBox;
class QLabel;
class QProgressBar;
class QStackedLayout;

// The batch in a window of its own, to follow a long run beside the main
// window: the counts of the whole list, what is being worked on or that the
// run is paused, and every video its own filter accepts with its stage and,
// on the active row, its progress. It only reads the batch; its one action
// reveals a video in the file manager.
class BatchQueueWindowView final : public QWidget {
    Q_OBJECT
public:
    BatchQueueWindowView(BatchSubtitleManager &manager, BatchRunRecord &record, const BatchRunControl &run,
                         std::shared_ptr<DesktopServices> desktop, QWidget *parent = nullptr);

    BatchQueueListModel &listModel() const { return *model_; }
    QListView &list() const { return *list_; }
    // The texts of the count row, in order.
    QStringList counts() const;
    QString statusText() const;
    bool showsEmptyState() const;

    void revealInFileManager(const QString &relativePath);

private:
    void refreshHeader();

    BatchSubtitleManager &manager_;
    BatchRunRecord &record_;
    // Only for whether the run is paused.
    const BatchRunControl &run_;
    std::shared_ptr<DesktopServices> desktop_;
    BatchQueueListModel *model_;
    QListView *list_;
    QLabel *total_;
    QLabel *done_;
    QLabel *failed_;
    QLabel *ticked_;
    QComboBox *filter_;
    QWidget *statusLine_;
    QStackedLayout *statusPages_;
    QWidget *activeLine_;
    ElidedLabel *activeText_;
    QLabel *activePaused_;
    QLabel *pausedText_;
    ElidedLabel *folderText_;
    QStackedLayout *body_;
    QWidget *emptyState_;
};

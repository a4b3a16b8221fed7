#pragma once

#include "batch/run/BatchRunValues.h"
#include "ui/batch/tabkit/ListFilter.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class BatchRunRecord;
class BatchSubtitleManager;
class FrameRefresh;

// The rows of the queue window: every item of the batch its own filter
// accepts, in list order, numbered from 1. It only reads the list and the
// record of its runs. Their changes are taken once per display frame; a
// changed item repaints its row, a progress tick the active row, and only
// a change of membership or order resets the rows. Main thread only.
class BatchQueueListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        const BatchSubtitleItem *item = nullptr;
        int number = 0; // 1-based, along the filtered list
        QString stageText;
        std::optional<BatchActiveProgress> progress; // only on the active row
    };

    BatchQueueListModel(BatchSubtitleManager &manager, BatchRunRecord &record, QObject *parent = nullptr);

    ListFilter::Value filter() const { return filter_; }
    void setFilter(ListFilter::Value filter);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Row row(int index) const;
    int rowOf(const QString &relativePath) const;

Q_SIGNALS:
    // These rows may differ in height: the active row moved, or a failure
    // changed.
    void rowHeightsMayChange(const QList<int> &rows);

private:
    void sync();
    void repaint(int row);

    BatchSubtitleManager &manager_;
    BatchRunRecord &record_;
    ListFilter::Value filter_ = ListFilter::all;
    QList<BatchSubtitleItem> shown_;
    QList<QString> stageTexts_;
    QHash<QString, int> rows_;
    std::optional<QString> activePath_;
    FrameRefresh *frame_;
    bool relabel_ = false;
};

#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "batch/run/BatchRunValues.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class BatchBusyWatch;
class BatchRunRecord;
class BatchSubtitleManager;
class BatchTabState;
class FrameRefresh;

// The visible rows of the batch list (filter and search applied) over the
// manager. A change of the list, the selection, the active progress, the
// focus or the busy state repaints only the rows it touches; the model
// resets only when the visible membership or order changes. The last
// visible items are kept to find those rows. The manager's changes are
// taken at most once per display frame; the tab's own (filter, search,
// focus) at once. Main thread only.
class BatchItemListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // Everything a row paints.
    struct Row {
        const BatchSubtitleItem *item = nullptr;
        QString stageText;
        bool selected = false;
        bool focused = false;
        bool busy = false;
        std::optional<BatchActiveProgress> progress; // only on the active row
    };

    BatchItemListModel(BatchSubtitleManager &manager, BatchRunRecord &record, BatchTabState &state, BatchBusyWatch &busy,
                       QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    Row row(int index) const;
    int rowOf(const QString &relativePath) const;
    const BatchSubtitleItem &item(int index) const { return visible_[index]; }
    const QString &stageText(int index) const { return stageTexts_[index]; }
    bool isActive(int index) const { return activePath_ == visible_[index].relativePath; }

Q_SIGNALS:
    // These rows may have changed height: they became or stopped being the
    // active one, or their failure changed. Other changes keep every height.
    void rowHeightsMayChange(const QList<int> &rows);

private:
    // What changed in the manager since the last frame.
    void takeManagerChanges();
    void syncItems(bool relabel);
    void indexRows();
    void keepOwnCopy();
    void syncSelection();
    void syncActive();
    void syncFocus();
    void repaint(int row);
    void repaintAll();

    BatchSubtitleManager &manager_;
    BatchRunRecord &record_;
    BatchTabState &state_;
    BatchBusyWatch &busy_;
    QList<BatchSubtitleItem> visible_;
    QList<QString> stageTexts_;
    QHash<QString, int> rows_; // relative path → row
    QSet<QString> selected_;
    std::optional<QString> activePath_;
    std::optional<QString> focusedPath_;
    FrameRefresh *frame_;
    bool itemsDirty_ = false;
    bool relabelDirty_ = false;
    bool selectionDirty_ = false;
    bool activeDirty_ = false;
};

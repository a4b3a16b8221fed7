/*
 * Keeps a batch list in public fields and answers eight list interfaces from them, so one object
 * can be handed to several parts and they all see the same state. A test fills the fields, lets a
 * part work, then reads the fields, the two set counters and updatedPaths. Changes to a single
 * item, the stage setters included, go through updateItem and so show up in updatedPaths; setItems
 * and setStyle only raise their counters. Near the end, the calls about subtitle sources mostly
 * answer nothing or do nothing.
 */
#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "batch/estimation/BatchRunEstimation.h"
#include "batch/intake/BatchIntake.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchRunControl.h"
#include "batch/run/BatchRunRecord.h"
#include "batch/stages/BatchDiskStages.h"
#include "batch/stages/BatchStageTally.h"
#include "batch/style/BatchStylePreview.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace batchtest {

// The batch list as one part sees it, with nothing behind it: plain fields
// a test sets, and a record of what the part handed back. Answers the
// reading of every part, so a part can be built on its own with the real
// neighbours it is handed.
class FakeBatchList final : public BatchOutputs::ListAccess,
                            public BatchDiskStages::ListAccess,
                            public BatchIntake::ListAccess,
                            public BatchStylePreview::ListReading,
                            public BatchReadiness::ListReading,
                            public BatchRunEstimation::ListReading,
                            public BatchRunControl::ListAccess,
                            public BatchRunRecord::ListReading {
public:
    using ItemChange = BatchDiskStages::ItemChange;

    QList<BatchSubtitleItem> listed;
    // Holds relative paths, which serve as the item IDs here. A path with no item in listed is
    // allowed; selectedItems just passes over it.
    QSet<QString> selected;
    QUrl folder;
    BatchSubtitleStyle batchStyle;
    bool burns = true;
    bool busy = false;
    bool ready = true;
    // Keyed by relative path. Having the key is what counts as having an original subtitle,
    // whatever the URL holds.
    QMap<QString, QUrl> originals;
    QMap<QString, SubtitleTrackInfo> tracks;
    // What the part did to the list.
    int itemsSet = 0;
    int stylesSet = 0;
    // Grows by one entry per changed item, in the order of the changes, so a path changed twice
    // stands here twice. An update that finds no item adds nothing.
    QStringList updatedPaths;

    const QList<BatchSubtitleItem> &items() const override { return listed; }
    // Counts every call, even one that passes an equal list. Replacing the list leaves selected,
    // originals and tracks as they were.
    void setItems(const QList<BatchSubtitleItem> &value) override
    {
        listed = value;
        ++itemsSet;
    }
    const QSet<QString> &selectedIDs() const override { return selected; }
    void setSelectedIDs(const QSet<QString> &value) override { selected = value; }
    QList<BatchSubtitleItem> selectedItems() const override
    {
        // Walks the list and not the set, so the result has list order; a QSet has no order to
        // rely on.
        QList<BatchSubtitleItem> picked;
        for (const BatchSubtitleItem &item : listed) {
            if (selected.contains(item.relativePath))
                picked << item;
        }
        return picked;
    }
    const QUrl &folderURL() const override { return folder; }
    void setFolderURL(const QUrl &value) override { folder = value; }
    const BatchSubtitleStyle &style() const override { return batchStyle; }
    void setStyle(const BatchSubtitleStyle &value) override
    {
        batchStyle = value;
        ++stylesSet;
    }
    bool includesBurn() const override { return burns; }
    bool isBusy() const override { return busy; }
    bool isListReady() const override { return ready; }
    const BatchStageTally &stageTally() const override
    {
        // Counted afresh on each call, because a test may change listed or selected directly at
        // any time. The member is there so that a reference can be returned; the next call, also
        // one made through doneCount or failedCount, overwrites what an earlier reference shows.
        tally = BatchStageTally::of(listed, selected);
        return tally;
    }
    const QMap<QString, QUrl> &originalSRTURLs() const override { return originals; }
    void setOriginalSRTURLs(const QMap<QString, QUrl> &value) override { originals = value; }
    const QMap<QString, SubtitleTrackInfo> &embeddedSubtitleTracks() const override { return tracks; }
    QList<BatchSubtitleItem> failedItems() const override
    {
        QList<BatchSubtitleItem> failed;
        for (const BatchSubtitleItem &item : listed) {
            if (item.stage.isFailed())
                failed << item;
        }
        return failed;
    }
    int doneCount() const override { return stageTally().count({BatchSubtitleStage::Kind::done}); }
    int failedCount() const override { return stageTally().count({BatchSubtitleStage::Kind::failed}); }
    bool hasOriginalSubtitle(const QString &relativePath) const override { return originals.contains(relativePath); }

    // Changes the first item with this path and stops, so paths are taken to be unique. For an
    // unknown path change is not called and nothing is recorded.
    void updateItem(const QString &relativePath, const ItemChange &change) override
    {
        for (BatchSubtitleItem &item : listed) {
            if (item.relativePath == relativePath) {
                change(item);
                updatedPaths << relativePath;
                return;
            }
        }
    }
    // Goes on after a match, unlike updateItem. The path is recorded after change has run, so it
    // is the path as change left it.
    void updateItems(const std::function<bool(const BatchSubtitleItem &)> &which, const ItemChange &change) override
    {
        for (BatchSubtitleItem &item : listed) {
            if (which(item)) {
                change(item);
                updatedPaths << item.relativePath;
            }
        }
    }

    void setStage(const BatchSubtitleStage &stage, const QString &relativePath) override
    {
        // Capturing stage by reference works because updateItem runs the lambda before it returns.
        updateItem(relativePath, [&stage](BatchSubtitleItem &item) { item.stage = stage; });
    }
    void resetStage(const QString &relativePath, bool hasOriginalSubtitle) override
    {
        // The caller's flag decides, not originals: passing true for a path without an entry there
        // still gives srtReady.
        setStage(hasOriginalSubtitle ? BatchSubtitleStage::Kind::srtReady : BatchSubtitleStage::Kind::pendingSRT,
                 relativePath);
    }
    void markTranslating(const QString &relativePath) override
    {
        setStage(BatchSubtitleStage::Kind::translating, relativePath);
    }
    void markOriginalSubtitleMissing(const QString &relativePath) override
    {
        setStage(BatchSubtitleStage::Kind::pendingSRT, relativePath);
    }
    void failForMissingOutputLocation(const QString &relativePath) override
    {
        updateItem(relativePath, [](BatchSubtitleItem &item) { item.markNoPlaceForSubtitle(); });
    }

    // The subtitle sources the intake finds and forgets; kept as plain
    // records, with nothing found beside any video.
    void forgetSubtitleSources() override { originals.clear(); }
    void forgetSubtitleSourcesOfUnlisted() override {}
    std::optional<QUrl> siblingSubtitleURL(const BatchSubtitleItem &) const override { return std::nullopt; }
    void recordProbedSubtitleSources(const QString &, const std::optional<QUrl> &,
                                     const std::optional<SubtitleTrackInfo> &) override
    {
    }
    std::optional<QString> unreadableSiblingSubtitle(const BatchSubtitleItem &) const override { return std::nullopt; }
    void applyMinimumDuration() override {}

    // Gives null for an unknown path. The pointer goes into listed, so use it before the list is
    // replaced or resized.
    const BatchSubtitleItem *find(const QString &relativePath) const
    {
        for (const BatchSubtitleItem &item : listed) {
            if (item.relativePath == relativePath)
                return &item;
        }
        return nullptr;
    }

private:
    mutable BatchStageTally tally;
};

} // namespace batchtest

/*
 * Holds the batch list and builds the parts that work on it. The parts reach the list through one
 * adapter, which forwards to the list's getters and setters; the list in turn connects the signals
 * of some parts to calls on others. The setters are the path for changes: they skip equal values,
 * drop what was derived from the old ones and then signal. Counts by stage are cached in a tally
 * that changes of items or selection must reset or move along.
 */
#include "batch/list/BatchSubtitleManager.h"

#include "batch/common/BatchOptions.h"
#include "batch/estimation/BatchRunEstimation.h"
#include "batch/intake/BatchIntake.h"
#include "batch/list/BatchSubtitleServices.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchRunControl.h"
#include "batch/run/BatchRunRecord.h"
#include "batch/stages/BatchDiskStages.h"
#include "batch/style/BatchStylePreview.h"
#include "services/Localization.h"
#include "services/ObservedField.h"
#include "batch/list/BatchStoredChoices.h"
#include "services/SettingsStore.h"

#include <algorithm>

// The list as its parts see it: each part declares what it reads and
// changes of the list, and this one adapter answers them all from the
// list's own members.
class BatchSubtitleManager::ListAdapter final : public BatchStylePreview::ListReading,
                                                public BatchOutputs::ListAccess,
                                                public BatchReadiness::ListReading,
                                                public BatchRunEstimation::ListReading,
                                                public BatchRunControl::ListAccess,
                                                public BatchRunRecord::ListReading,
                                                public BatchIntake::ListAccess,
                                                public BatchDiskStages::ListAccess {
public:
    // Only binds the reference, since the manager is still under construction here and most of its
    // parts do not exist yet.
    explicit ListAdapter(BatchSubtitleManager &manager) : manager_(manager) {}

    const QList<BatchSubtitleItem> &items() const override { return manager_.items(); }
    void setItems(const QList<BatchSubtitleItem> &value) override { manager_.setItems(value); }
    QList<BatchSubtitleItem> selectedItems() const override { return manager_.selectedItems(); }
    QList<BatchSubtitleItem> failedItems() const override { return manager_.failedItems(); }
    int doneCount() const override { return manager_.doneCount(); }
    int failedCount() const override { return manager_.failedCount(); }
    const QSet<QString> &selectedIDs() const override { return manager_.selectedIDs(); }
    void setSelectedIDs(const QSet<QString> &value) override { manager_.setSelectedIDs(value); }
    const QUrl &folderURL() const override { return manager_.folderURL(); }
    void setFolderURL(const QUrl &value) override { manager_.setFolderURL(value); }
    const BatchSubtitleStyle &style() const override { return manager_.style(); }
    void setStyle(const BatchSubtitleStyle &value) override { manager_.setStyle(value); }
    bool includesBurn() const override { return manager_.includesBurn_; }
    bool isBusy() const override { return manager_.isBusy(); }
    // Asks the intake, which the constructor makes after the readiness, style preview, outputs,
    // disk stages and estimation: those must not ask this while they are being constructed.
    bool isListReady() const override
    {
        return manager_.intake_->scanState().kind == BatchIntake::ScanState::Kind::ready;
    }
    const BatchStageTally &stageTally() const override { return manager_.stageTally(); }

    const QMap<QString, QUrl> &originalSRTURLs() const override { return manager_.originalSRTURLs(); }
    void setOriginalSRTURLs(const QMap<QString, QUrl> &value) override { manager_.setOriginalSRTURLs(value); }
    const QMap<QString, SubtitleTrackInfo> &embeddedSubtitleTracks() const override
    {
        return manager_.embeddedSubtitleTracks();
    }
    bool hasOriginalSubtitle(const QString &relativePath) const override
    {
        return manager_.hasOriginalSubtitle(relativePath);
    }
    std::optional<QUrl> siblingSubtitleURL(const BatchSubtitleItem &item) const override
    {
        return manager_.siblingSubtitleURL(item);
    }
    void recordProbedSubtitleSources(const QString &relativePath, const std::optional<QUrl> &siblingURL,
                                     const std::optional<SubtitleTrackInfo> &embeddedTrack) override
    {
        manager_.recordProbedSubtitleSources(relativePath, siblingURL, embeddedTrack);
    }
    // Empties the probed maps as well as the chosen ones. If the probed ones stayed, the next
    // applySubtitleSourcePreference() would choose from them again and bring the forgotten sources
    // back.
    void forgetSubtitleSources() override
    {
        manager_.setOriginalSRTURLs({});
        manager_.setEmbeddedSubtitleTracks({});
        manager_.setProbedSiblingSRTs({});
        manager_.setProbedEmbeddedTracks({});
    }
    // Judges by the list as it stands, so the items must be set before this is called; entries for
    // videos added afterwards would be dropped.
    void forgetSubtitleSourcesOfUnlisted() override
    {
        // Takes the map by value: one lambda serves both map types, and the manager's own map
        // stays unchanged until its setter compares the two.
        const auto keepListed = [this](auto map) {
            // erase() already returns the following entry, so the loop steps forward only past
            // entries it keeps. With a, b, c and b unlisted, it passes a, erases b, lands on c and
            // passes it.
            for (auto entry = map.begin(); entry != map.end();) {
                if (manager_.listContainsItem(entry.key()))
                    ++entry;
                else
                    entry = map.erase(entry);
            }
            return map;
        };
        manager_.setOriginalSRTURLs(keepListed(manager_.originalSRTURLs()));
        manager_.setEmbeddedSubtitleTracks(keepListed(manager_.embeddedSubtitleTracks()));
        manager_.setProbedSiblingSRTs(keepListed(manager_.probedSiblingSRTs()));
        manager_.setProbedEmbeddedTracks(keepListed(manager_.probedEmbeddedTracks()));
    }

    std::optional<QString> unreadableSiblingSubtitle(const BatchSubtitleItem &item) const override
    {
        return manager_.unreadableSiblingSubtitle(item);
    }
    void applyMinimumDuration() override { manager_.applyMinimumDuration(); }

    void updateItem(const QString &relativePath, const ItemChange &change) override
    {
        manager_.updateItem(relativePath, change);
    }
    void updateItems(const std::function<bool(const BatchSubtitleItem &)> &which,
                     const std::function<void(BatchSubtitleItem &)> &change) override
    {
        manager_.updateItems(which, change);
    }
    void setStage(const BatchSubtitleStage &stage, const QString &relativePath) override
    {
        manager_.setStage(stage, relativePath);
    }
    void resetStage(const QString &relativePath, bool hasOriginalSubtitle) override
    {
        manager_.resetStage(relativePath, hasOriginalSubtitle);
    }
    void markTranslating(const QString &relativePath) override { manager_.markTranslating(relativePath); }
    void markOriginalSubtitleMissing(const QString &relativePath) override
    {
        manager_.markOriginalSubtitleMissing(relativePath);
    }
    void failForMissingOutputLocation(const QString &relativePath) override
    {
        manager_.failForMissingOutputLocation(relativePath);
    }

private:
    // Not owned: the manager owns this adapter and so outlives it.
    BatchSubtitleManager &manager_;
};

// With empty services the log, file system and settings store fall back to the standard ones in
// the constructor below.
BatchSubtitleManager::BatchSubtitleManager(QObject *parent) : BatchSubtitleManager(Services{}, parent) {}

// Makes the parts in the order they need each other. The initialisers depend on the order in which
// the class declares its members: style_ reads through defaults_, and readiness_ takes both
// defaults_ and the adapter. Each cast of the services picks the share of one part, so moving it
// leaves the shares of the parts made later intact.
BatchSubtitleManager::BatchSubtitleManager(Services services, QObject *parent)
    : QObject(parent),
      log_(std::move(services.log)),
      fileSystem_(services.fileSystem ? services.fileSystem : &BatchFileSystem::standard()),
      openPanel_(services.openPanel),
      alerts_(services.alerts),
      defaults_(services.defaults ? services.defaults : &SettingsStore::standard()),
      style_(BatchStoredChoices::withStoredChoices(*defaults_, BatchSubtitleStyle{})),
      listAdapter_(std::make_unique<ListAdapter>(*this)),
      readiness_(std::make_unique<BatchReadiness>(std::move(static_cast<BatchReadiness::Services &>(services)),
                                                  defaults_, *listAdapter_))
{
    stylePreview_ = std::make_unique<BatchStylePreview>(*listAdapter_, std::move(services.grabFrame));
    // The fallback has to be in place before the parts below are handed log_, or they would be
    // given an empty function.
    if (!log_) {
        log_ = [](KlemvoLogger::Level level, const QString &message) {
            KlemvoLogger::batchSubtitle().log(level, message);
        };
    }
    // Comes before the disk stages, estimation, intake and run control, which all take a reference
    // to the outputs.
    outputs_ = std::make_unique<BatchOutputs>(
        BatchOutputs::Services{log_, fileSystem_, openPanel_, alerts_, std::move(services.reveal)}, *listAdapter_);
    diskStages_ = std::make_unique<BatchDiskStages>(log_, *fileSystem_, *listAdapter_, *outputs_);
    estimation_ = std::make_unique<BatchRunEstimation>(std::move(static_cast<BatchRunEstimation::Services &>(services)),
                                                       *listAdapter_, *outputs_);
    // Needs the outputs, disk stages and style preview, so it can only be made once those three
    // exist.
    intake_ = std::make_unique<BatchIntake>(
        BatchIntake::Services{log_, fileSystem_, std::move(services.probe), openPanel_}, *listAdapter_, *outputs_,
        *diskStages_, *stylePreview_);
    // A reference, not a copy: the three fields are overwritten in the services themselves before
    // they are moved into the run control. A run thus uses the same log, file system and settings
    // store as the list, also where the caller gave none.
    BatchRunControl::Services &runServices = services;
    runServices.log = log_;
    runServices.fileSystem = fileSystem_;
    runServices.defaults = defaults_;
    // Made before the run control, which takes a reference to it.
    runRecord_ = std::make_unique<BatchRunRecord>(*listAdapter_);
    run_ = std::make_unique<BatchRunControl>(std::move(runServices), *listAdapter_, *outputs_, *diskStages_,
                                             *readiness_, *runRecord_);

    // The list ties its parts: none of them calls through the list to
    // reach another.
    connect(outputs_.get(), &BatchOutputs::outputFolderChosen, this, [this] { diskStages_->afterOutputFolderChosen(); });
    // The last run's summary goes as soon as another folder's scan starts, while the active
    // progress goes only when the list is cleared.
    connect(intake_.get(), &BatchIntake::scanOfAnotherFolderStarted, this,
            [this] { runRecord_->setLastRunSummary(std::nullopt); });
    connect(intake_.get(), &BatchIntake::listCleared, this, [this] { runRecord_->setActiveProgress(std::nullopt); });
    connect(stylePreview_.get(), &BatchStylePreview::replacedSourceFound, this,
            [this] { diskStages_->failReplacedSources(); });
}

// The body is empty, so the order told below comes from the members' declarations, destroyed in
// reverse. Moving a part's declaration in the class changes it.
BatchSubtitleManager::~BatchSubtitleManager()
{
    // The run control, destroyed first of the parts, ends its runs' frames:
    // nothing delivered later for them reaches this manager. The intake
    // then stops its scan and waits for its probes.
}

// This and the accessors after it are const yet give a part that can be changed, as constness does
// not pass through the owning pointer. The references hold as long as the manager lives.
BatchReadiness &BatchSubtitleManager::readiness() const
{
    return *readiness_;
}

BatchStylePreview &BatchSubtitleManager::stylePreview() const
{
    return *stylePreview_;
}

BatchOutputs &BatchSubtitleManager::outputs() const
{
    return *outputs_;
}

BatchIntake &BatchSubtitleManager::intake() const
{
    return *intake_;
}

BatchRunEstimation &BatchSubtitleManager::estimation() const
{
    return *estimation_;
}

BatchRunControl &BatchSubtitleManager::run() const
{
    return *run_;
}

BatchRunRecord &BatchSubtitleManager::runRecord() const
{
    return *runRecord_;
}

BatchDiskStages &BatchSubtitleManager::diskStages() const
{
    return *diskStages_;
}

void BatchSubtitleManager::log(KlemvoLogger::Level level, const QString &message) const
{
    log_(level, message);
}

// Replaces the whole list. An equal list changes nothing and keeps the cached counts.
void BatchSubtitleManager::setItems(const QList<BatchSubtitleItem> &value)
{
    if (items_ == value)
        return;
    items_ = value;
    // Both caches are dropped before the signal, so a slot asking for counts gets them from the
    // new items.
    stageTally_.reset();
    runRecord_->forgetProgress();
    Q_EMIT itemsChanged();
}

void BatchSubtitleManager::setFolderURL(const QUrl &value)
{
    assignObserved(*this, folderURL_, value, &BatchSubtitleManager::folderURLChanged);
}

void BatchSubtitleManager::setStyle(const BatchSubtitleStyle &value)
{
    // Must run before the assignment: it compares the style held so far with the new one, and
    // afterwards the two would be equal and nothing would be stored.
    BatchStoredChoices::storeChanges(*defaults_, style_, value);
    assignObserved(*this, style_, value, &BatchSubtitleManager::styleChanged);
}

// The tally also depends on the selection, so it is dropped here too; the run progress is left
// alone, unlike in setItems().
void BatchSubtitleManager::setSelectedIDs(const QSet<QString> &value)
{
    if (selectedIDs_ == value)
        return;
    selectedIDs_ = value;
    stageTally_.reset();
    Q_EMIT selectedIDsChanged();
}

void BatchSubtitleManager::setOriginalSRTURLs(const QMap<QString, QUrl> &value)
{
    assignObserved(*this, originalSRTURLs_, value, &BatchSubtitleManager::originalSRTURLsChanged);
}

void BatchSubtitleManager::setEmbeddedSubtitleTracks(const QMap<QString, SubtitleTrackInfo> &value)
{
    assignObserved(*this, embeddedSubtitleTracks_, value, &BatchSubtitleManager::embeddedSubtitleTracksChanged);
}

void BatchSubtitleManager::setProbedSiblingSRTs(const QMap<QString, QUrl> &value)
{
    assignObserved(*this, probedSiblingSRTs_, value, &BatchSubtitleManager::probedSiblingSRTsChanged);
}

void BatchSubtitleManager::setProbedEmbeddedTracks(const QMap<QString, SubtitleTrackInfo> &value)
{
    assignObserved(*this, probedEmbeddedTracks_, value, &BatchSubtitleManager::probedEmbeddedTracksChanged);
}

void BatchSubtitleManager::setIncludesBurn(bool value)
{
    if (includesBurn_ == value)
        return;
    // Set before the refresh, so that whatever asks the adapter for includesBurn() meanwhile gets
    // the new value.
    includesBurn_ = value;
    Q_EMIT includesBurnChanged();
    refreshStagesFromDisk();
}

// A running run counts as busy even at a moment when no item's stage is. Without a run, one busy
// item is enough, and an empty list is not busy.
bool BatchSubtitleManager::isBusy() const
{
    if (runRecord_->isRunning())
        return true;
    return std::any_of(items_.cbegin(), items_.cend(), [](const BatchSubtitleItem &item) { return item.stage.isBusy(); });
}

// Counts on first use and keeps the result, although the method is const. setItems() and
// setSelectedIDs() drop it, and moveCountsAlong() adjusts it when a single item changes. The
// reference is good only until the next drop, so it should not be held across a change of the
// list.
const BatchStageTally &BatchSubtitleManager::stageTally() const
{
    if (!stageTally_)
        stageTally_ = BatchStageTally::of(items_, selectedIDs_);
    return *stageTally_;
}

int BatchSubtitleManager::doneCount() const
{
    return stageTally().count({BatchSubtitleStage::Kind::done});
}

int BatchSubtitleManager::failedCount() const
{
    return stageTally().count({BatchSubtitleStage::Kind::failed});
}

// Gives copies in list order, so the caller may go through them while the stages in the list
// change.
QList<BatchSubtitleItem> BatchSubtitleManager::failedItems() const
{
    QList<BatchSubtitleItem> failed;
    for (const BatchSubtitleItem &item : items_) {
        if (item.stage.isFailed())
            failed << item;
    }
    return failed;
}

// Walks the items and not the set of IDs, which has no order. With items b, a, c and a, x
// selected, the result is a alone: an ID without an item adds nothing.
QList<BatchSubtitleItem> BatchSubtitleManager::selectedItems() const
{
    QList<BatchSubtitleItem> selected;
    for (const BatchSubtitleItem &item : items_) {
        if (selectedIDs_.contains(item.relativePath))
            selected << item;
    }
    return selected;
}

// Points into the list itself, or is null for a path not listed. Setting or changing the items can
// leave the pointer dangling, so copy what is needed before a change. Like updateItem(), it takes
// the first match.
const BatchSubtitleItem *BatchSubtitleManager::item(const QString &relativePath) const
{
    for (const BatchSubtitleItem &candidate : items_) {
        if (candidate.relativePath == relativePath)
            return &candidate;
    }
    return nullptr;
}

// Asks the chosen sources, not the probed ones.
bool BatchSubtitleManager::hasOriginalSubtitle(const QString &relativePath) const
{
    return originalSRTURLs_.contains(relativePath) || embeddedSubtitleTracks_.contains(relativePath);
}

// Two cases get a label of their own: a translated item carrying a skip note reads as ready and
// waiting for the burn, and a ready subtitle taken from an embedded track says so. Everything else
// gets the generic label.
QString BatchSubtitleManager::stageLabel(const BatchSubtitleItem &item) const
{
    if (item.stage.kind == BatchSubtitleStage::Kind::translated && item.skipNote)
        return localized("已就绪，待压制");
    if (item.stage.kind == BatchSubtitleStage::Kind::srtReady && embeddedSubtitleTracks_.contains(item.relativePath))
        return localized("已有字幕（内嵌）");
    return genericStageLabel(item.stage);
}

QString BatchSubtitleManager::genericStageLabel(const BatchSubtitleStage &stage) const
{
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function.
    return ::genericStageLabel(stage, style_.effectiveSubtitleMode());
}

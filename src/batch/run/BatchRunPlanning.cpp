// The run control's plans and progress: which items a run takes in which
// order and phase, and how far the run has come.

#include "batch/common/BatchOptions.h"
#include "batch/run/BatchRunControl.h"
#include "batch/stages/BatchDiskStages.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace {

// First item wins on a shared relative path.
QHash<QString, BatchSubtitleStage> stagesByPath(const QList<BatchSubtitleItem> &items,
                                                const std::function<bool(const QString &)> &wanted)
{
    QHash<QString, BatchSubtitleStage> stages;
    for (const BatchSubtitleItem &item : items) {
        if (wanted(item.relativePath) && !stages.contains(item.relativePath))
            stages.insert(item.relativePath, item.stage);
    }
    return stages;
}

} // namespace

BatchRunPlan BatchRunControl::makeRunPlan(const QSet<QString> &ids, const QList<BatchRunPhase> &phases,
                                          const std::optional<QSet<QString>> &burnIDs)
{
    // Both calls come before the stages are read: an item failed for a swapped folder has to enter
    // the snapshot as failed, or it would be judged by its old stage.
    stages_.giveOutputsDistinctNames();
    stages_.failReplacedSources();
    const QHash<QString, BatchSubtitleStage> stages =
        stagesByPath(list_.items(), [&ids](const QString &path) { return ids.contains(path); });
    BatchRunPlan plan;
    plan.translates = list_.style().effectiveSubtitleMode() != BilingualDisplayMode::originalOnly;
    for (BatchRunPhase phase : phases) {
        BatchRunPlan::Phase planned{phase, {}};
        // Each phase is judged against the same snapshot, so one item can be a member of several
        // phases, and an id that is not in the list drops out.
        for (auto entry = stages.cbegin(); entry != stages.cend(); ++entry) {
            if (admits(phase, entry.value(), entry.key(), burnIDs))
                planned.members.insert(entry.key());
        }
        if (!planned.members.isEmpty())
            plan.phases << planned;
    }
    return plan;
}

bool BatchRunControl::durationAscendingOrder(const BatchSubtitleItem &left, const BatchSubtitleItem &right)
{
    // Zero or less counts as unknown: durations of 0, 90 and 30 seconds sort as 30, 90, 0.
    const bool leftKnown = left.durationSeconds > 0;
    const bool rightKnown = right.durationSeconds > 0;
    if (leftKnown != rightKnown)
        return leftKnown;
    // Two unknown durations skip this comparison, even when their values differ, and are ordered
    // by path alone.
    if (leftKnown && left.durationSeconds != right.durationSeconds)
        return left.durationSeconds < right.durationSeconds;
    return left.relativePath < right.relativePath;
}

void BatchRunControl::sortByProcessingOrder(QList<BatchSubtitleItem> &items)
{
    // Items that tie on both duration and path keep their list order.
    std::stable_sort(items.begin(), items.end(), &BatchRunControl::durationAscendingOrder);
}

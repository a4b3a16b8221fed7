/*
 * Recomputes the busy state on list and run signals and passes on only real changes, starting from
 * the value read at construction.
 */
#include "ui/batch/tabkit/BatchBusyWatch.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/run/BatchRunRecord.h"

BatchBusyWatch::BatchBusyWatch(BatchSubtitleManager &manager, BatchRunRecord &record, QObject *parent)
    : QObject(parent), manager_(manager), busy_(manager.isBusy())
{
    connect(&manager_, &BatchSubtitleManager::itemsChanged, this, &BatchBusyWatch::recompute);
    connect(&record, &BatchRunRecord::isRunningChanged, this, &BatchBusyWatch::recompute);
}

void BatchBusyWatch::recompute()
{
    const bool busy = manager_.isBusy();
    // Many item changes leave the answer as it was; listeners hear nothing of those.
    if (busy == busy_)
        return;
    busy_ = busy;
    Q_EMIT busyChanged(busy);
}

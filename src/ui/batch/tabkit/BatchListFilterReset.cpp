/*
 * Resets filter and search on a folder change, and otherwise compares the failure count with the
 * last one seen to notice when it drops to zero.
 */
#include "ui/batch/tabkit/BatchListFilterReset.h"

#include "batch/list/BatchSubtitleManager.h"
#include "ui/batch/tabkit/BatchTabState.h"

BatchListFilterReset::BatchListFilterReset(BatchSubtitleManager &manager, BatchTabState &state, QObject *parent)
    : QObject(parent), manager_(manager), state_(state), failed_(manager.failedCount())
{
    connect(&manager_, &BatchSubtitleManager::folderURLChanged, this, [this] {
        state_.setFilter(ListFilter::all);
        state_.setSearchText(QString());
    });
    connect(&manager_, &BatchSubtitleManager::itemsChanged, this, &BatchListFilterReset::followFailures);
}

void BatchListFilterReset::followFailures()
{
    const int failed = manager_.failedCount();
    // Going from 2 to 1 keeps the filter, 1 to 0 releases it, and 0 to 0 leaves it alone.
    const bool lastOneWent = failed_ > 0 && failed == 0;
    failed_ = failed;
    if (lastOneWent && state_.filter() == ListFilter::failed)
        state_.setFilter(ListFilter::all);
}

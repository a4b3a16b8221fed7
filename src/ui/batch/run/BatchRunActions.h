#pragma once

#include "batch/run/BatchRunValues.h"
#include "ui/batch/tabkit/BatchTabContext.h"

#include <functional>

class BatchSubtitleManager;

// What the run column's buttons do. Runs are the batch list's own; the tab
// keeps the stop of the one it started last, but Stop asks the list to stop
// whatever run is under way, so a tab made anew during a run can stop it.
// Main thread only.
namespace BatchRunActions {

// Calls one synchronous operation of the batch list.
void runBatchAction(BatchTabContext context, const std::function<void(BatchSubtitleManager &)> &operation);
// Starts a run and keeps its stop as the tab's running task.
void startRunningTask(BatchTabContext context, const std::function<BatchRunStop()> &run);

// The start button: the missing offline models first (a gate), else the run.
void startPressed(BatchTabContext context);
// The run itself: through the pre-run check when burning, else subtitles only.
void beginStartRun(BatchTabContext context);
// The further actions.
void reburnPressed(BatchTabContext context);
void forceReprocessPressed(BatchTabContext context);
void recognizeOnlyPressed(BatchTabContext context);
// Every failed item again: the missing models first (recognition only when
// one of them has no subtitle to start from), else the retry at once.
void retryAllFailedPressed(BatchTabContext context);

void togglePause(BatchTabContext context);
void stopRun(BatchTabContext context);
// Probes the recognition backend again; never touches a run.
void recheckCapability(BatchTabContext context);

} // namespace BatchRunActions

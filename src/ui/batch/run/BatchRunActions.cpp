/*
 * Turns button presses into batch runs. Presses that may need offline models pass through gated(),
 * which either goes ahead at once or parks the rest of the work in the tab state as a pending
 * gate, to be carried out after the download. Runs started through startRunningTask() leave their
 * stop function in the tab state, while work that burns subtitles into video is handed to the
 * pre-run check instead.
 */
#include "ui/batch/run/BatchRunActions.h"

#include "batch/list/BatchSubtitleManager.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchRunControl.h"
#include "ui/batch/prerun/BatchPreRunCheck.h"
#include "ui/batch/tabkit/BatchTabState.h"

namespace BatchRunActions {

namespace {

// Asks for the missing models before `action`, or runs it at once.
void gated(BatchTabContext context, bool forRecognition, bool forTranslation, std::function<void()> action)
{
    // The options are refreshed before the missing models are asked for. The action may run at
    // once or long after the press, so callers capture the context by value and nothing local by
    // reference.
    BatchReadiness &readiness = context.readiness;
    readiness.refreshLocalTranscribeOptions();
    const QList<LocalModelID> missing = readiness.missingLocalModels(forRecognition, forTranslation);
    if (missing.isEmpty()) {
        action();
        return;
    }
    BatchTabState::ModelGate gate;
    gate.models = missing;
    gate.action = std::move(action);
    context.state.setPendingModelGate(gate);
}

} // namespace

void runBatchAction(BatchTabContext context, const std::function<void(BatchSubtitleManager &)> &operation)
{
    operation(context.manager);
}

void startRunningTask(BatchTabContext context, const std::function<BatchRunStop()> &run)
{
    context.state.setRunningTask(run());
}

void startPressed(BatchTabContext context)
{
    const bool recognises = context.readiness.selectedMissingSubtitleCount() > 0;
    gated(context, recognises, true, [context] { beginStartRun(context); });
}

void beginStartRun(BatchTabContext context)
{
    if (context.state.includeBurn()) {
        context.preRunCheck.requestBurn(BatchTabState::PendingBurnAction::prepareAndBurn);
        return;
    }
    // startRunningTask() calls this lambda before it returns, so capturing the run by reference is
    // enough here.
    startRunningTask(context, [&run = context.run] { return run.generateSubtitles(); });
}

void reburnPressed(BatchTabContext context)
{
    context.preRunCheck.requestBurn(BatchTabState::PendingBurnAction::reburn);
}

void forceReprocessPressed(BatchTabContext context)
{
    // Recognition is passed as false, so a missing speech model does not hold this action back;
    // only the translation models are asked for.
    gated(context, false, true, [context] {
            startRunningTask(context, [&run = context.run] { return run.forceReprocessSelected(); });
    });
}

void recognizeOnlyPressed(BatchTabContext context)
{
    gated(context, true, false, [context] {
            startRunningTask(context, [&run = context.run] { return run.recognizeSubtitles(); });
    });
}

void retryAllFailedPressed(BatchTabContext context)
{
    // The paths serve only to find out whether a failed item needs recognition. The retry takes no
    // list and finds its items itself when it runs.
    QSet<QString> failed;
    for (const BatchSubtitleItem &item : context.manager.failedItems())
        failed.insert(item.relativePath);
    gated(context, context.readiness.needsRecognition(failed), true, [context] {
            startRunningTask(context, [&run = context.run] { return run.retryAllFailed(); });
    });
}

void togglePause(BatchTabContext context)
{
    context.run.togglePause();
}

void stopRun(BatchTabContext context)
{
    context.run.stopCurrentRun();
}

void recheckCapability(BatchTabContext context)
{
    context.readiness.recheckWhisperCapability();
}

} // namespace BatchRunActions

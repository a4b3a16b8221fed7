#include "ui/batch/run/BatchRunActions.h"

#include "ui/batch/run/BatchPreRunCheck.h"
#include "ui/batch/shared/BatchTabState.h"

namespace BatchRunActions {

namespace {

// Asks for the missing models before `action`, or runs it at once.
void gated(BatchTabContext context, bool forRecognition, bool forTranslation, std::function<void()> action)
{
    context.manager.refreshLocalTranscribeOptions();
    const QList<LocalModelID> missing = context.manager.missingLocalModels(forRecognition, forTranslation);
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

void startRunningTask(BatchTabContext context, const std::function<BatchSubtitleManager::RunStop()> &run)
{
    context.state.setRunningTask(run());
}

void startPressed(BatchTabContext context)
{
    const bool recognises = context.manager.selectedMissingSubtitleCount() > 0;
    gated(context, recognises, true, [context] { beginStartRun(context); });
}

void beginStartRun(BatchTabContext context)
{
    if (context.state.includeBurn()) {
        context.check.requestBurn(BatchTabState::PendingBurnAction::prepareAndBurn);
        return;
    }
    BatchSubtitleManager &manager = context.manager;
    startRunningTask(context, [&manager] { return manager.generateSubtitles(); });
}

void reburnPressed(BatchTabContext context)
{
    context.check.requestBurn(BatchTabState::PendingBurnAction::reburn);
}

void forceReprocessPressed(BatchTabContext context)
{
    gated(context, false, true, [context] {
        BatchSubtitleManager &manager = context.manager;
        startRunningTask(context, [&manager] { return manager.forceReprocessSelected(); });
    });
}

void recognizeOnlyPressed(BatchTabContext context)
{
    gated(context, true, false, [context] {
        BatchSubtitleManager &manager = context.manager;
        startRunningTask(context, [&manager] { return manager.recognizeSubtitles(); });
    });
}

void retryAllFailedPressed(BatchTabContext context)
{
    QSet<QString> failed;
    for (const BatchSubtitleItem &item : context.manager.failedItems())
        failed.insert(item.relativePath);
    gated(context, context.manager.needsRecognition(failed), true, [context] {
        BatchSubtitleManager &manager = context.manager;
        startRunningTask(context, [&manager] { return manager.retryAllFailed(); });
    });
}

void togglePause(BatchTabContext context)
{
    context.manager.togglePause();
}

void stopRun(BatchTabContext context)
{
    context.manager.stopCurrentRun();
}

void recheckCapability(BatchTabContext context)
{
    context.manager.recheckWhisperCapability();
}

} // namespace BatchRunActions

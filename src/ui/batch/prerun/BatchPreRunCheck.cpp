/*
 * Runs the check that precedes a burn. A request resets the tab's state, sets the pending action,
 * then asks for the estimate and, once that has arrived, for the samples. Both come back through
 * callbacks that may find the check destroyed or superseded, so they compare the generation before
 * writing to the state. start() and startBurnRun() lead to the run itself, whose stop is kept in
 * the state.
 */
#include "ui/batch/prerun/BatchPreRunCheck.h"

#include "batch/estimation/BatchRunEstimation.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchRunControl.h"

#include <QPointer>

BatchPreRunCheck::Operations BatchPreRunCheck::Operations::of(BatchSubtitleManager &manager)
{
    // The operations can outlive the manager. The guarded pointer turns null when it is destroyed,
    // and a call then does nothing or returns a null stop.
    QPointer<BatchSubtitleManager> guarded(&manager);
    Operations operations;
    operations.ensureOutputFolder = [guarded] {
        if (guarded)
            guarded->outputs().ensureOutputFolder();
    };
    operations.chooseOutputFolder = [guarded] {
        if (guarded)
            guarded->outputs().chooseOutputFolder();
    };
    operations.makeRunEstimate = [guarded](PendingBurnAction action, EstimateDone done) {
        if (guarded)
            guarded->estimation().makeRunEstimate(action == PendingBurnAction::reburn
                                                      ? BatchRunEstimation::Burns::finishedVideos
                                                      : BatchRunEstimation::Burns::videosToMake,
                                                  std::move(done));
    };
    operations.renderStylePreviewSamples = [guarded](SamplesDone done) {
        if (guarded)
            guarded->stylePreview().renderStylePreviewSamples(std::move(done));
    };
    operations.generateAndBurn = [guarded]() -> BatchRunStop {
        return guarded ? guarded->run().generateAndBurn() : nullptr;
    };
    operations.reburnSelected = [guarded]() -> BatchRunStop {
        return guarded ? guarded->run().reburnSelected() : nullptr;
    };
    return operations;
}

BatchPreRunCheck::BatchPreRunCheck(BatchTabState &state, Operations operations, QObject *parent)
    : QObject(parent), state_(state), operations_(std::move(operations))
{
}

void BatchPreRunCheck::requestBurn(PendingBurnAction action)
{
    // Skipping leaves out the folder question, the estimate and the samples altogether.
    if (state_.skipPreviewThisSession()) {
        startBurnRun(action);
        return;
    }
    // Asks for an output folder when outputs have nowhere to go; the check
    // goes on whatever the answer.
    if (operations_.ensureOutputFolder)
        operations_.ensureOutputFolder();
    // From here on, callbacks of an earlier check no longer match and are dropped. The old samples
    // and estimate are cleared before the pending action is set, so the new check does not open
    // with them.
    const quint64 generation = ++generation_;
    state_.setPreviewSamples({});
    state_.setIsRenderingPreview(true);
    state_.setRunEstimate(std::nullopt);
    state_.setPendingBurnAction(action);

    // The estimate first, so the check shows it before the slower samples.
    refreshEstimate(generation, [this, generation] {
        // With nothing to render, the flag must still be cleared, because the sheet refuses to
        // start while it is set.
        if (!operations_.renderStylePreviewSamples) {
            state_.setIsRenderingPreview(false);
            return;
        }
        QPointer<BatchPreRunCheck> alive(this);
        operations_.renderStylePreviewSamples(
            [alive, generation](QList<BatchStylePreview::StylePreviewSample> samples) {
                if (!alive || generation != alive->generation_)
                    return;
                alive->state_.setPreviewSamples(samples);
                alive->state_.setIsRenderingPreview(false);
            });
    });
}

void BatchPreRunCheck::refreshEstimate(quint64 generation, std::function<void()> then)
{
    // Without an estimator or a pending action there is no estimate, but the next step still runs.
    const std::optional<PendingBurnAction> action = state_.pendingBurnAction();
    if (!operations_.makeRunEstimate || !action) {
        if (then)
            then();
        return;
    }
    // If the first estimate has ticket 1 and a new folder asks for ticket 2, a late result 1 is
    // not shown. Its next step still runs, as only that request carries the samples.
    const quint64 ticket = ++estimateTicket_;
    QPointer<BatchPreRunCheck> alive(this);
    operations_.makeRunEstimate(*action, [alive, generation, ticket, then = std::move(then)](const BatchRunEstimate &estimate) {
        if (!alive || generation != alive->generation_)
            return;
        // An estimate asked for later (after choosing another output folder)
        // knows better than this one.
        if (ticket == alive->estimateTicket_)
            alive->state_.setRunEstimate(estimate);
        if (then)
            then();
    });
}

void BatchPreRunCheck::startBurnRun(PendingBurnAction action)
{
    const auto &entry =
        action == PendingBurnAction::prepareAndBurn ? operations_.generateAndBurn : operations_.reburnSelected;
    if (entry)
        state_.setRunningTask(entry());
}

void BatchPreRunCheck::start()
{
    // Read before it is cleared. A second call finds no action and starts nothing.
    const std::optional<PendingBurnAction> action = state_.pendingBurnAction();
    state_.setPendingBurnAction(std::nullopt);
    if (action)
        startBurnRun(*action);
}

void BatchPreRunCheck::cancel()
{
    state_.setPendingBurnAction(std::nullopt);
}

void BatchPreRunCheck::chooseOutputFolder()
{
    if (operations_.chooseOutputFolder)
        operations_.chooseOutputFolder();
    // Keeps the current generation, so samples still being rendered stay valid, and passes no next
    // step, so they are not rendered again.
    refreshEstimate(generation_, {});
}

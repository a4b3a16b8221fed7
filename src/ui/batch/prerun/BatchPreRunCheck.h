#pragma once

#include "ui/batch/tabkit/BatchTabState.h"

#include <QObject>

#include <functional>

class BatchSubtitleManager;

// The check before a run that burns subtitles into videos: makes sure the
// outputs have somewhere to go, opens the check (by setting the tab's
// pending burn action), fills it with the run estimate and then with style
// samples, and starts the run only from the check's start — unless the user
// chose to skip the check for this tab's life.
//
// Every check carries a generation: results of an older check that arrive
// late are dropped, so they never replace a newer check's. Starting or
// cancelling a check does not stop its preparation; its results still land.
// Main thread only.
class BatchPreRunCheck final : public QObject {
    Q_OBJECT
public:
    using PendingBurnAction = BatchTabState::PendingBurnAction;
    using EstimateDone = std::function<void(const BatchRunEstimate &)>;
    using SamplesDone = std::function<void(QList<BatchStylePreview::StylePreviewSample>)>;

    // What the check asks of the batch list; `of` binds them to a manager.
    struct Operations {
        std::function<void()> ensureOutputFolder;
        std::function<void()> chooseOutputFolder;
        // The estimate of the run the action starts.
        std::function<void(PendingBurnAction, EstimateDone)> makeRunEstimate;
        std::function<void(SamplesDone)> renderStylePreviewSamples;
        std::function<BatchRunStop()> generateAndBurn;
        std::function<BatchRunStop()> reburnSelected;

        static Operations of(BatchSubtitleManager &manager);
    };

    BatchPreRunCheck(BatchTabState &state, Operations operations, QObject *parent = nullptr);

    // Starts the check, or the run itself while the check is skipped.
    void requestBurn(PendingBurnAction action);
    // Starts the run and keeps its stop as the tab's running task.
    void startBurnRun(PendingBurnAction action);

    // The check's own buttons.
    void start();  // closes the check and starts its run
    void cancel(); // closes the check; nothing runs
    // Lets the user pick an output folder, then estimates again (the
    // samples stay).
    void chooseOutputFolder();

private:
    void refreshEstimate(quint64 generation, std::function<void()> then);

    BatchTabState &state_;
    Operations operations_;
    quint64 generation_ = 0;     // of the newest check
    quint64 estimateTicket_ = 0; // of the newest estimate asked for
};

#pragma once

class BatchBusyWatch;
class BatchDiskStages;
class BatchIntake;
class BatchOutputs;
class BatchPreRunCheck;
class BatchReadiness;
class BatchRunControl;
class BatchRunEstimation;
class BatchRunRecord;
class BatchStylePreview;
class BatchSubtitleManager;
class BatchTabState;

// What every section of one batch tab works with: the application's batch
// list (its items, selection and settings) and each of its parts, handed
// to the sections directly, so a section uses the part that owns what it
// shows; then the tab's own state, its pre-run check and the busy signal.
struct BatchTabContext {
    BatchSubtitleManager &manager;
    BatchIntake &intake;
    BatchOutputs &outputs;
    BatchDiskStages &diskStages;
    BatchReadiness &readiness;
    BatchRunEstimation &estimation;
    BatchRunControl &run;
    BatchRunRecord &record;
    BatchStylePreview &stylePreview;
    BatchTabState &state;
    BatchPreRunCheck &preRunCheck;
    BatchBusyWatch &busy;

    // The context of a tab over this list: the one place its parts are
    // taken from it.
    static BatchTabContext of(BatchSubtitleManager &manager, BatchTabState &state, BatchPreRunCheck &preRunCheck,
                              BatchBusyWatch &busy);
};

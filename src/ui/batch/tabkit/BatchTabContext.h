#pragma once

class BatchBusyWatch;
class BatchPreRunCheck;
class BatchSubtitleManager;
class BatchTabState;

// What every section of one batch tab works with: the application's batch
// list, the tab's own state, its pre-run check and the busy signal.
struct BatchTabContext {
    BatchSubtitleManager &manager;
    BatchTabState &state;
    BatchPreRunCheck &preRunCheck;
    BatchBusyWatch &busy;
};

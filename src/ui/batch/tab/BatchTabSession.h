#pragma once

#include "ui/batch/prerun/BatchPreRunCheck.h"
#include "ui/batch/tabkit/BatchTabContext.h"

#include <memory>
#include <optional>

class BatchBusyWatch;
class BatchListFilterReset;
class BatchSubtitleManager;
class BatchTabState;
class SettingsStore;

// What one batch tab is, apart from its widgets: its state, the busy
// signal, its pre-run check and the rules that tie them to the batch list
// (a stop ends once the list is idle, the burn switch decides what
// finishes a video, the filter lets go of what is gone). A tab's widgets
// may be built again over the same session — a change of theme or
// language does — and find the filter, the search, the open sheets and a
// held-back run where they were. Main thread only.
class BatchTabSession final {
public:
    BatchTabSession(BatchSubtitleManager &manager, SettingsStore &defaults,
                    std::optional<BatchPreRunCheck::Operations> checkOperations = std::nullopt);
    ~BatchTabSession();

    BatchTabContext context() const;
    BatchSubtitleManager &manager() const { return manager_; }
    BatchTabState &state() const { return *state_; }
    BatchPreRunCheck &preRunCheck() const { return *preRunCheck_; }

private:
    BatchSubtitleManager &manager_;
    std::unique_ptr<BatchTabState> state_;
    std::unique_ptr<BatchBusyWatch> busy_;
    std::unique_ptr<BatchPreRunCheck> preRunCheck_;
    std::unique_ptr<BatchListFilterReset> filterReset_;
};

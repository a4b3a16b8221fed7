#include "ui/batch/tabkit/BatchTabContext.h"

#include "batch/list/BatchSubtitleManager.h"

BatchTabContext BatchTabContext::of(BatchSubtitleManager &manager, BatchTabState &state, BatchPreRunCheck &preRunCheck,
                                    BatchBusyWatch &busy)
{
    // Filled by position, so this order must match the struct's fields. They are references: the
    // manager, its parts and the three tab objects must outlive the context.
    return {manager,
            manager.intake(),
            manager.outputs(),
            manager.diskStages(),
            manager.readiness(),
            manager.estimation(),
            manager.run(),
            manager.runRecord(),
            manager.stylePreview(),
            state,
            preRunCheck,
            busy};
}

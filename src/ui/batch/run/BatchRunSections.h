#pragma once

#include "ui/batch/tabkit/BatchTabSlots.h"

class LocalModelStore;

// The run half of the batch tab: the counts and run progress, the run
// column, guided steps 2 and 3 and the classic page's translation and style
// section, put into the tab's slots.
struct BatchRunSections {
    LocalModelStore *models = nullptr; // the shared store when null

    void fill(BatchTabSlots &slots) const;
};

#pragma once

#include "ui/batch/tabkit/BatchTabSlots.h"

// The outputs of the batch tab: the output card's content, the failed-items
// banner and the last run's summary, put into the tab's slots.
struct BatchOutputSections {
    void fill(BatchTabSlots &slots) const;
};

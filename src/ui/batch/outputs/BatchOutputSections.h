#pragma once

#include "ui/batch/tabkit/BatchTabSlots.h"

// The outputs of the batch tab: the output card's content and the
// failed-items banner, put into the tab's slots.
struct BatchOutputSections {
    void fill(BatchTabSlots &slots) const;
};

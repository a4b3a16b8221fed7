#pragma once

#include "ui/batch/tabkit/BatchTabSlots.h"

// The style of the batch tab: the layout card's content with the live
// preview, put into the tab's slots.
struct BatchStyleSections {
    void fill(BatchTabSlots &slots) const;
};

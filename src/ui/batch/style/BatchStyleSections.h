#pragma once

#include "ui/batch/shared/BatchTabSlots.h"

// The style and output half of the batch tab: the layout card's content
// with the live preview, the output card's content and the failed-items
// banner, put into the tab's slots.
struct BatchStyleSections {
    void fill(BatchTabSlots &slots) const;
};

#pragma once

#include "ui/batch/tabkit/BatchTabSlots.h"

#include <QString>

#include <functional>
#include <memory>

class DesktopServices;
class Prompts;

// The list half of the batch tab: the list header and rows, the processing
// rules rows and the output card's summary, put into the tab's slots.
struct BatchListSections {
    std::shared_ptr<DesktopServices> desktop; // reveals files; nothing is revealed without it
    std::shared_ptr<Prompts> prompts;         // asks where the statistics go
    // Opens an application window by identifier ("batchQueue").
    std::function<void(const QString &id)> openWindow;

    void fill(BatchTabSlots &slots) const;
};

#include "ui/batch/style/BatchStyleSections.h"

#include "ui/batch/outputs/BatchFailedItemsBanner.h"
#include "ui/batch/style/BatchLayoutSection.h"
#include "ui/batch/outputs/BatchOutputSection.h"

void BatchStyleSections::fill(BatchTabSlots &slots) const
{
    slots.layoutSection = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchLayoutSection(context, parent);
    };
    slots.outputSection = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchOutputSection(context, parent);
    };
    slots.failedItemsBanner = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchFailedItemsBanner(context, parent);
    };
}

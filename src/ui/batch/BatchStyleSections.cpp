/*
 * Puts a factory in each of three batch tab slots; nothing is built here, and a section comes into
 * being, under the parent passed in, when its slot is called with a context.
 */
#include "ui/batch/BatchStyleSections.h"

#include "ui/batch/BatchFailedItemsBanner.h"
#include "ui/batch/BatchLayoutSection.h"
#include "ui/batch/BatchOutputSection.h"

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

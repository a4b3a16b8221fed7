/*
 * Fills the tab's slots with factories, one per output widget. Nothing is built here: each widget
 * is made when its slot is called, with the context and the parent passed to that call.
 */
#include "ui/batch/outputs/BatchOutputSections.h"

#include "ui/batch/outputs/BatchFailedItemsBanner.h"
#include "ui/batch/outputs/BatchOutputSection.h"
#include "ui/batch/outputs/BatchRunSummaryCard.h"

void BatchOutputSections::fill(BatchTabSlots &slots) const
{
    slots.outputSection = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchOutputSection(context, parent);
    };
    slots.failedItemsBanner = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchFailedItemsBanner(context, parent);
    };
    slots.runSummary = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchRunSummaryCard(context, parent);
    };
}

/*
 * Fills the slots of the batch tab with factories for its list sections. Nothing is built here: a
 * widget is made when its slot is called with a context and a parent. The last slot differs, as it
 * takes the outputSummary function itself.
 */
#include "ui/batch/BatchListSections.h"

#include "ui/batch/AlwaysVisibleScroller.h"
#include "ui/batch/BatchItemListView.h"
#include "ui/batch/BatchListHeader.h"
#include "ui/batch/BatchListRules.h"
#include "ui/batch/BatchProcessingRuleRows.h"
#include "ui/batch/BatchRunSummaryCard.h"
#include "ui/batch/BatchStatsExport.h"
#include "ui/batch/BatchStatusSection.h"

void BatchListSections::fill(BatchTabSlots &slots) const
{
    slots.statusSection = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchStatusSection(context, parent);
    };
    // The members are captured by value instead of through `this`, so the factory still works
    // after this BatchListSections is gone.
    slots.listHeader = [prompts = prompts, openWindow = openWindow](BatchTabContext context,
                                                                    QWidget *parent) -> QWidget * {
        auto open = [openWindow] {
            // openWindow may be unset, and calling an empty std::function would throw; the request
            // then does nothing.
            if (openWindow)
                openWindow(QStringLiteral("batchQueue"));
        };
        // Each header made gets its own PromptsSaveLocation.
        return new BatchListHeader(context, std::make_shared<PromptsSaveLocation>(prompts), open, parent);
    };
    slots.itemList = [desktop = desktop](BatchTabContext context, QWidget *parent) -> QWidget * {
        auto *list = new BatchItemListView(context, desktop, parent);
        AlwaysVisibleScroller::pin(list);
        return list;
    };
    slots.runSummary = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchRunSummaryCard(context, parent);
    };
    slots.processingOrderRow = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchProcessingOrderRow(context, parent);
    };
    slots.minimumDurationRow = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchMinimumDurationRow(context, parent);
    };
    slots.outputSummary = BatchListRules::outputSummary;
}

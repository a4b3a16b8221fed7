/*
 * Fills the tab's slots with factories, so no widget is built here; one comes into being when its
 * slot is called with a context and a parent. The lambdas copy the pointers and the callback they
 * need instead of capturing this, so they keep working after the struct itself is gone.
 */
#include "ui/batch/list/BatchListSections.h"

#include "ui/batch/tabkit/AlwaysVisibleScroller.h"
#include "ui/batch/list/BatchItemListView.h"
#include "ui/batch/list/BatchListHeader.h"
#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/list/BatchProcessingRuleRows.h"
#include "ui/batch/list/BatchStatsExport.h"

void BatchListSections::fill(BatchTabSlots &slots) const
{
    slots.listHeader = [prompts = prompts, openWindow = openWindow](BatchTabContext context,
                                                                    QWidget *parent) -> QWidget * {
        // The header gets a callable in either case; without an openWindow callback, calling it
        // does nothing.
        auto open = [openWindow] {
            if (openWindow)
                openWindow(QStringLiteral("batchQueue"));
        };
        return new BatchListHeader(context, std::make_shared<BatchStatsSaveLocation>(prompts), open, parent);
    };
    slots.itemList = [desktop = desktop](BatchTabContext context, QWidget *parent) -> QWidget * {
        auto *list = new BatchItemListView(context, desktop, parent);
        AlwaysVisibleScroller::pin(list);
        return list;
    };
    slots.processingOrderRow = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchProcessingOrderRow(context, parent);
    };
    slots.minimumDurationRow = [](BatchTabContext context, QWidget *parent) -> QWidget * {
        return new BatchMinimumDurationRow(context, parent);
    };
    // The function itself is stored, so the summary is worked out when the slot is called.
    slots.outputSummary = BatchListRules::outputSummary;
}

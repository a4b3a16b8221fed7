#pragma once

#include "ui/batch/tabkit/BatchTabContext.h"
#include "ui/batch/tabkit/BatchTabSlots.h"

class BatchCollapsibleCard;
class QLabel;
class QWidget;

// The pieces both arrangements of the batch tab are built from. Each
// follows the batch list and the tab state in place.
namespace batchpanel {

// The rows in a rounded well, 120 to 320 high whatever their number,
// scrolled into sight when the tab state asks for the list.
QWidget *itemListBox(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent);
// The last run's summary on a rounded field; shown while there is one.
QWidget *runSummaryBox(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent);
// The run controls, 260 wide in the classic arrangement and 280 in the guided one.
QWidget *actionColumn(BatchTabContext context, const BatchTabSlots &sections, bool guided, QWidget *parent);
// The result of the statistics export in the danger colour; shown while set.
QLabel *statsExportMessage(BatchTabContext context, QWidget *parent);
// The failed-items banner; shown while items failed.
QWidget *failedItemsBannerHost(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent);

// The three settings cards, with their stored open switches.
BatchCollapsibleCard *layoutCard(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent);
BatchCollapsibleCard *rulesCard(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent);
BatchCollapsibleCard *outputCard(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent);

} // namespace batchpanel

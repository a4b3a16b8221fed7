/*
 * Stacks the batch tab's sections in one column, taking some straight from the slots and others
 * from the batchpanel builders, which wrap a slot in a box or card. The constructor is the whole
 * job: the parts that come and go, such as the run summary and the failed items banner, follow the
 * context's signals themselves. The slots called here must be filled beforehand, since none is
 * checked.
 */
#include "ui/batch/tab/BatchClassicPanel.h"

#include "ui/batch/tab/BatchCollapsibleCard.h"
#include "ui/batch/tab/BatchPanelParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BatchClassicPanel::BatchClassicPanel(BatchTabContext context, const BatchTabSlots &sections, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("batchClassicPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(sections.statusSection(context, this));
    column->addWidget(batchpanel::runSummaryBox(context, sections, this));

    // The toolbar spans the list, not the action column under it.
    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(sections.listHeader(context, this));
    header->addStretch(1);
    toolbar->addLayout(header, 1);
    // Keeps free the 260 pixels that actionColumn takes when its guided argument is false; the two
    // widths have to change together.
    toolbar->addSpacing(260);
    column->addLayout(toolbar);
    column->addWidget(batchpanel::statsExportMessage(context, this));

    auto *listRow = new QHBoxLayout;
    listRow->setSpacing(12);
    listRow->addWidget(batchpanel::itemListBox(context, sections, this), 1, Qt::AlignTop);
    listRow->addWidget(batchpanel::actionColumn(context, sections, false, this), 0, Qt::AlignTop);
    column->addLayout(listRow);

    column->addWidget(sections.translationAndStyleSection(context, this));
    column->addWidget(batchpanel::layoutCard(context, sections, this));
    column->addWidget(batchpanel::rulesCard(context, sections, this));
    column->addWidget(batchpanel::failedItemsBannerHost(context, sections, this));
    column->addWidget(batchpanel::outputCard(context, sections, this));
    column->addStretch(1);
}

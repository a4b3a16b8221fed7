/*
 * Shows the batch list's counts in one line, with the layout switch at its end and the staged
 * progress below. The constructor makes a label for each strip entry and takes its colour, weight
 * and tip; refresh() then asks for the strip again and sets text and visibility by position. Both
 * calls therefore have to yield the same entries in the same order, with unneeded ones marked as
 * not shown instead of left out.
 */
#include "ui/batch/run/BatchStatusSection.h"

#include "batch/readiness/BatchReadiness.h"
#include "batch/list/BatchSubtitleManager.h"
#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/run/BatchPanelLayoutPicker.h"
#include "ui/batch/run/BatchStagedProgressPanel.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedHeight(12);
    return line;
}

} // namespace

BatchStatusSection::BatchStatusSection(BatchTabContext context, QWidget *parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("batchStatusSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *strip = new QHBoxLayout;
    strip->setSpacing(12);
    const QList<BatchListRules::StripEntry> entries = BatchListRules::statusStrip(context_.manager, context_.readiness);
    for (int index = 0; index < entries.size(); ++index) {
        QLabel *count = batchstyle::label({}, 12.5, entries[index].color, this,
                                          entries[index].semibold ? QFont::DemiBold : QFont::Normal);
        count->setToolTip(entries[index].tooltip);
        counts_.append(count);
        strip->addWidget(count);
        // Dividers follow the fourth and the seventh entry. The positions are fixed, so a change
        // in the strip's order has to be matched here.
        if (index == 3 || index == 6)
            strip->addWidget(divider(this));
    }
    strip->addStretch(1);
    auto *layoutSwitch = new BatchPanelLayoutPicker(context_.state, this);
    strip->addWidget(layoutSwitch);
    column->addLayout(strip);
    column->addWidget(new BatchStagedProgressPanel(context_, this));

    (new FrameRefresh(this, [this] { refresh(); }))
        ->follow(context_.manager, {&BatchSubtitleManager::itemsChanged, &BatchSubtitleManager::selectedIDsChanged});
    refresh();
}

QStringList BatchStatusSection::shownCounts() const
{
    QStringList shown;
    for (QLabel *count : counts_) {
        // Asks for the label's own hidden flag and not isVisible(), which would be false for all
        // of them while the section is not on screen.
        if (!count->isHidden())
            shown << count->text();
    }
    return shown;
}

void BatchStatusSection::refresh()
{
    const QList<BatchListRules::StripEntry> entries = BatchListRules::statusStrip(context_.manager, context_.readiness);
    // Every count is at most the number of videos: each keeps that room,
    // so a run's counts moving on do not shift the strip.
    const qsizetype most = context_.manager.items().size();
    for (int index = 0; index < entries.size(); ++index) {
        batchstyle::setSteadyText(counts_[index], entries[index].text,
                                  batchstyle::widestCount(entries[index].text, most));
        // A count that is not shown still gets its text, so it is right at the moment it appears.
        counts_[index]->setVisible(entries[index].shown);
    }
}

/*
 * Reports how many items failed and offers two ways on: narrowing the list to them or retrying
 * them all. The link works on the tab state, while the retry hands the whole context to
 * BatchRunActions. Item changes reach refresh through a FrameRefresh and busy changes reach it
 * directly; it then reads the count and the busy state anew.
 */
#include "ui/batch/outputs/BatchFailedItemsBanner.h"

#include "batch/list/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/run/BatchRunActions.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BatchFailedItemsBanner::BatchFailedItemsBanner(BatchTabContext context, QWidget *parent)
    : QWidget(parent), context_(context)
{
    const ThemePalette &colors = batchstyle::palette();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(viewstyle::divider(colors.separator, this));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);

    count_ = batchstyle::label({}, 12.5, colors.danger, this);
    count_->setObjectName(QStringLiteral("batchFailedCount"));
    row->addWidget(count_, 0, Qt::AlignVCenter);
    QPushButton *onlyFailed = batchstyle::linkButton(localized("只看失败的"), 11.5, this);
    onlyFailed->setObjectName(QStringLiteral("batchShowOnlyFailed"));
    connect(onlyFailed, &QPushButton::clicked, this, [this] {
        // The filter is set first, so the list is already narrowed when it is asked to come into
        // view.
        context_.state.setFilter(ListFilter::failed);
        context_.state.requestListReveal();
    });
    row->addWidget(onlyFailed, 0, Qt::AlignVCenter);
    row->addStretch(1);
    retry_ = new QPushButton(localized("重试全部失败项"), this);
    retry_->setObjectName(QStringLiteral("batchRetryAllFailed"));
    connect(retry_, &QPushButton::clicked, this, [this] { BatchRunActions::retryAllFailedPressed(context_); });
    row->addWidget(retry_, 0, Qt::AlignVCenter);

    (new FrameRefresh(this, [this] { refresh(); }))->follow(context_.manager, {&BatchSubtitleManager::itemsChanged});
    connect(&context_.busy, &BatchBusyWatch::busyChanged, this, &BatchFailedItemsBanner::refresh);
    // Fills in the count, which was created empty. It has to come after both members are assigned,
    // as refresh uses them without a check.
    refresh();
}

void BatchFailedItemsBanner::refresh()
{
    // A count of zero would be shown like any other number; refresh does not hide the banner.
    count_->setText(
        localizedFormat("%1$@ 个视频失败", {QString::number(context_.manager.failedCount())}));
    retry_->setEnabled(!context_.busy.isBusy());
}

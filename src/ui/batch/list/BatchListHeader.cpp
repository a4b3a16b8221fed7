/*
 * Builds the row of controls above the batch list: filter, search, bulk ticking, a count, a
 * statistics export and a button for the queue window. The controls write to the tab state or to
 * the manager's selection, and the resulting change signals lead back to refresh, which sets the
 * count and the enabled states. No list is kept here: the visible items are worked out from the
 * manager, filter and search text at each use, so a bulk tick acts on the present list.
 */
#include "ui/batch/list/BatchListHeader.h"

#include "batch/estimation/BatchRunEstimation.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/tabkit/BatchListRules.h"
#include "ui/batch/list/BatchStatsExport.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"
#include "ui/widgets/SymbolIcon.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

BatchListHeader::BatchListHeader(BatchTabContext context, std::shared_ptr<SaveLocationChoosing> saveLocation,
                                 std::function<void()> openQueueWindow, QWidget *parent)
    : QWidget(parent), context_(context), saveLocation_(std::move(saveLocation))
{
    setObjectName(QStringLiteral("batchListHeader"));
    const ThemePalette &colors = batchstyle::palette();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("batchListFilter"));
    filter_->setFixedWidth(110);
    // The enum value travels as item data, and the code looks entries up by that data, so the
    // order of the cases can change without touching the rest.
    for (ListFilter::Value value : ListFilter::cases)
        filter_->addItem(ListFilter::title(value), int(value));
    // Set before the signal is connected, so showing the present filter doesn't write it back to
    // the state.
    filter_->setCurrentIndex(filter_->findData(int(context_.state.filter())));
    // The state's filterChanged also sets this picker's index. That doesn't loop: setting the
    // index it already has emits no currentIndexChanged.
    connect(filter_, &QComboBox::currentIndexChanged, this,
            [this] { context_.state.setFilter(ListFilter::Value(filter_->currentData().toInt())); });
    row->addWidget(filter_);

    search_ = new QLineEdit(context_.state.searchText(), this);
    search_->setObjectName(QStringLiteral("batchListSearch"));
    search_->setPlaceholderText(localized("搜索文件名"));
    search_->setFixedWidth(200);
    // textChanged fires for each edit, not just on Return, so the list narrows while the user
    // types.
    connect(search_, &QLineEdit::textChanged, &context_.state, &BatchTabState::setSearchText);
    row->addWidget(search_);

    selectAll_ = new QPushButton(localized("全选"), this);
    selectAll_->setObjectName(QStringLiteral("batchSelectAll"));
    connect(selectAll_, &QPushButton::clicked, this, &BatchListHeader::selectAllVisible);
    deselectAll_ = new QPushButton(localized("全不选"), this);
    deselectAll_->setObjectName(QStringLiteral("batchDeselectAll"));
    connect(deselectAll_, &QPushButton::clicked, this, &BatchListHeader::deselectAllVisible);
    row->addWidget(selectAll_);
    row->addWidget(deselectAll_);

    selectOnlyMenu_ = new QToolButton(this);
    selectOnlyMenu_->setObjectName(QStringLiteral("batchSelectOnly"));
    selectOnlyMenu_->setText(localized("仅勾选…"));
    selectOnlyMenu_->setAutoRaise(true);
    selectOnlyMenu_->setPopupMode(QToolButton::InstantPopup);
    selectOnlyMenu_->setFixedWidth(90);
    auto *menu = new QMenu(selectOnlyMenu_);
    // Each entry replaces the ticks with the items matching its filter. It leaves the state's
    // filter alone, so the rows shown stay the same.
    const auto entry = [this, menu](const QString &title, ListFilter::Value filter) {
        menu->addAction(title, this, [this, filter] { selectOnly(filter); });
    };
    entry(localized("缺字幕的"), ListFilter::missing);
    entry(localized("已有字幕的"), ListFilter::hasSubtitle);
    entry(localized("已翻译的"), ListFilter::translated);
    entry(localized("失败的"), ListFilter::failed);
    menu->addSeparator();
    entry(localized("横屏的"), ListFilter::landscape);
    entry(localized("竖屏的"), ListFilter::portrait);
    menu->addSeparator();
    menu->addAction(localized("未完成的（排除已完成 / 失败）"), this, &BatchListHeader::selectOnlyUnfinished);
    selectOnlyMenu_->setMenu(menu);
    row->addWidget(selectOnlyMenu_);

    row->addStretch(1);
    count_ = batchstyle::label({}, 11, colors.textQuaternary, this);
    count_->setObjectName(QStringLiteral("batchListCount"));
    row->addWidget(count_);

    export_ = new QToolButton(this);
    export_->setObjectName(QStringLiteral("batchStatsExport"));
    export_->setAutoRaise(true);
    export_->setIcon(SymbolIcon::icon(QStringLiteral("tablecells"), colors.textSecondary, 14));
    export_->setToolTip(localized(
        "把勾选条目的时长 / 条数 / 字符数 / 预计翻译字符数导成 CSV（带 BOM，Excel 直接打开不乱码）。"
        "范围和「预计翻译字符数」的口径跟开跑前预估完全一致，两个数字可以直接对账"));
    connect(export_, &QToolButton::clicked, this, &BatchListHeader::exportSubtitleStats);
    row->addWidget(export_);

    auto *queue = new QToolButton(this);
    queue->setObjectName(QStringLiteral("batchOpenQueue"));
    queue->setAutoRaise(true);
    queue->setIcon(SymbolIcon::icon(QStringLiteral("list.bullet.rectangle"), colors.textSecondary, 14));
    queue->setToolTip(localized("在独立窗口里查看这一批的完整队列（可滚动、可拖大）"));
    // The callback is moved into the slot, so the parameter must not be used after this point. An
    // empty callback leaves a button that does nothing.
    connect(queue, &QToolButton::clicked, this, [open = std::move(openQueueWindow)] {
        if (open)
            open();
    });
    row->addWidget(queue);

    (new FrameRefresh(this, [this] { refresh(); }))
        ->follow(context_.manager, {&BatchSubtitleManager::itemsChanged, &BatchSubtitleManager::selectedIDsChanged});
    // Manager signals go through FrameRefresh above, since they can come in bursts; filter, search
    // and busy changes call refresh directly.
    connect(&context_.state, &BatchTabState::filterChanged, this, &BatchListHeader::refresh);
    // The filter is also set from elsewhere ("只看失败的"): the picker shows it.
    connect(&context_.state, &BatchTabState::filterChanged, filter_,
            [this] { filter_->setCurrentIndex(filter_->findData(int(context_.state.filter()))); });
    connect(&context_.state, &BatchTabState::searchTextChanged, this, &BatchListHeader::refresh);
    connect(&context_.busy, &BatchBusyWatch::busyChanged, this, &BatchListHeader::refresh);
    // No signal has fired yet, so the count and the enabled states need this first call.
    refresh();
}

namespace {

// Uses the same rule and inputs as BatchItemListModel; change one without the other and the bulk
// buttons would act on rows other than those shown. The model may be a frame behind the manager,
// while this reads its items directly.
QList<BatchSubtitleItem> visibleItems(const BatchTabContext &context)
{
    return BatchListRules::filteredItems(context.manager.items(), context.state.filter(), context.state.searchText());
}

} // namespace

void BatchListHeader::selectAllVisible()
{
    // The present selection goes in as well, because the manager is given a whole new set. With a
    // and b ticked but hidden and c visible, passing the visible items alone would lose a and b.
    context_.manager.setSelectedIDs(
        BatchListRules::withVisibleSelected(context_.manager.selectedIDs(), visibleItems(context_)));
}

void BatchListHeader::deselectAllVisible()
{
    // Starts from the present selection for the same reason: ticks on items hidden by the filter
    // or search aren't this button's to clear.
    context_.manager.setSelectedIDs(
        BatchListRules::withVisibleDeselected(context_.manager.selectedIDs(), visibleItems(context_)));
}

void BatchListHeader::selectOnly(ListFilter::Value filter)
{
    // Takes all the manager's items, not the visible ones, so it can tick items that the current
    // filter or search hides. The previous selection isn't passed in and so doesn't survive.
    context_.manager.setSelectedIDs(BatchListRules::onlyMatching(context_.manager.items(), filter));
}

void BatchListHeader::selectOnlyUnfinished()
{
    // Like selectOnly, this covers the whole list and drops the earlier ticks.
    context_.manager.setSelectedIDs(BatchListRules::onlyUnfinished(context_.manager.items()));
}

void BatchListHeader::exportSubtitleStats()
{
    // The leading :: reaches the free function; without it the name would resolve to this method,
    // which takes no arguments. With no save location chooser the click has no effect.
    if (saveLocation_)
        ::exportSubtitleStats(context_.manager, context_.estimation, context_.state, *saveLocation_);
}

// Works everything out from the present state and keeps nothing between calls, so it may be run at
// any time and in any order with other slots.
void BatchListHeader::refresh()
{
    const int visible = int(visibleItems(context_).size());
    const int total = int(context_.manager.items().size());
    const bool busy = context_.busy.isBusy();
    // With 12 items and a search that matches none, both buttons are disabled because they would
    // have no rows to act on. The menu below stays enabled, as its entries work on all 12.
    selectAll_->setEnabled(!busy && visible > 0);
    deselectAll_->setEnabled(!busy && visible > 0);
    selectOnlyMenu_->setEnabled(!busy);
    const std::optional<QString> count = BatchListRules::countText(visible, total);
    // No count text means the label is hidden and also emptied, so an old number can't linger.
    count_->setVisible(count.has_value());
    count_->setText(count.value_or(QString()));
    // Depends on the ticks alone: the export stays available while busy and when the ticked items
    // are filtered out of view.
    export_->setEnabled(!context_.manager.selectedIDs().isEmpty());
}

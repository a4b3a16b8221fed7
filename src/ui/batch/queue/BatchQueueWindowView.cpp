/*
 * Builds the queue window, a header with counts, a filter box and a status line above a body that
 * switches between an empty state and the list, and keeps it up to date. There are two separate
 * refresh paths: the list model follows the manager and the record by itself, while a FrameRefresh
 * made here calls refreshHeader(), which reads the header's state anew from the manager, the
 * record and the run control. Input goes the other way: the filter box sets the model's filter,
 * and a row's context menu ends in revealInFileManager().
 */
#include "ui/batch/queue/BatchQueueWindowView.h"

#include "app/DesktopServices.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/run/BatchRunControl.h"
#include "batch/run/BatchRunRecord.h"
#include "services/Localization.h"
#include "ui/batch/queue/BatchQueueListModel.h"
#include "ui/batch/queue/BatchQueueRowDelegate.h"
#include "ui/batch/tabkit/BatchRowListView.h"
#include "ui/batch/tabkit/BatchTabStyle.h"
#include "ui/batch/tabkit/FrameRefresh.h"
#include "ui/batch/tabkit/ListFilter.h"
#include "ui/widgets/ElidedLabel.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The rows; a secondary click anywhere on one offers to reveal its video.
class QueueList final : public BatchRowListView {
public:
    QueueList(BatchQueueWindowView &window, QWidget *parent) : BatchRowListView(parent), window_(window) {}

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // The event position is in viewport coordinates, which is what indexAt() expects. A click
        // below the last row finds no index and opens no menu.
        const QModelIndex at = indexAt(event->pos());
        if (!at.isValid())
            return;
        // The path is copied before the menu opens: exec() runs its own event loop, in which the
        // model may reset and leave the index stale.
        const QString relativePath = at.data(Qt::UserRole).toString();
        QMenu menu(this);
        menu.addAction(localized("在文件管理器中显示"), this,
                       [this, relativePath] { window_.revealInFileManager(relativePath); });
        menu.exec(event->globalPos());
    }

private:
    BatchQueueWindowView &window_;
};

} // namespace

BatchQueueWindowView::BatchQueueWindowView(BatchSubtitleManager &manager, BatchRunRecord &record,
                                           const BatchRunControl &run, std::shared_ptr<DesktopServices> desktop,
                                           QWidget *parent)
    : QWidget(parent), manager_(manager), record_(record), run_(run), desktop_(std::move(desktop))
{
    setObjectName(QStringLiteral("batchQueueWindow"));
    setMinimumSize(520, 320);
    const ThemePalette &colors = batchstyle::palette();
    viewstyle::setBackground(this, colors.windowBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(14, 10, 14, 10);
    headerColumn->setSpacing(6);
    auto *counts = new QHBoxLayout;
    counts->setSpacing(10);
    // The four labels start empty and get their texts from refreshHeader().
    total_ = batchstyle::label({}, 13, colors.textPrimary, header, QFont::DemiBold);
    done_ = batchstyle::label({}, 11, colors.success, header);
    failed_ = batchstyle::label({}, 11, colors.danger, header);
    ticked_ = batchstyle::label({}, 11, colors.accent, header);
    for (QLabel *count : {total_, done_, failed_, ticked_})
        counts->addWidget(count, 0, Qt::AlignBaseline);
    counts->addStretch(1);
    filter_ = new QComboBox(header);
    filter_->setObjectName(QStringLiteral("batchQueueFilter"));
    filter_->setFixedWidth(110);
    // Each entry carries its filter value as item data, and the handler below reads that instead
    // of the position, so the order of entries is free to change.
    for (ListFilter::Value value : ListFilter::cases)
        filter_->addItem(ListFilter::title(value), int(value));
    counts->addWidget(filter_, 0, Qt::AlignVCenter);
    headerColumn->addLayout(counts);

    // The line under the counts names the video in hand during a run, says
    // a paused run has none, and shows the folder otherwise; all share one
    // place, so switching between them leaves the header as it is.
    statusLine_ = new QWidget(header);
    statusPages_ = new QStackedLayout(statusLine_);
    activeLine_ = new QWidget(statusLine_);
    auto *active = new QHBoxLayout(activeLine_);
    active->setContentsMargins(0, 0, 0, 0);
    active->setSpacing(6);
    auto *spinner = new QProgressBar(activeLine_);
    // An equal minimum and maximum turn the progress bar into a busy indicator without a
    // percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(40, 6);
    active->addWidget(spinner, 0, Qt::AlignVCenter);
    activeText_ = new ElidedLabel({}, activeLine_, Qt::ElideRight);
    activeText_->setObjectName(QStringLiteral("batchQueueActive"));
    activeText_->setFont(viewstyle::systemFont(11));
    activeText_->setTextColor(colors.textTertiary);
    // It takes the rest of the line whatever it reads: a new video's name
    // leaves the header as it is.
    activeText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    active->addWidget(activeText_, 1);
    // A pause takes effect after the video in hand, which goes on meanwhile.
    activePaused_ = batchstyle::label(localized("已暂停"), 11, colors.warning, activeLine_, QFont::DemiBold);
    active->addWidget(activePaused_, 0, Qt::AlignVCenter);
    statusPages_->addWidget(activeLine_);
    pausedText_ = batchstyle::label(localized("已暂停"), 11, colors.warning, statusLine_, QFont::DemiBold);
    pausedText_->setObjectName(QStringLiteral("batchQueuePaused"));
    statusPages_->addWidget(pausedText_);
    // Elided in the middle, so that both the start of the path and the folder's own name stay
    // readable.
    folderText_ = new ElidedLabel({}, statusLine_, Qt::ElideMiddle);
    folderText_->setObjectName(QStringLiteral("batchQueueFolder"));
    folderText_->setFont(viewstyle::systemFont(11));
    folderText_->setTextColor(colors.textQuaternary);
    statusPages_->addWidget(folderText_);
    headerColumn->addWidget(statusLine_);
    column->addWidget(header);
    column->addWidget(viewstyle::divider(colors.separator, this));

    // Created without a parent and handed to the column further down, so its pages are given the
    // window as their parent explicitly.
    body_ = new QStackedLayout;
    emptyState_ = new QWidget(this);
    emptyState_->setObjectName(QStringLiteral("batchQueueEmpty"));
    auto *empty = new QVBoxLayout(emptyState_);
    empty->setSpacing(8);
    empty->addStretch(1);
    empty->addWidget(batchstyle::label(localized("当前没有队列"), 13, colors.textSecondary, emptyState_), 0,
                     Qt::AlignHCenter);
    empty->addWidget(batchstyle::label(localized("回到「批量字幕」选一个文件夹，扫描出来的条目会出现在这里"), 11,
                                       colors.textQuaternary, emptyState_),
                     0, Qt::AlignHCenter);
    empty->addStretch(1);
    body_->addWidget(emptyState_);

    // Made before the list and the delegate, since both work on this one instance.
    model_ = new BatchQueueListModel(manager_, record_, this);
    auto *list = new QueueList(*this, this);
    list_ = list;
    list_->setObjectName(QStringLiteral("batchQueueList"));
    list_->setModel(model_);
    // The delegate looks rows up in model_ by index.row(), so a sorting or filtering proxy between
    // model and list would make it paint the wrong rows. The view does not take ownership of a
    // delegate; the parent does.
    list_->setItemDelegate(new BatchQueueRowDelegate(*model_, list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFocusPolicy(Qt::NoFocus);
    // Together with the style sheet below, this lets the window's background show through behind
    // the rows.
    list_->viewport()->setAutoFillBackground(false);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // A row grows or shrinks as its progress line comes and goes, so the list has to hear which
    // rows may need a new height.
    connect(model_, &BatchQueueListModel::rowHeightsMayChange, list, &QueueList::rowHeightsMayChange);
    body_->addWidget(list_);
    column->addLayout(body_, 1);

    // activated fires for the user's choices, not for changes made in code. Choosing the current
    // entry again is harmless, as setFilter() ignores an unchanged value.
    connect(filter_, &QComboBox::activated, this, [this](int index) {
        model_->setFilter(ListFilter::Value(filter_->itemData(index).toInt()));
    });
    (new FrameRefresh(this, [this] { refreshHeader(); }))
        ->follow(manager_, {&BatchSubtitleManager::itemsChanged, &BatchSubtitleManager::selectedIDsChanged,
                            &BatchSubtitleManager::folderURLChanged, &BatchSubtitleManager::styleChanged})
        .follow(record_, {&BatchRunRecord::activeProgressChanged, &BatchRunRecord::isRunningChanged})
        .follow(run_, {&BatchRunControl::pauseChanged});
    // Fills the header and picks the body page right away, without waiting for the first change
    // signal.
    refreshHeader();
}

// The texts as displayed, in the order total, done, failed, ticked.
QStringList BatchQueueWindowView::counts() const
{
    return {total_->text(), done_->text(), failed_->text(), ticked_->text()};
}

QString BatchQueueWindowView::statusText() const
{
    // isHidden() tells whether the line itself was switched off. isVisible() would also be false
    // while the window has not been shown yet.
    if (statusLine_->isHidden())
        return {};
    QWidget *shown = statusPages_->currentWidget();
    if (shown == activeLine_) {
        // During a pause that has not taken effect yet, the result is the active text, two spaces
        // and the paused label.
        return activePaused_->isHidden() ? activeText_->text()
                                         : activeText_->text() + QStringLiteral("  ") + activePaused_->text();
    }
    return shown == pausedText_ ? pausedText_->text() : folderText_->text();
}

bool BatchQueueWindowView::showsEmptyState() const
{
    return body_->currentWidget() == emptyState_;
}

void BatchQueueWindowView::revealInFileManager(const QString &relativePath)
{
    // Looked up again by path, because the video may have left the list while the menu was open;
    // in that case nothing happens, and the same goes for a window without desktop services.
    const BatchSubtitleItem *item = manager_.item(relativePath);
    if (desktop_ && item)
        desktop_->revealFiles({item->url});
}

void BatchQueueWindowView::refreshHeader()
{
    const QList<BatchSubtitleItem> &items = manager_.items();
    // Each count keeps the room of the number of videos, so the counts
    // moving on during a run do not shift the header.
    const auto setCount = [&items](QLabel *label, const QString &text) {
        batchstyle::setSteadyText(label, text, batchstyle::widestCount(text, items.size()));
    };
    setCount(total_, localizedFormat("共 %1$@ 条", {QString::number(items.size())}));
    setCount(done_, localizedFormat("已完成 %1$@", {QString::number(manager_.doneCount())}));
    setCount(failed_, localizedFormat("失败 %1$@", {QString::number(manager_.failedCount())}));
    setCount(ticked_, localizedFormat("已勾选 %1$@", {QString::number(manager_.selectedIDs().size())}));

    const std::optional<BatchActiveProgress> &active = record_.activeProgress();
    // A pause counts only while a run is going on; without a run the folder can be shown instead.
    const bool paused = record_.isRunning() && run_.isPaused();
    // The folder is the last choice, used when there is neither an active video nor a pause. With
    // no folder either, the whole status line is hidden.
    const bool folder = !active && !paused && !manager_.folderURL().isEmpty();
    statusLine_->setVisible(active || paused || folder);
    // The active video is tested first because it can coincide with a pause. Pausing in the middle
    // of a video keeps activeLine_ with its paused label; once that video is done and none is
    // active, pausedText_ takes over; after the run ends the folder returns.
    if (active) {
        // Only the last part of the relative path is shown: a/b.mp4 reads as b.mp4.
        activeText_->setText(active->label.text() + QStringLiteral(" · ") + QFileInfo(active->relativePath).fileName());
        activePaused_->setVisible(paused);
        statusPages_->setCurrentWidget(activeLine_);
    } else if (paused) {
        statusPages_->setCurrentWidget(pausedText_);
    } else if (folder) {
        folderText_->setText(manager_.folderURL().toLocalFile());
        statusPages_->setCurrentWidget(folderText_);
    }
    // Decided by the manager's whole list, not by the filtered rows: a filter that matches nothing
    // leaves an empty list on screen, not the message that there is no queue.
    body_->setCurrentWidget(items.isEmpty() ? emptyState_ : static_cast<QWidget *>(list_));
}

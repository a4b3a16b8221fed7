/*
 * Joins the model and the delegate into one list widget and carries out what a click or menu
 * choice asks of a row. The delegate reports a path and a Hit; activate ignores the row's controls
 * while the busy watch reports busy, and otherwise hands the work to the manager, the readiness
 * checks, the run or the outputs. Rows are named by relative path rather than by index, so an
 * action still finds its item after the list has changed. The view also offers its content height
 * as its size hint and asks for a new layout when that height changes.
 */
#include "ui/batch/list/BatchItemListView.h"

#include "app/DesktopServices.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchRunControl.h"
#include "batch/list/BatchSubtitleManager.h"
#include "services/Localization.h"
#include "ui/batch/tabkit/BatchBusyWatch.h"
#include "ui/batch/list/BatchItemListModel.h"
#include "ui/batch/tabkit/BatchTabState.h"
#include "ui/batch/tabkit/BatchTabStyle.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>

BatchItemListView::BatchItemListView(BatchTabContext context, std::shared_ptr<DesktopServices> desktop,
                                     QWidget *parent)
    : BatchRowListView(parent), context_(context), desktop_(std::move(desktop))
{
    setObjectName(QStringLiteral("batchItemList"));
    model_ = new BatchItemListModel(context.manager, context.record, context.state, context.busy, this);
    // The delegate holds a reference to the model, so the model has to exist first.
    delegate_ = new BatchItemDelegate(*model_, this);
    setModel(model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    // Ticks belong to the manager's selected IDs and reach the painter through Row::selected; Qt's
    // own selection would be a second, unrelated one.
    setSelectionMode(QAbstractItemView::NoSelection);
    // With no triggers Qt opens no editor, yet it still passes mouse events to the delegate's
    // editorEvent.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(delegate_, &BatchItemDelegate::activated, this, &BatchItemListView::activate);
    // Only a row that became or stopped being active, or whose failure
    // changed, can change height; then the list is laid out again. A
    // progress tick or a new stage is a repaint.
    connect(model_, &BatchItemListModel::rowHeightsMayChange, this, &BatchItemListView::rowHeightsMayChange);
}

QRect BatchItemListView::rowRect(const QString &relativePath) const
{
    const int row = model_->rowOf(relativePath);
    return row < 0 ? QRect() : visualRect(model_->index(row));
}

BatchItemDelegate::Geometry BatchItemListView::rowGeometry(const QString &relativePath) const
{
    const int row = model_->rowOf(relativePath);
    if (row < 0)
        return {};
    // visualRect gives viewport coordinates, so the result holds until the next scroll or layout.
    return BatchItemDelegate::geometry(visualRect(model_->index(row)), model_->row(row));
}

void BatchItemListView::activate(const QString &relativePath, BatchItemDelegate::Hit hit)
{
    // The busy test lives here and not in the row actions themselves, so any other caller of the
    // public actions must make it first. Focusing the preview stays possible while busy.
    const bool busy = context_.busy.isBusy();
    switch (hit) {
    case BatchItemDelegate::Hit::checkbox:
        if (!busy)
            context_.manager.toggleSelection(relativePath);
        return;
    case BatchItemDelegate::Hit::retry:
        if (!busy)
            retryItem(relativePath);
        return;
    case BatchItemDelegate::Hit::remove:
        if (!busy)
            removeFromList(relativePath);
        return;
    case BatchItemDelegate::Hit::changeOutputFolder:
        if (!busy)
            context_.outputs.chooseOutputFolder();
        return;
    case BatchItemDelegate::Hit::replaceTakenName:
        if (!busy)
            replaceTakenName(relativePath);
        return;
    case BatchItemDelegate::Hit::row:
        focusPreview(relativePath);
        return;
    case BatchItemDelegate::Hit::none:
        return;
    }
}

void BatchItemListView::focusPreview(const QString &relativePath)
{
    BatchTabState &state = context_.state;
    if (state.previewFocusID() == relativePath) {
        state.setPreviewFocusID(std::nullopt);
        return;
    }
    state.setPreviewFocusID(relativePath);
    // The manager may not know the path; a null item then counts as landscape.
    const BatchSubtitleItem *item = context_.manager.item(relativePath);
    // Straight into the state: the orientation switch's own setter would
    // clear the focus just set.
    state.setEditingOrientation(item && item->isPortrait() ? VideoOrientation::portrait
                                                           : VideoOrientation::landscape);
    if (!state.isLayoutExpanded())
        state.setIsLayoutExpanded(true);
}

// Runs one failed item again, or parks the retry behind a gate when local models are missing. The
// recognition need is asked for this item alone, and the local options are refreshed before the
// missing models are worked out.
void BatchItemListView::retryItem(const QString &relativePath)
{
    const QSet<QString> ids{relativePath};
    const bool recognition = context_.readiness.needsRecognition(ids);
    context_.readiness.refreshLocalTranscribeOptions();
    const QList<LocalModelID> missing = context_.readiness.missingLocalModels(recognition, true);
    // As a gate's action this can be called after the method has returned, so it keeps its own
    // copy of ids and refers to the run and the state, not to locals.
    const auto start = [&run = context_.run, &state = context_.state, ids] {
        state.setRunningTask(run.retryFailed(ids));
    };
    // One missing model is enough to hold the retry back: the state receives the list and the
    // action, and nothing starts here.
    if (!missing.isEmpty()) {
        BatchTabState::ModelGate gate;
        gate.models = missing;
        gate.action = start;
        context_.state.setPendingModelGate(gate);
        return;
    }
    start();
}

void BatchItemListView::replaceTakenName(const QString &relativePath)
{
    const BatchSubtitleItem *item = context_.manager.item(relativePath);
    if (!item)
        return;
    // A finished video's additional subtitles are written as the run made
    // them; nothing of the video runs again.
    if (!item->stage.isFailed() && !item->refusedExports.isEmpty()) {
        context_.manager.replaceRefusedExports(relativePath);
        return;
    }
    // What is left is a failed item, or one without refused exports; with no taken name there is
    // nothing to ask about.
    if (!item->stage.takenName)
        return;
    // Copied: the answer to the question comes after the list may have changed.
    const BatchTakenName taken = *item->stage.takenName;
    // The retry depends on a true answer; otherwise the item stays as it was.
    if (context_.outputs.replaceTakenName(taken))
        retryItem(relativePath);
}

void BatchItemListView::removeFromList(const QString &relativePath)
{
    context_.manager.removeItem(relativePath);
}

void BatchItemListView::revealInFileManager(const QString &relativePath)
{
    // Without desktop services, or for a path the manager doesn't know, nothing happens.
    if (const BatchSubtitleItem *item = context_.manager.item(relativePath); item && desktop_)
        desktop_->revealFiles({item->url});
}

void BatchItemListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    // Copied because menu.exec runs an event loop in which the list can change; the index or a
    // reference into the model might be stale by the time an entry is chosen.
    const QString relativePath = model_->item(index.row()).relativePath;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("batchItemMenu"));
    menu.addAction(localized("在文件管理器中显示"), this, [this, relativePath] { revealInFileManager(relativePath); });
    QAction *remove = menu.addAction(localized("移出列表（不删除文件）"), this,
                                     [this, relativePath] { removeFromList(relativePath); });
    remove->setEnabled(!context_.busy.isBusy());
    menu.exec(event->globalPos());
}

QSize BatchItemListView::sizeHint() const
{
    // contentHeight_ is -1 until the first layout, which counts as 0 here. Content 120 high with
    // no frame gives a hint of 120.
    return QSize(BatchRowListView::sizeHint().width(), std::max(0, contentHeight_) + 2 * frameWidth());
}

void BatchItemListView::updateGeometries()
{
    BatchRowListView::updateGeometries();
    // Rows came, went or changed height: the box around grows or shrinks.
    const int height = model_->rowCount() > 0 ? contentsSize().height() : 0;
    // updateGeometry makes the parent layout ask for the hint again, which can resize this view
    // and lead back here. Stopping at an equal height ends that round.
    if (height != contentHeight_) {
        contentHeight_ = height;
        updateGeometry();
    }
}

void BatchItemListView::resizeEvent(QResizeEvent *event)
{
    BatchRowListView::resizeEvent(event);
    // Failed rows wrap to the new width.
    scheduleDelayedItemsLayout();
}

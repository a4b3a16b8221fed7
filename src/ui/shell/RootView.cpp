/*
 * Shows the home view or the current mode's workspace and replaces them as the application state
 * changes. An appearance or home change goes through rebuild(), which remakes everything; a mode
 * change goes through onModeChanged(), which refills only the workspace area. That area passes
 * drags back to the root, which lights the highlight and routes the dropped URLs. Each path that
 * can change hidesChrome() compares it with the cached value, so the signal fires only on a real
 * change.
 */
#include "ui/shell/RootView.h"

#include "app/BatchSubtitle.h"
#include "app/Playback.h"
#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/shell/HandoverNoticeBar.h"
#include "ui/widgets/DropHighlight.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// The row of sidebar and mode workspace; the drop destination.
class WorkspaceArea final : public QWidget {
public:
    WorkspaceArea(RootView *root, QWidget *parent = nullptr)
        : QWidget(parent)
        , root_(root)
    {
        setObjectName(QStringLiteral("workspaceArea"));
        setAcceptDrops(true);
    }

    void setHighlight(DropHighlight *highlight) { highlight_ = highlight; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (!event->mimeData()->hasUrls()) {
            event->ignore();
            return;
        }
        // Without an accepted enter Qt sends no moves and no drop, so anything with URLs is let in
        // here; whether the mode can take it is decided at the drop.
        event->acceptProposedAction();
        root_->setDropTargeted(true);
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragLeaveEvent(QDragLeaveEvent *event) override
    {
        root_->setDropTargeted(false);
        event->accept();
    }
    void dropEvent(QDropEvent *event) override
    {
        // A drop ends the drag without a leave event, so the highlight must be taken down here
        // too.
        root_->setDropTargeted(false);
        if (!event->mimeData()->hasUrls()) {
            event->ignore();
            return;
        }
        if (root_->handleDrop(event->mimeData()->urls()))
            event->acceptProposedAction();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The highlight lies outside the area's layout and has to follow its size by hand.
        if (highlight_)
            highlight_->setGeometry(rect());
    }

private:
    RootView *root_;
    // The highlight is made anew with each mode's workspace; the old one may
    // be gone before the area is told of the new one.
    QPointer<DropHighlight> highlight_;
};

} // namespace

RootView::RootView(AppState &app, ShellViews views, QWidget *parent)
    : QWidget(parent)
    , app_(app)
    , views_(std::move(views))
{
    setObjectName(QStringLiteral("rootView"));
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);

    connect(&app_, &AppState::appearanceKeyChanged, this, &RootView::rebuild);
    connect(&app_, &AppState::isShowingHomeChanged, this, &RootView::rebuild);
    connect(&app_, &AppState::modeChanged, this, &RootView::onModeChanged);
    connect(&app_, &AppState::isSubtitleWorkspaceExpandedChanged, this, [this] {
        // Expansion counts only in the subtitles mode, so in another mode the flag can flip with
        // nothing to announce.
        const bool hides = hidesChrome();
        if (hides == hidesChrome_)
            return;
        hidesChrome_ = hides;
        Q_EMIT hidesChromeChanged(hides);
    });
    // Set before the first build, so rebuild() finds no change to announce while nobody can be
    // connected yet.
    hidesChrome_ = hidesChrome();
    rebuild();
}

bool RootView::hidesChrome() const
{
    return app_.mode() == AppState::Mode::subtitles && app_.isSubtitleWorkspaceExpanded();
}

bool RootView::handleDrop(const QList<QUrl> &urls)
{
    if (app_.mode() != AppState::Mode::batchSubtitles) {
        app_.importURLs(urls);
        // Outside the batch mode the drop counts as taken, whatever the import makes of the files.
        return true;
    }
    BatchSubtitleManaging *batch = app_.batchSubtitle();
    if (!batch || !batch->isAvailable()) {
        app_.showAlert(localized("批量字幕暂不可用"),
                       localized("批量字幕还在开发中，拖入的文件没有加入。可以切换到「字幕」或「转换」模式后再拖入。"));
        return false;
    }
    batch->addExternalURLs(urls);
    return true;
}

void RootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The notice is placed by hand, as it is not in the layout, and may not exist yet.
    if (notice_)
        notice_->place(rect());
}

void RootView::setDropTargeted(bool targeted)
{
    if (targeted == isDropTargeted_)
        return;
    // Kept even when there is no highlight, because rebuildWorkspace() reads it for the next one.
    isDropTargeted_ = targeted;
    if (highlight_) {
        highlight_->setVisible(targeted);
        highlight_->raise();
    }
    Q_EMIT dropTargetedChanged(targeted);
}

void RootView::applyBackground()
{
    QPalette background = palette();
    background.setColor(QPalette::Window, ThemePalette::current().windowBackground);
    setPalette(background);
    setAutoFillBackground(true);
}

void RootView::rebuild()
{
    // Every widget below the root is made afresh; what the user chose in
    // the views lives in the models and kept sessions they are made over.
    if (content_) {
        stack_->removeWidget(content_);
        // Takes all child widgets along. The QPointer members that watched them turn null by
        // themselves; content_ is a plain pointer and must be cleared.
        delete content_;
        content_ = nullptr;
    }
    // The old area can no longer report the end of a drag, so the state is reset here.
    isDropTargeted_ = false;
    applyBackground();
    ++buildCount_;

    if (app_.isShowingHome()) {
        home_ = ShellViews::make(views_.home, app_);
        content_ = home_;
    } else {
        auto *area = new WorkspaceArea(this);
        // rebuildWorkspace() finds the area through this pointer, so it must be set before the
        // call.
        workspaceArea_ = area;
        content_ = area;
        rebuildWorkspace();
    }
    stack_->addWidget(content_);
    // Shown now, not at the next turn of the event loop, so the new views
    // are there for whoever asks right after the change.
    content_->show();
    // In the colours of the new appearance, over the new content.
    delete notice_;
    // Made after the content because a later sibling is stacked above an earlier one.
    notice_ = new HandoverNoticeBar(app_, this);

    const bool hides = hidesChrome();
    if (hides != hidesChrome_) {
        hidesChrome_ = hides;
        Q_EMIT hidesChromeChanged(hides);
    }
}

void RootView::rebuildWorkspace()
{
    // The pointer is only ever set to a WorkspaceArea, so the cast holds; it is null while home is
    // shown.
    auto *area = static_cast<WorkspaceArea *>(workspaceArea_.data());
    if (!area)
        return;
    // The sidebar and the workspace are made anew for each mode.
    if (QLayout *old = area->layout()) {
        // takeAt() only detaches an item, so the widget and the item are each deleted here.
        while (QLayoutItem *item = old->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // A widget holds one layout at a time; the new row could not be installed while the old
        // one stands.
        delete old;
    }
    // Not part of the layout, so the loop above did not reach it.
    delete highlight_;

    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (!hidesChrome() && app_.mode() == AppState::Mode::convert) {
        sidebar_ = ShellViews::make(views_.sidebar, app_);
        row->addWidget(sidebar_);
        auto *rule = new QWidget;
        rule->setObjectName(QStringLiteral("sidebarRule"));
        rule->setFixedWidth(1);
        QPalette rulePalette = rule->palette();
        rulePalette.setColor(QPalette::Window, ThemePalette::current().hairline);
        rule->setPalette(rulePalette);
        rule->setAutoFillBackground(true);
        rule_ = rule;
        row->addWidget(rule);
    }
    workspace_ = makeWorkspace(app_.mode());
    workspace_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(workspace_, 1);

    // After a mode change the area is already visible, and the layout would show its new widgets
    // only at a later turn of the event loop.
    for (int i = 0; i < row->count(); ++i) {
        if (QWidget *widget = row->itemAt(i)->widget())
            widget->show();
    }

    highlight_ = new DropHighlight(area);
    highlight_->setColor(ThemePalette::current().accent);
    highlight_->setGeometry(area->rect());
    // A mode change in the middle of a drag keeps the highlight lit, while after a full rebuild
    // the flag is already false.
    highlight_->setVisible(isDropTargeted_);
    highlight_->raise();
    area->setHighlight(highlight_);
}

QWidget *RootView::makeWorkspace(AppState::Mode mode)
{
    switch (mode) {
    case AppState::Mode::player:
        return ShellViews::make(views_.player, app_);
    case AppState::Mode::edit:
        return ShellViews::make(views_.edit, app_);
    case AppState::Mode::subtitles:
        return ShellViews::make(views_.subtitles, app_);
    case AppState::Mode::convert:
        return ShellViews::make(views_.convert, app_);
    // Leaves the switch instead of returning, so every path ends in a return; with no default, the
    // compiler can warn when a mode is added.
    case AppState::Mode::batchSubtitles:
        break;
    }
    return ShellViews::make(views_.batchSubtitles, app_);
}

void RootView::onModeChanged()
{
    // Without a workspace (home shown) there is no observer of the mode.
    if (!workspaceArea_)
        return;
    rebuildWorkspace();
    // A cut preview belongs to the edit mode and never outlives it.
    if (app_.mode() != AppState::Mode::edit)
        app_.playback().endCompositionPreview();
    // The mode is half of the condition: going from an expanded subtitles mode to convert turns it
    // from true to false, though the expansion flag itself need not change.
    const bool hides = hidesChrome();
    if (hides != hidesChrome_) {
        hidesChrome_ = hides;
        Q_EMIT hidesChromeChanged(hides);
    }
}

/*
 * Stacks the player above a cut panel that follows the application's selection. Selection and item
 * changes schedule a refresh, which compares the file and duration wanted with those shown and
 * rebuilds the panel only when they differ. The cut itself lives in the application model, so
 * replacing the panel does not discard it.
 */
#include "workspace/views/EditModeView.h"

#include "app/AppState.h"
#include "playback/PlaybackController.h"
#include "ui/widgets/CoalescedCall.h"
#include "ui/widgets/DialogPrompts.h"
#include "workspace/views/EditPanelView.h"

#include <QVBoxLayout>

#include <utility>

EditModeView::EditModeView(AppState &app, Services services, QWidget *parent)
    : QWidget(parent), app_(app), services_(std::move(services))
{
    setObjectName(QStringLiteral("editMode"));
    // The window is looked up when it is asked for, because this widget may not yet sit in its
    // final window during construction.
    if (!services_.prompts)
        services_.prompts = std::make_shared<DialogPrompts>([this]() -> QWidget * { return window(); });
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(12, 0, 12, 12);
    layout_->setSpacing(12);
    if (services_.player)
        layout_->addWidget(services_.player(app_), 1);
    else
        layout_->addStretch(1);

    // Model signals may arrive inside a click on the panel being replaced.
    auto refreshLater = std::make_shared<CoalescedCall>(this, [this] { refresh(); });
    connect(&app_, &AppState::selectedIDChanged, this, [refreshLater] { refreshLater->schedule(); });
    connect(&app_, &AppState::itemsChanged, this, [refreshLater] { refreshLater->schedule(); });
    // Called directly so that a file already selected gets its panel without waiting for a signal.
    refresh();
}

EditPanelView *EditModeView::panel() const
{
    return panel_;
}

void EditModeView::refresh()
{
    const std::optional<MediaItem> item = app_.selectedItem();
    std::optional<std::pair<QUuid, double>> wanted;
    if (item && item->metadata && app_.playbackController())
        wanted = std::make_pair(item->id, item->metadata->duration);
    // Item changes that leave the selected file and its duration alone end here, so the panel and
    // its view state survive them.
    if (wanted == shown_)
        return;
    shown_ = wanted;
    // Deleting the widget also takes it out of the layout and clears the QPointer, so panel()
    // returns null if nothing replaces it.
    delete panel_;
    if (!wanted)
        return;
    EditPanelView::Services services;
    services.playback = app_.playbackController();
    services.queue = &app_.queue();
    services.switchToQueue = [this] { app_.setQueuePopoverPresented(true); };
    services.prompts = services_.prompts;
    services.defaults = services_.defaults;
    panel_ = new EditPanelView(*item, app_.editState(item->id, item->metadata->duration), std::move(services), this);
    layout_->addWidget(panel_);
}

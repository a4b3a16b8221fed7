/*
 * Keeps one side panel for the focused file and replaces it when that file's ID changes. Both the
 * selection and the item list trigger follow(), which builds the panel from the item, its document
 * and the player.
 */
#include "ui/subtitles/SubtitlePanelHost.h"

#include "app/AppState.h"
#include "playback/PlaybackController.h"
#include "ui/subtitles/SubtitlePanelView.h"

#include <QVBoxLayout>

SubtitlePanelHost::SubtitlePanelHost(AppState &app, QWidget *parent) : QWidget(parent), app_(app)
{
    setObjectName(QStringLiteral("subtitlePanelHost"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    connect(&app_, &AppState::selectedIDChanged, this, &SubtitlePanelHost::follow);
    connect(&app_, &AppState::itemsChanged, this, &SubtitlePanelHost::follow);
    follow();
}

SubtitlePanelView *SubtitlePanelHost::panel() const
{
    return panel_;
}

SubtitleModeView::Factory SubtitlePanelHost::factory()
{
    return SubtitleModeView::factory([](AppState &app) -> QWidget * { return new SubtitlePanelHost(app); });
}

void SubtitlePanelHost::follow()
{
    const std::optional<MediaItem> item = app_.selectedItem();
    const std::optional<QUuid> id = item ? std::optional<QUuid>(item->id) : std::nullopt;
    // Only the ID is compared, so other changes to the same item leave its panel alone. If no
    // panel could be made for lack of a document, panel_ is null and the next signal tries again.
    if (panel_ && id == shown_)
        return;
    delete panel_;
    shown_ = id;
    if (!item)
        return;
    SubtitleState *document = app_.subtitleState(item->id);
    if (!document)
        return;
    MediaPlayer *player = app_.playbackController() ? &app_.playbackController()->player() : nullptr;
    panel_ = new SubtitlePanelView(app_, *item, *document, player, this);
    layout()->addWidget(panel_);
}

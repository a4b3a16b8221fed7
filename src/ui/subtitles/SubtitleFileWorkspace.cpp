/*
 * Shows the selected file's picture, import bar, cue editor and cue table, and rebuilds them as a
 * whole when something they were built from changes. Signals from the application, the playback
 * controller and the file's document all lead to follow(), which sums up the wanted view in a key
 * and compares it with the one shown. Document signals take the deferred path through followSoon_,
 * the others call follow() directly.
 */
#include "ui/subtitles/SubtitleFileWorkspace.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "playback/PlaybackController.h"
#include "playback/views/PictureArea.h"
#include "playback/views/PlayerSurface.h"
#include "playback/views/UnsupportedPreviewNotice.h"
#include "services/Localization.h"
#include "subtitles/SubtitleState.h"
#include "ui/subtitles/SubtitleCueEditorPanel.h"
#include "ui/subtitles/SubtitlePanelView.h"
#include "ui/subtitles/SubtitleImportGenerateBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SubtitleFileWorkspace::SubtitleFileWorkspace(AppState &app, SubtitleOverlayFactory overlay, QWidget *parent)
    : QWidget(parent), app_(app), overlay_(std::move(overlay))
{
    setObjectName(QStringLiteral("subtitleFileWorkspace"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    connect(&app, &AppState::selectedIDChanged, this, &SubtitleFileWorkspace::follow);
    connect(&app, &AppState::itemsChanged, this, &SubtitleFileWorkspace::follow);
    // A file can become previewable when its proxy phase changes, so this also has to trigger a
    // new look at the key.
    if (PlaybackController *controller = app.playbackController())
        connect(controller, &PlaybackController::proxyPhaseChanged, this, &SubtitleFileWorkspace::follow);
    follow();
}

std::function<QWidget *(AppState &)> SubtitleFileWorkspace::factory(SubtitleOverlayFactory overlay)
{
    return [overlay = std::move(overlay)](AppState &app) -> QWidget * { return new SubtitleFileWorkspace(app, overlay); };
}

void SubtitleFileWorkspace::follow()
{
    const std::optional<MediaItem> item = app_.selectedItem();
    PlaybackController *controller = app_.playbackController();
    SubtitleState *state = item ? app_.subtitleState(item->id) : nullptr;
    QString key;
    if (item && state) {
        const bool previewable = controller && controller->canPreview(*item);
        const bool overlay = previewable && state->isPreviewVisible() && !state->cues().isEmpty();
        // The key lists what decides the layout. A previewable file with cues and the preview on
        // ends in "|picture|overlay"; clearing its cues drops "|overlay", and the different key
        // forces a rebuild. The resolution is included because the picture's aspect ratio is taken
        // from the metadata, which may arrive later.
        key = item->id.toString() + (item->metadata ? item->metadata->resolutionText() : QString())
              + (previewable ? QStringLiteral("|picture") : QStringLiteral("|notice"))
              + (overlay ? QStringLiteral("|overlay") : QString());
        // The overlay comes and goes with the cues and the preview switch.
        if (followed_ != state) {
            // Without this, cue changes in the file shown before would keep scheduling updates
            // here.
            if (followed_)
                disconnect(followed_, nullptr, this, nullptr);
            followed_ = state;
            connect(state, &SubtitleState::cuesChanged, this, [this] { followSoon_.schedule(); });
            connect(state, &SubtitleState::isPreviewVisibleChanged, this, [this] { followSoon_.schedule(); });
        }
    }
    // itemsChanged also fires for changes that do not matter here. Returning early keeps the
    // existing widgets, and with them whatever state they hold, such as an edit in progress.
    if (content_ && key == shownKey_)
        return;
    shownKey_ = key;
    // The whole old view goes at once, child widgets included. content_ is a QPointer, so it reads
    // as null until the new view is assigned.
    delete content_;
    if (!item || !state) {
        auto *label = new QLabel(localized("没有正在预览的文件"), this);
        label->setAlignment(Qt::AlignCenter);
        content_ = label;
        layout()->addWidget(label);
        return;
    }

    auto *content = new QWidget(this);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    // Until the metadata is known the picture assumes 16:9, the same shape as the fixed 480 by 270
    // area.
    const double ratio = item->metadata ? frameAspectRatio(item->metadata->width, item->metadata->height) : 16.0 / 9.0;
    auto *picture = new PictureArea(ratio, 10, content);
    picture->setFixedSize(480, 270);
    if (controller && controller->canPreview(*item)) {
        PlayerSurface::Options options;
        options.showsNativeControls = true;
        picture->addLayer(new PlayerSurface(controller->player(), options));
        if (overlay_ && state->isPreviewVisible()) {
            // The factory may return null, in which case the picture has no subtitle layer.
            if (QWidget *overlay = overlay_(app_, *item, false))
                picture->addLayer(overlay);
        }
    } else if (controller) {
        picture->addLayer(new UnsupportedPreviewNotice(*controller, *item, true));
    }
    column->addWidget(picture);
    column->addWidget(new SubtitleImportGenerateBar(app_, *item, *state, content));
    auto *editor = new SubtitleCueEditorPanel(*state, content);
    editor->setMinimumHeight(220);
    column->addWidget(editor, 1);
    row->addLayout(column);
    // Without a playback controller the table gets a null player and the picture area stays
    // without layers.
    MediaPlayer *player = controller ? &controller->player() : nullptr;
    row->addWidget(new SubtitlePanelView(app_, *item, *state, player, content), 1);
    content_ = content;
    layout()->addWidget(content);
}

/*
 * Keeps one content widget in step with the selection. The selection, the item list, the subtitle
 * states and the proxy's phase each lead to refresh(), which boils what is to be shown down to a
 * string key and replaces the content only when that key differs. makeContent() layers a surface,
 * the subtitle overlay and the controls in a picture area above the information row, while
 * makeEmptyState() leaves the view to the factory handed in. The summary label belongs to the
 * content, so its pointer turns null whenever the content is deleted.
 */
#include "ui/playback/PlayerStageView.h"

#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "playback/PlaybackController.h"
#include "ui/playback/FullScreenPreview.h"
#include "ui/playback/PictureArea.h"
#include "ui/playback/PlayerControlsOverlay.h"
#include "ui/playback/PlayerSurface.h"
#include "ui/playback/UnsupportedPreviewNotice.h"
#include "services/Localization.h"
#include "transcode/queue/QueueManager.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The signals are connected before the first refresh(), which builds the initial content. The
// proxy's phase is followed because refresh() asks the controller anew whether the file can be
// previewed.
PlayerStageView::PlayerStageView(AppState &app, SubtitleOverlayFactory subtitleOverlay, EmptyStateFactory emptyState,
                                 QWidget *parent)
    : QWidget(parent), app_(app), subtitleOverlay_(std::move(subtitleOverlay)), emptyState_(std::move(emptyState))
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ThemePalette::current().stageBackground);
    setPalette(colours);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&app, &AppState::selectedIDChanged, this, &PlayerStageView::refresh);
    connect(&app, &AppState::itemsChanged, this, &PlayerStageView::refresh);
    connect(&app, &AppState::subtitleStatesChanged, this, &PlayerStageView::refresh);
    if (PlaybackController *controller = app.playbackController())
        connect(controller, &PlaybackController::proxyPhaseChanged, this, &PlayerStageView::refresh);
    refresh();
}

void PlayerStageView::showQueue() { app_.setQueuePopoverPresented(true); }

void PlayerStageView::convertThisFile() { app_.setMode(AppState::Mode::convert); }

// Empty while the empty state is shown, as the label went with the last content.
QString PlayerStageView::summaryText() const { return summary_ ? summary_->text() : QString(); }

void PlayerStageView::refresh()
{
    // Rebuild only when what is shown changes, so the surface and its
    // overlay keep their state while other files are probed.
    const std::optional<MediaItem> item = app_.selectedItem();
    PlaybackController *controller = app_.playbackController();
    QString key = QStringLiteral("none");
    if (item) {
        const bool previewable = controller && controller->canPreview(*item);
        // This call does more than read: it also connects the document's cue changes to refresh().
        // It therefore has to stay ahead of the early return, or a document that appears without
        // another change would not be followed.
        const QString cues = subtitleOverlayKey(subtitleOverlay_, app_, *item, this, [this] { refresh(); });
        // A probed, previewable file with cues gives "id|summary|picture|cues"; before probing the
        // summary part is empty. The summary belongs in the key because the row's label is filled
        // only when the content is built.
        key = item->id.toString() + QLatin1Char('|') + (item->metadata ? item->metadata->summaryText() : QString())
              + QLatin1Char('|') + (previewable ? QStringLiteral("picture") : QStringLiteral("notice")) + cues;
    }
    if (content_ && key == shownKey_)
        return;
    shownKey_ = key;
    // Deleting the widget also takes it out of the layout, so the new content is the layout's only
    // entry.
    delete content_;
    content_ = item ? makeContent() : makeEmptyState();
    layout_->addWidget(content_);
}

QWidget *PlayerStageView::makeEmptyState()
{
    // A blank widget stands in without a factory, so content_ is set after every refresh().
    if (!emptyState_)
        return new QWidget(this);
    return emptyState_(app_, [this] { showQueue(); }, this);
}

QWidget *PlayerStageView::makeContent()
{
    const ThemePalette &palette = ThemePalette::current();
    // Needs a selection: refresh() calls this only when it has found one.
    const MediaItem item = *app_.selectedItem();
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    auto *picture = new PictureArea(16.0 / 9.0, 10, content);
    picture->setObjectName(QStringLiteral("pictureArea"));
    PlaybackController *controller = app_.playbackController();
    // Without a controller neither branch runs and the picture area stays without layers.
    if (controller && !controller->canPreview(item)) {
        picture->addLayer(new UnsupportedPreviewNotice(*controller, item, false));
    } else if (controller) {
        AppState *app = &app_;
        PlayerSurface::Options options;
        options.allowsFullScreen = true;
        // Captures the application state and a copy of the factory instead of this view, which the
        // action does not need.
        options.onFullScreen = [app, overlay = subtitleOverlay_] { FullScreenPreview::open(*app, overlay); };
        auto *surface = new PlayerSurface(controller->player(), options);
        // Only a probed file can count as sound only. One still without metadata gets the ordinary
        // picture, and the rebuild comes once its summary changes the key.
        if (item.metadata && !item.metadata->videoStreamIndex)
            surface->showSoundOnly(item.metadata->duration);
        picture->addLayer(surface);
        if (subtitleOverlay_) {
            // The factory may return null, in which case no layer is added.
            if (QWidget *overlay = subtitleOverlay_(app_, item, false))
                picture->addLayer(overlay);
        }
        // The surface's own controls stay off in the options above, so this is the only bar over
        // the picture.
        auto *controls = new PlayerControlsOverlay(controller->player());
        // isSoundOnly() is true here only if the metadata was present above, so it can be read
        // without another check.
        if (surface->isSoundOnly())
            controls->setKnownDuration(item.metadata->duration);
        picture->addLayer(controls, PictureArea::Placement::bottom);
    }
    column->addWidget(picture, 1);

    auto *info = new QWidget(content);
    info->setObjectName(QStringLiteral("infoRow"));
    info->setFixedHeight(52);
    info->setAttribute(Qt::WA_StyledBackground);
    // The object name keeps the border and fill from spreading to the labels inside. HexArgb
    // carries the palette's alpha into the style sheet, which the plain name() would drop.
    info->setStyleSheet(QStringLiteral("#infoRow { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(palette.panel.name(QColor::HexArgb), palette.separator.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(info);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(14);
    auto *icon = new QLabel(info);
    icon->setPixmap(SymbolIcon::pixmap(QStringLiteral("arrow.left.arrow.right"), palette.accent, 12,
                                       devicePixelRatioF()));
    row->addWidget(icon);
    auto *texts = new QHBoxLayout;
    texts->setSpacing(4);
    auto *output = new QLabel(localized("输出"), info);
    output->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(palette.textPrimary.name()));
    auto *summary = new QLabel(item.metadata ? item.metadata->summaryText() : localized("读取中…"), info);
    summary->setTextFormat(Qt::PlainText);
    summary->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(palette.textTertiary.name()));
    // The label's own width is ignored, so a long summary is cut off instead of widening the
    // window; the stretch below gives it the space that is left.
    summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summary_ = summary;
    for (QLabel *label : {output, summary}) {
        QFont font = label->font();
        font.setPointSizeF(12.5);
        label->setFont(font);
    }
    texts->addWidget(output);
    texts->addWidget(summary, 1);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    auto *convert = viewstyle::accentButton(localized("转换此文件"), palette.accent, info);
    convert->setObjectName(QStringLiteral("convertThisFile"));
    connect(convert, &QPushButton::clicked, this, &PlayerStageView::convertThisFile);
    row->addWidget(convert);
    column->addWidget(info);
    return content;
}

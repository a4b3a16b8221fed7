/*
 * Shows one of two screens for the app's current selection: an empty state, or a scrolling page
 * with a preview column and the settings panel. Changes to the selection, the items, the external
 * request or the preview proxy all lead to sync(), which creates the right screen and feeds the
 * model. It rebuilds the preview column when the focused file no longer matches what
 * buildSourceColumn() and buildStage() recorded. The page's model and detail choices live in a
 * session shared with the keeper, and the page has to be deleted before that session is released
 * because its widgets refer into it.
 */
#include "ui/convert/panel/ConvertModeView.h"

#include "app/AppState.h"
#include "app/DesktopServices.h"
#include "app/WorkspaceSessionKeeper.h"
#include "app/ThemePalette.h"
#include "media/MediaMetadata.h"
#include "playback/PlaybackController.h"
#include "ui/playback/FullScreenPreview.h"
#include "ui/playback/PictureArea.h"
#include "ui/playback/PlayerSurface.h"
#include "ui/playback/UnsupportedPreviewNotice.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"
#include "convert/ColorRole.h"
#include "ui/convert/panel/ConvertControls.h"
#include "convert/ConvertPageSession.h"
#include "convert/ConvertSettingsModel.h"
#include "ui/convert/panel/ConvertSettingsView.h"
#include "ui/convert/watch/WatchFolderStrip.h"
#include "transcode/queue/QueueManager.h"
#include "ui/widgets/DialogPrompts.h"
#include "ui/convert/panel/MediaInfoBarView.h"
#include "ui/widgets/EmptyWorkspaceView.h"
#include "ui/widgets/SymbolIcon.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace convertui;
using colorrole::color;

namespace {

// A file name on one line, cut in the middle to the width it gets.
class MiddleElidedName : public QWidget {
public:
    MiddleElidedName(const QString &text, QWidget *parent) : QWidget(parent), text_(text)
    {
        QFont bold = font();
        bold.setPointSizeF(14);
        bold.setWeight(QFont::DemiBold);
        setFont(bold);
        setToolTip(text);
        setMinimumHeight(fontMetrics().height());
        // Ignoring the width hint lets the layout make the widget narrower than the full name,
        // which is when the eliding in paintEvent() takes effect. The tooltip still has the whole
        // name.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text_), fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(color(&ThemePalette::textPrimary));
        // Cut again at each paint from the current width, so a resize needs no extra handling.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text_, Qt::ElideMiddle, width()));
    }

private:
    QString text_;
};

} // namespace

ConvertModeView::ConvertModeView(AppState &app, Services services, QWidget *parent)
    : QWidget(parent), app_(app), services_(std::move(services))
{
    setObjectName(QStringLiteral("convertModeView"));
    // The theme's page colour, so the texts drawn in the theme's colours read on it.
    QPalette background = palette();
    background.setColor(QPalette::Window, ThemePalette::current().windowBackground);
    setPalette(background);
    setAutoFillBackground(true);
    // The window is looked up when a dialog asks for it, since the view may not yet sit in its
    // final window while it is being constructed.
    if (!services_.prompts)
        services_.prompts = std::make_shared<DialogPrompts>([this]() -> QWidget * { return window(); });
    // Has to be set before the first sync(), because showPage() and showEmptyState() use the
    // keeper without checking it.
    if (!services_.keeper)
        services_.keeper = std::make_shared<WorkspaceSessionKeeper>(AppState::Mode::convert);
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
    // Set before the first sync() as well: the preview size and the settings panel are both worked
    // out from layout_.
    layout_ = ConvertPanelLayout::forWidth(width());

    // One user action may raise several of these signals. That costs little, because a repeated
    // sync() finds the recorded values unchanged and leaves the preview column alone.
    connect(&app_, &AppState::selectedIDChanged, this, &ConvertModeView::sync);
    connect(&app_, &AppState::selectedIDsChanged, this, &ConvertModeView::sync);
    connect(&app_, &AppState::itemsChanged, this, &ConvertModeView::sync);
    connect(&app_, &AppState::pendingExternalRequestChanged, this, &ConvertModeView::sync);
    // A proxy made ready (or failed) turns the notice into the player and back.
    if (PlaybackController *controller = app_.playbackController())
        connect(controller, &PlaybackController::proxyPhaseChanged, this, &ConvertModeView::sync);
    sync();
}

// Left to the QWidget destructor, the page would be deleted after this class's members, and so
// after session_ had let go of the model.
ConvertModeView::~ConvertModeView()
{
    // The panel reads the model until it goes.
    delete page_;
}

QString ConvertModeView::pageKey()
{
    // showPage() fetches the session under this key and showEmptyState() drops it under the same
    // one, so the two must agree.
    return QStringLiteral("page");
}

ConvertSettingsModel *ConvertModeView::settingsModel() const
{
    // Null while the empty state shows; sync() dereferences it without a check because showPage()
    // has just made sure of a session.
    return session_ ? session_->model.get() : nullptr;
}

// Fits the picture into the available width and a height of 420, keeping its ratio. With 600
// available, 1920 by 1080 would be 746.7 wide at full height, so it becomes 600 by 337.5; 1080 by
// 1920 stays at 236.25 by 420.
QSizeF ConvertModeView::previewSize(const std::optional<MediaMetadata> &metadata, const ConvertPanelLayout &layout)
{
    const double ratio = metadata && metadata->width > 0 && metadata->height > 0
                             ? double(metadata->width) / double(metadata->height)
                             : 16.0 / 9.0;
    // The 20 is the gap ConvertSettingsView::arrangeColumns() puts between its two columns; change
    // them together. A content width of 900 with settings of 380 leaves 500.
    const double available =
        layout.isTwoColumn ? layout.contentWidth - layout.settingsWidth - 20 : layout.contentWidth;
    // With no room left the result is 0 by 0, which buildSourceColumn() and buildStage() have to
    // cope with.
    const double width = ratio > 0 && available > 0 ? std::min(420 * ratio, available) : 0;
    return {width, ratio > 0 ? width / ratio : 0};
}

void ConvertModeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const ConvertPanelLayout layout = ConvertPanelLayout::forWidth(width());
    if (layout == layout_)
        return;
    // Stored even when there is no page, so that a page made later starts with the right
    // arrangement. It must also come before previewSize() and buildSourceColumn(), which read it.
    layout_ = layout;
    if (!settingsView_)
        return;
    settingsView_->setPanelLayout(layout_);
    const std::optional<MediaItem> item = app_.selectedItem();
    // Rebuilding would replace the player widget, so it is skipped while the size stays the same.
    // A portrait preview of 236.25 by 420, for instance, does not change as the window grows
    // wider.
    if (item && previewSize(item->metadata, layout_) != sourcePreviewSize_)
        settingsView_->setSourceColumn(buildSourceColumn());
}

void ConvertModeView::sync()
{
    const std::optional<MediaItem> item = app_.selectedItem();
    if (!item) {
        showEmptyState();
        return;
    }
    // Comes first because the lines below use the model and settingsView_, which exist once the
    // page does.
    showPage();
    std::optional<ConvertProcessingMode> initialMode;
    if (const auto &request = app_.pendingExternalRequest()) {
        if (*request == AppState::ExternalRequest::compress)
            initialMode = ConvertProcessingMode::reencode;
        else if (*request == AppState::ExternalRequest::remux)
            initialMode = ConvertProcessingMode::remux;
    }
    // Passed on even when empty, so a mode from an earlier request is not left standing once that
    // request is gone.
    settingsModel()->setInitialMode(initialMode);
    settingsModel()->setSelection(*item, app_.selectedItems());
    // These comparisons are made against the values recorded when the column was last built. Right
    // after showPage() has made the page they are fresh, so the column is not built a second time.
    const bool sourceChanged = item->id != sourceItemID_;
    const bool sizeChanged = previewSize(item->metadata, layout_) != sourcePreviewSize_;
    const PlaybackController *controller = app_.playbackController();
    // Without a controller this counts as unchanged; buildStage() shows a bare stage in that case.
    const bool previewableChanged = controller && controller->canPreview(*item) != sourcePreviewable_;
    if (sourceChanged || sizeChanged || previewableChanged || item->metadata != sourceMetadata_)
        settingsView_->setSourceColumn(buildSourceColumn());
}

QWidget *ConvertModeView::watchFolderStripSlot(QWidget *parent)
{
    convertui::WatchFolderStrip::Actions actions;
    actions.openSettings = services_.openSettings;
    actions.openQueue = [this] { app_.setQueuePopoverPresented(true); };
    actions.openFolder = [desktop = services_.desktop](const QString &folder) {
        if (desktop)
            desktop->openFolder(QUrl::fromLocalFile(folder));
    };
    auto *strip = new convertui::WatchFolderStrip(app_.watchFolder(), std::move(actions), parent);
    strip->setObjectName(QStringLiteral("watchFolderStrip"));
    strip->followQueue(app_.queue());
    return strip;
}

void ConvertModeView::showEmptyState()
{
    // The page goes before the session, since the panel holds a reference to the session's model.
    // On repeated calls page_ is already null and the delete does nothing.
    delete page_;
    settingsView_ = nullptr;
    session_.reset();
    // Resetting session_ gives up this view's share alone; the keeper's entry has to go too, or
    // the next file would pick up the old page's choices.
    services_.keeper->drop(pageKey());
    sourceItemID_.reset();
    if (emptyState_)
        return;
    emptyState_ = new QWidget(this);
    emptyState_->setObjectName(QStringLiteral("convertEmptyState"));
    auto *box = new QVBoxLayout(emptyState_);
    box->setContentsMargins(18, 0, 18, 16);
    box->setSpacing(0);
    EmptyWorkspaceView::Content content;
    content.icon = QStringLiteral("arrow.triangle.2.circlepath");
    content.title = localized("拖入文件或文件夹开始转换");
    content.subtitle = localized("转换格式、压缩体积或调整编码参数");
    content.buttonLabel = localized("选择文件或文件夹…");
    content.allowsMultipleSelection = true;
    // The stretch gives the drop area all the spare height and leaves the watch-folder strip at
    // the bottom.
    box->addWidget(new EmptyWorkspaceView(
                        content, [this](bool multiple) { app_.presentOpenPanel(multiple); }, emptyState_), 1);
    box->addWidget(watchFolderStripSlot(emptyState_));
    stack_->addWidget(emptyState_);
}

void ConvertModeView::showPage()
{
    // An existing page is kept for the next file; sync() then updates its model and preview
    // column.
    if (page_)
        return;
    // emptyState_ is a QPointer and turns null here, which is how showEmptyState() knows to build
    // it again.
    delete emptyState_;
    // A page made again for a new theme or language goes on with the kept
    // choices; only a new page takes the last-used preset.
    session_ = services_.keeper->session<ConvertPageSession>(app_, pageKey(), [this] {
        auto session = std::make_shared<ConvertPageSession>();
        ConvertSettingsModel::Dependencies dependencies;
        dependencies.defaults = services_.defaults;
        session->model = std::make_unique<ConvertSettingsModel>(app_.engine(), dependencies);
        return session;
    });
    ConvertSettingsModel &model = *session_->model;
    const std::optional<MediaItem> item = app_.selectedItem();
    // The settings view reads the model's item and batch rows in its constructor, so the selection
    // has to be in place before it is made. The caller must have checked that an item is selected,
    // as the optional is dereferenced directly.
    model.setSelection(*item, app_.selectedItems());

    page_ = new QScrollArea(this);
    page_->setObjectName(QStringLiteral("convertPage"));
    page_->setWidgetResizable(true);
    page_->setFrameShape(QFrame::NoFrame);
    page_->viewport()->setAutoFillBackground(false);
    page_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *content = new QWidget;
    auto *box = new QVBoxLayout(content);
    box->setContentsMargins(18, 14, 18, 16);
    box->setSpacing(12);
    ConvertSettingsView::Hooks hooks;
    hooks.switchToQueue = [this] { app_.setQueuePopoverPresented(true); };
    hooks.focusItem = [this](const QUuid &id) { app_.focusItem(id); };
    hooks.currentPlaybackTime = [this]() -> std::optional<double> {
        const PlaybackController *controller = app_.playbackController();
        if (!controller || !controller->player().item())
            return std::nullopt;
        const double position = controller->player().position();
        // A player may report a position that is not a number; the panel then gets no time at all,
        // just as when nothing is loaded.
        return std::isfinite(position) ? std::optional<double>(position) : std::nullopt;
    };
    // A raw pointer into the session, valid because the page is deleted before session_ is
    // released.
    hooks.reencodeDetail = &session_->reencodeDetail;
    // buildSourceColumn() reads session_ and layout_, so both must be set by now.
    settingsView_ = new ConvertSettingsView(model, app_.queue(), *services_.prompts, buildSourceColumn(), layout_,
                                            hooks, services_.defaults, content);
    box->addWidget(settingsView_);
    box->addWidget(watchFolderStripSlot(content));
    box->addStretch(1);
    page_->setWidget(content);
    // The scroll area fills its widget with the window's colours; the page shows this view's own.
    content->setAutoFillBackground(false);
    stack_->addWidget(page_);
    // A model that comes back from the keeper has already appeared, and skipping the call leaves
    // its choices untouched.
    if (!model.hasAppeared())
        model.appear();
}

// Builds the preview, file name and info bar for the focused file and records what they were built
// for, which sync() and resizeEvent() compare later. The widget has no parent yet;
// ConvertSettingsView::setSourceColumn() adopts it.
QWidget *ConvertModeView::buildSourceColumn()
{
    const std::optional<MediaItem> item = app_.selectedItem();
    auto *source = new QWidget;
    source->setObjectName(QStringLiteral("convertSourceColumn"));
    auto *outer = new QVBoxLayout(source);
    outer->setContentsMargins(0, 0, 0, 0);
    if (!item)
        return source;
    sourceItemID_ = item->id;
    sourceMetadata_ = item->metadata;
    sourcePreviewSize_ = previewSize(item->metadata, layout_);
    const int width = int(std::round(sourcePreviewSize_.width()));
    const int height = int(std::round(sourcePreviewSize_.height()));

    auto *columnWidget = new QWidget(source);
    // Keeps the column at least one pixel wide when previewSize() found no room and returned 0.
    columnWidget->setFixedWidth(std::max(width, 1));
    auto *box = new QVBoxLayout(columnWidget);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    stage_ = buildStage(*item, columnWidget);
    stage_->setObjectName(QStringLiteral("convertPreviewStage"));
    stage_->setFixedSize(width, height);
    box->addWidget(stage_);
    auto *info = new QVBoxLayout;
    info->setSpacing(4);
    info->addWidget(new MiddleElidedName(QFileInfo(item->url.path()).fileName(), columnWidget));
    auto *bar = new MediaInfoBarView(columnWidget);
    bar->setMetadata(item->metadata);
    bar->setSingleLine(false);
    // The detail level the user picked stays while the column is made anew.
    bar->setState(session_->sourceDetail);
    // Connected after setState(), so restoring the level is not reported back as a user choice.
    // The lambda holds its own share of the session and stays valid whatever happens to session_.
    connect(bar, &MediaInfoBarView::stateChanged, this,
            [session = session_](MediaInfoBar::DisplayState state) { session->sourceDetail = state; });
    info->addWidget(bar);
    box->addLayout(info);
    outer->addWidget(columnWidget, 0, Qt::AlignHCenter);
    return source;
}

// Needs sourcePreviewSize_ to be set already, so buildSourceColumn() records the size before
// calling this. The 16:9 fallback avoids dividing by a height of zero.
QWidget *ConvertModeView::buildStage(const MediaItem &item, QWidget *parent)
{
    // On black with rounded corners, the picture fitted to the stage.
    auto *stage = new PictureArea(sourcePreviewSize_.height() > 0
                                      ? sourcePreviewSize_.width() / sourcePreviewSize_.height()
                                      : 16.0 / 9.0,
                                  8, parent);
    PlaybackController *controller = app_.playbackController();
    // Recorded before the early return, so it is also reset to false when there is no controller.
    sourcePreviewable_ = controller && controller->canPreview(item);
    if (!controller)
        return stage;
    if (sourcePreviewable_) {
        PlayerSurface::Options options;
        options.showsNativeControls = true;
        options.allowsFullScreen = true;
        // Captures the app and a copy of the overlay factory instead of this view, so the callback
        // does not depend on the view's members.
        options.onFullScreen = [app = &app_, overlay = services_.subtitleOverlay] { FullScreenPreview::open(*app, overlay); };
        auto *surface = new PlayerSurface(controller->player(), options);
        surface->setObjectName(QStringLiteral("convertPlayerSurface"));
        // Applies to probed files without a video stream. A file whose metadata is still missing
        // is not treated as sound only.
        if (item.metadata && !item.metadata->videoStreamIndex)
            surface->showSoundOnly(item.metadata->duration);
        stage->addLayer(surface);
        // The factory may be unset and may also return null for a file; either way the surface is
        // shown without subtitles.
        if (services_.subtitleOverlay) {
            if (QWidget *overlay = services_.subtitleOverlay(app_, item, false))
                stage->addLayer(overlay);
        }
    } else {
        auto *notice = new UnsupportedPreviewNotice(*controller, item, true);
        notice->setObjectName(QStringLiteral("convertPreviewNotice"));
        stage->addLayer(notice);
    }
    return stage;
}

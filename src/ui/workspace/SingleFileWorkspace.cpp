/*
 * Turns the app's selection into one area of widgets and rebuilds it when a key computed from that
 * selection changes. refresh() asks areaKey() for the area and key, deletes the old content and
 * builds the new one through the layout for the kind. Inside a file's area two parts are replaced
 * on their own: placeFrames() handles the preview frames and rebuildCommands() the buttons of the
 * info line. Both read item_ and area_, so refresh() sets these before it builds anything. Actions
 * mostly set a flag on the app, whose change signal then brings the views up to date.
 */
#include "ui/workspace/SingleFileWorkspace.h"

#include "app/WorkspaceSessionKeeper.h"
#include "ui/subtitles/state/SubtitlePanelState.h"

#include "app/AppState.h"
#include "app/SubtitleLayoutDensity.h"
#include "app/ThemePalette.h"
#include "media/MediaCompatibility.h"
#include "playback/PlaybackController.h"
#include "ui/playback/PlaybackTransportBar.h"
#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "subtitles/document/CueListViewState.h"
#include "ui/subtitles/state/SubtitleDocumentParts.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/widgets/EmptyWorkspaceView.h"
#include "ui/widgets/RoundedBox.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/subtitles/cuetable/SubtitleCueEditorPanel.h"
#include "ui/subtitles/commands/SubtitleHintPopoverButton.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"
#include "ui/widgets/PrimaryButton.h"
#include "ui/subtitles/emptyeditor/SubtitleEmptyEditorView.h"
#include "ui/widgets/DialogPrompts.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ModelViewParts.h"
#include "ui/widgets/ViewStyle.h"
#include "workspace/PreviewViewState.h"
#include "ui/cut/EditPanelView.h"
#include "ui/cut/EditStage.h"
#include "ui/subtitles/preview/SubtitlePreviewBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The open and close callbacks get the same identifier, so that both address one window.
const QString floatingPreviewScene = QStringLiteral("floatingPreview");

// The format is fixed because a Qt label left to guess would render text that looks like markup.
QLabel *plainText(const QString &text, qreal points, const QColor &colour, QFont::Weight weight = QFont::Normal)
{
    QLabel *label = ModelViewParts::text(text, points, colour, weight);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A rounded card in the panel colour whose content is centred in all the room it gets.
RoundedBox *noticeCard(QWidget *parent)
{
    const ThemePalette &palette = ThemePalette::current();
    auto *card = new RoundedBox(10, palette.panel, palette.separator, parent);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    card->column()->setSpacing(8);
    card->column()->setAlignment(Qt::AlignCenter);
    return card;
}

} // namespace

SingleFileWorkspace::SingleFileWorkspace(AppState &app, Kind kind, Services services, QWidget *parent)
    : QWidget(parent), app_(app), kind_(kind), services_(std::move(services))
{
    setObjectName(kind_ == Kind::edit ? QStringLiteral("editMode") : QStringLiteral("subtitleMode"));
    // The parent window is looked up when a dialog needs it, not now: the workspace may have no
    // parent yet and be placed in a window later. This default comes before the bar's, which
    // copies it and would otherwise stay null.
    if (!services_.prompts)
        services_.prompts = std::make_shared<DialogPrompts>([this]() -> QWidget * { return window(); });
    // The bar asks its questions through the workspace's dialogs too.
    if (!services_.importBar.prompts)
        services_.importBar.prompts = services_.prompts;
    // This may still be null afterwards, when the workspace was given no settings either.
    if (!services_.importBar.defaults)
        services_.importBar.defaults = services_.defaults;
    // The state is borrowed from the app, not made here. It outlives each file's widgets, and
    // nothing in this class resets it when a workspace is built.
    viewState_ = &app_.previewViewState();
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    // Each of these signals can change the key. itemsChanged counts as well, because an item that
    // gains its metadata moves from the loading area to its workspace without any change of
    // selection.
    connect(&app_, &AppState::selectedIDChanged, this, [this] { refreshSoon_.schedule(); });
    connect(&app_, &AppState::selectedIDsChanged, this, [this] { refreshSoon_.schedule(); });
    connect(&app_, &AppState::itemsChanged, this, [this] { refreshSoon_.schedule(); });
    // The commands are made anew, never inside their own click.
    connect(&app_, &AppState::isFloatingPreviewOpenChanged, this, [this] {
        // The frames can be swapped at once: the button that toggles the window sits in the info
        // line, outside the frame slot. The buttons themselves have to wait.
        placeFrames();
        rebuildCommandsSoon_.schedule();
    });
    // Density sets the metrics of the buttons and the target of the layout button; the expanded
    // flag sets the icon and title of the focus button. Both are read while the buttons are made,
    // so a change needs new ones.
    connect(&app_, &AppState::subtitleLayoutDensityChanged, this, [this] { rebuildCommandsSoon_.schedule(); });
    connect(&app_, &AppState::isSubtitleWorkspaceExpandedChanged, this, [this] { rebuildCommandsSoon_.schedule(); });
    // The first build is direct, so area() and content() are valid as soon as the constructor
    // returns.
    refresh();
}

SingleFileWorkspace::~SingleFileWorkspace() = default;

// --- what shows --------

QWidget *SingleFileWorkspace::content() const { return content_; }
// These accessors read QPointers, which turn null once the widget is deleted. Ask again after a
// selection, density or floating-window change instead of keeping the raw pointer.
QWidget *SingleFileWorkspace::fileInfoLine() const { return infoLine_; }
QLabel *SingleFileWorkspace::summaryLabel() const { return summary_; }
SubtitleHintPopoverButton *SingleFileWorkspace::detailsButton() const { return details_; }
SubtitleCommandButton *SingleFileWorkspace::floatingPreviewButton() const { return floatingButton_; }
SubtitleCommandButton *SingleFileWorkspace::focusButton() const { return focusButton_; }
SubtitleCommandButton *SingleFileWorkspace::layoutButton() const { return layoutButton_; }
PrimaryButton *SingleFileWorkspace::exportVideoButton() const { return exportButton_; }
QWidget *SingleFileWorkspace::editStage() const { return editStage_; }
QWidget *SingleFileWorkspace::subtitlePreviewBox() const { return previewBox_; }
PlaybackTransportBar *SingleFileWorkspace::transportBar() const { return transport_; }
QWidget *SingleFileWorkspace::leftColumn() const { return leftColumn_; }
SubtitleCueEditorPanel *SingleFileWorkspace::cueEditor() const { return cueEditor_; }
SubtitleImportGenerateBar *SingleFileWorkspace::importBar() const { return importBar_; }
SubtitlePanelView *SingleFileWorkspace::subtitlePanel() const { return subtitlePanel_; }
EditPanelView *SingleFileWorkspace::editPanel() const { return editPanel_; }

// --- actions ------------------------------------------------------------------------

void SingleFileWorkspace::toggleFloatingPreview()
{
    // The window callback is optional, but the flag is set either way. The flag's signal is what
    // takes the frames out of this window or puts them back.
    if (app_.isFloatingPreviewOpen()) {
        if (services_.closeWindow)
            services_.closeWindow(floatingPreviewScene);
        app_.setFloatingPreviewOpen(false);
    } else {
        if (services_.openWindow)
            services_.openWindow(floatingPreviewScene);
        app_.setFloatingPreviewOpen(true);
    }
}

void SingleFileWorkspace::toggleFocus()
{
    app_.setSubtitleWorkspaceExpanded(!app_.isSubtitleWorkspaceExpanded());
}

void SingleFileWorkspace::switchLayoutDensity(SubtitleLayoutDensity density)
{
    app_.setSubtitleLayoutDensity(density);
}

void SingleFileWorkspace::presentSubtitleExport()
{
    // This only raises the flag; the sheet itself is presented by the subtitle panel.
    app_.setSubtitleExportSheetPresented(true);
}

void SingleFileWorkspace::openQueue()
{
    // The queue hangs on the toolbar, which 专注 hides: leave it first, or
    // the request would open nothing and wait for the next click.
    app_.setSubtitleWorkspaceExpanded(false);
    app_.setQueuePopoverPresented(true);
}

void SingleFileWorkspace::goToConvert()
{
    app_.setMode(AppState::Mode::convert);
}

// --- the mode area ------------------------------------------------------------------

QString SingleFileWorkspace::areaKey(Area &area) const
{
    // The key names everything the built area depends on, and refresh() rebuilds only when it
    // differs. Several files are tested first. Going from 2 to 3 selected files changes
    // "several|2" to "several|3" and so updates the number in the notice; swapping one pair for
    // another keeps the key, as the notice names no file.
    const QList<MediaItem> selected = app_.selectedItems();
    if (selected.size() >= 2) {
        area = Area::multipleSelection;
        return QStringLiteral("several|") + QString::number(selected.size());
    }
    const std::optional<MediaItem> item = app_.selectedItem();
    if (!item) {
        area = Area::empty;
        return QStringLiteral("none");
    }
    // The id leads the key, so two files with identical metadata still get separate workspaces.
    QString key = item->id.toString();
    // Without metadata the format can't be judged yet. The "|loading" ending differs from every
    // key built below, so the arrival of metadata forces a rebuild.
    if (!item->metadata) {
        area = Area::loading;
        return key + QStringLiteral("|loading");
    }
    const MediaMetadata &metadata = *item->metadata;
    // Both modes take what the player opens and ffmpeg decodes: the cut
    // plays through the player and is exported by ffmpeg, so a container
    // outside the directly playable few (MKV, WebM, TS…) cuts as well.
    const bool reachable = MediaCompatibility::access(metadata) != MediaCompatibility::DecoderAccess::unsupported;
    // For a playable file the area is written as 4, its position in the enum, and a duration of
    // 83.5 as "83.5". The key then reads: id, 4, resolution, 83.5, details. A new probe result
    // that alters any of these texts rebuilds the area.
    area = reachable ? Area::workspace : Area::formatNotice;
    // The summary line is part of every file's area; its texts follow the probe.
    return key + QLatin1Char('|') + QString::number(static_cast<int>(area)) + QLatin1Char('|')
           + metadata.resolutionText() + QLatin1Char('|') + QString::number(metadata.duration, 'g', 12)
           + QLatin1Char('|') + metadata.detailParts().join(QLatin1Char('|'));
}

void SingleFileWorkspace::refresh()
{
    // An unchanged key leaves the live widgets alone, so an unrelated item change does not throw
    // away the panel or the frames in use. The test for content_ lets the first call through and
    // rebuilds if the content was deleted elsewhere.
    Area area = Area::empty;
    const QString key = areaKey(area);
    if (content_ && key == shownKey_)
        return;
    shownKey_ = key;
    // This is set before the build because the layouts, placeFrames() and showsExportButton() all
    // read it.
    area_ = area;
    // Deleting the content takes its whole tree along, and the QPointers to its widgets and
    // layouts clear themselves. It has to happen before the build: code below tests barRow_,
    // summaryRow_ and frameSlot_ to learn what the present area has.
    delete content_;
    item_.reset();
    // The document can outlive the widgets. Without this, showing the same file again would add a
    // second cuesChanged connection to this object.
    if (document_)
        disconnect(document_, nullptr, this, nullptr);
    document_ = nullptr;

    QWidget *content = nullptr;
    switch (area) {
    case Area::multipleSelection:
        content = container(multiSelectionNotice(static_cast<int>(app_.selectedItems().size())));
        break;
    case Area::empty:
        // The edit invitation goes in without container(), so it gets no page margins; the
        // subtitle kind's empty editor does get them.
        if (kind_ == Kind::edit) {
            content = new EmptyWorkspaceView({QStringLiteral("scissors"), localized("拖入视频开始剪辑"),
                                              localized("精确截取、分割和调整视频片段"), localized("选择视频…"), false},
                                             [this](bool multiple) { app_.presentOpenPanel(multiple); });
        } else {
            content = container(new SubtitleEmptyEditorView(app_));
        }
        break;
    case Area::loading:
    case Area::formatNotice:
    case Area::workspace:
        // The copy is kept because placeFrames() and rebuildCommands() need the item later, when
        // only a flag changes. It must be set before itemWorkspace(), since both return early
        // without it. It holds a value here: areaKey() reports these three areas only after it
        // found a selected item.
        item_ = app_.selectedItem();
        content = container(itemWorkspace(*item_));
        break;
    }
    content_ = content;
    layout_->addWidget(content);
    // A child added to a parent that is already visible stays hidden until it is shown, so this is
    // done explicitly.
    content->show();
}

QWidget *SingleFileWorkspace::container(QWidget *content)
{
    // The page margins live here, which is why the stacks built for a file use zero margins.
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("workspaceContainer"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(18, 14, 18, 16);
    column->setSpacing(12);
    column->addWidget(content, 1);
    return box;
}

QWidget *SingleFileWorkspace::multiSelectionNotice(int count)
{
    const ThemePalette &palette = ThemePalette::current();
    // These margins add to those of the container around the notice: 18 + 18 = 36 at each side, 14
    // + 14 = 28 above and 16 + 16 = 32 below.
    auto *padding = new QWidget;
    padding->setObjectName(QStringLiteral("multiSelectionNotice"));
    auto *outer = new QVBoxLayout(padding);
    outer->setContentsMargins(18, 14, 18, 16);
    RoundedBox *card = noticeCard(padding);
    QLabel *message = plainText(localizedFormat("已选 %1$@ 个文件，剪辑和字幕只能逐个处理", {QString::number(count)}),
                                12.5, palette.textSecondary, QFont::Medium);
    message->setObjectName(QStringLiteral("noticeMessage"));
    card->column()->addWidget(message, 0, Qt::AlignHCenter);
    card->column()->addWidget(plainText(localized("回到「转换」只选中一个文件即可继续。"), 11, palette.textTertiary), 0,
                              Qt::AlignHCenter);
    auto *go = new QPushButton(localized("去「转换」Tab"), card);
    go->setObjectName(QStringLiteral("goToConvert"));
    go->setFlat(true);
    go->setCursor(Qt::PointingHandCursor);
    go->setFont(viewstyle::systemFont(11.5, QFont::DemiBold));
    go->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 2px 0 0 0; }")
                          .arg(palette.accent.name()));
    connect(go, &QPushButton::clicked, this, &SingleFileWorkspace::goToConvert);
    card->column()->addWidget(go, 0, Qt::AlignHCenter);
    outer->addWidget(card);
    return padding;
}

QWidget *SingleFileWorkspace::formatNotice(const QString &message)
{
    const ThemePalette &palette = ThemePalette::current();
    // The card has no parent yet; the column it is added to adopts it.
    RoundedBox *card = noticeCard(nullptr);
    card->setObjectName(QStringLiteral("formatNotice"));
    QLabel *text = plainText(message, 12.5, palette.textSecondary, QFont::Medium);
    text->setObjectName(QStringLiteral("noticeMessage"));
    card->column()->addWidget(text, 0, Qt::AlignHCenter);
    card->column()->addWidget(plainText(localized("仍然可以正常压缩或转换该文件（转换 Tab）。"), 11, palette.textTertiary),
                              0, Qt::AlignHCenter);
    return card;
}

QWidget *SingleFileWorkspace::loadingText()
{
    QLabel *label = plainText(localized("正在读取文件信息…"), 12.5, ThemePalette::current().textTertiary);
    label->setObjectName(QStringLiteral("loadingText"));
    label->setAlignment(Qt::AlignCenter);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return label;
}

QWidget *SingleFileWorkspace::itemWorkspace(const MediaItem &item)
{
    // The stack is built without a parent and adopted by container(). Its children are therefore
    // complete before anything is on screen.
    auto *stack = new QWidget;
    auto *column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    SubtitleState *document = app_.subtitleState(item.id);
    if (kind_ == Kind::edit)
        editLayout(column, item);
    else
        subtitleLayout(column, item, document);
    return stack;
}

void SingleFileWorkspace::editLayout(QVBoxLayout *column, const MediaItem &item)
{
    // The slot is added first so that the frames sit above the info line. It stays empty for the
    // loading and notice areas, where placeFrames() adds nothing in this kind.
    frameSlot_ = new QVBoxLayout;
    frameSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(frameSlot_);
    column->addWidget(makeFileInfoLine(item, nullptr));
    if (area_ == Area::loading) {
        column->addWidget(loadingText(), 1);
    } else if (area_ == Area::formatNotice) {
        column->addWidget(formatNotice(localized("当前视频格式暂不支持内置剪辑")), 1);
    } else if (PlaybackController *controller = app_.playbackController()) {
        EditPanelView::Services services;
        services.playback = controller;
        services.queue = &app_.queue();
        services.switchToQueue = [this] { openQueue(); };
        services.prompts = services_.prompts;
        services.defaults = services_.defaults;
        // The metadata can be read without a test here: areaKey() reports the loading area for an
        // item that has none, and that branch was taken above.
        editPanel_ = new EditPanelView(item, app_.editState(item.id, item.metadata->duration), std::move(services));
        column->addWidget(editPanel_, 1);
    } else {
        column->addStretch(1);
    }
    placeFrames();
}

void SingleFileWorkspace::subtitleLayout(QVBoxLayout *column, const MediaItem &item, SubtitleState *document)
{
    // The document is stored before the info line is made, because the line's first
    // rebuildCommands() decides from its cues whether the export button shows.
    document_ = document;
    column->addWidget(makeFileInfoLine(item, document));
    // The early returns in this method leave frameSlot_ null, as the old slot went with the old
    // content. A later change of the floating window then finds no slot, and placeFrames() does
    // nothing.
    if (area_ == Area::loading) {
        column->addWidget(loadingText(), 1);
        return;
    }
    if (area_ == Area::formatNotice) {
        column->addWidget(formatNotice(localized("当前视频格式暂不支持字幕预览与烧录")), 1);
        return;
    }
    if (!document) {
        column->addStretch(1);
        return;
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *left = new QWidget;
    left->setObjectName(QStringLiteral("subtitleLeftColumn"));
    leftColumn_ = left;
    auto *leftStack = new QVBoxLayout(left);
    leftStack->setContentsMargins(0, 0, 0, 0);
    leftStack->setSpacing(12);
    // The slot precedes the cue editor in the stack, so frames that are removed and made again
    // always return above it.
    frameSlot_ = new QVBoxLayout;
    frameSlot_->setContentsMargins(0, 0, 0, 0);
    frameSlot_->setSpacing(12);
    leftStack->addLayout(frameSlot_);
    cueEditor_ = new SubtitleCueEditorPanel(*document, SubtitleDocumentParts::of(*document).cueList, left);
    if (item.metadata)
        cueEditor_->setMediaDuration(item.metadata->duration);
    leftStack->addWidget(cueEditor_, 1);
    // The column is as wide as the preview box, rounded to whole pixels: a box of 480.5 gives 481.
    // The check covers a column that is already gone.
    const auto followWidth = [this] {
        if (leftColumn_)
            leftColumn_->setFixedWidth(qRound(viewState_->boxSize().width()));
    };
    // The signal reports later changes only, so the present size is applied first. The column is
    // the connection's context object: the view state outlives it, and the connection ends when
    // the column is deleted.
    followWidth();
    connect(viewState_, &PreviewViewState::boxSizeChanged, left, followWidth);
    row->addWidget(left);

    MediaPlayer *player = app_.playbackController() ? &app_.playbackController()->player() : nullptr;
    std::shared_ptr<SubtitlePanelState> panelState;
    if (services_.panelStates) {
        // Another file's panel starts afresh, as a panel made for it always did.
        const QString key = item.id.toString();
        // Dropping the others first leaves an existing entry for this file in place, so a rebuild
        // for the same file finds its state again. Going from file A to B and back to A gives A a
        // new state, since building B dropped the old one.
        services_.panelStates->dropAllBut(key);
        panelState = services_.panelStates->session<SubtitlePanelState>(
            app_, key, [] { return std::make_shared<SubtitlePanelState>(); });
    }
    subtitlePanel_ = new SubtitlePanelView(app_, item, *document, player, std::move(panelState));
    // The export sheet the panel presents for "压制视频" asks through the workspace's dialogs.
    SubtitlePanelView::ExportServices exportServices;
    exportServices.prompts = services_.prompts;
    exportServices.desktop = services_.desktop;
    exportServices.switchToQueue = [this] { openQueue(); };
    subtitlePanel_->setExportServices(std::move(exportServices));
    // The left column has a fixed width, so the panel takes the rest of the row.
    row->addWidget(subtitlePanel_, 1);
    column->addLayout(row, 1);
    placeFrames();
}

void SingleFileWorkspace::placeFrames()
{
    // Callers need not check the area: the slot exists only where a layout made one, and the item
    // only while a file is shown.
    if (!frameSlot_ || !item_)
        return;
    // The old frames go in every case, also when new ones follow. Deleting a null pointer does
    // nothing, so frames this kind never makes need no test.
    delete editStage_;
    delete previewBox_;
    delete transport_;
    // While the floating window is open the slot stays empty. When the flag falls, its signal
    // calls this method again and the frames are made anew.
    if (app_.isFloatingPreviewOpen())
        return;
    const MediaItem &item = *item_;
    if (kind_ == Kind::edit) {
        if (area_ != Area::workspace)
            return;
        // A supplied factory replaces the built-in stage and is not handed the overlay. The object
        // name is set afterwards, so it is the same for both.
        QWidget *stage = services_.frames.editStage ? services_.frames.editStage(app_, item)
                                                    : new EditStage(app_, services_.overlay);
        stage->setObjectName(QStringLiteral("editStage"));
        editStage_ = stage;
        frameSlot_->addWidget(stage);
        return;
    }
    if (area_ != Area::workspace || !document_)
        return;
    QWidget *box = services_.frames.subtitleBox ? services_.frames.subtitleBox(app_, item, *viewState_)
                                                : new SubtitlePreviewBox(app_, *viewState_, services_.overlay);
    box->setObjectName(QStringLiteral("subtitlePreviewBox"));
    previewBox_ = box;
    frameSlot_->addWidget(box);
    // The box stands without a controller, but the transport bar needs its player and is left out.
    if (PlaybackController *controller = app_.playbackController()) {
        PlaybackTransportBar::Bindings bindings;
        // The callbacks capture the view state and not this workspace, as they need nothing else
        // from it.
        PreviewViewState *state = viewState_;
        bindings.rotationDegrees = [state] { return state->rotationDegrees(); };
        bindings.setRotationDegrees = [state](double degrees) { state->setRotationDegrees(degrees); };
        bindings.playbackRate = [state] { return state->playbackRate(); };
        // The rate is narrowed to float on its way in: 1.5 is kept exactly, while 1.1 reaches the
        // state as about 1.10000002.
        bindings.setPlaybackRate = [state](double rate) { state->setPlaybackRate(static_cast<float>(rate)); };
        transport_ = new PlaybackTransportBar(controller->player(), *document_, std::move(bindings));
        frameSlot_->addWidget(transport_);
    }
}

// --- the file-info line -------------------------------------------------------------

QWidget *SingleFileWorkspace::makeFileInfoLine(const MediaItem &item, SubtitleState *document)
{
    const ThemePalette &palette = ThemePalette::current();
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("fileInfoLine"));
    // This is set before the call to rebuildCommands() below, which returns at once while it is
    // null.
    infoLine_ = line;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);

    auto *left = new QWidget(line);
    auto *leftFlow = new FlowLayout(left, 6, 6);
    leftFlow->setContentsMargins(0, 0, 0, 0);

    auto *summary = new QWidget(left);
    summary->setObjectName(QStringLiteral("fileSummary"));
    summaryRow_ = new QHBoxLayout(summary);
    summaryRow_->setContentsMargins(0, 0, 0, 0);
    summaryRow_->setSpacing(6);
    auto *name = new ElidedLabel(item.url.fileName(), summary, Qt::ElideMiddle);
    name->setObjectName(QStringLiteral("fileName"));
    name->setFont(viewstyle::systemFont(13.5, QFont::DemiBold));
    name->setTextColor(palette.textPrimary);
    name->setMaximumWidth(160);
    // The width hint is taken after the font is set, or it would measure the wrong text size. A
    // name 90 wide gets a minimum of 90 and keeps its full text; one 300 wide gets 160 as both
    // minimum and maximum and is elided in the middle.
    name->setMinimumWidth(std::min(160, name->sizeHint().width()));
    summaryRow_->addWidget(name);
    // The text is set once. Metadata that arrives later changes the area's key, and the whole line
    // is made again.
    const QString facts = item.metadata ? item.metadata->resolutionText() + QStringLiteral(" · ")
                                              + formatDuration(item.metadata->duration)
                                        : localized("读取中…");
    summary_ = plainText(facts, 11, palette.textTertiary);
    summary_->setObjectName(QStringLiteral("fileFacts"));
    summaryRow_->addWidget(summary_);
    // The details button (made with the density's metrics) goes here.
    auto *divider = new QWidget(summary);
    divider->setFixedSize(1, 18);
    viewstyle::setBackground(divider, palette.separator);
    summaryRow_->addSpacing(4);
    summaryRow_->addWidget(divider);
    summaryRow_->addSpacing(4);
    leftFlow->addWidget(summary);

    // The bar stands for every file of the subtitle kind, probed or not.
    if (kind_ == Kind::subtitles && document) {
        auto *bar = new QWidget(left);
        barRow_ = new QHBoxLayout(bar);
        barRow_->setContentsMargins(0, 0, 0, 0);
        barRow_->setSpacing(10);
        const SubtitleDocumentParts parts = SubtitleDocumentParts::of(*document);
        importBar_ = new SubtitleImportGenerateBar(app_, item, *document,
                                                   {parts.split, parts.burnStyle, parts.translation},
                                                   services_.importBar, bar);
        barRow_->addWidget(importBar_);
        leftFlow->addWidget(bar);
        // The first cue brings the export button up and the loss of the last one hides it, without
        // a rebuild. refresh() cuts this connection before the next build.
        connect(document, &SubtitleState::cuesChanged, this, &SingleFileWorkspace::refreshExportButton);
    }
    // The left part takes the spare width. Both parts are aligned to the top, so they start level
    // when one of them wraps onto more rows.
    row->addWidget(left, 1, Qt::AlignTop);
    row->addSpacing(8);

    // The group and its layout must exist before rebuildCommands(), which uses both without a
    // test.
    rightGroup_ = new QWidget(line);
    auto *rightFlow = new FlowLayout(rightGroup_, 6, 6);
    rightFlow->setContentsMargins(0, 0, 0, 0);
    row->addWidget(rightGroup_, 0, Qt::AlignTop);
    rebuildCommands();
    return line;
}

bool SingleFileWorkspace::showsExportButton() const
{
    // An export burns cues into the video, so an empty document hides the button and a single cue
    // is enough to show it.
    return area_ == Area::workspace && document_ && !document_->cues().isEmpty();
}

void SingleFileWorkspace::refreshExportButton()
{
    // The button is missing wherever there is no import bar, which includes the whole edit kind.
    if (exportButton_)
        exportButton_->setVisible(showsExportButton());
}

void SingleFileWorkspace::rebuildCommands()
{
    // This also runs from a scheduled call, and by then the selection may have moved to an area
    // without a file or an info line.
    if (!infoLine_ || !item_)
        return;
    const ThemePalette &palette = ThemePalette::current();
    const SubtitleLayoutDensity density = app_.subtitleLayoutDensity();
    const SubtitleLayoutMetrics metrics = subtitlelayoutdensity::metrics(density);

    // The old button leaves the row as it is deleted, so the position used below is the same on
    // every rebuild.
    delete details_;
    if (item_->metadata && summaryRow_) {
        details_ = new SubtitleHintPopoverButton(item_->metadata->detailParts().join(QStringLiteral(" · ")), false,
                                                 metrics, localized("文件详细信息"));
        details_->setObjectName(QStringLiteral("fileDetails"));
        // The name is at 0 and the facts at 1, so 2 puts the button after them and before the
        // spacing and divider.
        summaryRow_->insertWidget(2, details_);
        // The loop at the end reaches only the right-hand group, so this button is shown here.
        details_->show();
    }

    delete exportButton_;
    // The row exists only for the subtitle kind with a document. The new button goes to its end,
    // after the import bar, and refreshExportButton() gives it its first visibility.
    if (barRow_) {
        exportButton_ = new PrimaryButton(QStringLiteral("film.stack"), localized("压制视频"), metrics,
                                                  localized("设置容器格式/分辨率后，烧录字幕并导出成新视频"),
                                                  [this] { presentSubtitleExport(); });
        exportButton_->setObjectName(QStringLiteral("exportVideo"));
        barRow_->addWidget(exportButton_);
        refreshExportButton();
    }

    // All three are removed before any is added, so their order stays floating, focus, layout on
    // every rebuild. In the edit kind the last two are null already.
    delete floatingButton_;
    delete focusButton_;
    delete layoutButton_;
    QLayout *right = rightGroup_->layout();
    // Icon, title and hint are all chosen from this one reading. A change of the flag doesn't
    // touch the button; it schedules a new one with the other set.
    const bool floating = app_.isFloatingPreviewOpen();
    floatingButton_ = new SubtitleCommandButton(
        floating ? QStringLiteral("rectangle.arrowtriangle.2.inward") : QStringLiteral("rectangle.on.rectangle"),
        floating ? localized("收起") : localized("预览窗"), metrics, palette.accent,
        floating ? localized("关闭预览窗，视频回到主窗口") : localized("在独立窗口里显示视频，可拖到副屏"),
        [this] { toggleFloatingPreview(); }, rightGroup_);
    floatingButton_->setObjectName(QStringLiteral("floatingPreviewButton"));
    right->addWidget(floatingButton_);
    if (kind_ == Kind::subtitles) {
        const bool expanded = app_.isSubtitleWorkspaceExpanded();
        focusButton_ = new SubtitleCommandButton(
            expanded ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                     : QStringLiteral("arrow.up.left.and.arrow.down.right"),
            expanded ? localized("退出专注") : localized("专注"), metrics, palette.textSecondary,
            localized("隐藏顶部工具栏，放大字幕编辑区"), [this] { toggleFocus(); }, rightGroup_);
        focusButton_->setObjectName(QStringLiteral("focusButton"));
        right->addWidget(focusButton_);
        // The target is fixed now, so one click always switches to the other density.
        const SubtitleLayoutDensity other =
            density == SubtitleLayoutDensity::compact ? SubtitleLayoutDensity::roomy : SubtitleLayoutDensity::compact;
        // In the compact density the hint names the roomy one and a click sets it. The density
        // signal then schedules a rebuild, whose button targets compact again.
        layoutButton_ = new SubtitleCommandButton(
            density == SubtitleLayoutDensity::compact ? QStringLiteral("rectangle.expand.vertical")
                                                      : QStringLiteral("rectangle.compress.vertical"),
            localized("布局"), metrics, palette.textSecondary,
            localizedFormat("切换到「%1$@」布局", {subtitlelayoutdensity::title(other)}),
            [this, other] { switchLayoutDensity(other); }, rightGroup_);
        layoutButton_->setObjectName(QStringLiteral("layoutButton"));
        right->addWidget(layoutButton_);
    }
    // Made while the line is on screen: shown now, not a turn of the event loop later.
    for (QWidget *button : rightGroup_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        button->show();
}

#include "app/AppState.h"

#include "app/BatchSubtitle.h"
#include "app/CompletionNotifier.h"
#include "services/ImportDialogs.h"
#include "transcode/QueueManager.h"
#include "app/Playback.h"
#include "playback/MpvPlayer.h"
#include "playback/PlaybackController.h"
#include "playback/PreviewProxyCache.h"
#include "app/InterfaceFont.h"
#include "app/ThemePalette.h"
#include "media/MediaFileScanner.h"
#include "services/SettingsStore.h"
#include "transcode/FFmpegTranscodeEngine.h"
#include "transcode/TranscodeEngine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFuture>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

namespace {

template <typename T>
bool storeIfChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

QString localPath(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

QString lastPathComponent(const QUrl &url)
{
    QString path = localPath(url);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path == QLatin1String("/") ? path : path.section(QLatin1Char('/'), -1);
}

// A list of names as log lines show them: ["A", "B"], or [] when empty.
QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (QString name : names) {
        name.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// One background walk of picked or dropped folders. Lives on the main
// thread; `cancelled` is set there when a newer scan takes over.
struct AppState::FolderScan {
    QList<QUrl> folders;
    QSet<QString> allowedExtensions;
    bool includeSubfolders = true;
    qsizetype next = 0;
    QList<QUrl> found;
    QStringList unreadable;
    bool cancelled = false;
};

AppState::AppState(QObject *parent)
    : AppState(Dependencies{}, parent)
{
}

AppState::AppState(Dependencies deps, QObject *parent)
    : QObject(parent)
    , defaults_(deps.defaults ? *deps.defaults : SettingsStore::standard())
    , log_(deps.log ? std::move(deps.log)
                    : LogFunction([](KlemvoLogger::Level level, const QString &message) {
                          KlemvoLogger::app().log(level, message);
                      }))
    , probes_(deps.probes ? std::move(*deps.probes) : DetailProbes::standard())
{
    // Start-up order matters: no change work runs for these first values and
    // nothing is written to the settings store.
    const std::shared_ptr<PreviewProxyCache> proxyCache =
        deps.proxyCache ? deps.proxyCache : PreviewProxyCache::shared();
    if (deps.playback) {
        playback_ = std::move(deps.playback);
    } else {
        player_ = deps.player ? std::move(deps.player) : std::make_unique<MpvPlayer>();
        auto controller = std::make_unique<PlaybackController>(*player_, proxyCache);
        playbackController_ = controller.get();
        playback_ = std::move(controller);
    }
    engine_ = deps.engine ? std::move(deps.engine) : FFmpegTranscodeEngine::shared();
    batchSubtitle_ = deps.batchSubtitle ? std::move(deps.batchSubtitle) : std::make_unique<NullBatchSubtitleManager>();
    makeSubtitleState_ = std::move(deps.makeSubtitleState);
    makeEditState_ = deps.makeEditState
        ? std::move(deps.makeEditState)
        : std::function<std::unique_ptr<EditState>(double)>(
              [](double duration) { return std::make_unique<EditState>(duration); });

    theme_ = themekind::loadSaved(defaults_);
    appLanguage_ = AppLanguage::current(defaults_);
    subtitleLayoutDensity_ = subtitlelayoutdensity::loadSaved(defaults_);
    subtitleColumnWidths_ = SubtitleColumnWidths::load(defaults_);
    includeSubfoldersOnImport_ = defaults_.boolValue(includeSubfoldersKey).value_or(true);
    notifyOnBatchCompletion_ = CompletionNotifier::isEnabled(defaults_);

    detailPool_.setMaxThreadCount(static_cast<int>(detailLoadLimit * 2));

    queue_ = deps.makeQueue ? deps.makeQueue(*engine_) : std::make_unique<QueueManager>(*engine_);
    queue_->setExportProxies(proxyCache);
    if (deps.makeWatchFolder) {
        watchFolder_ = deps.makeWatchFolder(*engine_, *queue_);
    } else {
        WatchFolderManager::Services services;
        services.defaults = &defaults_;
        watchFolder_ = std::make_unique<WatchFolderManager>(*engine_, *queue_, std::move(services));
    }

    ThemePalette::current() = ThemePalette::of(theme_);
    AppLanguage::apply(appLanguage_);
    applyInterfaceFont(AppLanguage::appliedCode());
}

AppState::~AppState() = default;

void AppState::log(KlemvoLogger::Level level, const QString &message) const
{
    log_(level, message);
}

// --- modes --------------------------------------------------------------------

QList<AppState::Mode> AppState::allModes()
{
    return {Mode::player, Mode::edit, Mode::subtitles, Mode::convert, Mode::batchSubtitles};
}

QString AppState::modeName(Mode mode)
{
    switch (mode) {
    case Mode::player:
        return QStringLiteral("player");
    case Mode::edit:
        return QStringLiteral("edit");
    case Mode::subtitles:
        return QStringLiteral("subtitles");
    case Mode::convert:
        return QStringLiteral("convert");
    case Mode::batchSubtitles:
        break;
    }
    return QStringLiteral("batchSubtitles");
}

QString AppState::modeTitle(Mode mode)
{
    switch (mode) {
    case Mode::player:
        return localized("播放器");
    case Mode::edit:
        return localized("剪辑");
    case Mode::subtitles:
        return localized("字幕");
    case Mode::convert:
        return localized("转换");
    case Mode::batchSubtitles:
        break;
    }
    return localized("批量字幕");
}

void AppState::setMode(Mode mode)
{
    const Mode old = mode_;
    if (!storeIfChanged(mode_, mode))
        return;
    log(KlemvoLogger::Level::note, QStringLiteral("切换 Tab：") + modeName(old) + QStringLiteral(" → ") + modeName(mode));
    Q_EMIT modeChanged();
}

void AppState::enterMode(Mode mode)
{
    setMode(mode);
    if (mode_ == mode)
        setShowingHome(false);
}

// --- plain observed fields ---------------------------------------------------------

#define KLEMVO_SIMPLE_SETTER(setter, Type, field, signal) \
    void AppState::setter(Type value)                     \
    {                                                      \
        if (storeIfChanged(field, value))                  \
            Q_EMIT signal();                               \
    }

KLEMVO_SIMPLE_SETTER(setShowingHome, bool, isShowingHome_, isShowingHomeChanged)
KLEMVO_SIMPLE_SETTER(setQueuePopoverPresented, bool, isQueuePopoverPresented_, isQueuePopoverPresentedChanged)
KLEMVO_SIMPLE_SETTER(setEditSidebarCollapsed, bool, isEditSidebarCollapsed_, isEditSidebarCollapsedChanged)
KLEMVO_SIMPLE_SETTER(setSubtitleSidebarCollapsed, bool, isSubtitleSidebarCollapsed_, isSubtitleSidebarCollapsedChanged)
KLEMVO_SIMPLE_SETTER(setFloatingPreviewOpen, bool, isFloatingPreviewOpen_, isFloatingPreviewOpenChanged)
KLEMVO_SIMPLE_SETTER(setSubtitleExportSheetPresented, bool, isSubtitleExportSheetPresented_,
                     isSubtitleExportSheetPresentedChanged)
KLEMVO_SIMPLE_SETTER(setSubtitleWorkspaceExpanded, bool, isSubtitleWorkspaceExpanded_,
                     isSubtitleWorkspaceExpandedChanged)
KLEMVO_SIMPLE_SETTER(setSearchText, const QString &, searchText_, searchTextChanged)
KLEMVO_SIMPLE_SETTER(setItems, const QList<MediaItem> &, items_, itemsChanged)
KLEMVO_SIMPLE_SETTER(setSelectedID, const std::optional<QUuid> &, selectedID_, selectedIDChanged)
KLEMVO_SIMPLE_SETTER(setSelectedIDs, const QSet<QUuid> &, selectedIDs_, selectedIDsChanged)
KLEMVO_SIMPLE_SETTER(setSelectionAnchorID, const std::optional<QUuid> &, selectionAnchorID_, selectionAnchorIDChanged)
KLEMVO_SIMPLE_SETTER(setPendingExternalRequest, const std::optional<ExternalRequest> &, pendingExternalRequest_,
                     pendingExternalRequestChanged)
KLEMVO_SIMPLE_SETTER(setScanningImportFolders, bool, isScanningImportFolders_, isScanningImportFoldersChanged)

#undef KLEMVO_SIMPLE_SETTER

// --- persisted settings -------------------------------------------------------------

void AppState::setTheme(ThemeKind theme)
{
    if (!storeIfChanged(theme_, theme))
        return;
    // The palette goes in before anyone hears of the change, so a view that
    // rebuilds on the signal reads the new colours.
    ThemePalette::current() = ThemePalette::of(theme);
    defaults_.setString(themekind::settingsKey, themekind::rawValue(theme));
    Q_EMIT themeChanged();
    Q_EMIT appearanceKeyChanged();
}

void AppState::setAppLanguage(AppLanguage language)
{
    if (!storeIfChanged(appLanguage_, language))
        return;
    AppLanguage::apply(language);
    applyInterfaceFont(AppLanguage::appliedCode());
    AppLanguage::setCurrent(language, defaults_);
    Q_EMIT appLanguageChanged();
    Q_EMIT appearanceKeyChanged();
}

void AppState::setSubtitleLayoutDensity(SubtitleLayoutDensity density)
{
    if (!storeIfChanged(subtitleLayoutDensity_, density))
        return;
    defaults_.setString(subtitlelayoutdensity::settingsKey, subtitlelayoutdensity::rawValue(density));
    Q_EMIT subtitleLayoutDensityChanged();
}

void AppState::setSubtitleColumnWidths(const SubtitleColumnWidths &widths)
{
    if (!storeIfChanged(subtitleColumnWidths_, widths))
        return;
    widths.save(defaults_);
    Q_EMIT subtitleColumnWidthsChanged();
}

void AppState::setIncludeSubfoldersOnImport(bool value)
{
    if (!storeIfChanged(includeSubfoldersOnImport_, value))
        return;
    defaults_.setBool(includeSubfoldersKey, value);
    Q_EMIT includeSubfoldersOnImportChanged();
}

void AppState::setNotifyOnBatchCompletion(bool value)
{
    if (!storeIfChanged(notifyOnBatchCompletion_, value))
        return;
    defaults_.setBool(CompletionNotifier::settingsKey, value);
    Q_EMIT notifyOnBatchCompletionChanged();
}

QString AppState::appearanceKey() const
{
    return themekind::rawValue(theme_) + QLatin1Char('|') + appLanguage_.rawValue();
}

// --- per-file states ------------------------------------------------------------------

SubtitleState *AppState::subtitleState(const QUuid &id)
{
    auto found = subtitleStates_.constFind(id);
    if (found != subtitleStates_.constEnd())
        return found->get();
    if (!makeSubtitleState_)
        return nullptr;
    std::shared_ptr<SubtitleState> state = makeSubtitleState_();
    subtitleStates_.insert(id, state);
    Q_EMIT subtitleStatesChanged();
    return state.get();
}

EditState &AppState::editState(const QUuid &id, double duration)
{
    auto found = editStates_.constFind(id);
    if (found != editStates_.constEnd())
        return **found;
    std::shared_ptr<EditState> state = makeEditState_(duration);
    editStates_.insert(id, state);
    Q_EMIT editStatesChanged();
    return *state;
}

// --- derived lists -----------------------------------------------------------------------

std::optional<MediaItem> AppState::selectedItem() const
{
    if (!selectedID_)
        return std::nullopt;
    for (const MediaItem &item : items_) {
        if (item.id == *selectedID_)
            return item;
    }
    return std::nullopt;
}

QList<MediaItem> AppState::selectedItems() const
{
    QList<MediaItem> result;
    for (const MediaItem &item : items_) {
        if (selectedIDs_.contains(item.id))
            result.append(item);
    }
    return result;
}

QList<MediaItem> AppState::filteredItems() const
{
    const QString needle = searchText_.trimmed();
    if (needle.isEmpty())
        return items_;
    QList<MediaItem> result;
    for (const MediaItem &item : items_) {
        if (lastPathComponent(item.url).contains(needle, Qt::CaseInsensitive))
            result.append(item);
    }
    return result;
}

// --- selection ---------------------------------------------------------------------------

void AppState::clearPendingRequest()
{
    if (pendingExternalRequest_)
        setPendingExternalRequest(std::nullopt);
}

void AppState::loadFocusedItem()
{
    playback_->load(selectedItem());
}

void AppState::selectItem(const std::optional<QUuid> &id)
{
    clearPendingRequest();
    setSelectedID(id);
    setSelectedIDs(id ? QSet<QUuid>{*id} : QSet<QUuid>{});
    setSelectionAnchorID(id);
    loadFocusedItem();
}

void AppState::selectItems(const QList<QUuid> &ids)
{
    clearPendingRequest();
    setSelectedIDs(QSet<QUuid>(ids.cbegin(), ids.cend()));
    const std::optional<QUuid> first = ids.isEmpty() ? std::nullopt : std::optional<QUuid>(ids.first());
    setSelectedID(first);
    setSelectionAnchorID(first);
    loadFocusedItem();
}

void AppState::toggleSelection(const QUuid &id)
{
    clearPendingRequest();
    setSelectionAnchorID(id);
    QSet<QUuid> selection = selectedIDs_;
    if (selection.contains(id)) {
        selection.remove(id);
        setSelectedIDs(selection);
        if (selectedID_ == id)
            setSelectedID(selection.isEmpty() ? std::nullopt : std::optional<QUuid>(*selection.cbegin()));
    } else {
        selection.insert(id);
        setSelectedIDs(selection);
        setSelectedID(id);
    }
    loadFocusedItem();
}

void AppState::focusItem(const QUuid &id)
{
    if (!selectedIDs_.contains(id) || selectedID_ == id)
        return;
    setSelectedID(id);
    loadFocusedItem();
}

void AppState::extendSelection(const QUuid &id, bool additive)
{
    const QList<MediaItem> visible = filteredItems();
    auto indexOf = [&visible](const QUuid &wanted) -> qsizetype {
        for (qsizetype i = 0; i < visible.size(); ++i) {
            if (visible[i].id == wanted)
                return i;
        }
        return -1;
    };
    const qsizetype target = indexOf(id);
    if (target < 0)
        return;
    const qsizetype anchor = selectionAnchorID_ ? indexOf(*selectionAnchorID_) : -1;
    if (anchor < 0) {
        selectItem(id);
        return;
    }
    clearPendingRequest();
    QSet<QUuid> selection = additive ? selectedIDs_ : QSet<QUuid>{};
    for (qsizetype i = std::min(anchor, target); i <= std::max(anchor, target); ++i)
        selection.insert(visible[i].id);
    setSelectedIDs(selection);
    setSelectedID(id);
    loadFocusedItem();
}

void AppState::selectAllFilteredItems()
{
    const QList<MediaItem> visible = filteredItems();
    if (visible.isEmpty())
        return;
    clearPendingRequest();
    QSet<QUuid> ids;
    for (const MediaItem &item : visible)
        ids.insert(item.id);
    setSelectedIDs(ids);
    if (selectedID_ && ids.contains(*selectedID_))
        return;
    setSelectedID(visible.first().id);
    setSelectionAnchorID(visible.first().id);
    loadFocusedItem();
}

void AppState::removeItem(const QUuid &id)
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_[i].id == id) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    QList<MediaItem> remaining = items_;
    remaining.removeAt(index);
    setItems(remaining);

    QSet<QUuid> selection = selectedIDs_;
    selection.remove(id);
    setSelectedIDs(selection);

    if (selectedID_ != id)
        return;
    std::optional<QUuid> next;
    if (index < items_.size())
        next = items_[index].id;
    else if (!items_.isEmpty())
        next = items_.last().id;
    selectItem(next);
}

// --- import ------------------------------------------------------------------------------------

void AppState::setOpenPanelPresenter(std::shared_ptr<OpenPanelPresenting> presenter)
{
    openPanel_ = std::move(presenter);
}

void AppState::setAlertPresenter(std::shared_ptr<AlertPresenting> presenter)
{
    alertPresenter_ = std::move(presenter);
}

void AppState::presentOpenPanel(bool allowsMultipleSelection)
{
    if (!openPanel_)
        return;
    OpenPanelRequest request;
    request.allowsMultipleSelection = allowsMultipleSelection;
    request.canChooseDirectories = allowsMultipleSelection;
    request.canChooseFiles = true;
    request.allowedExtensions = engine_->readableExtensions();
    request.prompt = localized("导入");
    request.message = allowsMultipleSelection ? localized("选择要播放或转换的视频，也可以直接选文件夹")
                                              : localized("选择要播放或转换的视频");
    if (allowsMultipleSelection) {
        request.includeSubfolders = OpenPanelRequest::Checkbox{
            localized("包含子文件夹"),
            localized("只在选中文件夹时生效；关掉则只收文件夹根目录下的视频，不往子目录里找"),
            includeSubfoldersOnImport_};
    }

    const std::optional<OpenPanelResult> result = openPanel_->runModal(request);
    if (!result)
        return;
    // The checkbox counts before the import, so the folders below are walked
    // the way the user just chose.
    if (request.includeSubfolders && result->includeSubfolders)
        setIncludeSubfoldersOnImport(*result->includeSubfolders);
    importURLs(result->urls);
}

void AppState::importURLs(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls)
        paths << localPath(url);
    log(KlemvoLogger::Level::note,
        QStringLiteral("导入 ") + QString::number(urls.size()) + QStringLiteral(" 项（当前 Tab ") + modeName(mode_)
            + QStringLiteral("，含子文件夹=") + (includeSubfoldersOnImport_ ? QStringLiteral("true") : QStringLiteral("false"))
            + QStringLiteral("）：\n") + paths.join(QLatin1Char('\n')));

    setShowingHome(false);
    const auto [folders, files] = MediaFileScanner::partition(urls);
    addFiles(files);
    if (!folders.isEmpty())
        scanFolders(folders, includeSubfoldersOnImport_);
}

void AppState::addFiles(const QList<QUrl> &urls)
{
    QSet<QUrl> known;
    for (const MediaItem &item : items_)
        known.insert(item.url);

    QList<QUrl> fresh;
    for (const QUrl &url : urls) {
        // The same file named twice in one batch joins once.
        if (!url.isLocalFile() || known.contains(url))
            continue;
        known.insert(url);
        fresh.append(url);
    }
    if (fresh.isEmpty())
        return;

    QList<QUuid> ids;
    for (const QUrl &url : fresh) {
        MediaItem item = MediaItem::make(url);
        ids.append(item.id);
        QList<MediaItem> grown = items_;
        grown.append(item);
        setItems(grown);
    }

    if (mode_ == Mode::convert && ids.size() >= 2)
        selectItems(ids);
    else if (!selectedID_)
        selectItem(ids.first());

    detailLoadsPending_ += static_cast<int>(ids.size());
    for (const QUuid &id : ids)
        QMetaObject::invokeMethod(this, [this, id] { loadDetailsThrottled(id); }, Qt::QueuedConnection);
}

void AppState::loadDetailsThrottled(const QUuid &id)
{
    detailLoadSlots_.acquire([this, id] {
        QMetaObject::invokeMethod(this, [this, id] { loadDetails(id); }, Qt::QueuedConnection);
    });
}

void AppState::loadDetails(const QUuid &id)
{
    std::optional<QUrl> url;
    for (const MediaItem &item : items_) {
        if (item.id == id) {
            url = item.url;
            break;
        }
    }
    if (!url) {
        // Removed while it waited for its turn: pass the slot on untouched.
        detailLoadSlots_.release();
        detailLoadEnded();
        return;
    }

    QThreadPool *pool = &detailPool_;
    QFuture<DetailLoadResult> work = QtConcurrent::run(pool, [probes = probes_, url = *url, pool] {
        return runDetailLoad(probes, url, pool);
    });
    work.then(this, [this, id, url = *url](const DetailLoadResult &result) { finishDetailLoad(id, url, result); });
}

void AppState::finishDetailLoad(const QUuid &id, const QUrl &url, const DetailLoadResult &result)
{
    if (!result.metadata)
        log(KlemvoLogger::Level::error,
            QStringLiteral("读媒体信息失败 ") + localPath(url) + QStringLiteral("：") + result.metadataError);
    // The picture of a file that could not be read at all tells nothing more.
    if (!result.thumbnail && result.metadata)
        log(KlemvoLogger::Level::warn,
            QStringLiteral("出缩略图失败 ") + localPath(url) + QStringLiteral("：") + result.thumbnailError);

    qsizetype index = -1;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_[i].id == id) {
            index = i;
            break;
        }
    }
    if (index >= 0 && !result.metadata) {
        // A file nothing can be told about leaves the list, as files that
        // cannot be imported at all never join it; the user is told which.
        unreadableFiles_.append({url, result.metadataErrorText});
        removeItem(id);
    } else if (index >= 0) {
        QList<MediaItem> updated = items_;
        updated[index].metadata = result.metadata;
        setItems(updated);
        updated = items_;
        updated[index].thumbnail =
            result.thumbnail ? std::optional<Thumbnail>(Thumbnail(*result.thumbnail)) : std::nullopt;
        setItems(updated);
        if (selectedID_ == id)
            loadFocusedItem();
    }
    detailLoadSlots_.release();
    detailLoadEnded();
}

void AppState::detailLoadEnded()
{
    detailLoadsPending_ = std::max(0, detailLoadsPending_ - 1);
    if (detailLoadsPending_ > 0 || unreadableFiles_.isEmpty())
        return;
    const std::optional<QString> message = ExternalFileIntake::unreadableSummary(unreadableFiles_);
    unreadableFiles_.clear();
    showAlert(localized("Klemvo 无法处理选中的文件"), *message);
}

void AppState::scanFolders(const QList<QUrl> &folders, bool includeSubfolders)
{
    if (importScanTask_)
        importScanTask_->cancelled = true;
    setScanningImportFolders(true);

    auto scan = std::make_shared<FolderScan>();
    scan->folders = folders;
    scan->allowedExtensions = engine_->readableExtensions();
    scan->includeSubfolders = includeSubfolders;
    importScanTask_ = scan;
    walkNextFolder(scan);
}

void AppState::walkNextFolder(const std::shared_ptr<FolderScan> &scan)
{
    if (scan->next >= scan->folders.size()) {
        setScanningImportFolders(false);
        finishFolderScan(scan->found, scan->unreadable, scan->folders);
        return;
    }
    const QUrl folder = scan->folders[scan->next];
    // The walk itself is not told about cancellation: a superseded scan lets
    // its current folder finish and then drops what it found.
    QFuture<std::optional<QList<QUrl>>> walk =
        QtConcurrent::run([collect = probes_.collectMediaFiles, folder, extensions = scan->allowedExtensions,
                           subfolders = scan->includeSubfolders]() -> std::optional<QList<QUrl>> {
            try {
                return collect(folder, extensions, subfolders);
            } catch (...) {
                return std::nullopt;
            }
        });
    walk.then(this, [this, scan, folder](const std::optional<QList<QUrl>> &files) {
        if (files)
            scan->found.append(*files);
        else
            scan->unreadable.append(lastPathComponent(folder));
        if (scan->cancelled)
            return;
        ++scan->next;
        walkNextFolder(scan);
    });
}

void AppState::finishFolderScan(const QList<QUrl> &found, const QStringList &unreadableFolders,
                                const QList<QUrl> &scannedFolders)
{
    log(KlemvoLogger::Level::note, QStringLiteral("文件夹扫描完成：找到 ") + QString::number(found.size())
                                       + QStringLiteral(" 个音视频，打不开的文件夹 ") + quotedList(unreadableFolders));
    if (!found.isEmpty()) {
        addFiles(found);
        return;
    }
    const QString separator = localized("、");
    if (!unreadableFolders.isEmpty()) {
        showAlert(localized("Klemvo 无法处理选中的文件"),
                  localizedFormat("打不开这些文件夹：%1$@。", {unreadableFolders.join(separator)}));
        return;
    }
    QStringList names;
    for (const QUrl &folder : scannedFolders)
        names << lastPathComponent(folder);
    const QString scope = includeSubfoldersOnImport_ ? localized("及其子文件夹") : localized("（未包含子文件夹）");
    showAlert(localized("这个文件夹里没有可导入的视频"),
              localizedFormat("「%1$@」%2$@里没有找到可导入的音视频文件。", {names.join(separator), scope}));
}

void AppState::showAlert(const QString &title, const QString &message)
{
    log(KlemvoLogger::Level::error, QStringLiteral("弹框「") + title + QStringLiteral("」：") + message);
    if (alertPresenter_)
        alertPresenter_->showWarning(title, message, localized("好"));
}


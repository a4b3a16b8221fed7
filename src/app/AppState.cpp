/*
 * Builds the application model from injected or standard services and then keeps its modes, flags,
 * settings and per-file states. A setter goes through storeIfChanged, which ends the call on an
 * equal value; otherwise the field is stored, side effects run and the signal fires last. The
 * constructor fills the fields directly instead, so loading saved values emits none of these
 * signals. Subtitle and cut states are made on first request and kept in hashes keyed by the
 * file's identifier, from which callers get bare pointers or references.
 */
#include "app/AppState.h"

#include <QTimer>

#include "app/BatchSubtitle.h"
#include "app/CompletionNotifier.h"
#include "services/ImportDialogs.h"
#include "transcode/queue/QueueManager.h"
#include "app/Playback.h"
#include "playback/MpvPlayer.h"
#include "playback/PlaybackController.h"
#include "playback/PreviewProxyCache.h"
#include "app/InterfaceFont.h"
#include "app/ThemePalette.h"
#include "services/SettingsStore.h"
#include "subtitles/document/SubtitleState.h"
#include "transcode/engine/TranscodeEngine.h"

// The model's making, its modes, flags and persisted settings, the per-file
// states and alerts. The selection, the import and the detail loads of
// imported files live in AppStateSelection.cpp, AppStateImport.cpp and
// AppStateDetailLoads.cpp.

namespace {

// The result is the go-ahead for change work: false means the field already held an equal value
// and the caller stops. This also ends a loop in which a listener sets the same value again.
template <typename T>
bool storeIfChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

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
    previewViewState_ = new PreviewViewState(this);
    // Start-up order matters: no change work runs for these first values and
    // nothing is written to the settings store.
    const std::shared_ptr<PreviewProxyCache> proxyCache =
        deps.proxyCache ? deps.proxyCache : PreviewProxyCache::shared();
    // A given playback wins outright: deps.player is then ignored, and both player_ and
    // playbackController_ stay null.
    if (deps.playback) {
        playback_ = std::move(deps.playback);
    } else {
        // The player has to exist first because the controller is built over a reference to it.
        player_ = deps.player ? std::move(deps.player) : std::make_unique<MpvPlayer>();
        auto controller = std::make_unique<PlaybackController>(*player_, proxyCache);
        // The concrete pointer is taken before the move, since playback_ exposes only the
        // interface. It owns nothing; playback_ does.
        playbackController_ = controller.get();
        playback_ = std::move(controller);
    }
    Q_ASSERT(deps.engine);
    engine_ = std::move(deps.engine);
    batchSubtitle_ = std::move(deps.batchSubtitle);
    makeSubtitleState_ = std::move(deps.makeSubtitleState);
    makeEditState_ = deps.makeEditState
        ? std::move(deps.makeEditState)
        : std::function<std::unique_ptr<EditState>(double)>(
              [](double duration) { return std::make_unique<EditState>(duration); });

    theme_ = themekind::loadSaved(defaults_);
    appLanguage_ = AppLanguage::current(defaults_);
    subtitleLayoutDensity_ = subtitlelayoutdensity::loadSaved(defaults_);
    subtitleColumnWidths_ = SubtitleColumnWidths::load(defaults_);
    // A store without this key counts as true.
    includeSubfoldersOnImport_ = defaults_.boolValue(includeSubfoldersKey).value_or(true);
    notifyOnBatchCompletion_ = CompletionNotifier::isEnabled(defaults_);

    detailPool_.setMaxThreadCount(static_cast<int>(detailLoadLimit * 2));

    // The queue is built over the engine, and the watch folders over both, so the three must be
    // made in this order. The members are declared in the same order, so they are destroyed in
    // reverse and none outlives what it refers to.
    queue_ = deps.makeQueue ? deps.makeQueue(*engine_) : std::make_unique<QueueManager>(*engine_);
    queue_->setExportProxies(proxyCache);
    if (deps.makeWatchFolder) {
        watchFolder_ = deps.makeWatchFolder(*engine_, *queue_);
    } else {
        WatchFolderManager::Services services;
        services.defaults = &defaults_;
        watchFolder_ = std::make_unique<WatchFolderManager>(*engine_, *queue_, std::move(services));
    }

    // Puts the loaded theme and language in force for the whole process. The font comes last
    // because appliedCode takes no argument and can only reflect a language that apply has already
    // set.
    ThemePalette::current() = ThemePalette::of(theme_);
    AppLanguage::apply(appLanguage_);
    applyInterfaceFont(AppLanguage::appliedCode());
}

// The body runs while all members still exist; only afterwards are they destroyed, in reverse
// order of declaration.
AppState::~AppState()
{
    // Quitting ends every document's jobs before anything they report to goes.
    for (const std::shared_ptr<SubtitleState> &document : std::as_const(subtitleStates_))
        document->close();
}

void AppState::log(KlemvoLogger::Level level, const QString &message) const
{
    log_(level, message);
}

// --- modes --------------------------------------------------------------------

QList<AppState::Mode> AppState::allModes()
{
    // Listed by hand in the order of the enum, so a new Mode has to be added here as well.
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
        // Leaves the switch for the return below, so the function returns on every path. Without a
        // default label, the compiler can warn when a new Mode has no case here.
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
    // Kept before storeIfChanged overwrites mode_, because the log line names both ends, for
    // example "convert → edit".
    const Mode old = mode_;
    if (!storeIfChanged(mode_, mode))
        return;
    log(KlemvoLogger::Level::note, QStringLiteral("切换 Tab：") + modeName(old) + QStringLiteral(" → ") + modeName(mode));
    // The next mode's workspace starts from the defaults; the one leaving
    // may follow before it goes.
    previewViewState_->reset();
    // The notice told where files went that the last workspace did not show.
    setHandoverNotice(std::nullopt);
    // Fired last, so listeners find the preview state reset and the notice cleared. Listeners of
    // handoverNoticeChanged, which may fire just before, already read the new mode.
    Q_EMIT modeChanged();
}

void AppState::setShowingHome(bool value)
{
    if (!storeIfChanged(isShowingHome_, value))
        return;
    // Only showing the home screen clears the notice; leaving it keeps one that was set meanwhile.
    if (value)
        setHandoverNotice(std::nullopt);
    Q_EMIT isShowingHomeChanged();
}

void AppState::enterMode(Mode mode)
{
    setMode(mode);
    // After setMode the two differ only if a listener switched the mode again during its signals.
    // The home screen is then left as that listener set it.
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

// These setters store and signal, nothing more. The items, the focused item, the selected set and
// the anchor are separate fields, so a caller that changes one must keep the others in step
// itself. A type with a bare comma, such as QHash<A, B>, would be split into two macro arguments
// here.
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
KLEMVO_SIMPLE_SETTER(setHandoverNotice, const std::optional<LocalizedMessage> &, handoverNotice_, handoverNoticeChanged)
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
    // The key contains the theme, so it changes whenever the theme does. It follows themeChanged,
    // whose listeners therefore run first.
    Q_EMIT appearanceKeyChanged();
}

void AppState::setAppLanguage(AppLanguage language)
{
    if (!storeIfChanged(appLanguage_, language))
        return;
    // The same order as at start-up: the language goes in before the font that is chosen from its
    // code. Both are in force before the two signals, so texts rebuilt by a listener use them.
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
    // Saved as the raw value under the key that belongs to the density, not as the enum's number.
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
    // The key is the notifier's own, and the start value came from its isEnabled, so both sides
    // share one setting.
    defaults_.setBool(CompletionNotifier::settingsKey, value);
    Q_EMIT notifyOnBatchCompletionChanged();
}

QString AppState::appearanceKey() const
{
    // Put together from the live fields on each call and cached nowhere. A setter must therefore
    // store its field before it signals the key, or listeners would read the old one.
    return themekind::rawValue(theme_) + QLatin1Char('|') + appLanguage_.rawValue();
}

// --- per-file states ------------------------------------------------------------------

SubtitleState *AppState::subtitleState(const QUuid &id)
{
    auto found = subtitleStates_.constFind(id);
    if (found != subtitleStates_.constEnd())
        return found->get();
    // With no factory, or one that gives null, nothing is inserted and no signal fires, so a later
    // call tries again.
    std::shared_ptr<SubtitleState> state = makeSubtitleState_ ? makeSubtitleState_() : nullptr;
    if (!state)
        return nullptr;
    // Inserted before the signal, so a listener that asks for the same id gets this document
    // instead of making a second one.
    subtitleStates_.insert(id, state);
    Q_EMIT subtitleStatesChanged();
    return state.get();
}

void AppState::endSubtitleDocument(const QUuid &id)
{
    const auto found = subtitleStates_.find(id);
    if (found == subtitleStates_.end())
        return;
    // This copy keeps the document alive once erase drops the hash's reference. The entry goes
    // before close runs, so a lookup made during the closing finds nothing, and asking
    // subtitleState for the id again would make a new document.
    std::shared_ptr<SubtitleState> document = *found;
    subtitleStates_.erase(found);
    // Its translation, its split and its recognition end here, not when the
    // last view of it lets go.
    document->close();
    Q_EMIT subtitleStatesChanged();
    // The views made for it are rebuilt on a later turn of the event loop
    // and may read it until then.
    QTimer::singleShot(0, this, [document] {});
}

SubtitleState *AppState::existingSubtitleState(const QUuid &id) const
{
    const auto found = subtitleStates_.constFind(id);
    return found != subtitleStates_.constEnd() ? found->get() : nullptr;
}

EditState &AppState::editState(const QUuid &id, double duration)
{
    // A known id returns its state unchanged whatever the duration: asked first with 10 and later
    // with 12, it remains the state made for 10.
    auto found = editStates_.constFind(id);
    if (found != editStates_.constEnd())
        return **found;
    // The factory must return an object, as the result is dereferenced below; unlike
    // subtitleState, there is no null answer. The state lives on the heap, so the returned
    // reference stays valid when the hash grows and moves its entries.
    std::shared_ptr<EditState> state = makeEditState_(duration);
    editStates_.insert(id, state);
    Q_EMIT editStatesChanged();
    return *state;
}

const EditState *AppState::existingEditState(const QUuid &id) const
{
    const auto found = editStates_.constFind(id);
    return found != editStates_.constEnd() ? found->get() : nullptr;
}

// --- alerts ------------------------------------------------------------------------------------

void AppState::setAlertPresenter(std::shared_ptr<AlertPresenting> presenter)
{
    // Replaces any earlier presenter. Null is accepted and leaves showAlert with logging only.
    alertPresenter_ = std::move(presenter);
}

void AppState::showAlert(const QString &title, const QString &message)
{
    // Logged before the presenter is asked, so the text is on record even while a modal box is
    // still open.
    log(KlemvoLogger::Level::error, QStringLiteral("弹框「") + title + QStringLiteral("」：") + message);
    if (alertPresenter_)
        alertPresenter_->showWarning(title, message, localized("好"));
}

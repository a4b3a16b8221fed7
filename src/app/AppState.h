#pragma once

#include "app/AsyncSlots.h"
#include "app/BatchSubtitle.h"
#include "app/DetailProbes.h"
#include "app/ExternalFileIntake.h"
#include "app/Playback.h"
#include "playback/MediaPlayer.h"
#include "app/SubtitleColumnWidths.h"
#include "app/SubtitleLayoutDensity.h"
#include "app/ThemeKind.h"
#include "media/MediaItem.h"
#include "services/KlemvoLogger.h"
#include "services/AppLanguage.h"
#include "services/Localization.h"
#include "watch/WatchFolderManager.h"
#include "workspace/EditState.h"
#include "workspace/PreviewViewState.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AlertPresenting;

class PlaybackController;
class PreviewProxyCache;
class OpenPanelPresenting;
class QueueManager;
class TranscodeEngine;
class SettingsStore;
class SubtitleState;

// The one application model: which workspace the main window shows, the
// imported files and their selection, the services the workspaces share, the
// per-file subtitle and cut-editing states, and six persisted settings.
//
// Main thread only. Every observed field has a getter, a setter and a
// `...Changed` signal; a setter compares first, and an equal value notifies
// nobody and runs no change work (no log line, no settings write). A
// different value is stored, its change work runs, then the signal fires —
// so a listener of `themeChanged` already finds the new palette in force.
class AppState : public QObject {
    Q_OBJECT
public:
    enum class Mode { player, edit, subtitles, convert, batchSubtitles };
    Q_ENUM(Mode)

    // What an outside hand-over of files asked for. `open` is never stored.
    enum class ExternalRequest { compress, remux, open };
    Q_ENUM(ExternalRequest)

    using LogFunction = std::function<void(KlemvoLogger::Level, const QString &)>;

    // Everything the model is built over. Empty members take the standard
    // service; tests pass a scratch settings store, fakes and probes.
    struct Dependencies {
        SettingsStore *defaults = nullptr; // SettingsStore::standard() when null
        LogFunction log;                  // the "app" logger when empty
        std::optional<DetailProbes> probes;
        // Without `playback`, the model builds the real controller over
        // `player` (a libmpv player when empty) and `proxyCache`.
        std::unique_ptr<PlaybackControlling> playback;
        std::unique_ptr<MediaPlayer> player;
        std::shared_ptr<PreviewProxyCache> proxyCache; // the shared cache when null
        std::shared_ptr<TranscodeEngine> engine; // required: whoever assembles the model chooses it
        std::function<std::unique_ptr<QueueManager>(TranscodeEngine &)> makeQueue;
        // The watch folders over the shared engine and queue; the real manager
        // over this model's settings store when empty.
        std::function<std::unique_ptr<WatchFolderManager>(TranscodeEngine &, QueueManager &)> makeWatchFolder;
        std::unique_ptr<BatchSubtitleManaging> batchSubtitle;
        // One file's subtitle document with its own translator and the
        // application's credential store. Made where the application is put
        // together: the model only hands documents out. Without it the model
        // has no documents (subtitleState gives none).
        std::function<std::shared_ptr<SubtitleState>()> makeSubtitleState;
        // The cut model of a file; the real EditState when empty.
        std::function<std::unique_ptr<EditState>(double duration)> makeEditState;
    };

    static constexpr qint64 detailLoadLimit = 4;

    explicit AppState(QObject *parent = nullptr);
    explicit AppState(Dependencies dependencies, QObject *parent = nullptr);
    ~AppState() override;

    static QList<Mode> allModes();
    // The case name used in log lines: "player", "edit", ...
    static QString modeName(Mode mode);
    // "播放器", "剪辑", "字幕", "转换", "批量字幕", localized.
    static QString modeTitle(Mode mode);

    // --- interface flags ---------------------------------------------------
    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    // The workspace picker and the home screen: enter `mode` and leave the
    // home screen, also when `mode` is already current.
    void enterMode(Mode mode);

    bool isShowingHome() const { return isShowingHome_; }
    void setShowingHome(bool value);
    bool isQueuePopoverPresented() const { return isQueuePopoverPresented_; }
    void setQueuePopoverPresented(bool value);
    bool isEditSidebarCollapsed() const { return isEditSidebarCollapsed_; }
    void setEditSidebarCollapsed(bool value);
    bool isSubtitleSidebarCollapsed() const { return isSubtitleSidebarCollapsed_; }
    void setSubtitleSidebarCollapsed(bool value);
    bool isFloatingPreviewOpen() const { return isFloatingPreviewOpen_; }
    void setFloatingPreviewOpen(bool value);
    bool isSubtitleExportSheetPresented() const { return isSubtitleExportSheetPresented_; }
    void setSubtitleExportSheetPresented(bool value);
    bool isSubtitleWorkspaceExpanded() const { return isSubtitleWorkspaceExpanded_; }
    void setSubtitleWorkspaceExpanded(bool value);
    const QString &searchText() const { return searchText_; }
    void setSearchText(const QString &text);

    // --- files and selection -------------------------------------------------
    const QList<MediaItem> &items() const { return items_; }
    void setItems(const QList<MediaItem> &items);
    const std::optional<QUuid> &selectedID() const { return selectedID_; }
    void setSelectedID(const std::optional<QUuid> &id);
    const QSet<QUuid> &selectedIDs() const { return selectedIDs_; }
    void setSelectedIDs(const QSet<QUuid> &ids);
    const std::optional<QUuid> &selectionAnchorID() const { return selectionAnchorID_; }
    void setSelectionAnchorID(const std::optional<QUuid> &id);
    const std::optional<ExternalRequest> &pendingExternalRequest() const { return pendingExternalRequest_; }
    void setPendingExternalRequest(const std::optional<ExternalRequest> &request);
    // Where handed-over files went, while the workspace on screen does not
    // show them (the batch tab lists only its own videos); the main window
    // shows it until it is closed, another workspace is entered or the home
    // screen shows.
    // Written in the interface language whenever it is shown.
    const std::optional<LocalizedMessage> &handoverNotice() const { return handoverNotice_; }
    void setHandoverNotice(const std::optional<LocalizedMessage> &notice);

    // The focused item, or nothing when none is focused or it is gone.
    std::optional<MediaItem> selectedItem() const;
    // The selected items in list order.
    QList<MediaItem> selectedItems() const;
    // What the file sidebar lists: all items, or those whose file name
    // contains the trimmed search text, ignoring case.
    QList<MediaItem> filteredItems() const;

    // Plain click (also the home screen and the queue view).
    void selectItem(const std::optional<QUuid> &id);
    // New files arriving together: all selected, the first focused.
    void selectItems(const QList<QUuid> &ids);
    // Ctrl-click.
    void toggleSelection(const QUuid &id);
    // Makes one of the selected items the current one.
    void focusItem(const QUuid &id);
    // Shift-click (Ctrl-Shift-click when additive), measured over the
    // filtered list from the fixed anchor.
    void extendSelection(const QUuid &id, bool additive);
    // Ctrl-A in the convert workspace.
    void selectAllFilteredItems();
    // Takes the item out of the list; its subtitle document's life ends
    // with it (every job of the document ends at once).
    void removeItem(const QUuid &id);

    // --- import ---------------------------------------------------------------
    // The open dialog; with multiple selection also folders and the
    // "包含子文件夹" checkbox. Does nothing without a dialog presenter.
    void presentOpenPanel(bool allowsMultipleSelection);
    // The one entry of every import: files join at once, folders are
    // walked in the background. The first file named is the one opened
    // (focused in the convert list); what the folders hold joins behind it
    // and takes that from it only when no file was named beside them.
    void importURLs(const QList<QUrl> &urls);
    // New files join the list. In the cut and subtitle workspaces, which
    // show one file, the first of `urls` is opened there (also when it was
    // listed before) and a notice names how many others went to the convert
    // list; elsewhere the selection follows the usual rules.
    void addFiles(const QList<QUrl> &urls);
    // Cancels a running scan; only the newest scan imports anything.
    void scanFolders(const QList<QUrl> &folders, bool includeSubfolders);
    void finishFolderScan(const QList<QUrl> &found, const QStringList &unreadableFolders,
                          const QList<QUrl> &scannedFolders);
    bool isScanningImportFolders() const { return isScanningImportFolders_; }

    // Logs and shows a modal warning (only logs without an alert presenter).
    void showAlert(const QString &title, const QString &message);

    void setOpenPanelPresenter(std::shared_ptr<OpenPanelPresenting> presenter);
    // The open dialog other views ask for their own files; none without one.
    OpenPanelPresenting *openPanelPresenter() const { return openPanel_.get(); }
    void setAlertPresenter(std::shared_ptr<AlertPresenting> presenter);

    // --- owned services ---------------------------------------------------------
    PlaybackControlling &playback() const { return *playback_; }
    // The real controller the player views read; none when a stand-in was given.
    PlaybackController *playbackController() const { return playbackController_; }
    TranscodeEngine &engine() const { return *engine_; }
    QueueManager &queue() const { return *queue_; }
    WatchFolderManager &watchFolder() const { return *watchFolder_; }
    // Nothing when the application was put together without a batch list.
    BatchSubtitleManaging *batchSubtitle() const { return batchSubtitle_.get(); }
    AsyncSlots &detailLoadSlots() { return detailLoadSlots_; }

    // The subtitle document of an item, made on first request and kept,
    // also after the item leaves the list.
    SubtitleState *subtitleState(const QUuid &id);
    // The document of an item when one was made; never makes one.
    SubtitleState *existingSubtitleState(const QUuid &id) const;
    // The cut-editing state of an item; `duration` counts only when the
    // state is made.
    EditState &editState(const QUuid &id, double duration);
    // The cut of an item when one was made; never makes one.
    const EditState *existingEditState(const QUuid &id) const;
    // The preview box size, picture turn and speed of the single-file
    // workspace for this visit of the mode. It outlives the views, which a
    // theme or language change makes anew; a change of mode starts it over.
    PreviewViewState &previewViewState() const { return *previewViewState_; }
    qsizetype subtitleStateCount() const { return subtitleStates_.size(); }
    qsizetype editStateCount() const { return editStates_.size(); }

    // --- persisted settings ---------------------------------------------------------
    // The settings store the model was built over; views that keep settings
    // of their own (the subtitle command bar) use it too.
    SettingsStore &defaults() const { return defaults_; }
    ThemeKind theme() const { return theme_; }
    void setTheme(ThemeKind theme);
    AppLanguage appLanguage() const { return appLanguage_; }
    void setAppLanguage(AppLanguage language);
    SubtitleLayoutDensity subtitleLayoutDensity() const { return subtitleLayoutDensity_; }
    void setSubtitleLayoutDensity(SubtitleLayoutDensity density);
    const SubtitleColumnWidths &subtitleColumnWidths() const { return subtitleColumnWidths_; }
    void setSubtitleColumnWidths(const SubtitleColumnWidths &widths);
    bool includeSubfoldersOnImport() const { return includeSubfoldersOnImport_; }
    void setIncludeSubfoldersOnImport(bool value);
    bool notifyOnBatchCompletion() const { return notifyOnBatchCompletion_; }
    void setNotifyOnBatchCompletion(bool value);

    // The theme's raw value, "|", the language's raw value ("softGray|system").
    // Window roots use it as their identity and rebuild when it changes.
    QString appearanceKey() const;

    inline static const QString includeSubfoldersKey = QStringLiteral("import.includeSubfolders");

Q_SIGNALS:
    void modeChanged();
    void isShowingHomeChanged();
    void isQueuePopoverPresentedChanged();
    void isEditSidebarCollapsedChanged();
    void isSubtitleSidebarCollapsedChanged();
    void isFloatingPreviewOpenChanged();
    void isSubtitleExportSheetPresentedChanged();
    void isSubtitleWorkspaceExpandedChanged();
    void searchTextChanged();
    void itemsChanged();
    void selectedIDChanged();
    void selectedIDsChanged();
    void selectionAnchorIDChanged();
    void pendingExternalRequestChanged();
    void handoverNoticeChanged();
    void subtitleStatesChanged();
    void editStatesChanged();
    void themeChanged();
    void appLanguageChanged();
    void subtitleLayoutDensityChanged();
    void subtitleColumnWidthsChanged();
    void includeSubfoldersOnImportChanged();
    void notifyOnBatchCompletionChanged();
    void isScanningImportFoldersChanged();
    void appearanceKeyChanged();

private:
    struct FolderScan;

    void log(KlemvoLogger::Level level, const QString &message) const;
    void setScanningImportFolders(bool value);
    void clearPendingRequest();
    // The document of a file that left the list: closed and forgotten.
    void endSubtitleDocument(const QUuid &id);
    void loadFocusedItem();
    void openInWorkspace(const QList<QUrl> &urls, const QList<QUuid> &added);
    // New files join the list, once each; returns the identifiers of those
    // that were not listed, in order.
    QList<QUuid> joinList(const QList<QUrl> &urls);
    // What the workspace on screen shows of files that just joined.
    void showArrival(const QList<QUrl> &urls, const QList<QUuid> &added);
    // The same for what named folders held, behind the file named first
    // beside them (`opened`), which stays the one open.
    void showArrivalBehind(const QUuid &opened, const QList<QUuid> &namedAdded, const QList<QUuid> &added);
    LocalizedMessage openedNotice(const QUuid &opened, qsizetype others) const;
    void startDetailLoads(const QList<QUuid> &ids);
    void startScan(const QList<QUrl> &folders, bool includeSubfolders, const QList<QUrl> &namedFiles,
                   const QList<QUuid> &namedAdded);
    void finishScan(const FolderScan &scan);
    void loadDetailsThrottled(const QUuid &id);
    void loadDetails(const QUuid &id);
    void finishDetailLoad(const QUuid &id, const QUrl &url, const DetailLoadResult &result);
    void detailLoadEnded();
    void walkNextFolder(const std::shared_ptr<FolderScan> &scan);

    SettingsStore &defaults_;
    LogFunction log_;
    DetailProbes probes_;

    Mode mode_ = Mode::convert;
    bool isShowingHome_ = true;
    bool isQueuePopoverPresented_ = false;
    bool isEditSidebarCollapsed_ = false;
    bool isSubtitleSidebarCollapsed_ = true;
    bool isFloatingPreviewOpen_ = false;
    bool isSubtitleExportSheetPresented_ = false;
    bool isSubtitleWorkspaceExpanded_ = false;
    QString searchText_;
    QList<MediaItem> items_;
    std::optional<QUuid> selectedID_;
    QSet<QUuid> selectedIDs_;
    std::optional<QUuid> selectionAnchorID_;
    std::optional<ExternalRequest> pendingExternalRequest_;
    std::optional<LocalizedMessage> handoverNotice_;

    std::unique_ptr<MediaPlayer> player_; // before the controller that uses it
    std::unique_ptr<PlaybackControlling> playback_;
    PlaybackController *playbackController_ = nullptr;
    std::shared_ptr<TranscodeEngine> engine_;
    std::unique_ptr<BatchSubtitleManaging> batchSubtitle_;
    std::function<std::shared_ptr<SubtitleState>()> makeSubtitleState_;
    std::function<std::unique_ptr<EditState>(double)> makeEditState_;
    QHash<QUuid, std::shared_ptr<SubtitleState>> subtitleStates_;
    QHash<QUuid, std::shared_ptr<EditState>> editStates_;
    PreviewViewState *previewViewState_ = nullptr;

    ThemeKind theme_ = ThemeKind::softGray;
    AppLanguage appLanguage_ = AppLanguage::system;
    SubtitleLayoutDensity subtitleLayoutDensity_ = SubtitleLayoutDensity::roomy;
    SubtitleColumnWidths subtitleColumnWidths_;
    bool includeSubfoldersOnImport_ = true;
    bool notifyOnBatchCompletion_ = true;
    bool isScanningImportFolders_ = false;
    std::shared_ptr<FolderScan> importScanTask_;
    AsyncSlots detailLoadSlots_{detailLoadLimit};
    // Detail loads asked for and not ended yet, and the files among the ended
    // ones that could not be read: they are named together in one alert once
    // the loads have all ended, not one alert per file.
    int detailLoadsPending_ = 0;
    QList<ExternalFileIntake::UnreadableFile> unreadableFiles_;

    std::unique_ptr<QueueManager> queue_;
    std::unique_ptr<WatchFolderManager> watchFolder_;

    std::shared_ptr<OpenPanelPresenting> openPanel_;
    std::shared_ptr<AlertPresenting> alertPresenter_;

    // Detail loads block on child processes; each of the four admitted loads
    // runs its probe and its thumbnail side by side, so eight threads of our
    // own keep them from queueing behind unrelated work in the global pool.
    // Declared last so it is drained before the members its tasks report to.
    QThreadPool detailPool_;
};


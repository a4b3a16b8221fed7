#pragma once

#include "app/SubtitleCommandStripSettings.h"
#include "app/SubtitleLayoutMetrics.h"
#include "media/MediaItem.h"
#include "services/LocalizedMessage.h"
#include "subtitles/document/FindReplaceMatch.h"
#include "subtitles/text/SubtitleCue.h"
#include "subtitles/document/SubtitleState.h"
#include "translation/TranslationProviderID.h"
#include "ui/subtitles/translation/SubtitleAPISettingsHost.h"
#include "ui/subtitles/translation/SubtitleTranslationEnvironment.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class CoalescedCall;
class CueListViewState;
class DesktopServices;
class Prompts;
class LocalModelStore;
class MediaPlayer;
class QAction;
class QDialog;
class QKeyEvent;
class QLabel;
class QVBoxLayout;
class RoundedBox;
class SubtitleArrowKeyFilter;
class SubtitleCommandBar;
class SubtitleCueListView;
class SubtitlePanelState;
class TranslationCredentialDrafts;

// The subtitle mode's side panel over one file's subtitle document: the
// command strip above the cue table with a hint line (or, while the
// document has no cues, a prompt to import one), the panel's keyboard
// shortcuts and arrow keys, the cues' clipboard, and every sheet and
// confirmation of the subtitle tools.
//
// The panel keeps no copy of the document: it reads the document and calls
// its operations. What its sections share while it lives (drafts, which
// sheet is asked for, the action waiting for a confirmation) is the panel
// state; setting a sheet's flag there presents the sheet.
class SubtitlePanelView : public QWidget, public SubtitleAPISettingsHost {
    Q_OBJECT
public:
    // The panel's keyboard shortcuts, each a window-wide action.
    enum class Shortcut {
        mergeSelected,
        splitSelected,
        selectAll,
        copy,
        paste,
        find,
        locateAtPlayhead,
        seekToSelected,
        undo,
        redo,
    };
    static constexpr int shortcutCount = 10;

    // What the export sheet asks of the world around the panel.
    struct ExportServices {
        std::shared_ptr<Prompts> prompts;         // dialogs over the sheet when null
        std::shared_ptr<DesktopServices> desktop; // the session's desktop when null
        // Opens the queue; sets the application's queue popover flag when empty.
        std::function<void()> switchToQueue;
    };

    // `player` is seeked by the cue table and the jump keys; none leaves
    // them without effect. A `state` kept by the caller outlives the panel,
    // so a panel made again over it shows the same choices; none gives the
    // panel a state of its own.
    SubtitlePanelView(AppState &app, MediaItem item, SubtitleState &document, MediaPlayer *player,
                      std::shared_ptr<SubtitlePanelState> state = nullptr, QWidget *parent = nullptr);
    ~SubtitlePanelView() override;

    void setExportServices(ExportServices services) { exportServices_ = std::move(services); }

    const MediaItem &item() const { return item_; }
    SubtitleState &document() const override { return *document_; }
    SubtitlePanelState &panelState() const override { return *state_; }
    SubtitleLayoutMetrics metrics() const;

    // --- what shows ---------------------------------------------------------
    SubtitleCueListView *cueList() const { return cueList_; }
    SubtitleCommandBar *commandBar() const { return commandBar_; }
    QWidget *commandStripBox() const;
    // The separator, the error line and the last run's closing line under
    // the bar.
    QWidget *translationErrorBlock() const { return errorBlock_; }
    QLabel *hintLabel() const { return hint_; }
    // What the last paste could not read of the clipboard; hidden when it
    // read everything, and again once the cues change.
    QLabel *pasteNotice() const { return pasteNotice_; }
    QLabel *importPrompt() const { return importPrompt_; }
    QAction *shortcut(Shortcut which) const { return shortcuts_[static_cast<int>(which)]; }

    // --- cue area -------------------------------------------------------------
    void seekPlayer(double seconds);
    void openManualSplit(const SubtitleCue &cue);
    // Re-splits the cue, after the translation-clearing confirmation when it
    // has a translation (even an empty one).
    void requestResplit(const SubtitleCue &cue);
    // The selected cues in document order as SRT text (originals only,
    // marked cues numbered with "00" appended) onto the clipboard.
    void copySelectedCuesAsSRT();
    // SRT text from the clipboard as new cues after the last selected cue
    // (or at the end), as one undoable step; text without a time line is
    // ignored. Blocks that read as no cue are named in the paste notice.
    void pasteCuesFromPasteboard();
    void mergeSelectedCues();
    void splitSelectedCue();
    // Selects the cue under the playhead, first showing every row when the
    // filter hides it, and centres it in the list.
    void locateCueAtPlayhead();
    void seekToSelectedCue();
    void revealCue(const FindReplaceMatch &match);

    // --- selection keys -----------------------------------------------------
    // The list keys: Up and Down a row, PageUp and PageDown a page, Home and
    // End (also with Ctrl) to the first and the last row.
    enum class ListMove { up, down, pageUp, pageDown, first, last };
    // True when the key press was taken (the selection moved).
    bool handleArrowKey(const QKeyEvent &event);
    void moveSelectionAndScroll(ListMove move);
    void scrollCueListToCue(const QUuid &id);
    bool hasArrowKeyFilter() const { return arrowKeys_ != nullptr; }

    // --- command strip ----------------------------------------------------------
    // The groups handed to the bar, in their order; each call builds new
    // controls.
    QList<QWidget *> editCommands();
    QList<QWidget *> timelineCommands();
    QList<QWidget *> translationCommands();
    QList<QWidget *> appearanceCommands();
    QList<QWidget *> pinnedCommands();
    // The note under a category's commands: the translation tab's says
    // where the text goes, which is nowhere for a conversion this computer
    // does itself.
    std::optional<QString> commandNote(SubtitleCommandCategory category) const;
    // Ends each cue `gap` seconds before the next one starts, as one undo
    // step named `actionName` (already in the interface language), and
    // reports what it did in the timeline fix alert, also when there was
    // nothing to do.
    void runTimelineFix(double gap, const QString &actionName);
    // Runs `operation` at once when the document has no translation;
    // otherwise leaves it waiting for the confirmation.
    void runClearingTranslations(std::function<void(SubtitleState &)> operation);

    // --- translation ----------------------------------------------------------
    TranslationCredentialDrafts &credentialDrafts() const override { return *drafts_; }
    void setTranslationEnvironment(SubtitleTranslationEnvironment environment);
    LocalModelStore &localModels() const override;
    // The user's switch that runs the offline model in the sibling
    // application; read each time, never watched.
    bool usesSiblingBackend() const override;
    // Every catalogue file of the offline model on disk at its exact size.
    bool isHyMT2ModelPresent() const override;
    void chooseProvider(TranslationProviderID provider);
    // Asks before a run would overwrite translations the user edited by
    // hand (取消 the default); then the offline model without its files
    // opens the download sheet, and anything else starts the run, which
    // reports its own errors.
    void translateAllTapped();
    // True when there is nothing edited by hand to lose, or the user agreed.
    bool mayReplaceHandEditedTranslations();
    void startTranslation();
    // Stops the document's run, whichever view started it.
    void cancelTranslation();
    void openAPISettings();
    void openProviderSignup() override;
    void saveAndCloseAPISettings() override;
    // Closes the settings sheet, then opens the download sheet a moment later.
    void downloadHyMT2FromSettings() override;
    // Asks the sibling application, on a worker, whether it can translate offline.
    void probeHyMT2() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildCueArea();
    void buildCommandStrip();
    void buildShortcuts();
    void refreshShortcuts();
    void refreshContent();
    void refreshErrorBlock();
    void showPasteNotice(const std::optional<LocalizedMessage> &notice);
    void refreshPasteNotice();
    void applyDensity();
    void loadCredentialDrafts();
    QDialog *makeHyMT2DownloadSheet();
    // Presents what the panel state asks for and is not on screen yet, and
    // closes what it no longer asks for.
    void presentPending();
    void presentTranslationClearAlert();
    void presentTimelineFixAlert();
    QDialog *makeExportSheet();
    // The file's length as probed; nothing until it is known.
    std::optional<double> mediaDuration() const;
    // Opens `sheet` window-modal over this window once, for `flag`; the
    // sheet's closing calls `closed`.
    void trackSheet(const QString &key, QDialog *sheet, std::function<void()> closed);
    bool isPresented(const QString &key) const;
    void closePresented(const QString &key);

    AppState &app_;
    // Tests may let the application go first.
    QPointer<AppState> appAlive_;
    // This panel took the open request of the export sheet.
    bool exportRequested_ = false;
    MediaItem item_;
    QPointer<SubtitleState> document_;
    // The document's cue list, which the table, the selection's commands,
    // the sheets and the keys are handed.
    QPointer<CueListViewState> list_;
    QPointer<MediaPlayer> player_;
    std::shared_ptr<SubtitlePanelState> keptState_;
    SubtitlePanelState *state_;
    QVBoxLayout *column_ = nullptr;
    QWidget *cueArea_ = nullptr;
    RoundedBox *stripBox_ = nullptr;
    SubtitleCommandBar *commandBar_ = nullptr;
    QWidget *errorBlock_ = nullptr;
    QLabel *errorText_ = nullptr;
    QLabel *errorIcon_ = nullptr;
    QWidget *errorRow_ = nullptr;
    QLabel *noticeText_ = nullptr;
    SubtitleCueListView *cueList_ = nullptr;
    QLabel *hint_ = nullptr;
    QLabel *pasteNotice_ = nullptr;
    QWidget *importArea_ = nullptr;
    QLabel *importPrompt_ = nullptr;
    QList<QAction *> shortcuts_;
    std::unique_ptr<SubtitleArrowKeyFilter> arrowKeys_;
    QHash<QString, QPointer<QDialog>> presented_;
    std::unique_ptr<CoalescedCall> presentCall_;
    std::unique_ptr<CoalescedCall> rebuildStripCall_;
    std::unique_ptr<CoalescedCall> refreshNoteCall_;
    // Its prompts, when given, also ask the panel's own questions.
    ExportServices exportServices_;
    TranslationCredentialDrafts *drafts_ = nullptr;
    SubtitleTranslationEnvironment translationEnvironment_;
};

#pragma once

#include "app/SubtitleLayoutMetrics.h"
#include "services/LocalizedMessage.h"
#include "subtitles/document/FindReplaceMatch.h"
#include "subtitles/text/SubtitleCue.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class CueFindReplace;
class CueListViewState;
class CueTimeShift;
class MediaPlayer;
class QAction;
class QWidget;
class SubtitlePanelState;
class SubtitleSheetPresenter;
class SubtitleSplit;
class SubtitleState;

// The subtitle panel's cue commands, built on the document's editing side
// (`SubtitleState`: merge, paste, swap, the timeline fixes, undo) with its
// cue list (`CueListViewState`: what is selected and shown), its split
// (`SubtitleSplit`: the tier, the threshold, re-splitting and merging) and
// the tools' own parts (`CueFindReplace`, `CueTimeShift`): the strip's edit,
// timeline and pinned groups, the cue table's callbacks, the clipboard, the
// window-wide shortcuts, and the cue tools' sheets and alerts.
class SubtitleCueCommandsSection final : public QObject {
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

    struct Parts {
        SubtitleState &document;
        CueListViewState &cueList;
        SubtitleSplit &split;
        CueFindReplace &findReplace;
        CueTimeShift &timeShift;
    };
    // What the section asks of the panel around it.
    struct Host {
        // Brings the cue's row into the table's sight, centred.
        std::function<void(const QUuid &id)> scrollToCue;
        // The file's length as probed; nothing until it is known.
        std::function<std::optional<double>()> mediaDuration;
    };

    // `player` is seeked by the table and the jump keys; none leaves them
    // without effect. The shortcuts are the actions of `sheets`' owner.
    SubtitleCueCommandsSection(Parts parts, SubtitlePanelState &state, MediaPlayer *player,
                               SubtitleSheetPresenter &sheets, Host host);

    // The groups handed to the bar, in their order; each call builds new
    // controls.
    QList<QWidget *> editCommands(const SubtitleLayoutMetrics &metrics, bool roomy);
    QList<QWidget *> timelineCommands(const SubtitleLayoutMetrics &metrics);
    QList<QWidget *> pinnedCommands(const SubtitleLayoutMetrics &metrics);
    // Presents the cue tools' sheets and alerts the panel state asks for.
    void presentPending();

    // --- cue area ------------------------------------------------------------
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
    // Ends each cue `gap` seconds before the next one starts, as one undo
    // step named `actionName` (already in the interface language), and
    // reports what it did in the timeline fix alert, also when there was
    // nothing to do.
    void runTimelineFix(double gap, const QString &actionName);
    // Runs `operation` at once when the document has no translation;
    // otherwise leaves it waiting for the confirmation.
    void runClearingTranslations(std::function<void()> operation);

    // --- shortcuts -----------------------------------------------------------
    QAction *shortcut(Shortcut which) const { return shortcuts_[static_cast<int>(which)]; }
    // Each shortcut enabled as the selection, the editing and the split allow.
    void refreshShortcuts();

private:
    void buildShortcuts();
    void showPasteNotice(const std::optional<LocalizedMessage> &notice);
    void presentTranslationClearAlert();
    void presentTimelineFixAlert();

    QPointer<SubtitleState> document_;
    QPointer<CueListViewState> list_;
    QPointer<SubtitleSplit> split_;
    QPointer<CueFindReplace> findReplace_;
    QPointer<CueTimeShift> timeShift_;
    SubtitlePanelState &state_;
    QPointer<MediaPlayer> player_;
    SubtitleSheetPresenter &sheets_;
    Host host_;
    QList<QAction *> shortcuts_;
};

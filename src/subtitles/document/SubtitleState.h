#pragma once

#include "subtitles/text/BilingualDisplayMode.h"
#include "subtitles/document/CueIssue.h"
#include "subtitles/document/CueTimeEntry.h"
#include "subtitles/document/DisplayedCues.h"
#include "subtitles/document/ListedCues.h"
#include "subtitles/document/OverlapFix.h"
#include "subtitles/text/RecognitionSegmentation.h"
#include "subtitles/document/RetimableCues.h"
#include "subtitles/document/SearchableCues.h"
#include "subtitles/document/SplittableCues.h"
#include "subtitles/text/SubtitleCue.h"
#include "subtitles/document/SubtitleMaterial.h"
#include "subtitles/text/SubtitleOutputMode.h"
#include "subtitles/text/TimedText.h"
#include "subtitles/document/TranslatableCues.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <any>
#include <array>
#include <memory>
#include <optional>

class CueFindReplace;
class CueListViewState;
class CueTimeShift;
class DeepLDocumentTranslator;
class QUndoStack;
class SubtitleBurnStyle;
class SubtitleSplit;
class SubtitleTranslationRun;
class SubtitleTranslator;
class TranslationCredentialStoring;
class UndoableState;

// One file's subtitles as the user edits them: the loaded material, the cues
// built from it, their translations and marks. Beside it, each with its own
// state and signals, its parts: the split (split), which cuts the cues from
// the material through the SplittableCues side and learns of new material
// through `materialReplaced` and `materialLoaded`; the translation
// (translationRun), which reads and writes the cues through the
// TranslatableCues side and learns of new material through
// `materialReplaced`; the look of the subtitles (burnStyle), which reads
// them through the DisplayedCues side; and the cue list as the user sees it
// (cueListView: filter, sort, selection), which reads them through the
// ListedCues side and follows what the edits announce (`cuesRemoved`,
// `cuesPasted`, ...); find and replace (findReplace), which reads and
// rewrites them through the SearchableCues side; and the time shift
// (timeShift), which moves them through the RetimableCues side. The document
// never calls into a part: a command that works on the selected cues is
// handed their identifiers.
//
// An observable model confined to the main thread: every setter stores the
// value and emits its change signal only when the value differs from the
// stored one. The operations live in several source files, one per concern
// (loading and undo, cue editing, timing tools, ...).
class SubtitleState : public QObject,
                      public TranslatableCues,
                      public DisplayedCues,
                      public SplittableCues,
                      public ListedCues,
                      public SearchableCues,
                      public RetimableCues {
    Q_OBJECT

public:
    // What an undoable edit can take back: the cue list and what the parts
    // keep (the split tier, the cue list's selection), copied by value.
    struct UndoSnapshot {
        QList<SubtitleCue> cues;
        // What each part with state of its own (the split, the cue list)
        // saved, in the order the constructor handed them.
        QList<std::any> partStates;
    };

    // The collaborators are the translation's (see SubtitleTranslationRun).
    explicit SubtitleState(std::shared_ptr<SubtitleTranslator> translator = {},
                           std::shared_ptr<DeepLDocumentTranslator> documentTranslator = {},
                           std::shared_ptr<TranslationCredentialStoring> credentialStore = {},
                           QObject *parent = nullptr);
    ~SubtitleState() override;

    // The document's life ends here (its file left the list, the
    // application quits): every job of it ends at once. The translation run
    // sends nothing more and starts no other, the split on its worker stops,
    // and whatever else works for the document (a recognition, the sibling
    // application's job) is told through `closed`. Once only.
    void close();
    bool isClosed() const { return closed_; }

    // --- Observed fields -------------------------------------------------

    // Document order. A new list (any insertion, removal, reordering or
    // rewrite of several cues) notifies `cuesChanged`; one cue edited where
    // it stands (marks, the editor's text and time fields, one replacement)
    // notifies `cueChanged` with its position instead. Observers that show
    // every cue listen to both. Keep no copy of the list: a held copy makes
    // the next edit copy every cue.
    const QList<SubtitleCue> &cues() const override { return cues_; }
    void setCues(const QList<SubtitleCue> &cues) override;
    const std::optional<QString> &sourceFileName() const { return sourceFileName_; }
    void setSourceFileName(const std::optional<QString> &name);
    SubtitleOutputMode outputMode() const { return outputMode_; }
    void setOutputMode(SubtitleOutputMode mode);
    bool isEditingText() const { return isEditingText_; }
    void setEditingText(bool editing);
    bool isPreviewVisible() const { return isPreviewVisible_; }
    void setPreviewVisible(bool visible);
    BilingualDisplayMode bilingualDisplayMode() const override { return bilingualDisplayMode_; }
    void setBilingualDisplayMode(BilingualDisplayMode mode);

    // --- Collaborators (not observed) ------------------------------------

    // The document's own history: undo and redo here never touch another
    // document. The panel drives it (undo, redo, canUndo, undoText, ...).
    QUndoStack *undoManager() const { return undoManager_; }
    SubtitleSplit &split() { return *split_; }
    const SubtitleSplit &split() const { return *split_; }
    SubtitleTranslationRun &translationRun() { return *translationRun_; }
    const SubtitleTranslationRun &translationRun() const { return *translationRun_; }
    SubtitleBurnStyle &burnStyle() { return *burnStyle_; }
    const SubtitleBurnStyle &burnStyle() const { return *burnStyle_; }
    CueListViewState &cueListView() { return *cueListView_; }
    const CueListViewState &cueListView() const { return *cueListView_; }
    CueFindReplace &findReplace() { return *findReplace_; }
    const CueFindReplace &findReplace() const { return *findReplace_; }
    CueTimeShift &timeShift() { return *timeShift_; }
    const CueTimeShift &timeShift() const { return *timeShift_; }

    // --- Queries ---------------------------------------------------------

    // At least one cue has a translation present, even an empty one.
    bool hasTranslation() const;
    // Edits made since the document was loaded, generated or emptied: the
    // ones undo has not taken back, and any text typed into a cue (the
    // editor's fields keep no undo step).
    bool hasEditsSinceLoad() const;
    // What emptying or replacing the document now would lose, worst last:
    // nothing at all, the material itself (imported or generated; nothing
    // keeps a generated one anywhere else), edits made since, or
    // translations and marks. Every command that throws a document away
    // asks first unless this is `nothing`.
    // A document whole in an export made since its last change loses
    // nothing.
    enum class DiscardLoss { nothing, material, edits, translationsOrMarks };
    DiscardLoss discardLoss() const;

    // --- Exports ------------------------------------------------------------

    // An export of the cues as they are now, holding the texts of `carried`
    // (originals, translations or both). `exportID` names the export (a
    // queue job); `setExportHeld` takes it back while the file is not
    // there (the job failed, was cancelled or dropped) and gives it back
    // when the job is queued again. A load or the reset forgets them all.
    void noteExported(const QUuid &exportID, BilingualDisplayMode carried);
    void setExportHeld(const QUuid &exportID, bool held);
    // What the exports hold of the document now: nothing was exported, the
    // cues changed after every export, an export of the cues as they are
    // left texts out (their translations, or the originals), or one holds
    // them whole.
    enum class ExportCoverage { none, changedSince, partly, whole };
    ExportCoverage exportCoverage() const;
    // --- Loading and undo -------------------------------------------------

    // Recognised speech. Each segment's end is raised to its start when it
    // lies before it, texts are trimmed and blank ones dropped. Merging into
    // sentences is allowed only under `mergeSentences` and when some text
    // ends a sentence. Resets the tier and clears the undo history.
    // The split cuts the cues (see SubtitleSplit).
    void loadRawSegments(const TimedTexts &segments, const std::optional<QString> &fileName,
                         RecognitionSegmentation segmentation);
    // SRT text, never merged into sentences. Throws the reader's
    // SRTParseError before anything of the document changes. Returns the
    // blocks of the text that gave no cue, which the caller tells the user.
    // `endsBeforeStart`, when given, receives the number of its cues that
    // end before they start (kept as they stand).
    qsizetype loadSRTText(const QString &text, const std::optional<QString> &fileName,
                          qsizetype *endsBeforeStart = nullptr);
    // Empties the document; the display, list and translation settings stay.
    // Clears the undo history.
    //
    // Loading, emptying and closing the document all end every job working
    // on its material: the translation run (no further request is sent and
    // nothing it returns lands, not even its progress) and the split on the
    // worker thread.
    void reset();

    UndoSnapshot makeUndoSnapshot() const;
    // Puts the snapshot's cues and the parts' states back, once the split
    // under way has ended.
    void restoreUndoSnapshot(const UndoSnapshot &snapshot);
    // Records one undoable step: `before` comes back on undo, the state of
    // that moment on redo, alternating under `actionName`.
    void registerUndo(UndoSnapshot before, const QString &actionName);
    void registerCuesUndo(QList<SubtitleCue> before, const QString &actionName) override;

    // --- Cue editing ------------------------------------------------------

    void toggleMark(const QUuid &id);
    void deleteCue(const QUuid &id);
    void mergeCues(const QSet<QUuid> &ids);
    void splitCue(const QUuid &id, const QStringList &originalLines,
                  const std::optional<QStringList> &translatedLines = std::nullopt);
    // The pasted block keeps its internal timing and starts where the anchor
    // cue (or, without one, the last cue) ends.
    void pasteCues(const TimedTexts &texts, const std::optional<QUuid> &after = std::nullopt);
    // Swaps the texts of the cues with these identifiers.
    void swapOriginalAndTranslation(const QSet<QUuid> &ids);
    void updateCueText(const QUuid &id, const QString &text);
    void updateCueTranslation(const QUuid &id, const std::optional<QString> &text);
    // A new time for one edge of a cue, one undo step when it changes the
    // cue. A start (raised to 0 when negative) must lie more than 0.05 s
    // before the end, an end more than 0.05 s after the start; otherwise the
    // cue stays as it is and the answer says why. An unknown cue, or the
    // time the edge already has, changes nothing and is no refusal.
    std::optional<CueTimeEntryError> updateCueStart(const QUuid &id, double seconds);
    std::optional<CueTimeEntryError> updateCueEnd(const QUuid &id, double seconds);

    // --- Cue lookups -------------------------------------------------------

    // Position in cues() of the first cue with the identifier, or -1. Looked
    // up in an index rebuilt once after each new cue list.
    qsizetype indexOfCue(const QUuid &id) const override;
    QSet<QUuid> cueIDsWithIssues() const override;

    // --- Timing checks -----------------------------------------------------

    CueIssueMap scanCueIssues() const;
    // Scales every time; returns the number of cues converted. Undoable.
    int convertFrameRate(double factor);
    // Ends each cue at least `gap` before the next one starts. Undoable
    // under the caller's (already localized) name.
    OverlapFix fixOverlaps(double gap, const QString &actionName);

    // --- Cues by time ------------------------------------------------------

    QSet<int> markedCueIndices() const;
    // The first cue with start <= seconds < end.
    std::optional<qsizetype> cueIndex(double seconds) const override;

Q_SIGNALS:
    void cuesChanged();
    // The cue at `index` was replaced where it stands: the list keeps its
    // length and every other cue; `cuesChanged` does not fire.
    void cueChanged(qsizetype index);
    void sourceFileNameChanged();
    void outputModeChanged();
    void isEditingTextChanged();
    void isPreviewVisibleChanged();
    void bilingualDisplayModeChanged();
    // The material was replaced (a load) or emptied (a reset): the jobs of
    // the old material end. Sent before anything of the document changes.
    void materialReplaced(bool emptied);
    // The document's life ended (close): the jobs working for it end too.
    void closed();
    // The new material, once the file name is its own and the selection
    // gone:
    // the split makes the cues from it. Then the undo history goes.
    void materialLoaded(const SubtitleMaterial &material);
    // An undo or redo is about to put a step back; sent before its cues.
    void undoStepRestoring();
    // What an edit did to the cues, for those who keep identifiers of them
    // (the cue list's selection). Each follows the edit's new list.
    // Cues an edit took out (a deletion; a cue re-split into pieces).
    void cuesRemoved(const QSet<QUuid> &ids);
    // Cues a paste put in.
    void cuesPasted(const QSet<QUuid> &ids);
    // The whole list made again from its texts (a tier change, re-splitting
    // or merging every cue).
    void cuesRemade();
    // The cues an edit was given became others: merged into one, or one
    // split into pieces.
    void cuesJoinedOrCut();

private:
    void assertMainThread() const;

    // Replaces one cue where it stands (notifies `cueChanged`); also the
    // SearchableCues side's, for a replacement in one field.
    void replaceCue(qsizetype index, const SubtitleCue &cue) override;
    // The SplittableCues side, for the split only (and the revision for the
    // cue list's rows).
    quint64 cuesRevision() const override { return cuesRevision_; }
    // Stores the cue list an edit that set start times made, in start order
    // (for the split and the time shift).
    void storeRetimedCues(QList<SubtitleCue> cues) override;
    std::any saveUndoStep() const override;
    void announceCuesRemoved(const QSet<QUuid> &ids) override;
    void announceCuesRemade() override;
    void registerUndoStep(std::any before, const QString &actionName) override;

    // Every load and reset passes through here, so that nothing of the
    // material before stays: its jobs and what the last run said end, and
    // the selection, the tier and the undo history go. The split rebuilds
    // the cues from `material` (emptied while its worker makes them).
    void replaceMaterial(const SubtitleMaterial &material, const std::optional<QString> &fileName,
                         bool emptying = false);
    QList<SubtitleCue> cues_;
    // Identifier → first position; rebuilt on the first lookup after the
    // list was replaced.
    mutable QHash<QUuid, qsizetype> cuePositions_;
    mutable bool cuePositionsStale_ = true;
    // Counts every replacement of the list or of one cue in it.
    quint64 cuesRevision_ = 0;
    std::optional<QString> sourceFileName_;
    SubtitleOutputMode outputMode_ = SubtitleOutputMode::burn;
    bool isEditingText_ = false;
    bool isPreviewVisible_ = true;
    BilingualDisplayMode bilingualDisplayMode_ = BilingualDisplayMode::bilingual;
    // Counts the loads and resets: a run's failure is told only about the
    // material it ran on.
    quint64 materialGeneration_ = 0;
    // The material a cue's text or translation was last typed into, by its
    // generation: typing is no undo step, so the history cannot tell.
    std::optional<quint64> typedIntoGeneration_;
    QUndoStack *undoManager_ = nullptr;
    // The last load gave material (cues in the making are that material).
    bool holdsMaterial_ = false;
    struct ExportRecord {
        quint64 cuesRevision = 0;
        bool originals = false;
        bool translations = false;
        bool held = true;
    };
    QHash<QUuid, ExportRecord> exports_;
    bool closed_ = false;
    // From now on every undo step keeps the part's state and brings it back;
    // the constructor hands each part that has such state.
    void addUndoableState(UndoableState *part);
    QList<UndoableState *> undoableParts_;
    QList<std::any> savePartStates() const;
    // After the cues it writes, so that it goes before them.
    std::unique_ptr<SubtitleSplit> split_;
    std::unique_ptr<CueListViewState> cueListView_;
    std::unique_ptr<CueFindReplace> findReplace_;
    // Last, so that it goes first: a closed document's run sends nothing
    // more while the document is still whole.
    std::unique_ptr<SubtitleTranslationRun> translationRun_;
    std::unique_ptr<SubtitleBurnStyle> burnStyle_;
    std::unique_ptr<CueTimeShift> timeShift_;
};

#pragma once

#include "subtitles/document/CueToolOpening.h"
#include "subtitles/text/SubtitleCue.h"
#include "subtitles/document/UndoableState.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

class ListedCues;

// The cue list as the user sees it: which rows show (the filter), in which
// order (the sort and the text counts are measured on), and which rows are
// selected, with the anchor a Shift-click ranges from. It reads the cues
// through the document's ListedCues side and learns what the document's
// edits did to them from the document's signals; the document never asks it
// anything. The selection goes back and forth with the document's undo
// steps. Filter and sort change only what the list shows; exports always use
// every cue in document order.
//
// An observable model confined to the main thread, like the document: every
// setter stores the value and notifies only when it differs.
class CueListViewState : public QObject, public UndoableState {
    Q_OBJECT

public:
    // Row filter of the cue list.
    enum class CueFilter { all, marked, translated, untranslated, withIssues };
    static constexpr std::array<CueFilter, 5> allCueFilters{
        CueFilter::all, CueFilter::marked, CueFilter::translated, CueFilter::untranslated,
        CueFilter::withIssues};
    static QString rawValue(CueFilter filter);
    static QString title(CueFilter filter);

    enum class CueSortColumn { time, charCount, charsPerSecond };
    // Which text character counts and characters per second are measured on.
    enum class CueTextBasis { original, translated };

    explicit CueListViewState(const ListedCues &document, QObject *parent = nullptr);

    CueSortColumn cueSortColumn() const { return cueSortColumn_; }
    void setCueSortColumn(CueSortColumn column);
    bool cueSortAscending() const { return cueSortAscending_; }
    void setCueSortAscending(bool ascending);
    CueTextBasis cueCharCountBasis() const { return cueCharCountBasis_; }
    void setCueCharCountBasis(CueTextBasis basis);
    CueFilter cueFilter() const { return cueFilter_; }
    // Always prunes the selection afterwards (cueFilterDidChange).
    void setCueFilter(CueFilter filter);

    const QSet<QUuid> &selectedCueIDs() const { return selectedCueIDs_; }
    // Always brings selectionCount up to date afterwards.
    void setSelectedCueIDs(const QSet<QUuid> &ids);
    // The number of selected rows the list shows (selectedRows): what a
    // command on the selection would act on.
    int selectionCount() const { return selectionCount_; }
    void syncSelectionCount();
    const std::optional<QUuid> &selectionAnchorID() const { return selectionAnchorID_; }
    void setSelectionAnchorID(const std::optional<QUuid> &id);

    // Filtered by cueFilter, sorted by cueSortColumn (stable) and reversed
    // when descending. Computed afresh on every call.
    QList<SubtitleCue> visibleCues() const;
    // The same rows as positions into the document's cues, in display
    // order. Counts characters only for the count sorts and the issues
    // filter, and only once per change of the cues, the filter, the sort
    // column or the basis (the ascending order is kept; descending reverses
    // it).
    QList<qsizetype> visibleCueIndices() const;
    // Whether the filter shows the cue, judged on the cue alone; nothing for
    // `withIssues`, whose overlaps depend on the neighbouring cue.
    static std::optional<bool> cuePassesFilter(const SubtitleCue &cue, CueFilter filter);
    // Characters a viewer reads of the cue's text on the current basis
    // (formatting markup left out; 0 for a missing translation).
    qsizetype basisCharacterCount(const SubtitleCue &cue) const;
    // basisCharacterCount per second; 0 when the cue's end is not after its
    // start.
    double charsPerSecond(const SubtitleCue &cue) const;

    // A row click with the state of the Shift and Command keys. Shift
    // ranges over the rows as shown, from the anchor to the clicked row;
    // with the anchor gone or hidden it is a plain (or Ctrl-) click.
    void selectCue(const QUuid &id, bool shift, bool command);
    void toggleCueSelection(const QUuid &id);
    void selectAllVisibleCues();
    void clearSelection();
    // Selects the next (or previous) visible row; nothing when no row shows.
    // From a Shift range it steps from the range's moving end, so a plain
    // arrow after Shift+arrows collapses the range where the user left it.
    std::optional<QUuid> moveSelection(bool down);
    // Shift with an arrow: the range from the anchor grows or shrinks by one
    // row as the list shows them, from its moving end (the row the last
    // Shift-click or Shift+arrow reached, else the anchor). Without an
    // anchor the list shows, it is a plain arrow.
    std::optional<QUuid> extendSelection(bool down);
    // The row the last Shift range reached, while the selection is still
    // that range.
    std::optional<QUuid> rangeEndID() const;
    void cueFilterDidChange(CueFilter previous);
    // Every cue tool starts from this: with rows selected it opens on them,
    // never on the whole document or on 0 s as if nothing were selected.
    // Selected identifiers that name no cue do not count.
    CueToolOpening toolOpening() const;
    // The selected identifiers that name a cue the list shows now: the rows
    // every command on the selection acts on. A selected cue an edit has
    // hid since (fixed under the issues filter, a pasted cue under the
    // marked one) is left out, as it is out of the user's sight.
    QSet<QUuid> selectedRows() const;
    // Selected cues of the document the list does not show now.
    int hiddenSelectionCount() const;

    // The selected identifiers, as an undo step keeps them.
    std::any saveForUndo() const override;
    void restoreFromUndo(const std::any &saved) override;

    // What the document's edits did to its cues, as it announces them.
    // The cues changed (any edit): which selected rows show may have too.
    void cuesChanged();
    // New material (a load or a reset): nothing of the old list is selected.
    void materialReplaced(bool emptied);
    // Cues taken out of the list leave the selection.
    void cuesRemoved(const QSet<QUuid> &ids);
    // Pasted cues are the selection.
    void cuesPasted(const QSet<QUuid> &ids);
    // The whole list made again from its texts: nothing is selected.
    void cuesRemade();
    // The picked cues became others (merged or split): nothing is selected
    // and no row anchors a Shift-click.
    void cuesJoinedOrCut();

Q_SIGNALS:
    void selectedCueIDsChanged();
    void selectionCountChanged();
    void cueSortColumnChanged();
    void cueSortAscendingChanged();
    void cueCharCountBasisChanged();
    void cueFilterChanged();
    void selectionAnchorIDChanged();

private:
    QSet<QUuid> visibleCueIDs() const;

    const ListedCues &document_;
    QSet<QUuid> selectedCueIDs_;
    int selectionCount_ = 0;
    std::optional<QUuid> selectionAnchorID_;
    // Where the last Shift range ended and what it selected: any other
    // change of the selection ends the range.
    std::optional<QUuid> rangeEndID_;
    QSet<QUuid> rangeSelection_;
    CueSortColumn cueSortColumn_ = CueSortColumn::time;
    bool cueSortAscending_ = true;
    CueTextBasis cueCharCountBasis_ = CueTextBasis::original;
    CueFilter cueFilter_ = CueFilter::all;
    // The last visible rows in ascending order, and what they were made of.
    struct VisibleRowsMemo {
        quint64 cuesRevision = 0;
        CueFilter filter = CueFilter::all;
        CueSortColumn column = CueSortColumn::time;
        CueTextBasis basis = CueTextBasis::original;
        QList<qsizetype> ascending;
    };
    mutable std::optional<VisibleRowsMemo> visibleRowsMemo_;
};

// Which rows show, in which order, and how clicks and arrow keys change the
// selection. What a cue tool opens on follows the selection.

#include "subtitles/document/CueListViewState.h"

#include "services/Localization.h"
#include "services/ObservedField.h"
#include "subtitles/document/ListedCues.h"
#include "subtitles/text/TextUnits.h"

#include <algorithm>
#include <numeric>
#include <vector>

// Only a reference to the document is kept, so the document has to outlive this object.
CueListViewState::CueListViewState(const ListedCues &document, QObject *parent)
    : QObject(parent), document_(document)
{
}

QString CueListViewState::rawValue(CueFilter filter)
{
    switch (filter) {
    case CueFilter::all:
        return QStringLiteral("all");
    case CueFilter::marked:
        return QStringLiteral("marked");
    case CueFilter::translated:
        return QStringLiteral("translated");
    case CueFilter::untranslated:
        return QStringLiteral("untranslated");
    case CueFilter::withIssues:
        return QStringLiteral("withIssues");
    }
    return {};
}

QString CueListViewState::title(CueFilter filter)
{
    switch (filter) {
    case CueFilter::all:
        return localized("全部");
    case CueFilter::marked:
        return localized("只看标记");
    case CueFilter::translated:
        return localized("只看有译文");
    case CueFilter::untranslated:
        return localized("只看无译文");
    case CueFilter::withIssues:
        return localized("只看有问题");
    }
    return {};
}

void CueListViewState::setSelectedCueIDs(const QSet<QUuid> &ids)
{
    // The set is stored before the count is synced because selectedRows reads the stored set.
    assignConfined(*this, selectedCueIDs_, ids, &CueListViewState::selectedCueIDsChanged);
    syncSelectionCount();
}

void CueListViewState::syncSelectionCount()
{
    assignConfined(*this, selectionCount_, int(selectedRows().size()), &CueListViewState::selectionCountChanged);
}

void CueListViewState::cuesChanged()
{
    // An edit can hide a selected row (fixed under the issues filter,
    // translated under the untranslated one) or show one again.
    syncSelectionCount();
}

void CueListViewState::setSelectionAnchorID(const std::optional<QUuid> &id)
{
    assignConfined(*this, selectionAnchorID_, id, &CueListViewState::selectionAnchorIDChanged);
}

void CueListViewState::setCueSortColumn(CueSortColumn column)
{
    // The kept rows need no reset here: visibleCueIndices compares the column they were made for
    // with the current one on its next call.
    assignConfined(*this, cueSortColumn_, column, &CueListViewState::cueSortColumnChanged);
}

void CueListViewState::setCueSortAscending(bool ascending)
{
    assignConfined(*this, cueSortAscending_, ascending, &CueListViewState::cueSortAscendingChanged);
}

void CueListViewState::setCueCharCountBasis(CueTextBasis basis)
{
    assignConfined(*this, cueCharCountBasis_, basis, &CueListViewState::cueCharCountBasisChanged);
}

void CueListViewState::setCueFilter(CueFilter filter)
{
    // The old filter has to be read before the assignment overwrites it; cueFilterDidChange
    // compares the two and prunes only after a real change.
    const CueFilter previous = cueFilter_;
    assignConfined(*this, cueFilter_, filter, &CueListViewState::cueFilterChanged);
    cueFilterDidChange(previous);
}

qsizetype CueListViewState::basisCharacterCount(const SubtitleCue &cue) const
{
    // What a viewer reads: the tags and override blocks players apply stay out.
    if (cueCharCountBasis_ == CueTextBasis::original)
        return TextUnits::shownCharacterCount(cue.text);
    return cue.translatedText ? TextUnits::shownCharacterCount(*cue.translatedText) : 0;
}

double CueListViewState::charsPerSecond(const SubtitleCue &cue) const
{
    const double duration = cue.end - cue.start;
    // Written as a negated comparison so that a NaN duration also ends here, along with zero and
    // negative ones. For example, 12 characters from 1.0 s to 2.5 s give 12 / 1.5 = 8.
    if (!(duration > 0))
        return 0;
    return double(basisCharacterCount(cue)) / duration;
}

std::optional<bool> CueListViewState::cuePassesFilter(const SubtitleCue &cue, CueFilter filter)
{
    switch (filter) {
    case CueFilter::all:
        return true;
    case CueFilter::marked:
        return cue.isMarked;
    case CueFilter::translated:
        // A translation of spaces only counts as present.
        return cue.translatedText && !cue.translatedText->isEmpty();
    case CueFilter::untranslated:
        return !cue.translatedText || cue.translatedText->isEmpty();
    case CueFilter::withIssues:
        break;
    }
    return std::nullopt;
}

QList<qsizetype> CueListViewState::visibleCueIndices() const
{
    const QList<SubtitleCue> &cues = document_.cues();
    const quint64 revision = document_.cuesRevision();
    // The basis is compared only under the count sorts, since the time order never reads it. The
    // direction is not compared at all, because the kept rows are ascending and get reversed on
    // the way out. Any new setting that affects the rows has to join this check, or stale rows
    // would be returned.
    const bool fresh = visibleRowsMemo_ && visibleRowsMemo_->cuesRevision == revision
        && visibleRowsMemo_->filter == cueFilter_ && visibleRowsMemo_->column == cueSortColumn_
        && (cueSortColumn_ == CueSortColumn::time || visibleRowsMemo_->basis == cueCharCountBasis_);
    if (!fresh) {
        QList<qsizetype> visible;
        if (cueFilter_ == CueFilter::all) {
            visible.resize(cues.size());
            std::iota(visible.begin(), visible.end(), 0);
        } else if (cueFilter_ == CueFilter::withIssues) {
            const QSet<QUuid> withIssues = document_.cueIDsWithIssues();
            for (qsizetype i = 0; i < cues.size(); ++i) {
                if (withIssues.contains(cues[i].id))
                    visible.append(i);
            }
        } else {
            // Dereferencing the result needs a value in it: withIssues, the one filter that yields
            // none, is taken by the branch above.
            for (qsizetype i = 0; i < cues.size(); ++i) {
                if (*cuePassesFilter(cues[i], cueFilter_))
                    visible.append(i);
            }
        }

        if (cueSortColumn_ != CueSortColumn::time) {
            // Keys are computed once per cue; the stable sort keeps document
            // order among equal keys.
            QList<double> keys(cues.size());
            // The keys are indexed by document position, not by row, so the comparator can look
            // them up with the values it sorts. The slots of cues the filter hides stay unused.
            for (qsizetype index : visible) {
                keys[index] = cueSortColumn_ == CueSortColumn::charCount
                    ? double(basisCharacterCount(cues[index]))
                    : charsPerSecond(cues[index]);
            }
            std::stable_sort(visible.begin(), visible.end(),
                             [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
        }
        visibleRowsMemo_ = VisibleRowsMemo{revision, cueFilter_, cueSortColumn_, cueCharCountBasis_,
                                           std::move(visible)};
    }

    // A copy is reversed, so the kept rows stay ascending for the next call. With keys 5, 3, 5 for
    // cues 0, 1, 2, ascending gives 1, 0, 2 and descending gives 2, 0, 1.
    QList<qsizetype> visible = visibleRowsMemo_->ascending;
    // Descending is the ascending result reversed, equal keys included.
    if (!cueSortAscending_)
        std::reverse(visible.begin(), visible.end());
    return visible;
}

QList<SubtitleCue> CueListViewState::visibleCues() const
{
    const QList<qsizetype> indices = visibleCueIndices();
    const QList<SubtitleCue> &cues = document_.cues();
    QList<SubtitleCue> visible;
    visible.reserve(indices.size());
    for (qsizetype index : indices)
        visible.append(cues[index]);
    return visible;
}

QSet<QUuid> CueListViewState::visibleCueIDs() const
{
    const QList<SubtitleCue> &cues = document_.cues();
    QSet<QUuid> visible;
    for (qsizetype index : visibleCueIndices())
        visible.insert(cues[index].id);
    return visible;
}

void CueListViewState::selectCue(const QUuid &id, bool shift, bool command)
{
    // An identifier that names no cue leaves both the selection and the anchor alone.
    const qsizetype clicked = document_.indexOfCue(id);
    if (clicked < 0)
        return;

    if (shift && selectionAnchorID_) {
        // The range is the rows between the two as the list shows them now:
        // a row the filter hides is not between them, and under a sort the
        // rows in between are those drawn in between.
        const QList<qsizetype> visible = visibleCueIndices();
        // For an anchor that names no cue the lookup gives a negative position, which no visible
        // row holds, so a lost anchor and a hidden one both end up below 0 here.
        const qsizetype anchorRow = visible.indexOf(document_.indexOfCue(*selectionAnchorID_));
        const qsizetype clickedRow = visible.indexOf(clicked);
        if (anchorRow >= 0 && clickedRow >= 0) {
            const QList<SubtitleCue> &cues = document_.cues();
            // With Command the range is added to the selection, otherwise it replaces it. The
            // anchor does not move on this path, so the next Shift-click ranges from the same row:
            // with the anchor on row 2, clicking row 5 and then row 3 leaves rows 2 to 3 selected.
            QSet<QUuid> range = command ? selectedCueIDs_ : QSet<QUuid>();
            for (qsizetype row = std::min(anchorRow, clickedRow); row <= std::max(anchorRow, clickedRow); ++row)
                range.insert(cues[visible[row]].id);
            setSelectedCueIDs(range);
            // The end and the resulting set are kept together, because rangeEndID trusts the end
            // only while the selection equals that set.
            rangeEndID_ = id;
            rangeSelection_ = range;
            return;
        }
        // An anchor gone or hidden: the click counts as a plain or Ctrl-click.
    }

    if (command) {
        toggleCueSelection(id);
        return;
    }
    setSelectedCueIDs({id});
    setSelectionAnchorID(id);
}

void CueListViewState::toggleCueSelection(const QUuid &id)
{
    // The anchor moves to the toggled row even when the toggle has just taken it out of the
    // selection, so a later Shift-click ranges from a row that may be unselected.
    QSet<QUuid> selection = selectedCueIDs_;
    if (!selection.remove(id))
        selection.insert(id);
    setSelectedCueIDs(selection);
    setSelectionAnchorID(id);
}

void CueListViewState::selectAllVisibleCues()
{
    // This replaces the selection instead of adding to it, so selected cues the filter hides drop
    // out. The anchor stays.
    setSelectedCueIDs(visibleCueIDs());
}

void CueListViewState::clearSelection()
{
    setSelectedCueIDs({});
    setSelectionAnchorID(std::nullopt);
}

std::optional<QUuid> CueListViewState::moveSelection(bool down)
{
    const QList<qsizetype> visible = visibleCueIndices();
    if (visible.isEmpty())
        return std::nullopt;

    // These edge rows are used when there is no row to step from: down starts at the first row, up
    // at the last.
    qsizetype target = down ? 0 : visible.size() - 1;
    // The moving end of a Shift range comes first, then a lone selected cue. Several selected cues
    // that form no current range offer no single starting row, so the move begins at an edge.
    std::optional<QUuid> from = rangeEndID();
    if (!from && selectedCueIDs_.size() == 1)
        from = *selectedCueIDs_.cbegin();
    if (from) {
        const qsizetype selected = document_.indexOfCue(*from);
        const qsizetype here = selected < 0 ? -1 : visible.indexOf(selected);
        // A starting row the list no longer shows keeps the edge target. Otherwise the step is
        // clamped, so pressing down on the last row selects that row again.
        if (here >= 0)
            target = std::clamp<qsizetype>(down ? here + 1 : here - 1, 0, visible.size() - 1);
    }
    const QUuid id = document_.cues()[visible[target]].id;
    selectCue(id, false, false);
    return id;
}

std::optional<QUuid> CueListViewState::extendSelection(bool down)
{
    const QList<qsizetype> visible = visibleCueIndices();
    if (visible.isEmpty())
        return std::nullopt;
    const qsizetype anchorRow =
        selectionAnchorID_ ? visible.indexOf(document_.indexOfCue(*selectionAnchorID_)) : qsizetype(-1);
    // Without a visible anchor there is nothing to range from. The plain move sets an anchor
    // through selectCue, so the next Shift+arrow can extend from there.
    if (anchorRow < 0)
        return moveSelection(down);
    qsizetype here = anchorRow;
    // Stepping from the moving end lets the range shrink as well as grow. With the anchor on row 4
    // and the end on row 6, down selects rows 4 to 7, while up selects rows 4 to 5.
    if (const std::optional<QUuid> end = rangeEndID()) {
        const qsizetype endRow = visible.indexOf(document_.indexOfCue(*end));
        if (endRow >= 0)
            here = endRow;
    }
    const qsizetype target = std::clamp<qsizetype>(down ? here + 1 : here - 1, 0, visible.size() - 1);
    const QUuid id = document_.cues()[visible[target]].id;
    // The Shift path of selectCue rebuilds the range from the anchor and records this row as its
    // new end, which the next call steps from.
    selectCue(id, true, false);
    return id;
}

std::optional<QUuid> CueListViewState::rangeEndID() const
{
    // No other path has to clear the stored end: a selection that differs from the stored set
    // makes it invalid by itself. It counts again if the same set comes back, for example through
    // an undo.
    if (rangeEndID_ && selectedCueIDs_ == rangeSelection_)
        return rangeEndID_;
    return std::nullopt;
}

void CueListViewState::cueFilterDidChange(CueFilter previous)
{
    if (previous == cueFilter_)
        return;
    // The new filter is already stored, so these are the rows it shows. Setting the selection to
    // the intersection makes the cues it hides leave the selection for good; going back to the old
    // filter does not reselect them.
    const QSet<QUuid> visible = visibleCueIDs();
    setSelectedCueIDs(selectedCueIDs_ & visible);
    // An anchor on a row that still shows stays, selected or not.
    if (selectionAnchorID_ && !visible.contains(*selectionAnchorID_))
        setSelectionAnchorID(std::nullopt);
}

CueToolOpening CueListViewState::toolOpening() const
{
    // Shown rows are counted, not selected identifiers: two selected cues of which one is hidden
    // open the tool on the current cue.
    const qsizetype rows = selectedRows().size();
    return rows > 1 ? CueToolOpening::selectedRows : rows == 1 ? CueToolOpening::currentCue : CueToolOpening::allCues;
}

QSet<QUuid> CueListViewState::selectedRows() const
{
    QSet<QUuid> rows;
    if (selectedCueIDs_.isEmpty())
        return rows;
    const QList<qsizetype> visible = visibleCueIndices();
    // Flags by document position make the check for each selected cue a direct lookup, where
    // searching the visible rows would scan the list once per selected cue.
    std::vector<bool> shown(size_t(document_.cues().size()), false);
    for (qsizetype index : visible)
        shown[size_t(index)] = true;
    for (const QUuid &id : selectedCueIDs_) {
        const qsizetype index = document_.indexOfCue(id);
        if (index >= 0 && shown[size_t(index)])
            rows.insert(id);
    }
    return rows;
}

int CueListViewState::hiddenSelectionCount() const
{
    // Identifiers that name no cue are left out before the shown rows are subtracted. Of 5
    // selected identifiers with 1 naming no cue and 3 shown, 4 - 3 = 1 is hidden.
    int hidden = 0;
    for (const QUuid &id : selectedCueIDs_)
        if (document_.indexOfCue(id) >= 0)
            ++hidden;
    return hidden - int(selectedRows().size());
}

std::any CueListViewState::saveForUndo() const
{
    // restoreFromUndo casts back to exactly this type, and std::any_cast throws on a mismatch, so
    // a change of the stored type has to be made in both.
    return selectedCueIDs_;
}

void CueListViewState::restoreFromUndo(const std::any &saved)
{
    // The anchor is no part of a step: it stays where the user left it.
    setSelectedCueIDs(std::any_cast<QSet<QUuid>>(saved));
}

void CueListViewState::materialReplaced(bool)
{
    // The anchor is left as it is; once its cue is gone, selectCue finds no row for it and treats
    // a Shift-click as a plain or Ctrl-click.
    setSelectedCueIDs({});
}

void CueListViewState::cuesRemoved(const QSet<QUuid> &ids)
{
    setSelectedCueIDs(selectedCueIDs_ - ids);
}

void CueListViewState::cuesPasted(const QSet<QUuid> &ids)
{
    // Pasted cues the current filter hides are selected too, but selectionCount leaves them out.
    setSelectedCueIDs(ids);
}

void CueListViewState::cuesRemade()
{
    setSelectedCueIDs({});
}

void CueListViewState::cuesJoinedOrCut()
{
    // Unlike the other edits announced here, this one drops the anchor as well as the selection.
    clearSelection();
}

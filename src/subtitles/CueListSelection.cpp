// The document's side of the cue list: which rows show, in which order, and
// how clicks and arrow keys change the selection. Filter and sort change only
// what the list shows; exports always use every cue in document order, which
// every edit that sets start times keeps in time order. What a cue tool opens
// on follows the selection.

#include "subtitles/SubtitleState.h"

#include "subtitles/TextUnits.h"

#include <algorithm>
#include <numeric>

qsizetype SubtitleState::basisCharacterCount(const SubtitleCue &cue) const
{
    // What a viewer reads: the tags and override blocks players apply stay out.
    if (cueCharCountBasis_ == CueTextBasis::original)
        return TextUnits::shownCharacterCount(cue.text);
    return cue.translatedText ? TextUnits::shownCharacterCount(*cue.translatedText) : 0;
}

double SubtitleState::charsPerSecond(const SubtitleCue &cue) const
{
    const double duration = cue.end - cue.start;
    if (!(duration > 0))
        return 0;
    return double(basisCharacterCount(cue)) / duration;
}

std::optional<bool> SubtitleState::cuePassesFilter(const SubtitleCue &cue, CueFilter filter)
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

QList<qsizetype> SubtitleState::visibleCueIndices() const
{
    const bool fresh = visibleRowsMemo_ && visibleRowsMemo_->cuesRevision == cuesRevision_
        && visibleRowsMemo_->filter == cueFilter_ && visibleRowsMemo_->column == cueSortColumn_
        && (cueSortColumn_ == CueSortColumn::time || visibleRowsMemo_->basis == cueCharCountBasis_);
    if (!fresh) {
        QList<qsizetype> visible;
        if (cueFilter_ == CueFilter::all) {
            visible.resize(cues_.size());
            std::iota(visible.begin(), visible.end(), 0);
        } else if (cueFilter_ == CueFilter::withIssues) {
            const CueIssueMap issues = scanCueIssues();
            for (qsizetype i = 0; i < cues_.size(); ++i) {
                if (issues.contains(cues_[i].id))
                    visible.append(i);
            }
        } else {
            for (qsizetype i = 0; i < cues_.size(); ++i) {
                if (*cuePassesFilter(cues_[i], cueFilter_))
                    visible.append(i);
            }
        }

        if (cueSortColumn_ != CueSortColumn::time) {
            // Keys are computed once per cue; the stable sort keeps document
            // order among equal keys.
            QList<double> keys(cues_.size());
            for (qsizetype index : visible) {
                keys[index] = cueSortColumn_ == CueSortColumn::charCount
                    ? double(basisCharacterCount(cues_[index]))
                    : charsPerSecond(cues_[index]);
            }
            std::stable_sort(visible.begin(), visible.end(),
                             [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
        }
        visibleRowsMemo_ = VisibleRowsMemo{cuesRevision_, cueFilter_, cueSortColumn_, cueCharCountBasis_,
                                           std::move(visible)};
    }

    QList<qsizetype> visible = visibleRowsMemo_->ascending;
    // Descending is the ascending result reversed, equal keys included.
    if (!cueSortAscending_)
        std::reverse(visible.begin(), visible.end());
    return visible;
}

QList<SubtitleCue> SubtitleState::visibleCues() const
{
    const QList<qsizetype> indices = visibleCueIndices();
    QList<SubtitleCue> visible;
    visible.reserve(indices.size());
    for (qsizetype index : indices)
        visible.append(cues_[index]);
    return visible;
}

void SubtitleState::selectCue(const QUuid &id, bool shift, bool command)
{
    const qsizetype clicked = indexOfCue(id);
    if (clicked < 0)
        return;

    if (shift) {
        const qsizetype anchor = selectionAnchorID_ ? indexOfCue(*selectionAnchorID_) : -1;
        if (anchor >= 0) {
            // The range runs in document order, through rows the filter hides.
            QSet<QUuid> range = command ? selectedCueIDs_ : QSet<QUuid>();
            for (qsizetype i = std::min(anchor, clicked); i <= std::max(anchor, clicked); ++i)
                range.insert(cues_[i].id);
            setSelectedCueIDs(range);
            return;
        }
        // A stale anchor: the click counts as a plain or Ctrl-click.
    }

    if (command) {
        toggleCueSelection(id);
        return;
    }
    setSelectedCueIDs({id});
    setSelectionAnchorID(id);
}

void SubtitleState::toggleCueSelection(const QUuid &id)
{
    QSet<QUuid> selection = selectedCueIDs_;
    if (!selection.remove(id))
        selection.insert(id);
    setSelectedCueIDs(selection);
    setSelectionAnchorID(id);
}

void SubtitleState::selectAllVisibleCues()
{
    QSet<QUuid> visible;
    for (qsizetype index : visibleCueIndices())
        visible.insert(cues_[index].id);
    setSelectedCueIDs(visible);
}

void SubtitleState::clearSelection()
{
    setSelectedCueIDs({});
    setSelectionAnchorID(std::nullopt);
}

std::optional<QUuid> SubtitleState::moveSelection(bool down)
{
    const QList<qsizetype> visible = visibleCueIndices();
    if (visible.isEmpty())
        return std::nullopt;

    qsizetype target = down ? 0 : visible.size() - 1;
    if (selectedCueIDs_.size() == 1) {
        const qsizetype selected = indexOfCue(*selectedCueIDs_.cbegin());
        const qsizetype here = selected < 0 ? -1 : visible.indexOf(selected);
        if (here >= 0)
            target = std::clamp<qsizetype>(down ? here + 1 : here - 1, 0, visible.size() - 1);
    }
    const QUuid id = cues_[visible[target]].id;
    selectCue(id, false, false);
    return id;
}

void SubtitleState::cueFilterDidChange(CueFilter previous)
{
    if (previous == cueFilter_)
        return;
    QSet<QUuid> visible;
    for (qsizetype index : visibleCueIndices())
        visible.insert(cues_[index].id);
    setSelectedCueIDs(selectedCueIDs_ & visible);
    // An anchor on a row that still shows stays, selected or not.
    if (selectionAnchorID_ && !visible.contains(*selectionAnchorID_))
        setSelectionAnchorID(std::nullopt);
}

SubtitleState::ToolOpening SubtitleState::toolOpening() const
{
    qsizetype selectedRows = 0;
    for (const QUuid &id : selectedCueIDs_) {
        if (indexOfCue(id) >= 0 && ++selectedRows > 1)
            return ToolOpening::selectedRows;
    }
    return selectedRows == 1 ? ToolOpening::currentCue : ToolOpening::allCues;
}

std::optional<QSet<QUuid>> SubtitleState::toolOpeningRows() const
{
    if (toolOpening() != ToolOpening::selectedRows)
        return std::nullopt;
    QSet<QUuid> rows;
    for (const QUuid &id : selectedCueIDs_) {
        if (indexOfCue(id) >= 0)
            rows.insert(id);
    }
    return rows;
}

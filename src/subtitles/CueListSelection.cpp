// The document's side of the cue list: which rows show, in which order, and
// how clicks and arrow keys change the selection. Filter and sort change only
// what the list shows; exports always use every cue in document order.

#include "subtitles/SubtitleState.h"

#include "subtitles/TextUnits.h"

#include <algorithm>
#include <numeric>

qsizetype SubtitleState::basisCharacterCount(const SubtitleCue &cue) const
{
    if (cueCharCountBasis_ == CueTextBasis::original)
        return TextUnits::characterCount(cue.text);
    return cue.translatedText ? TextUnits::characterCount(*cue.translatedText) : 0;
}

double SubtitleState::charsPerSecond(const SubtitleCue &cue) const
{
    const double duration = cue.end - cue.start;
    if (!(duration > 0))
        return 0;
    return double(basisCharacterCount(cue)) / duration;
}

QList<SubtitleCue> SubtitleState::visibleCues() const
{
    QList<SubtitleCue> visible;
    switch (cueFilter_) {
    case CueFilter::all:
        visible = cues_;
        break;
    case CueFilter::marked:
        std::copy_if(cues_.cbegin(), cues_.cend(), std::back_inserter(visible),
                     [](const SubtitleCue &cue) { return cue.isMarked; });
        break;
    case CueFilter::translated:
        // A translation of spaces only counts as present.
        std::copy_if(cues_.cbegin(), cues_.cend(), std::back_inserter(visible),
                     [](const SubtitleCue &cue) {
                         return cue.translatedText && !cue.translatedText->isEmpty();
                     });
        break;
    case CueFilter::untranslated:
        std::copy_if(cues_.cbegin(), cues_.cend(), std::back_inserter(visible),
                     [](const SubtitleCue &cue) {
                         return !cue.translatedText || cue.translatedText->isEmpty();
                     });
        break;
    case CueFilter::withIssues: {
        const IssueMap issues = scanCueIssues();
        std::copy_if(cues_.cbegin(), cues_.cend(), std::back_inserter(visible),
                     [&](const SubtitleCue &cue) { return issues.contains(cue.id); });
        break;
    }
    }

    if (cueSortColumn_ != CueSortColumn::time) {
        // Keys are computed once per cue; the stable sort keeps document
        // order among equal keys.
        QList<double> keys;
        keys.reserve(visible.size());
        for (const SubtitleCue &cue : visible) {
            keys.append(cueSortColumn_ == CueSortColumn::charCount ? double(basisCharacterCount(cue))
                                                                   : charsPerSecond(cue));
        }
        QList<qsizetype> order(visible.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
        QList<SubtitleCue> sorted;
        sorted.reserve(visible.size());
        for (qsizetype index : order)
            sorted.append(visible[index]);
        visible = std::move(sorted);
    }

    // Descending is the ascending result reversed, equal keys included.
    if (!cueSortAscending_)
        std::reverse(visible.begin(), visible.end());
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
    for (const SubtitleCue &cue : visibleCues())
        visible.insert(cue.id);
    setSelectedCueIDs(visible);
}

void SubtitleState::clearSelection()
{
    setSelectedCueIDs({});
    setSelectionAnchorID(std::nullopt);
}

std::optional<QUuid> SubtitleState::moveSelection(bool down)
{
    const QList<SubtitleCue> visible = visibleCues();
    if (visible.isEmpty())
        return std::nullopt;

    qsizetype target = down ? 0 : visible.size() - 1;
    if (selectedCueIDs_.size() == 1) {
        const QUuid selected = *selectedCueIDs_.cbegin();
        const auto found = std::find_if(visible.cbegin(), visible.cend(),
                                        [&](const SubtitleCue &cue) { return cue.id == selected; });
        if (found != visible.cend()) {
            const qsizetype here = found - visible.cbegin();
            target = std::clamp<qsizetype>(down ? here + 1 : here - 1, 0, visible.size() - 1);
        }
    }
    const QUuid id = visible[target].id;
    selectCue(id, false, false);
    return id;
}

void SubtitleState::cueFilterDidChange(CueFilter previous)
{
    if (previous == cueFilter_)
        return;
    QSet<QUuid> visible;
    for (const SubtitleCue &cue : visibleCues())
        visible.insert(cue.id);
    setSelectedCueIDs(selectedCueIDs_ & visible);
    // An anchor on a row that still shows stays, selected or not.
    if (selectionAnchorID_ && !visible.contains(*selectionAnchorID_))
        setSelectionAnchorID(std::nullopt);
}

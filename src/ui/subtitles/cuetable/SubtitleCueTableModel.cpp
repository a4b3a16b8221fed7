/*
 * Presents the document's cues as table rows by keeping only their positions and reading each cue
 * from the document when asked. Signals from the document, the cue list and the split settings
 * lead to a reset, a layout change or a data change, whichever the event calls for. takeRows()
 * replaces the row list and its inverse together, so lookups in both directions agree. Character
 * counts are cached by document position, and the last reported selection is kept to find the rows
 * that differ. rowInputs() serves the row painter, while data() serves views through the usual
 * roles.
 */
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"

#include "services/Localization.h"
#include "services/TimeFormatting.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "subtitles/text/TextUnits.h"

#include <algorithm>

namespace {

// Past this many separate runs of flipped rows one range covers them all:
// views repaint a range as cheaply as a row.
constexpr qsizetype maxReportedRuns = 32;

} // namespace

SubtitleCueTableModel::SubtitleCueTableModel(SubtitleState *state, CueListViewState *list, SubtitleSplit *split,
                                             QObject *parent)
    : QAbstractTableModel(parent), state_(state), list_(list), split_(split)
{
    // Q_ASSERT does nothing in release builds, so passing three live objects is the caller's duty.
    Q_ASSERT(state && list && split);
    takeRows(list->visibleCueIndices());
    selection_ = list->selectedCueIDs();

    connect(state, &SubtitleState::cuesChanged, this, &SubtitleCueTableModel::reset);
    connect(state, &SubtitleState::cueChanged, this, &SubtitleCueTableModel::cueChangedInPlace);
    connect(list, &CueListViewState::selectedCueIDsChanged, this, &SubtitleCueTableModel::selectionChanged);
    // The list compiles only while these signals share one signature; a signal with other
    // parameters needs its own connect().
    for (auto signal : {&CueListViewState::cueFilterChanged, &CueListViewState::cueSortColumnChanged,
                        &CueListViewState::cueSortAscendingChanged}) {
        connect(list, signal, this, [this] { relayout(list_->visibleCueIndices()); });
    }
    connect(list, &CueListViewState::cueCharCountBasisChanged, this, [this] {
        // The counts shown change; the order only under a count sort.
        if (list_->cueSortColumn() != CueListViewState::CueSortColumn::time)
            relayout(list_->visibleCueIndices());
        // Comes after the relayout, so the reported range is that of the new rows.
        allRowsChanged();
    });
    // rowInputs() compares each cue with this target, so the re-split button may come or go in any
    // row.
    connect(split, &SubtitleSplit::resplitTargetMaxCharsChanged, this, &SubtitleCueTableModel::allRowsChanged);
    // QPointer is already null when destroyed() is emitted. The rows must go here, since cueAt()
    // would otherwise follow a null document for a row that still seems to exist.
    connect(state, &QObject::destroyed, this, [this] {
        beginResetModel();
        rows_.clear();
        rowOfPosition_.clear();
        selection_.clear();
        endResetModel();
    });
}

SubtitleState *SubtitleCueTableModel::subtitleState() const
{
    return state_;
}

// A table has no child rows, so a valid parent gets 0, as Qt's model rules ask.
int SubtitleCueTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int SubtitleCueTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

// Goes from row to position to cue: with rows_ {4, 0, 2}, row 1 shows the cue at position 0.
// Neither step is checked here.
const SubtitleCue &SubtitleCueTableModel::cueAt(int row) const
{
    return state_->cues()[rows_[row]];
}

// Positions outside the list give -1 just as hidden cues do, so callers need a single test.
int SubtitleCueTableModel::rowOfPosition(qsizetype position) const
{
    return position >= 0 && position < rowOfPosition_.size() ? rowOfPosition_[position] : -1;
}

int SubtitleCueTableModel::rowOfCue(const QUuid &id) const
{
    return state_ ? rowOfPosition(state_->indexOfCue(id)) : -1;
}

// Expects a valid row and all three objects alive; it does no checks of its own, unlike data().
SubtitleCueRowInputs SubtitleCueTableModel::rowInputs(int row) const
{
    const SubtitleState &state = *state_;
    const CueListViewState &list = *list_;
    const SubtitleCue &cue = cueAt(row);
    SubtitleCueRowInputs inputs;
    inputs.cue = &cue;
    // The cue's number in the document, whatever the filter hides or the
    // sort moves: the number an export gives it.
    inputs.number = int(positionAt(row)) + 1;
    inputs.isSelected = list.selectedCueIDs().contains(cue.id);
    // constLast() needs a cue to exist, which a valid row guarantees.
    inputs.isLast = cue.id == state.cues().constLast().id;
    const qsizetype position = positionAt(row);
    // Follows the chosen basis and may count the translation, while the re-split test below uses
    // the original text whatever the basis is.
    inputs.charCount = basisCount(position);
    // Counted as re-splitting counts (what a viewer reads), so the action
    // shows only where it acts.
    inputs.needsResplit = countsAt(position).original >= split_->resplitTargetMaxChars();
    inputs.charsPerSecond = charsPerSecondAt(position);
    return inputs;
}

// Returns a reference into counts_, which holds only until that list is refilled or cleared, so
// read it at once.
const SubtitleCueTableModel::Counts &SubtitleCueTableModel::countsAt(qsizetype position) const
{
    const SubtitleCue &cue = state_->cues()[position];
    // After a reset the cache is empty; this brings it to one uncounted entry per cue.
    if (counts_.size() != state_->cues().size())
        counts_.fill(Counts{}, state_->cues().size());
    Counts &counts = counts_[position];
    // isSharedWith() compares the string buffers, not the characters, so the check costs the same
    // for a text of any length. The cached copy keeps the old buffer alive and makes an edit of
    // the cue's string detach to a new one, so a changed text can't pass for the counted one.
    const bool sameTranslation = counts.translatedText.has_value() == cue.translatedText.has_value()
        && (!cue.translatedText || counts.translatedText->isSharedWith(*cue.translatedText));
    // The test for -1 forces the first count even where a blank entry's texts already match the
    // cue's.
    if (counts.original < 0 || !counts.text.isSharedWith(cue.text) || !sameTranslation) {
        // What the cue list counts: tags and override blocks left out.
        counts.text = cue.text;
        counts.translatedText = cue.translatedText;
        counts.original = TextUnits::shownCharacterCount(cue.text);
        counts.translated = cue.translatedText ? TextUnits::shownCharacterCount(*cue.translatedText) : 0;
    }
    return counts;
}

// On the translation basis a cue without a translation counts 0.
qsizetype SubtitleCueTableModel::basisCount(qsizetype position) const
{
    const Counts &counts = countsAt(position);
    return list_->cueCharCountBasis() == CueListViewState::CueTextBasis::original ? counts.original
                                                                                 : counts.translated;
}

double SubtitleCueTableModel::charsPerSecondAt(qsizetype position) const
{
    const SubtitleCue &cue = state_->cues()[position];
    const double duration = cue.end - cue.start;
    // Written as a negation so that a NaN duration also ends here, along with zero and negative
    // ones. Otherwise 30 characters over 2.5 seconds give 12.
    if (!(duration > 0))
        return 0;
    return double(basisCount(position)) / duration;
}

QString SubtitleCueTableModel::timeRangeText(const SubtitleCue &cue)
{
    return formatClockMilliseconds(cue.start) + QStringLiteral(" → ") + formatClockMilliseconds(cue.end);
}

QString SubtitleCueTableModel::charsPerSecondText(double charsPerSecond)
{
    return QString::asprintf("%.1f", charsPerSecond);
}

QVariant SubtitleCueTableModel::data(const QModelIndex &index, int role) const
{
    // Turns away foreign, outdated and child indexes, and any request after the document or its
    // list is gone, before cueAt() uses them.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !state_ || !list_)
        return {};
    const SubtitleCue &cue = cueAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (Column(index.column())) {
        case numberColumn:
            return QString::number(positionAt(index.row()) + 1);
        case timeColumn:
            return timeRangeText(cue);
        case textColumn:
            return cue.text;
        case charCountColumn:
            return QString::number(basisCount(positionAt(index.row())));
        case charsPerSecondColumn:
            return charsPerSecondText(charsPerSecondAt(positionAt(index.row())));
        }
        return {};
    case cueIDRole:
        return QVariant::fromValue(cue.id);
    case translationRole:
        // An invalid QVariant tells a missing translation from one that is present but empty.
        return cue.translatedText ? QVariant(*cue.translatedText) : QVariant();
    case isSelectedRole:
        // Asks the cue list itself; selection_ is only what was last reported and may lag behind.
        return list_->selectedCueIDs().contains(cue.id);
    case isMarkedRole:
        return cue.isMarked;
    default:
        return {};
    }
}

QVariant SubtitleCueTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (Column(section)) {
    case numberColumn:
        return QStringLiteral("#");
    case timeColumn:
        return localized("起止时间");
    case textColumn:
        return localized("字幕内容");
    case charCountColumn:
        return localized("字符数");
    case charsPerSecondColumn:
        return localized("字符/秒");
    }
    return {};
}

// Emits nothing, so once views are attached the caller must wrap it in a model reset or a layout
// change. With four cues and rows {3, 1} the inverse becomes {-1, 1, -1, 0}. Each position must be
// below the cue count.
void SubtitleCueTableModel::takeRows(QList<qsizetype> rows)
{
    rows_ = std::move(rows);
    rowOfPosition_.fill(-1, state_ ? state_->cues().size() : 0);
    for (qsizetype row = 0; row < rows_.size(); ++row)
        rowOfPosition_[rows_[row]] = int(row);
}

void SubtitleCueTableModel::reset()
{
    beginResetModel();
    // A position may now mean another cue, so the old counts are dropped.
    counts_.clear();
    takeRows(list_->visibleCueIndices());
    selection_ = list_->selectedCueIDs();
    endResetModel();
}

// Both the old and the new rows must be positions in the same cue list; a replaced list goes
// through reset(). An unchanged order returns early and emits nothing.
void SubtitleCueTableModel::relayout(QList<qsizetype> rows)
{
    if (rows == rows_)
        return;
    Q_EMIT layoutAboutToBeChanged();
    // Read after the signal above, because views may create persistent indexes in answer to it.
    const QModelIndexList before = persistentIndexList();
    // Notes which cue each persistent index stands for while rows_ still has the old order. Going
    // from rows {0, 1, 2} to {2, 0}, the index of cue 0 moves from row 0 to row 1, and that of cue
    // 1 becomes invalid because it is hidden.
    QList<qsizetype> positions;
    positions.reserve(before.size());
    for (const QModelIndex &index : before)
        positions.append(rows_[index.row()]);
    takeRows(std::move(rows));
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = rowOfPosition(positions[i]);
        after.append(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

void SubtitleCueTableModel::cueChangedInPlace(qsizetype position)
{
    const SubtitleState &state = *state_;
    const CueListViewState &list = *list_;
    const int row = rowOfPosition(position);
    // Keeping withIssues out of this branch matters for the dereference below, which needs a
    // verdict reached from the cue alone.
    if (list.cueSortColumn() == CueListViewState::CueSortColumn::time
        && list.cueFilter() != CueListViewState::CueFilter::withIssues) {
        // Document order: the cue keeps its place unless the filter now
        // judges it differently, which the cue alone decides.
        const bool shown = *CueListViewState::cuePassesFilter(state.cues()[position], list.cueFilter());
        // If visibility is unchanged, a shown cue is repainted and a hidden one needs nothing. If
        // it changed, control falls through to the relayout at the end.
        if (shown == (row >= 0)) {
            if (row >= 0)
                rowsChanged({row});
            return;
        }
    } else {
        // Counts or issues (which look at the neighbour too) may move it.
        QList<qsizetype> rows = list.visibleCueIndices();
        // The edit moved nothing, so reporting the one row is enough.
        if (rows == rows_) {
            if (row >= 0)
                rowsChanged({row});
            return;
        }
        relayout(std::move(rows));
        return;
    }
    relayout(list.visibleCueIndices());
}

// Collects the cues that are in just one of the two selections: going from {A, B} to {B, C}
// reports A and C and leaves B alone.
void SubtitleCueTableModel::selectionChanged()
{
    const QSet<QUuid> &now = list_->selectedCueIDs();
    QList<int> flipped;
    for (const QUuid &id : std::as_const(selection_)) {
        if (!now.contains(id))
            flipped.append(rowOfCue(id));
    }
    for (const QUuid &id : now) {
        if (!selection_.contains(id))
            flipped.append(rowOfCue(id));
    }
    // Stored before anything is emitted, so a further selection change set off by a view is
    // compared with the current state.
    selection_ = now;
    // Selected cues that the filter hides have no row to report.
    flipped.removeAll(-1);
    rowsChanged(std::move(flipped));
}

void SubtitleCueTableModel::allRowsChanged()
{
    // An empty table has no last row, so there is no range to name.
    if (!rows_.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(rows_.size()) - 1, columns - 1));
}

// Joins neighbouring rows into one signal each: {5, 2, 3, 3} becomes the runs 2 to 3 and 5 to 5.
void SubtitleCueTableModel::rowsChanged(QList<int> rows)
{
    if (rows.isEmpty())
        return;
    // std::unique() removes only adjacent duplicates, and the run search expects rising rows, so
    // sorting comes first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<std::pair<int, int>> runs;
    for (int row : rows) {
        if (!runs.isEmpty() && runs.last().second + 1 == row)
            runs.last().second = row;
        else
            runs.append({row, row});
    }
    // The single range also takes in rows between the runs that did not change; they are merely
    // repainted.
    if (runs.size() > maxReportedRuns)
        runs = {{rows.first(), rows.last()}};
    for (const auto &[first, last] : runs)
        Q_EMIT dataChanged(index(first, 0), index(last, columns - 1));
}

// What the header and the # column say is what the rows are: under the time
// sort the rows run in time order after any edit of times, undo and redo
// included, and # is the cue's number in the document whatever the filter
// hides or the sort moves.

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/CueTimeShift.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"

#include <QAbstractItemModelTester>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Filter = CueListViewState::CueFilter;
using Column = CueListViewState::CueSortColumn;
using Target = TimeShiftTarget;

// Thirty cues a second long, two seconds apart; every fourth is marked, the
// tenth runs into the eleventh, the twenty-first is empty, and texts grow
// with the number.
QList<SubtitleCue> thirtyCues()
{
    QList<SubtitleCue> cues;
    // Cue i starts at 2i and ends at 2i + 1, except that i = 9 runs from 18 to 20.5, past the next
    // start at 20. Text lengths cycle from 1 to 7, and i = 0, 4 and so on to 28 are the eight
    // marked cues.
    for (int i = 0; i < 30; ++i)
        cues.append(SubtitleCue::make(2.0 * i, i == 9 ? 20.5 : 2.0 * i + 1, i == 20 ? QString() : QString(i % 7 + 1, u'字'),
                                      std::nullopt, i % 4 == 0));
    return cues;
}

// An edit and the name it carries in a failure message.
struct Edit {
    const char *name;
    std::function<void(SubtitleState &)> run;
};

QList<Edit> edits()
{
    // Takes positions in the document counted from 0 and selects by id, so the selection stays on
    // the same cues when an edit moves them.
    const auto select = [](SubtitleState &d, std::initializer_list<int> positions) {
        QSet<QUuid> ids;
        for (int position : positions)
            ids.insert(d.cues()[position].id);
        d.cueListView().setSelectedCueIDs(ids);
    };
    return {
        {"nothing", [](SubtitleState &) {}},
        {"cues 7 to 30 shifted to start at 0",
         [select](SubtitleState &d) {
             // Cue 7 starts at 12, so it and all later cues move 12 seconds earlier. Their new
             // starts 0, 2, 4 and so on coincide with those of the first six cues.
             select(d, {6});
             d.timeShift().shiftTimesToStartAt(Target::currentAndAfter, d.cueListView().selectedCueIDs(), 0);
         }},
        {"selected rows shifted later",
         [select](SubtitleState &d) {
             // Starts 4 and 6 become 35 and 37, so both cues have to move down among the later
             // rows.
             select(d, {2, 3});
             d.timeShift().shiftTimes(Target::selected, d.cueListView().selectedCueIDs(), 31);
         }},
        {"a start typed before the first", [](SubtitleState &d) { d.updateCueStart(d.cues()[12].id, 0.5); }},
        {"a shift undone",
         [select](SubtitleState &d) {
             // The start goes from 2 to 42 and back, so the row must return to its old place as
             // well.
             select(d, {1});
             d.timeShift().shiftTimes(Target::selected, d.cueListView().selectedCueIDs(), 40);
             d.undoManager()->undo();
         }},
        {"a shift undone and redone",
         [select](SubtitleState &d) {
             select(d, {1, 5});
             d.timeShift().shiftTimes(Target::selected, d.cueListView().selectedCueIDs(), 40);
             d.undoManager()->undo();
             // The redo must move the rows again, not just restore the times.
             d.undoManager()->redo();
         }},
        {"a frame-rate conversion", [](SubtitleState &d) { d.convertFrameRate(30.0 / 24.0); }},
        {"overlaps removed", [](SubtitleState &d) { d.fixOverlaps(0, u"消除重叠"_qs); }},
    };
}

// A filter and a sort, named for the failure message. The time order is checked only where the
// column is time; the numbers are checked in every view.
struct View {
    const char *name;
    Filter filter;
    Column column;
    bool ascending;
};

TEST(CueRowNumbers, RowsFollowTheShownTimeOrderAndNumbersAreTheDocuments)
{
    const QList<View> views{
        {"time ascending", Filter::all, Column::time, true},
        {"time descending", Filter::all, Column::time, false},
        {"marked, time ascending", Filter::marked, Column::time, true},
        {"with issues", Filter::withIssues, Column::time, true},
        {"untranslated, by count", Filter::untranslated, Column::charCount, true},
        {"by reading speed, descending", Filter::all, Column::charsPerSecond, false},
    };
    // Eight edits under six views give 48 combinations, each on a fresh document so that no edit
    // or undo history carries over.
    for (const Edit &edit : edits()) {
        for (const View &view : views) {
            SCOPED_TRACE(std::string(edit.name) + ", " + view.name);
            SubtitleState doc;
            doc.setCues(thirtyCues());
            SubtitleCueTableModel model(&doc, &doc.cueListView(), &doc.split());
            // Checks the model's signals and indexes during every change and aborts on a
            // violation. Declared after the model, it is destroyed before it.
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
            doc.cueListView().setCueFilter(view.filter);
            doc.cueListView().setCueSortColumn(view.column);
            doc.cueListView().setCueSortAscending(view.ascending);
            // The edit comes last, with the model already filtered and sorted, so the rows have to
            // follow the change by themselves.
            edit.run(doc);

            // Without a row the loop below would pass without checking anything.
            ASSERT_GT(model.rowCount(), 0);
            for (int row = 0; row < model.rowCount(); ++row) {
                // Looked up by id in the document, so the expected number owes nothing to the row
                // order or the filter.
                const qsizetype position = doc.indexOfCue(model.cueAt(row).id);
                const SubtitleCueRowInputs inputs = model.rowInputs(row);
                EXPECT_EQ(inputs.number, position + 1) << "row " << row;
                // The displayed text is checked as well as the row inputs, since a view may read
                // either.
                EXPECT_EQ(model.data(model.index(row, SubtitleCueTableModel::numberColumn)).toString(),
                          QString::number(position + 1));
                // Comparing each row with the one above it is enough to prove the whole order. Row
                // 0 has none above it.
                if (view.column == Column::time && row > 0) {
                    const double previous = model.cueAt(row - 1).start;
                    const double start = model.cueAt(row).start;
                    // Equal starts pass in both directions, since some edits give two cues the
                    // same start.
                    EXPECT_TRUE(view.ascending ? previous <= start : previous >= start)
                        << "row " << row << " starts at " << start << " after " << previous;
                }
            }
        }
    }
}

} // namespace

/*
 * Checks that a table model over a subtitle document shows the same rows as the document's own
 * list, and that an edit is announced with as few change signals as it needs. A test fills a
 * document, builds the model over it, its list view state and its split settings, then changes one
 * of those and reads the model back. Signal spies are attached after the setup, or cleared, so
 * that they count only the change being tested. The last two tests repeat the signal checks on
 * 100,000 cues.
 */
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/cuetable/SubtitleCueTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

using Filter = CueListViewState::CueFilter;
using Column = CueListViewState::CueSortColumn;

// Cue i runs from 2i to 2i + 1.5 seconds, so half a second separates neighbours and nothing
// overlaps until a test moves a time. The original texts share one length up to cue 9 and gain a
// digit from cue 10 on, which gives a sort by length many ties.
QList<SubtitleCue> numberedCues(int count, bool translated = true)
{
    QList<SubtitleCue> cues;
    cues.reserve(count);
    for (int i = 0; i < count; ++i) {
        cues.append(SubtitleCue::make(i * 2.0, i * 2.0 + 1.5, QStringLiteral("第%1句字幕").arg(i),
                                      translated ? std::optional(QStringLiteral("line %1").arg(i)) : std::nullopt));
    }
    return cues;
}

// The rows the model shows, as the document's own rule gives them.
void expectRowsMatchTheDocument(const SubtitleCueTableModel &model, const SubtitleState &doc)
{
    const QList<SubtitleCue> visible = doc.cueListView().visibleCues();
    // A wrong count returns from this helper only, before the loop could index past the visible
    // cues. The calling test carries on with its next step.
    ASSERT_EQ(model.rowCount(), visible.size());
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_EQ(model.cueAt(row).id, visible[row].id) << "row " << row;
        // The reverse lookup has to agree with the forward one, or a selected cue would be mapped
        // to another row.
        EXPECT_EQ(model.rowOfCue(visible[row].id), row);
    }
}

TEST(SubtitleCueTableModel, FollowsEveryKindOfChangeConsistently)
{
    SubtitleState doc;
    doc.setCues(numberedCues(12));
    CueListViewState &list = doc.cueListView();
    SubtitleCueTableModel model(&doc, &list, &doc.split());
    // The tester listens to the model's signals while they are sent and ends the program on a
    // broken contract, so a fault shows up inside the step that caused it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Takes a position in the document, not a table row, and looks it up when the step runs. After
    // the delete step the same position therefore names another cue.
    auto id = [&](int position) { return doc.cues()[position].id; };

    struct Step {
        const char *name;
        std::function<void()> run;
    };
    // The steps build on each other and must keep their order: the marked filter is still on while
    // cues 3 and 0 are toggled, and the issues filter is still on when an overlap appears. That
    // overlap comes from cue 6, which runs from 12.0 to 13.5; ending it at 14.5 passes the start
    // of cue 7 at 14.0.
    const std::vector<Step> steps{
        {"mark two", [&] { doc.toggleMark(id(3)); doc.toggleMark(id(8)); }},
        {"marked only", [&] { list.setCueFilter(Filter::marked); }},
        {"unmark one while filtered", [&] { doc.toggleMark(id(3)); }},
        {"mark one while filtered", [&] { doc.toggleMark(id(0)); }},
        {"all again", [&] { list.setCueFilter(Filter::all); }},
        {"sort by count", [&] { list.setCueSortColumn(Column::charCount); }},
        {"a longer text moves its row", [&] { doc.updateCueText(id(5), u"这一句现在比其他的句子都要长得多"_qs); }},
        {"descending", [&] { list.setCueSortAscending(false); }},
        {"translation basis", [&] { list.setCueCharCountBasis(CueListViewState::CueTextBasis::translated); }},
        {"drop a translation", [&] { doc.updateCueTranslation(id(2), std::nullopt); }},
        {"untranslated only", [&] { list.setCueFilter(Filter::untranslated); }},
        {"issues only", [&] { list.setCueFilter(Filter::withIssues); }},
        {"an overlap appears", [&] { doc.updateCueEnd(id(6), 14.5); }},
        {"by time", [&] { list.setCueFilter(Filter::all); list.setCueSortColumn(Column::time); }},
        {"delete", [&] { doc.deleteCue(id(4)); }},
        {"merge", [&] { doc.mergeCues({id(0), id(1)}); }},
        {"undo", [&] { doc.undoManager()->undo(); }},
        {"select", [&] { list.selectCue(id(2), false, false); list.selectCue(id(6), true, false); }},
        {"reset", [&] { doc.reset(); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        expectRowsMatchTheDocument(model, doc);
    }
}

TEST(SubtitleCueTableModel, AnEditOnlyMovesItsRowWhenItsPlaceCanChange)
{
    SubtitleState doc;
    doc.setCues(numberedCues(6));
    SubtitleCueTableModel model(&doc, &doc.cueListView(), &doc.split());
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    const QUuid third = doc.cues()[2].id;

    // Shown in document order, unfiltered: the row stays.
    doc.updateCueStart(third, 4.2);
    // Moving the start from 4.0 to 4.2 keeps the cue between its neighbours at 2.0 and 6.0, so its
    // place cannot change.
    EXPECT_EQ(layouts.count(), 0);
    ASSERT_EQ(data.count(), 1);
    EXPECT_EQ(data.at(0).at(0).toModelIndex().row(), 2);

    // Sorted by count, an edit that keeps the order is still one row...
    doc.cueListView().setCueSortColumn(Column::charCount);
    // Choosing the sort column may send signals of its own; clearing both spies leaves only those
    // of the edits below.
    layouts.clear();
    data.clear();
    doc.updateCueTranslation(third, u"changed"_qs);
    EXPECT_EQ(layouts.count(), 0);
    EXPECT_EQ(data.count(), 1);
    // ...and one that changes it is one layout change.
    doc.updateCueText(third, u"x"_qs);
    // One character against five in the other cues puts this one first in ascending order.
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(model.cueAt(0).id, third);
}

TEST(SubtitleCueTableModel, ShowsNumbersTimesAndCounts)
{
    SubtitleState doc;
    doc.setCues({SubtitleCue::make(61.5, 3725.25, u"你好👋🏽"_qs, u"hi"_qs)});
    SubtitleCueTableModel model(&doc, &doc.cueListView(), &doc.split());
    auto text = [&](int column) { return model.index(0, column).data().toString(); };
    EXPECT_EQ(text(SubtitleCueTableModel::numberColumn), u"1"_qs);
    // 61.5 s is 1 min 1.5 s and 3725.25 s is 1 h 2 min 5.25 s. The hour is written only for the
    // time that has one.
    EXPECT_EQ(text(SubtitleCueTableModel::timeColumn), u"01:01.500 → 1:02:05.250"_qs);
    // The text is two Chinese characters and a hand with a skin tone. The hand takes four UTF-16
    // units, so the string's size is 6 while a reader sees 3.
    EXPECT_EQ(text(SubtitleCueTableModel::charCountColumn), u"3"_qs) << "characters, not code units";
    // What a viewer reads, as characters per second counts it.
    doc.updateCueText(doc.cues().first().id, u"{\\an8}<i>你好</i>"_qs);
    // Neither the brace block nor the italic tags count, which leaves the two characters between
    // them.
    EXPECT_EQ(text(SubtitleCueTableModel::charCountColumn), u"2"_qs);
    EXPECT_EQ(model.rowInputs(0).charCount, 2);
    EXPECT_EQ(model.headerData(SubtitleCueTableModel::charsPerSecondColumn, Qt::Horizontal).toString(), u"字符/秒"_qs);

    const SubtitleCueRowInputs inputs = model.rowInputs(0);
    EXPECT_TRUE(inputs.isLast);
    EXPECT_EQ(inputs.number, 1);
    EXPECT_FALSE(inputs.needsResplit);
}

TEST(SubtitleCueTableModel, ResplitIsOfferedFromTheTargetLengthOn)
{
    SubtitleState doc;
    // The two texts sit on either side of the default target: 90 characters reach it and 89 do
    // not, so the limit itself is included.
    doc.setCues({SubtitleCue::make(0, 9, QString(90, u'字')), SubtitleCue::make(9, 18, QString(89, u'字'))});
    SubtitleCueTableModel model(&doc, &doc.cueListView(), &doc.split());
    EXPECT_TRUE(model.rowInputs(0).needsResplit);
    EXPECT_FALSE(model.rowInputs(1).needsResplit);
    EXPECT_FALSE(model.rowInputs(0).isLast);

    // Counted on the original text whatever the basis of the count column.
    doc.cueListView().setCueCharCountBasis(CueListViewState::CueTextBasis::translated);
    EXPECT_TRUE(model.rowInputs(0).needsResplit);
    // These cues have no translation, so the count column drops to 0 while the resplit offer
    // stays.
    EXPECT_EQ(model.rowInputs(0).charCount, 0);

    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    // Lowering the target by one brings the 89-character cue up to the limit.
    doc.split().setResplitTargetMaxChars(89);
    EXPECT_EQ(data.count(), 1) << "one notice covers every row";
    EXPECT_TRUE(model.rowInputs(1).needsResplit);
}

// A long document: typing in a cue or clicking a row must not touch the
// other 99,999 rows.
class LongDocument : public ::testing::Test {
protected:
    static constexpr int count = 100'000;
    void SetUp() override { doc.setCues(numberedCues(count)); }

    SubtitleState doc;
};

TEST_F(LongDocument, TypingInTheLastCueChangesOneRow)
{
    SubtitleCueTableModel model(&doc, &doc.cueListView(), &doc.split());
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);

    doc.updateCueText(doc.cues().constLast().id, u"新的文字"_qs);
    ASSERT_EQ(data.count(), 1);
    EXPECT_EQ(data.at(0).at(0).toModelIndex().row(), count - 1);
    // Both corners are checked because one signal spanning the whole table would also count as
    // one.
    EXPECT_EQ(data.at(0).at(1).toModelIndex().row(), count - 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(layouts.count(), 0);
}

TEST_F(LongDocument, ASelectionChangeNamesOnlyTheRowsThatFlipped)
{
    doc.cueListView().setCueSortAscending(false); // rows run against document order
    SubtitleCueTableModel model(&doc, &doc.cueListView(), &doc.split());
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    // Returns the first and last row of each change since the previous call, then clears the spy
    // so that the next call starts from nothing.
    auto rowsOf = [&] {
        QList<std::pair<int, int>> ranges;
        for (const QList<QVariant> &args : data)
            ranges.append({args.at(0).toModelIndex().row(), args.at(1).toModelIndex().row()});
        data.clear();
        return ranges;
    };

    doc.cueListView().selectCue(doc.cues()[10].id, false, false);
    // With the order reversed, position p is shown at row count - 1 - p, so position 10 is at
    // count - 11.
    EXPECT_EQ(rowsOf(), (QList<std::pair<int, int>>{{count - 11, count - 11}}));
    doc.cueListView().selectCue(doc.cues()[13].id, true, false); // 10...13 in document order
    // Position 10 was selected already, so only 11 to 13 flip, which are rows count - 14 to count
    // - 12.
    EXPECT_EQ(rowsOf(), (QList<std::pair<int, int>>{{count - 14, count - 12}}));
    doc.cueListView().selectCue(doc.cues()[500].id, false, false);
    // One row gains the selection and four lose it. They are reported as two ranges, not as one
    // span over the hundreds of unchanged rows between them.
    EXPECT_EQ(rowsOf(), (QList<std::pair<int, int>>{{count - 501, count - 501}, {count - 14, count - 11}}));
    EXPECT_EQ(layouts.count(), 0);
}

} // namespace

// The cue tool sheets opened over a document with nothing, one row or several
// rows selected: each opens on what the selection says, and confirming at
// once never moves the selected cues somewhere else.

#include "SheetTestKit.h"
#include "SubtitleDocumentFixtures.h"
#include "services/AppLanguage.h"
#include "services/Localization.h"
#include "subtitles/document/CueFindReplace.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/CueTimeShift.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/sheets/SubtitleFPSConvertSheet.h"
#include "ui/subtitles/sheets/SubtitleFindReplaceSheet.h"
#include "ui/subtitles/sheets/SubtitleQualityCheckSheet.h"
#include "ui/subtitles/sheets/SubtitleShiftTimeSheet.h"
#include "ui/widgets/RadioLabel.h"
#include "ui/widgets/SegmentedControl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>

#include <gtest/gtest.h>

using docfixtures::cue;
using sheettest::labelText;
using sheettest::named;
using Target = TimeShiftTarget;

namespace {

// Thirty cues "猫1猫" … "猫30猫" (the query twice each) of one second, two
// seconds apart from 10 s on.
QList<SubtitleCue> thirtyCues()
{
    // For zero-based position i the cue runs from 10 + 2i to 11 + 2i seconds and carries the
    // number i + 1. Position 6 is cue 7 at 22 s, and the last one, position 29, starts at 68 s.
    // The expected times and counts below follow from this.
    QList<SubtitleCue> cues;
    for (int i = 0; i < 30; ++i)
        cues.append(cue(10 + 2 * i, 11 + 2 * i, u"猫%1猫"_qs.arg(i + 1)));
    return cues;
}

// Takes zero-based positions and replaces the whole selection. Cues are selected by id, so the
// order in which positions are given has no meaning.
void select(SubtitleState &doc, const QList<int> &positions)
{
    QSet<QUuid> ids;
    for (int position : positions)
        ids.insert(doc.cues()[position].id);
    doc.cueListView().setSelectedCueIDs(ids);
}

// Compares cue by cue at the same index, so both lists must have the same length and order. Enough
// for replacing text, which neither adds nor moves cues.
int changedCues(const QList<SubtitleCue> &before, const QList<SubtitleCue> &after)
{
    int changed = 0;
    for (qsizetype i = 0; i < before.size(); ++i)
        changed += before[i] == after[i] ? 0 : 1;
    return changed;
}

// One selection and what each of the four tools must show for it.
struct Selection {
    const char *name;
    // Zero-based positions, while the status texts count cues from one.
    QList<int> rows;
    // Time shift: the range and the new start it opens on.
    Target target;
    // The start of the earliest cue in the range, which is why applying it unchanged moves
    // nothing.
    QString newStart;
    // Find and replace: searches only the selected rows; can be asked to.
    bool withinSelection;
    // False only without a selection: the checkbox is then disabled. With one row it can be ticked
    // but starts unticked.
    bool canSearchSelection;
    QString status;
    // Replacing all changes this many cues.
    int replaced;
    // Frame rate: the whole timeline, said when rows are selected.
    QString fpsNote;
    // Quality check: how the selected rows fare, when rows are selected.
    QString qualitySelection;
};

const QList<Selection> &selections()
{
    // Thirty cues with two hits each give 60; three selected cues give 6. The last case lists its
    // rows out of order, and still opens on row 6: 10 + 2 × 6 = 22 s, shown as cue 7.
    static const QList<Selection> cases{
        {"nothing selected", {}, Target::all, u"00:00:10,000"_qs, false, false,
         u"共 60 处，在 30 条字幕里；当前第 1 条的原文"_qs, 30, QString(), QString()},
        {"one row", {6}, Target::currentAndAfter, u"00:00:22,000"_qs, false, true,
         u"共 60 处，在 30 条字幕里；当前第 1 条的原文"_qs, 30, u"选中的行不会单独换算，整条时间轴一起换算。"_qs,
         u"选中的 1 行都没有问题"_qs},
        {"several rows", {8, 6, 7}, Target::selected, u"00:00:22,000"_qs, true, true,
         u"共 6 处，在 3 条字幕里；当前第 7 条的原文"_qs, 3, u"选中的行不会单独换算，整条时间轴一起换算。"_qs,
         u"选中的 3 行里有 1 行有问题"_qs},
    };
    return cases;
}

TEST(CueToolSheets, EachToolOpensOnWhatTheSelectionSays)
{
    for (const Selection &c : selections()) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues(thirtyCues());
        // One problem among the selected rows: the eighth cue runs into the ninth.
        doc.updateCueEnd(doc.cues()[7].id, 26.5);
        // Drops the edit above from the history, so the undo further down can only take back the
        // replacement.
        doc.undoManager()->clear();
        select(doc, c.rows);
        // Taken after the overlap was made, so it is the state that each tool has to leave or
        // return to.
        const QList<SubtitleCue> before = doc.cues();

        {
            SubtitleShiftTimeSheet sheet(doc.timeShift(), doc.cueListView());
            sheet.show();
            EXPECT_EQ(sheet.target(), c.target);
            EXPECT_TRUE(named<RadioLabel>(sheet, QByteArray("target_" + ::rawValue(c.target).toLatin1()))
                            ->isCurrent());
            EXPECT_EQ(named<QLineEdit>(sheet, "newStartText")->text(), c.newStart);
            // Selected rows or none, "确定" at once moves nothing and says so.
            sheet.apply();
            // The proposed start equals the present one, so the shift is zero and the cues compare
            // equal.
            EXPECT_EQ(doc.cues(), before);
            EXPECT_EQ(labelText(sheet, "errorMessage"), u"没有字幕被移动"_qs);
        }
        {
            // Plays the host's part when a match is revealed. With fewer than two rows selected it
            // replaces the selection by the matching cue, and otherwise leaves it alone, so a
            // search within several rows keeps its range.
            SubtitleFindReplaceSheet sheet(doc.findReplace(), doc.cueListView(), [&](const FindReplaceMatch &match) {
                // The host shows a match by selecting it alone, unless
                // several rows are selected.
                if (doc.cueListView().selectedRows().size() < 2)
                    doc.cueListView().selectCue(match.cueID, false, false);
            });
            sheet.show();
            auto *within = named<QCheckBox>(sheet, "withinSelection");
            ASSERT_NE(within, nullptr);
            EXPECT_EQ(within->isChecked(), c.withinSelection);
            EXPECT_EQ(within->isEnabled(), c.canSearchSelection);
            named<QLineEdit>(sheet, "query")->setText(u"猫"_qs);
            // Entering the query has already run the search and revealed the first match; no
            // button is pressed.
            EXPECT_EQ(labelText(sheet, "status"), c.status);
            // Revealing the first match keeps several selected rows, and
            // otherwise selects it alone.
            EXPECT_EQ(doc.cueListView().selectionCount(), std::max<qsizetype>(1, c.rows.size()));
            named<QLineEdit>(sheet, "replacement")->setText(u"狗"_qs);
            QTest::mouseClick(named<QPushButton>(sheet, "replaceAll"), Qt::LeftButton);
            // With one row selected all 30 cues change, because the search covers the whole
            // document unless it is limited to the selection.
            EXPECT_EQ(changedCues(before, doc.cues()), c.replaced);
            EXPECT_EQ(labelText(sheet, "status"),
                      u"已替换 %1 处，在 %2 条字幕里"_qs.arg(2 * c.replaced).arg(c.replaced));
            // One undo takes back the whole replacement, however many cues it touched.
            doc.undoManager()->undo();
            EXPECT_EQ(doc.cues(), before);
        }
        // Revealing a match selected a cue even where nothing was selected before, so the case's
        // own selection is put back for the remaining tools.
        select(doc, c.rows);
        {
            SubtitleFPSConvertSheet sheet(doc, doc.cueListView());
            sheet.show();
            // The count is 30 whatever is selected: a frame rate applies to the whole timeline,
            // and the note says so when rows are selected.
            EXPECT_EQ(labelText(sheet, "countValue"), u"30 行（全部）"_qs);
            EXPECT_EQ(labelText(sheet, "selectionNote"), c.fpsNote);
        }
        {
            SubtitleQualityCheckSheet sheet(doc, doc.cueListView());
            sheet.show();
            // Only the overrunning eighth cue counts as a problem, not the ninth that it runs
            // into. So the selection of row 6 alone has none, and rows 6 to 8 have one.
            EXPECT_EQ(labelText(sheet, "summaryText"), u"1 条有问题，共 30 条"_qs);
            EXPECT_EQ(labelText(sheet, "selectionSummary"), c.qualitySelection);
        }
    }
}

TEST(CueToolSheets, TheNewStartFollowsTheChosenRangeUntilOneIsTyped)
{
    SubtitleState doc;
    doc.setCues(thirtyCues());
    // Positions 12 and 20 start at 34 s and 50 s, so the proposed start tells the selection (34 s)
    // from the whole document (10 s).
    select(doc, {12, 20});
    SubtitleShiftTimeSheet sheet(doc.timeShift(), doc.cueListView());
    sheet.show();
    auto *newStart = named<QLineEdit>(sheet, "newStartText");
    EXPECT_EQ(newStart->text(), u"00:00:34,000"_qs);
    const auto choose = [&](Target target) {
        QTest::mouseClick(named<RadioLabel>(sheet, QByteArray("target_" + ::rawValue(target).toLatin1())),
                          Qt::LeftButton);
    };
    choose(Target::all);
    EXPECT_EQ(newStart->text(), u"00:00:10,000"_qs);
    choose(Target::currentAndAfter);
    // Back at 34 s: as long as nothing was typed, each change of range proposes a new start,
    // counted here from the first selected cue.
    EXPECT_EQ(newStart->text(), u"00:00:34,000"_qs);

    // Typed, it stays what was typed.
    newStart->selectAll();
    // Sent as key strokes over the selected text, as a user would type it. From here on, changing
    // the range must leave the field alone.
    QTest::keyClicks(newStart, u"00:01:00,000"_qs);
    choose(Target::selected);
    EXPECT_EQ(newStart->text(), u"00:01:00,000"_qs);
    // The selected cues move by 60 − 34 = 26 s, to 60 s and 76 s, and keep their distance.
    sheet.apply();
    // Looked up by id, because the moved cues may no longer be at positions 12 and 20.
    for (const QUuid &id : doc.cueListView().selectedCueIDs())
        EXPECT_GE(doc.cues()[doc.indexOfCue(id)].start, 60);
}

TEST(CueToolSheets, AShiftPastTheVideosEndSaysHowManyCuesBeforeItIsApplied)
{
    SubtitleState doc;
    doc.setCues(thirtyCues());
    // These two start at 60 s and 62 s; the cases below are worked out from that.
    select(doc, {25, 26});
    SubtitleShiftTimeSheet sheet(doc.timeShift(), doc.cueListView());
    sheet.show();
    // The warning needs an end to compare with; here the video is 80 s long, and the last cue
    // starts at 68 s.
    sheet.setMediaDuration(80.0);
    auto *newStart = named<QLineEdit>(sheet, "newStartText");
    // Where the range starts now: nothing is past the end yet.
    EXPECT_EQ(labelText(sheet, "pastEndWarning"), QString());

    // The cases run in order on one sheet, and each starts from what the one before it left in the
    // fields.
    struct Case {
        const char *name;
        std::function<void()> set;
        QString warning; // empty: none
    };
    // Moved to 79 s, the pair starts at 79 and 81 s, so one is past the end. Moved to 80 s, it
    // starts at 80 and 82 s and both count: a cue that starts exactly at the end is never seen.
    // Text that is no time gives no warning.
    const QList<Case> cases{
        {"two selected cues to 79 s", [&] { newStart->setText(u"00:01:19,000"_qs); },
         u"平移后有 1 条字幕在视频结束（00:01:20,000）之后才开始，播放时看不到"_qs},
        {"both on the end", [&] { newStart->setText(u"00:01:20,000"_qs); },
         u"平移后有 2 条字幕在视频结束（00:01:20,000）之后才开始，播放时看不到"_qs},
        {"a text that is no time", [&] { newStart->setText(u"later"_qs); }, QString()},
        {"every cue later by 25 s",
         [&] {
             QTest::mouseClick(named<RadioLabel>(sheet, "target_all"), Qt::LeftButton);
             QTest::mouseClick(named<RadioLabel>(sheet, "modeOffset"), Qt::LeftButton);
             // With 25 s added, position 22 starts at 54 + 25 = 79 s and is still inside.
             // Positions 23 to 29 start at 81 s or later, which makes seven.
             named<QLineEdit>(sheet, "offsetText")->setText(u"00:00:25,000"_qs);
         },
         u"平移后有 7 条字幕在视频结束（00:01:20,000）之后才开始，播放时看不到"_qs},
        {"earlier instead", [&] { QTest::mouseClick(named<SegmentedControl>(sheet, "offsetSign")->segment(1), Qt::LeftButton); },
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(labelText(sheet, "pastEndWarning"), c.warning);
    }
    // Back to moving later, so that the warning is visible for the layout check and the picture.
    QTest::mouseClick(named<SegmentedControl>(sheet, "offsetSign")->segment(0), Qt::LeftButton);
    EXPECT_TRUE(sheettest::layoutFaults(sheet).isEmpty()) << sheettest::layoutFaults(sheet).join(u'\n').toStdString();
    EXPECT_TRUE(sheettest::screenshot(sheet, u"shift-time-past-end"_qs));
    const QList<SubtitleCue> before = doc.cues();
    // The warning informs but does not block: applying still moves the cues.
    sheet.apply();
    EXPECT_NE(doc.cues(), before);
}

// The sheets that changed, in the three interface languages: nothing cut or
// covered, and a picture of each for a person to look at.
TEST(CueToolSheets, SelectionScopedSheetsFitInEveryLanguage)
{
    for (AppLanguage language : {AppLanguage::zhHans, AppLanguage::zhHant, AppLanguage::en}) {
        // Set before the sheets are built, so their texts come out in this language.
        AppLanguage::apply(language);
        const QString tag = language.rawValue();
        SCOPED_TRACE(tag.toStdString());
        SubtitleState doc;
        doc.setCues(thirtyCues());
        // Gives the quality check a problem to list, so its fuller layout is the one that gets
        // measured.
        doc.updateCueEnd(doc.cues()[7].id, 26.5);
        select(doc, {6, 7, 8});
        {
            SubtitleShiftTimeSheet sheet(doc.timeShift(), doc.cueListView());
            sheet.show();
            sheet.setMediaDuration(40.0);
            // The selected cues move from 22, 24 and 26 s to 39, 41 and 43 s. Two of them start
            // after the 40 s end, so the warning takes up its room in the layout too.
            named<QLineEdit>(sheet, "newStartText")->setText(u"00:00:39,000"_qs);
            EXPECT_TRUE(sheettest::layoutFaults(sheet).isEmpty()) << sheettest::layoutFaults(sheet).join(u'\n').toStdString();
            EXPECT_TRUE(sheettest::screenshot(sheet, u"shift-time-selection-"_qs + tag));
        }
        {
            // No reveal callback is given, so finding a match does not touch the selection.
            SubtitleFindReplaceSheet sheet(doc.findReplace(), doc.cueListView(), {});
            sheet.show();
            named<QLineEdit>(sheet, "query")->setText(u"猫"_qs);
            EXPECT_TRUE(sheettest::layoutFaults(sheet).isEmpty()) << sheettest::layoutFaults(sheet).join(u'\n').toStdString();
            EXPECT_TRUE(sheettest::screenshot(sheet, u"find-replace-selection-"_qs + tag));
            QTest::mouseClick(named<QPushButton>(sheet, "replaceAll"), Qt::LeftButton);
            // Checked a second time because the status now holds the replacement text, which may
            // need different room.
            EXPECT_TRUE(sheettest::layoutFaults(sheet).isEmpty()) << sheettest::layoutFaults(sheet).join(u'\n').toStdString();
            EXPECT_TRUE(sheettest::screenshot(sheet, u"find-replace-selection-replaced-"_qs + tag));
            // Restores the texts, so the sheets that follow show the same cues in every language.
            doc.undoManager()->undo();
        }
        select(doc, {6, 7, 8});
        {
            SubtitleFPSConvertSheet sheet(doc, doc.cueListView());
            sheet.show();
            EXPECT_TRUE(sheettest::layoutFaults(sheet).isEmpty()) << sheettest::layoutFaults(sheet).join(u'\n').toStdString();
            EXPECT_TRUE(sheettest::screenshot(sheet, u"fps-convert-selection-"_qs + tag));
        }
        {
            SubtitleQualityCheckSheet sheet(doc, doc.cueListView());
            sheet.show();
            EXPECT_TRUE(sheettest::layoutFaults(sheet).isEmpty()) << sheettest::layoutFaults(sheet).join(u'\n').toStdString();
            EXPECT_TRUE(sheettest::screenshot(sheet, u"quality-check-selection-"_qs + tag));
        }
    }
    // The language outlives this test, and the tests above expect simplified Chinese texts. The
    // checks in the loop are EXPECT and not ASSERT, so a failed one does not skip this line.
    AppLanguage::apply(AppLanguage::zhHans);
}

} // namespace

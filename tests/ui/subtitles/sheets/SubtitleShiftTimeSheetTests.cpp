/*
 * Tests the sheet that moves a range of cues in time, either to a new start or by a signed offset.
 * The selection and the marks in the document decide which ranges can be chosen and which one the
 * sheet opens on. Applying reads the text of the current mode, shifts the range through the
 * document's timeShift() object as one undo step and dismisses the sheet. If the text is
 * unreadable or nothing would move, it stays open with a message.
 */
#include "SheetTestKit.h"
#include "SubtitleDocumentFixtures.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/CueTimeShift.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/widgets/RadioLabel.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/subtitles/sheets/SubtitleShiftTimeSheet.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>

#include <gtest/gtest.h>

using docfixtures::cue;
using sheettest::labelText;
using sheettest::named;
using Target = TimeShiftTarget;

namespace {

// The object name is built from the enum's raw value, so changing that value breaks this lookup.
RadioLabel *targetRow(QWidget &sheet, Target target)
{
    return named<RadioLabel>(sheet, QByteArray("target_" + ::rawValue(target).toLatin1()).constData());
}

// What a row says about its range: whether it can be chosen and, in the tooltip, how many cues it
// would change. The defaulted comparison lets one EXPECT_EQ check both.
struct RowState {
    bool enabled;
    QString toolTip;
    bool operator==(const RowState &) const = default;
};

RowState rowState(QWidget &sheet, Target target)
{
    RadioLabel *row = targetRow(sheet, target);
    return {row->isEnabled(), row->toolTip()};
}

const QString noCue = u"当前没有符合这个范围的字幕行"_qs;

QString moves(int n) { return u"这次会改动 %1 行"_qs.arg(n); }

// Ten cues of one second with a second's gap, from 1 s on.
QList<SubtitleCue> tenCues()
{
    QList<SubtitleCue> cues;
    // Cue i runs from 1 + 2i to 2 + 2i, so the third covers 5 to 6 s and the tenth 19 to 20 s.
    for (int i = 0; i < 10; ++i)
        cues.append(cue(1 + 2 * i, 2 + 2 * i, QString::number(i + 1)));
    return cues;
}

QList<double> starts(const SubtitleState &doc)
{
    QList<double> result;
    for (const SubtitleCue &c : doc.cues())
        result.append(c.start);
    return result;
}

} // namespace

TEST(SubtitleShiftTimeSheet, WithoutASelectionOpensOnAllAndDimsWhatCoversNothing)
{
    SubtitleState doc;
    doc.setCues(tenCues());
    {
        // A new sheet is built for each state of the marks, so these checks do not depend on an
        // open sheet following the document.
        SubtitleShiftTimeSheet sheet(doc.timeShift(), doc.cueListView());
        sheet.show();
        EXPECT_EQ(sheet.width(), 440);
        EXPECT_EQ(sheet.target(), Target::all);
        EXPECT_TRUE(targetRow(sheet, Target::all)->isCurrent());
        EXPECT_EQ(rowState(sheet, Target::selected), (RowState{false, noCue}));
        EXPECT_EQ(rowState(sheet, Target::currentAndAfter), (RowState{false, noCue}));
        EXPECT_EQ(rowState(sheet, Target::all), (RowState{true, moves(10)}));
        EXPECT_EQ(rowState(sheet, Target::betweenMarks), (RowState{false, noCue}));
        EXPECT_TRUE(named<QPushButton>(sheet, "confirm")->isEnabled());
        EXPECT_TRUE(sheettest::screenshot(sheet, u"shift-time-opened"_qs));
    }
    // One mark is not a range; two are.
    doc.toggleMark(doc.cues()[2].id);
    {
        SubtitleShiftTimeSheet sheet(doc.timeShift(), doc.cueListView());
        sheet.show();
        EXPECT_EQ(rowState(sheet, Target::betweenMarks), (RowState{false, noCue}));
    }
    doc.toggleMark(doc.cues()[5].id);
    SubtitleShiftTimeSheet sheet(doc.timeShift(), doc.cueListView());
    sheet.show();
    // Marks on cues 3 and 6 cover cues 3, 4, 5 and 6: both ends belong to the range.
    EXPECT_EQ(rowState(sheet, Target::betweenMarks), (RowState{true, moves(4)}));

    // A dimmed row takes no click.
    QTest::mouseClick(targetRow(sheet, Target::selected), Qt::LeftButton);
    EXPECT_EQ(sheet.target(), Target::all);
    QTest::mouseClick(targetRow(sheet, Target::betweenMarks), Qt::LeftButton);
    EXPECT_EQ(sheet.target(), Target::betweenMarks);
}

TEST(SubtitleShiftTimeSheet, ASelectedCueOpensOnCurrentAndAfterWithEachRangesCount)
{
    SubtitleState doc;
    doc.setCues(tenCues());
    doc.cueListView().selectCue(doc.cues()[2].id, false, false);
    SubtitleShiftTimeSheet sheet(doc.timeShift(), doc.cueListView());
    sheet.show();
    EXPECT_EQ(sheet.target(), Target::currentAndAfter);
    EXPECT_EQ(rowState(sheet, Target::selected), (RowState{true, moves(1)}));
    // From the third cue to the tenth, the current one included, which makes 8.
    EXPECT_EQ(rowState(sheet, Target::currentAndAfter), (RowState{true, moves(8)}));
    EXPECT_EQ(rowState(sheet, Target::all), (RowState{true, moves(10)}));
    EXPECT_EQ(rowState(sheet, Target::betweenMarks), (RowState{false, noCue}));

    // "1:2:3.5" is 3723.5 s; the cues after the third keep their spacing.
    auto *field = named<QLineEdit>(sheet, "newStartText");
    field->setText(u"1:2:3.5"_qs);
    // Return in the field presses "确定".
    QTest::keyClick(field, Qt::Key_Return);
    // 3600 + 120 + 3.5 = 3723.5. The third cue started at 5, so the shift is 3718.5 and the fourth
    // goes from 7 to 3725.5, while the two before them keep 1 and 3.
    EXPECT_EQ(starts(doc).mid(0, 4), (QList<double>{1, 3, 3723.5, 3725.5}));
    EXPECT_EQ(doc.undoManager()->undoText(), u"平移时间"_qs);
}

TEST(SubtitleShiftTimeSheet, RefusesTextsThatAreNotThreeFields)
{
    SubtitleState doc;
    doc.setCues(tenCues());
    const QList<SubtitleCue> before = doc.cues();
    int dismissed = 0;
    SubtitleShiftTimeSheet sheet(doc.timeShift(), doc.cueListView(), [&] { ++dismissed; });
    sheet.show();
    auto *field = named<QLineEdit>(sheet, "newStartText");
    // Where every cue starts now, not 0: the untouched sheet moves nothing.
    EXPECT_EQ(field->text(), u"00:00:01,000"_qs);
    EXPECT_EQ(labelText(sheet, "errorMessage"), QString());
    for (const QString &typed : {u"00:05"_qs, u"5"_qs, u"a:b:c"_qs}) {
        SCOPED_TRACE(typed.toStdString());
        field->setText(typed);
        // Confirm can be clicked with an unreadable text in the field, and the click brings up the
        // message. One or two fields are refused rather than taken as seconds or minutes.
        QTest::mouseClick(named<QPushButton>(sheet, "confirm"), Qt::LeftButton);
        EXPECT_EQ(labelText(sheet, "errorMessage"), u"时间格式不对，应该是 00:00:00,000"_qs);
    }
    EXPECT_TRUE(sheettest::screenshot(sheet, u"shift-time-error"_qs));
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(doc.cues(), before);

    // "00:00:05" is five seconds; the earliest cue starts at 1.
    field->setText(u"00:00:05"_qs);
    // The same sheet accepts a good text after the refusals. Going from 1 to 5 is a shift of 4 s.
    sheet.apply();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(starts(doc).first(), 5);
}

TEST(SubtitleShiftTimeSheet, BackwardOffsetStopsAtZeroAndTextsSurviveModeSwitches)
{
    SubtitleState doc;
    doc.setCues({cue(1, 2, u"一"_qs), cue(4, 5, u"二"_qs)});
    int dismissed = 0;
    SubtitleShiftTimeSheet sheet(doc.timeShift(), doc.cueListView(), [&] { ++dismissed; });
    sheet.show();
    auto *newStart = named<QLineEdit>(sheet, "newStartText");
    // Both fields exist in both modes and are merely enabled or disabled, so these pointers stay
    // usable across the switches below.
    auto *offset = named<QLineEdit>(sheet, "offsetText");
    auto *sign = named<SegmentedControl>(sheet, "offsetSign");
    EXPECT_EQ(sign->width(), 64);
    // The label is the minus sign U+2212, not the ASCII hyphen.
    EXPECT_EQ(sign->segment(1)->text(), u"\u2212"_qs);
    EXPECT_FALSE(offset->isEnabled());
    EXPECT_FALSE(sign->isEnabled());

    // Leaves an unreadable text in the mode that will not be current, to show that apply() does
    // not trip over it.
    newStart->setText(u"not a time"_qs);
    QTest::mouseClick(named<RadioLabel>(sheet, "modeOffset"), Qt::LeftButton);
    EXPECT_EQ(sheet.mode(), SubtitleShiftTimeSheet::Mode::offset);
    EXPECT_FALSE(newStart->isEnabled());
    EXPECT_TRUE(offset->isEnabled());
    offset->setText(u"00:00:02,500"_qs);
    QTest::mouseClick(named<RadioLabel>(sheet, "modeNewStart"), Qt::LeftButton);
    QTest::mouseClick(named<RadioLabel>(sheet, "modeOffset"), Qt::LeftButton);
    EXPECT_EQ(newStart->text(), u"not a time"_qs);
    EXPECT_EQ(offset->text(), u"00:00:02,500"_qs);

    // Only the current mode's text is read; "−" moves earlier, no further than 0.
    QTest::mouseClick(sign->segment(1), Qt::LeftButton);
    sheet.apply();
    EXPECT_EQ(dismissed, 1);
    // Moving by −2.5 s would take the first cue to −1.5, so the shift is cut to −1 for both cues:
    // 1 and 4 become 0 and 3, and their spacing survives. Stopping each cue at zero on its own
    // would have given 0 and 1.5.
    EXPECT_EQ(starts(doc), (QList<double>{0, 3}));
    EXPECT_EQ(labelText(sheet, "errorMessage"), QString());

    // Already at 0: nothing moves, and the sheet says so.
    sheet.apply();
    // The sheet is a local object, so it still exists after its dismissal and can be applied
    // again. This second attempt neither dismisses it nor adds an undo step.
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(labelText(sheet, "errorMessage"), u"没有字幕被移动"_qs);
    EXPECT_EQ(starts(doc), (QList<double>{0, 3}));
    EXPECT_EQ(doc.undoManager()->count(), 1);
    doc.undoManager()->undo();
    EXPECT_EQ(starts(doc), (QList<double>{1, 4}));
}

TEST(SubtitleShiftTimeSheet, AnEmptyDocumentOffersNoRangeAndEscapeCloses)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    SubtitleState doc;
    int closed = 0;
    QPointer<SubtitleShiftTimeSheet> sheet =
        SubtitleShiftTimeSheet::present(doc.timeShift(), doc.cueListView(), &host, [&] { ++closed; });
    ASSERT_TRUE(sheettest::waitFor([&] { return sheet->isVisible(); }));
    // The target stays on all even though that row is disabled too, so a valid target alone does
    // not mean there is something to move; confirm has to be disabled as well.
    EXPECT_EQ(sheet->target(), Target::all);
    for (Target target : allTimeShiftTargets)
        EXPECT_EQ(rowState(*sheet, target), (RowState{false, noCue}));
    EXPECT_FALSE(named<QPushButton>(*sheet, "confirm")->isEnabled());
    sheettest::press(*sheet, Qt::Key_Escape);
    ASSERT_TRUE(sheettest::waitFor([&] { return sheet.isNull(); }));
    EXPECT_EQ(closed, 1);
}

/*
 * Tests the sheet that counts timing and length problems in a document's cues. It shows a summary
 * and one row per kind of issue, dimmed when the count is zero. Its button sets the cue filter on
 * the shared CueListViewState and closes the sheet, so the effect is checked on the list view, not
 * on the sheet. Escape closes without touching the filter.
 */
#include "SheetTestKit.h"
#include "SubtitleDocumentFixtures.h"
#include "app/ThemePalette.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/sheets/SubtitleQualityCheckSheet.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using docfixtures::cue;
using sheettest::labelText;
using sheettest::named;

namespace {

struct Row {
    QString count;
    QColor titleColor;
    QColor countColor;
};

// Looks for the labels inside the row's own widget, since the rows share the same two label names.
// A missing row gives an empty Row, so the caller's comparisons fail instead of reading through
// null.
Row row(QWidget &sheet, const char *raw)
{
    // The temporary byte array lives until the end of this statement, long enough for the lookup
    // that reads its pointer.
    QWidget *widget = named<QWidget>(sheet, QByteArray(QByteArray("issueRow_") + raw).constData());
    if (!widget)
        return {};
    auto *title = named<QLabel>(*widget, "issueTitle");
    auto *count = named<QLabel>(*widget, "issueCount");
    return {count->text(), sheettest::textColor(title), sheettest::textColor(count)};
}

// Text of an exact length, to land on either side of the limits for length and reading speed.
QString chars(int n) { return QString(n, QChar(u'字')); }

} // namespace

TEST(SubtitleQualityCheckSheet, EmptyDocumentPassesEverythingAndEscapeCloses)
{
    const ThemePalette &theme = ThemePalette::current();
    QWidget host;
    host.resize(800, 600);
    host.show();
    SubtitleState doc;
    int closed = 0;
    QPointer<SubtitleQualityCheckSheet> sheet =
        SubtitleQualityCheckSheet::present(doc, doc.cueListView(), &host, [&] { ++closed; });
    ASSERT_TRUE(sheettest::waitFor([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->width(), 440);

    EXPECT_EQ(labelText(*sheet, "summaryText"), u"0 条字幕全部通过"_qs);
    EXPECT_EQ(sheettest::symbolColor(named<QLabel>(*sheet, "summaryIcon")), theme.success);
    for (CueIssue issue : allCueIssues) {
        const Row r = row(*sheet, ::rawValue(issue).toLatin1().constData());
        EXPECT_EQ(r.count, u"无"_qs);
        EXPECT_EQ(r.titleColor, theme.textQuaternary);
        EXPECT_EQ(r.countColor, theme.textQuaternary);
    }
    EXPECT_FALSE(named<QPushButton>(*sheet, "showIssues")->isEnabled());
    EXPECT_TRUE(sheettest::screenshot(*sheet, u"quality-check-all-pass"_qs));

    sheettest::press(*sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheettest::waitFor([&] { return sheet.isNull(); }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(doc.cueListView().cueFilter(), CueListViewState::CueFilter::all);
}

TEST(SubtitleQualityCheckSheet, CountsEachCueOnceAndEachKindItHas)
{
    const ThemePalette &theme = ThemePalette::current();
    SubtitleState doc;
    // 40 characters in 2 s make 20 a second and pass, while 41 make 20.5 and count as fast. The 90
    // and 91 character texts run for 10 s, about 9 a second, so that they test length without
    // being fast as well. An overlap is charged to the earlier cue: the second ends at 10.5, after
    // the third starts at 10.2.
    doc.setCues({
        cue(0, 1, u"好"_qs),             // exactly one second: not short
        cue(10, 10.5, u"短"_qs),         // short, and overlaps the next
        cue(10.2, 12.2, chars(40)),     // 20 characters a second: not fast
        cue(20, 22, chars(41)),         // fast
        cue(30, 40, chars(90)),         // 90 characters: not long
        cue(50, 60, chars(91)),         // long
        cue(70, 70, u"空"_qs),           // end equal to start: invalid, neither short nor fast
        cue(78, 80, u"前"_qs),           // overlaps the last
        cue(79.5, 81, u"尾"_qs),         // the last never overlaps
    });
    int dismissed = 0;
    SubtitleQualityCheckSheet sheet(doc, doc.cueListView(), [&] { ++dismissed; });
    sheet.show();

    // The rows below add up to six findings on five cues, because the second cue is both short and
    // overlapping but counts once here.
    EXPECT_EQ(labelText(sheet, "summaryText"), u"5 条有问题，共 9 条"_qs);
    EXPECT_EQ(sheettest::symbolColor(named<QLabel>(sheet, "summaryIcon")), theme.warning);
    const QList<std::pair<const char *, QString>> expected{
        {"overlap", u"2 条"_qs}, {"tooShort", u"1 条"_qs}, {"tooFast", u"1 条"_qs},
        {"tooLong", u"1 条"_qs}, {"invalid", u"1 条"_qs}};
    for (const auto &[raw, count] : expected) {
        SCOPED_TRACE(raw);
        const Row r = row(sheet, raw);
        EXPECT_EQ(r.count, count);
        EXPECT_EQ(r.titleColor, theme.textPrimary);
        EXPECT_EQ(r.countColor, theme.warning);
    }
    EXPECT_TRUE(sheettest::screenshot(sheet, u"quality-check-with-issues"_qs));

    // Return presses the filter button, which narrows the list and closes.
    auto *filter = named<QPushButton>(sheet, "showIssues");
    EXPECT_TRUE(filter->isDefault());
    sheettest::press(sheet, Qt::Key_Return);
    EXPECT_EQ(doc.cueListView().cueFilter(), CueListViewState::CueFilter::withIssues);
    EXPECT_EQ(dismissed, 1);
    QStringList visible;
    for (const SubtitleCue &c : doc.cueListView().visibleCues())
        visible << c.text;
    // The cue starting at 10.2 and the last one are absent, since both overlaps belong to the cues
    // before them.
    EXPECT_EQ(visible, (QStringList{u"短"_qs, chars(41), chars(91), u"空"_qs, u"前"_qs}));

    // Already filtered: the button closes and announces nothing.
    QSignalSpy filterChanges(&doc.cueListView(), &CueListViewState::cueFilterChanged);
    SubtitleQualityCheckSheet again(doc, doc.cueListView(), [&] { ++dismissed; });
    again.show();
    QTest::mouseClick(named<QPushButton>(again, "showIssues"), Qt::LeftButton);
    EXPECT_EQ(dismissed, 2);
    EXPECT_EQ(filterChanges.count(), 0);
}

TEST(SubtitleQualityCheckSheet, ReopeningAfterAnEditShowsFreshCounts)
{
    SubtitleState doc;
    doc.setCues({cue(0, 0.5, u"短"_qs), cue(2, 3, u"好"_qs)});
    {
        SubtitleQualityCheckSheet sheet(doc, doc.cueListView());
        sheet.show();
        EXPECT_EQ(labelText(sheet, "summaryText"), u"1 条有问题，共 2 条"_qs);
        EXPECT_EQ(row(sheet, "tooShort").count, u"1 条"_qs);
    }
    // The first cue now lasts 1.5 s, above the one-second limit, and still ends before the next
    // starts at 2, so no overlap takes the place of the short cue. The earlier sheet is already
    // destroyed; the new counts come from a sheet built after the edit.
    doc.updateCueEnd(doc.cues()[0].id, 1.5);
    SubtitleQualityCheckSheet sheet(doc, doc.cueListView());
    sheet.show();
    EXPECT_EQ(labelText(sheet, "summaryText"), u"2 条字幕全部通过"_qs);
    EXPECT_EQ(row(sheet, "tooShort").count, u"无"_qs);
    EXPECT_TRUE(named<QPushButton>(sheet, "showIssues")->isEnabled() == false);
}

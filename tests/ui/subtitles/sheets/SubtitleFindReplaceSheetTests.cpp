/*
 * Tests the sheet that searches the originals and translations of a document's cues and replaces
 * what it finds. A change to the query, the scope or an option runs the search again, updates the
 * status line and the buttons, and passes the current match to a reveal callback. Replacing goes
 * through the document's findReplace() object and lands on the undo stack. The tests read the
 * outcome from the status line, from the recorded reveals and from the cues themselves.
 */
#include "SheetTestKit.h"
#include "SubtitleDocumentFixtures.h"
#include "app/ThemePalette.h"
#include "subtitles/document/CueFindReplace.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/subtitles/sheets/SubtitleFindReplaceSheet.h"
#include "subtitles/document/CueListViewState.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

using docfixtures::cue;
using sheettest::labelText;
using sheettest::named;
using Match = FindReplaceMatch;

namespace {

bool enabled(QWidget &sheet, const char *button) { return named<QPushButton>(sheet, button)->isEnabled(); }

void click(QWidget &sheet, const char *button) { QTest::mouseClick(named<QPushButton>(sheet, button), Qt::LeftButton); }

// The matches the host was asked to show, as (cue position, in translation).
struct Reveals {
    // Held by reference, so the document must outlive this object.
    const SubtitleState &doc;
    QList<std::pair<qsizetype, bool>> seen;

    // The callback captures this, so the object must stay in place and outlive the sheet; the
    // tests declare it before the sheet. The cue ID is turned into a zero-based position at the
    // time of the call, so {2, false} means the original text of the cue that the status line
    // calls 3.
    std::function<void(const Match &)> callback()
    {
        return [this](const Match &match) {
            for (qsizetype i = 0; i < doc.cues().size(); ++i)
                if (doc.cues()[i].id == match.cueID)
                    seen.append({i, match.inTranslated});
        };
    }
};

} // namespace

TEST(SubtitleFindReplaceSheet, SearchesAsTypedAndStepsThroughMatchesWithWrapAround)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"a cat"_qs), cue(1, 2, u"dog"_qs), cue(2, 3, u"cat cat"_qs, u"no"_qs),
                 cue(3, 4, u"bird"_qs, u"Cat"_qs)});
    Reveals reveals{doc, {}};
    SubtitleFindReplaceSheet sheet(doc.findReplace(), doc.cueListView(), reveals.callback());
    sheet.show();
    EXPECT_EQ(sheet.width(), 420);

    // Opening: an empty status line that keeps its room, nothing to step
    // through or replace.
    EXPECT_EQ(labelText(sheet, "status"), QString());
    // Kept to show later that filling the status line does not move the buttons.
    const QRect replaceAllPlace = named<QPushButton>(sheet, "replaceAll")->geometry();
    EXPECT_FALSE(enabled(sheet, "findNext"));
    EXPECT_FALSE(enabled(sheet, "replace"));
    EXPECT_FALSE(enabled(sheet, "replaceAll"));
    EXPECT_TRUE(reveals.seen.isEmpty());

    // Occurrences are 处, subtitles 条: three subtitles hold "cat" four times.
    QTest::keyClicks(named<QLineEdit>(sheet, "query"), u"cat"_qs);
    EXPECT_EQ(labelText(sheet, "status"), u"共 4 处，在 3 条字幕里；当前第 1 条的原文"_qs);
    // Typing letter by letter can reveal a match before the word is complete, so only the last
    // reveal is compared.
    EXPECT_EQ(reveals.seen.last(), (std::pair<qsizetype, bool>{0, false}));
    EXPECT_EQ(named<QPushButton>(sheet, "replaceAll")->geometry(), replaceAllPlace);
    EXPECT_TRUE(sheettest::screenshot(sheet, u"find-replace-matches"_qs));

    reveals.seen.clear();
    QStringList positions;
    // A stop is one text of one cue, not one occurrence. "cat cat" takes a single step, so three
    // clicks visit cue 3, then the translation of cue 4, then wrap around to cue 1.
    for (int i = 0; i < 3; ++i) {
        click(sheet, "findNext");
        positions << labelText(sheet, "status");
    }
    // Each names its cue by the list's # (the document's 1, 3 and 4), not by
    // how many matched cues come before it.
    EXPECT_EQ(positions, (QStringList{u"共 4 处，在 3 条字幕里；当前第 3 条的原文"_qs,
                                      u"共 4 处，在 3 条字幕里；当前第 4 条的译文"_qs,
                                      u"共 4 处，在 3 条字幕里；当前第 1 条的原文"_qs}));
    EXPECT_EQ(reveals.seen, (QList<std::pair<qsizetype, bool>>{{2, false}, {3, true}, {0, false}}));

    // Only the originals: the translation's match drops out.
    auto *scope = named<SegmentedControl>(sheet, "scope");
    EXPECT_EQ(scope->width(), 180);
    // Segment 0 limits the search to the originals, which leaves 1 + 2 occurrences in cues 1 and
    // 3.
    QTest::mouseClick(scope->segment(0), Qt::LeftButton);
    EXPECT_EQ(labelText(sheet, "status"), u"共 3 处，在 2 条字幕里；当前第 1 条的原文"_qs);
    // Case counts now: "Cat" in the translation would not match anyway.
    QTest::mouseClick(scope->segment(2), Qt::LeftButton);
    // With both texts back in scope the count would return to 4; the case option takes out "Cat"
    // and leaves 3.
    named<QCheckBox>(sheet, "caseSensitive")->click();
    EXPECT_EQ(labelText(sheet, "status"), u"共 3 处，在 2 条字幕里；当前第 1 条的原文"_qs);
    named<QLineEdit>(sheet, "query")->setText(u"zebra"_qs);
    EXPECT_EQ(labelText(sheet, "status"), u"未找到匹配项"_qs);
    // Stepping needs a match, but replace all stays enabled for a non-empty query that finds
    // nothing.
    EXPECT_FALSE(enabled(sheet, "findNext"));
    EXPECT_TRUE(enabled(sheet, "replaceAll"));
}

TEST(SubtitleFindReplaceSheet, BothScopeFindsTheOriginalBeforeItsTranslation)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"sun"_qs, u"sun"_qs)});
    Reveals reveals{doc, {}};
    SubtitleFindReplaceSheet sheet(doc.findReplace(), doc.cueListView(), reveals.callback());
    sheet.show();
    named<QLineEdit>(sheet, "query")->setText(u"sun"_qs);
    // A cue that matches in both texts gives two entries with the same ID, told apart by the flag.
    EXPECT_EQ(sheet.matches(), (QList<Match>{{doc.cues()[0].id, false}, {doc.cues()[0].id, true}}));
    QTest::mouseClick(named<SegmentedControl>(sheet, "scope")->segment(0), Qt::LeftButton);
    EXPECT_EQ(sheet.matches(), (QList<Match>{{doc.cues()[0].id, false}}));
}

TEST(SubtitleFindReplaceSheet, ReplaceStartsAgainFromTheFirstMatchLeft)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"cat"_qs), cue(1, 2, u"cat and cat"_qs), cue(2, 3, u"cat"_qs)});
    Reveals reveals{doc, {}};
    SubtitleFindReplaceSheet sheet(doc.findReplace(), doc.cueListView(), reveals.callback());
    sheet.show();
    named<QLineEdit>(sheet, "query")->setText(u"cat"_qs);
    named<QLineEdit>(sheet, "replacement")->setText(u"dog"_qs);
    // Moves from cue 1 to cue 2, so that the replace below acts in the middle of the list and can
    // show where the search goes next.
    click(sheet, "findNext");
    reveals.seen.clear();
    click(sheet, "replace");
    // Replace changes both occurrences in the current text and leaves the other cues alone. The
    // search then lands on cue 1, not on cue 3, which follows the replaced one.
    EXPECT_EQ(docfixtures::texts(doc.cues()), (QStringList{u"cat"_qs, u"dog and dog"_qs, u"cat"_qs}));
    EXPECT_EQ(labelText(sheet, "status"), u"共 2 处，在 2 条字幕里；当前第 1 条的原文"_qs);
    EXPECT_EQ(reveals.seen, (QList<std::pair<qsizetype, bool>>{{0, false}}));
    EXPECT_EQ(doc.undoManager()->undoText(), u"替换"_qs);

    // A replacement that holds the query keeps the count.
    named<QLineEdit>(sheet, "replacement")->setText(u"cats"_qs);
    // Cue 1 becomes "cats", which still contains "cat". It is therefore a match again and stays
    // the current one.
    click(sheet, "replace");
    EXPECT_EQ(labelText(sheet, "status"), u"共 2 处，在 2 条字幕里；当前第 1 条的原文"_qs);
}

TEST(SubtitleFindReplaceSheet, ReplaceAllReportsOccurrencesAndCuesAndKeepsItsLineUntilTheNextSearch)
{
    const ThemePalette &theme = ThemePalette::current();
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"cat cat"_qs, u"cat"_qs), cue(1, 2, u"cat"_qs)});
    Reveals reveals{doc, {}};
    SubtitleFindReplaceSheet sheet(doc.findReplace(), doc.cueListView(), reveals.callback());
    sheet.show();
    named<QLineEdit>(sheet, "query")->setText(u"cat"_qs);
    named<QLineEdit>(sheet, "replacement")->setText(u"dog"_qs);
    // Drops the reveal caused by setting the query, so the empty list checked below speaks for
    // replace all alone.
    reveals.seen.clear();
    click(sheet, "replaceAll");
    // Three occurrences in cue 1, counting its translation, and one in cue 2 make 4 in 2 cues. The
    // line reports what was replaced, not that no match is left.
    EXPECT_EQ(labelText(sheet, "status"), u"已替换 4 处，在 2 条字幕里"_qs);
    EXPECT_EQ(sheettest::textColor(named<QLabel>(sheet, "status")), theme.success);
    EXPECT_FALSE(enabled(sheet, "findNext"));
    EXPECT_FALSE(enabled(sheet, "replace"));
    EXPECT_TRUE(enabled(sheet, "replaceAll"));
    EXPECT_TRUE(reveals.seen.isEmpty());
    EXPECT_EQ(doc.cues()[0].text, u"dog dog"_qs);
    EXPECT_EQ(doc.cues()[0].translatedText, u"dog"_qs);
    EXPECT_EQ(doc.undoManager()->undoText(), u"全部替换"_qs);
    EXPECT_TRUE(sheettest::screenshot(sheet, u"find-replace-replaced-all"_qs));

    // Nothing left: the second press reports 0 and records no step.
    const int steps = doc.undoManager()->count();
    click(sheet, "replaceAll");
    EXPECT_EQ(labelText(sheet, "status"), u"已替换 0 处，在 0 条字幕里"_qs);
    EXPECT_EQ(doc.undoManager()->count(), steps);

    // A new replacement keeps the line; a new option searches again.
    named<QLineEdit>(sheet, "replacement")->setText(u"bird"_qs);
    EXPECT_EQ(labelText(sheet, "status"), u"已替换 0 处，在 0 条字幕里"_qs);
    // An option changes what can match, unlike the replacement text, so the result line gives way
    // to a new search. "cat" is gone from the texts by now, and the colour drops from success to
    // secondary along with the message.
    named<QCheckBox>(sheet, "wholeWord")->click();
    EXPECT_EQ(labelText(sheet, "status"), u"未找到匹配项"_qs);
    EXPECT_EQ(sheettest::textColor(named<QLabel>(sheet, "status")), theme.textSecondary);
}

TEST(SubtitleFindReplaceSheet, ReturnPressesNothingAndEscapeCloses)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"cat"_qs), cue(1, 2, u"cat"_qs)});
    const QList<SubtitleCue> before = doc.cues();
    int closed = 0;
    Reveals reveals{doc, {}};
    QPointer<SubtitleFindReplaceSheet> sheet =
        SubtitleFindReplaceSheet::present(doc.findReplace(), doc.cueListView(), &host, reveals.callback(),
                                          [&] { ++closed; });
    ASSERT_TRUE(sheettest::waitFor([&] { return sheet->isVisible(); }));
    auto *query = named<QLineEdit>(*sheet, "query");
    auto *replacement = named<QLineEdit>(*sheet, "replacement");
    query->setText(u"cat"_qs);
    replacement->setText(u"dog"_qs);
    for (QLineEdit *field : {query, replacement}) {
        // Return and the keypad's Enter are different keys in Qt, so both are sent. The status
        // still standing on cue 1 shows that they do not step to the next match either.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
    }
    // In a QDialog push buttons are auto-default unless told otherwise, so a button added later
    // could start to answer Return. This loop is there to notice it.
    for (QPushButton *button : sheet->findChildren<QPushButton *>())
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    EXPECT_EQ(labelText(*sheet, "status"), u"共 2 处，在 2 条字幕里；当前第 1 条的原文"_qs);
    EXPECT_EQ(doc.cues(), before);
    EXPECT_TRUE(sheet->isVisible());

    QTest::keyClick(query, Qt::Key_Escape);
    ASSERT_TRUE(sheettest::waitFor([&] { return sheet.isNull(); }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(doc.cues(), before);
}

// The sheet goes with the document it searches: a file closed under it
// leaves no sheet over the window.
TEST(SubtitleFindReplaceSheet, ClosesWhenItsDocumentGoes)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    // Held by a pointer so that the test can destroy the document while the sheet is open; the
    // host window stays alive throughout.
    auto doc = std::make_unique<SubtitleState>();
    doc->setCues({cue(0, 1, u"cat"_qs)});
    int closed = 0;
    // No reveal callback is given, although the query below finds a match, so the sheet has to
    // manage without one.
    QPointer<SubtitleFindReplaceSheet> sheet = SubtitleFindReplaceSheet::present(
        doc->findReplace(), doc->cueListView(), &host, {}, [&] { ++closed; });
    ASSERT_TRUE(sheettest::waitFor([&] { return sheet->isVisible(); }));
    named<QLineEdit>(*sheet, "query")->setText(u"cat"_qs);
    ASSERT_EQ(sheet->matches().size(), 1);

    // Nothing else asks the sheet to close. It still holds a match in the document at this point,
    // yet it must go away and run its close callback exactly once.
    doc.reset();
    ASSERT_TRUE(sheettest::waitFor([&] { return sheet.isNull(); }));
    EXPECT_EQ(closed, 1);
}

#include "subtitles/text/ManualSplitRule.h"

#include <gtest/gtest.h>

TEST(ManualSplitRule, LinesAreCutAtLineFeedsTrimmedOfSpacesAndNeverEmpty)
{
    struct Case {
        QString text;
        QStringList lines;
    };
    const QList<Case> cases{
        {u""_qs, {}},
        {u"一"_qs, {u"一"_qs}},
        {u"一\n\n二\n"_qs, {u"一"_qs, u"二"_qs}},
        // Tabs, no-break and ideographic spaces are spaces too.
        {u"\t a b \u00a0\n\u3000\u3000\n\u3000二\u3000"_qs, {u"a b"_qs, u"二"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ManualSplitRule::lines(c.text), c.lines);
    }
}

TEST(ManualSplitRule, TimeIsSharedByWordsBetweenAsciiSpaces)
{
    // Three words and a Chinese line in three seconds.
    EXPECT_EQ(ManualSplitRule::pieceDurations({u"one two three"_qs, u"你好"_qs}, 3.0), (QList<double>{2.25, 0.75}));
    // Only U+0020 separates words.
    EXPECT_EQ(ManualSplitRule::weight(u"a\tb\u3000c"_qs), 1);
    EXPECT_EQ(ManualSplitRule::weight(u"  a  b "_qs), 2);
    EXPECT_TRUE(ManualSplitRule::pieceDurations({}, 3.0).isEmpty());
}

TEST(ManualSplitRule, ExactThresholdsPass)
{
    // 0.3 s each, exactly.
    EXPECT_EQ(ManualSplitRule::check({u"a"_qs, u"b"_qs}, std::nullopt, 0.6), (ManualSplitRule::Check{std::nullopt, true}));
    // A reversed cue is too short, whatever its lines.
    EXPECT_FALSE(ManualSplitRule::check({u"a"_qs, u"b"_qs}, std::nullopt, -1).allowed);
    EXPECT_EQ(ManualSplitRule::check({u"a"_qs}, std::nullopt, 2), (ManualSplitRule::Check{std::nullopt, false}));
}

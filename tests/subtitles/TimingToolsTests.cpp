/*
 * Exercises the tools that check and repair cue timing: the issue scan, frame rate conversion and
 * the overlap fix. The tests load cues into a SubtitleState, run one tool, and compare the
 * returned counts with the cues and the undo stack afterwards. A tool that changes something
 * leaves one named undo step, and one that changes nothing leaves none. Undefined and infinite
 * numbers are passed in on purpose and must not alter a cue.
 */
#include "SubtitleDocumentFixtures.h"

#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleState.h"
#include "subtitles/document/TimeShiftTarget.h"
#include "subtitles/document/SubtitleFrameRatePreset.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using docfixtures::cue;
using Issue = CueIssue;
using Target = TimeShiftTarget;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

QString repeated(int count)
{
    return QString(count, u'字');
}

TEST(TimingTools, IssueScanFlagsEachCue)
{
    struct Case {
        const char *name;
        QList<SubtitleCue> cues;
        // The issues of the first cue.
        QSet<Issue> expected;
    };
    // The limits themselves are allowed: 90 characters, 1 second, and 20 characters per second. 12
    // characters in 0.5 s make 24 per second, and 41 in 2 s make 20.5, so both are too fast. Two
    // spaces and 89 characters make 91, as length is counted untrimmed. An invalid cue gets no
    // other issue, so zero length isn't also too short. Touching cues don't overlap, and an
    // undefined start raises nothing.
    const QList<Case> cases{
        {"zero length", {cue(5, 5, u"a"_qs)}, {Issue::invalid}},
        {"reversed", {cue(5, 4, u"a"_qs)}, {Issue::invalid}},
        {"blank text", {cue(0, 2, u" \n "_qs)}, {Issue::invalid}},
        {"91 characters", {cue(0, 10, repeated(91))}, {Issue::tooLong}},
        {"90 characters", {cue(0, 10, repeated(90))}, {}},
        {"short and fast", {cue(0, 0.5, repeated(12))}, {Issue::tooShort, Issue::tooFast}},
        {"one second of 20 characters", {cue(0, 1, repeated(20))}, {}},
        {"fast only", {cue(0, 2, repeated(41))}, {Issue::tooFast}},
        {"markup is not read", {cue(0, 2, u"{\\an8}<i>"_qs + repeated(40) + u"</i>"_qs)}, {}},
        {"markup is no length", {cue(0, 10, u"{\\an8}<i>"_qs + repeated(90) + u"</i>"_qs)}, {}},
        {"overlapping the next", {cue(0, 2, u"a"_qs), cue(1.5, 3, u"b"_qs)}, {Issue::overlap}},
        {"touching the next", {cue(0, 2, u"a"_qs), cue(2, 3, u"b"_qs)}, {}},
        {"undefined start", {cue(nan, 2, u"a"_qs)}, {}},
        {"untrimmed characters count", {cue(0, 10, u"  "_qs + repeated(89))}, {Issue::tooLong}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues(c.cues);
        const CueIssueMap issues = doc.scanCueIssues();
        // value() returns an empty set for an unknown id, so this line alone couldn't tell a
        // missing key from a stored empty set; the next check does.
        EXPECT_EQ(issues.value(c.cues.first().id), c.expected);
        // Only cues with issues are keys; the later cue of an overlap is clean.
        EXPECT_EQ(issues.contains(c.cues.first().id), !c.expected.isEmpty());
        if (c.cues.size() > 1) {
            EXPECT_FALSE(issues.contains(c.cues[1].id));
        }
    }
}

TEST(TimingTools, CountsAndTexts)
{
    EXPECT_TRUE(::countIssues({}).isEmpty());

    SubtitleState doc;
    // The first cue is too short, too fast at 24 characters per second, and runs past the next
    // start at 0.4. The second lasts 0.2 s and is just too short. The third has neither length nor
    // text and counts once, as invalid.
    doc.setCues({cue(0, 0.5, repeated(12)), cue(0.4, 0.6, u"a"_qs), cue(1, 1, u""_qs)});
    const QHash<Issue, int> counts = ::countIssues(doc.scanCueIssues());
    EXPECT_EQ(counts, (QHash<Issue, int>{{Issue::tooShort, 2}, {Issue::tooFast, 1}, {Issue::overlap, 1},
                                         {Issue::invalid, 1}}));

    QStringList raw;
    for (Issue issue : allCueIssues)
        raw.append(::rawValue(issue));
    EXPECT_EQ(raw, (QStringList{"overlap", "tooShort", "tooFast", "tooLong", "invalid"}));
    EXPECT_EQ(::title(Issue::tooFast), u"语速过快"_qs);
    // The numbers in these texts repeat the limits the scan applies, so the two have to change
    // together.
    EXPECT_EQ(::detail(Issue::tooShort), u"短于 1.0 秒"_qs);
    EXPECT_EQ(::detail(Issue::tooFast), u"每秒超过 20 个字"_qs);
    EXPECT_EQ(::detail(Issue::tooLong), u"单条超过 90 个字"_qs);
    EXPECT_EQ(::detail(Issue::overlap), u"跟下一条的时间叠在一起"_qs);
}

TEST(TimingTools, FrameRateFactor)
{
    struct Case {
        double source;
        double target;
        std::optional<double> factor;
    };
    // The factor is source divided by target, and both rates must lie from 1 to 240, ends
    // included. From 25 to 24000/1001 it is about 1.0427, so a cue at 100 s would move to about
    // 104.27 s.
    const QList<Case> cases{
        {25, 24000.0 / 1001.0, 25 / (24000.0 / 1001.0)},
        {0.5, 25, std::nullopt},
        {241, 25, std::nullopt},
        {25, 0.5, std::nullopt},
        {25, 25, 1.0},
        {1, 240, 1 / 240.0},
        {nan, 25, std::nullopt},
        {25, inf, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(::frameRateConversionFactor(c.source, c.target), c.factor)
            << c.source << " -> " << c.target;
    EXPECT_NEAR(*::frameRateConversionFactor(25, 24000.0 / 1001.0), 1.0427, 0.0001);
}

TEST(TimingTools, FrameRateConversion)
{
    struct Case {
        double factor;
        int converted;
    };
    // A factor of 1 changes nothing, and zero, negative, undefined and infinite factors are
    // refused. All of these return 0. The factor 2 takes "a" from 1-2 to 2-4, and "b" from -1-3 to
    // 0-6.
    const QList<Case> cases{{1, 0}, {0, 0}, {-2, 0}, {nan, 0}, {inf, 0}, {2, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.factor);
        SubtitleState doc;
        doc.setCues({cue(1, 2, u"a"_qs), cue(-1, 3, u"b"_qs)});
        const QList<SubtitleCue> before = doc.cues();
        EXPECT_EQ(doc.convertFrameRate(c.factor), c.converted);
        if (c.converted == 0) {
            EXPECT_EQ(doc.cues(), before);
            // A call that converts nothing must not leave an empty step for the user to undo.
            EXPECT_EQ(doc.undoManager()->count(), 0);
        } else {
            // Below zero becomes zero, which puts "b" first in time.
            EXPECT_EQ(docfixtures::texts(doc.cues()), (QStringList{u"b"_qs, u"a"_qs}));
            EXPECT_EQ(doc.cues()[0].start, 0);
            EXPECT_EQ(doc.cues()[0].end, 6);
            EXPECT_EQ(doc.cues()[1].start, 2);
            EXPECT_EQ(doc.cues()[1].end, 4);
            EXPECT_EQ(doc.undoManager()->undoText(), u"帧率转换"_qs);
        }
    }
    EXPECT_EQ(SubtitleState().convertFrameRate(2), 0);
}

TEST(TimingTools, FrameRatePresets)
{
    QStringList raw;
    for (SubtitleFrameRatePreset preset : allFrameRatePresets)
        raw.append(::rawValue(preset));
    EXPECT_EQ(raw, (QStringList{"fps23976", "fps24", "fps25", "fps2997", "fps30", "custom"}));
    EXPECT_EQ(::frameRate(SubtitleFrameRatePreset::fps2997), 30000.0 / 1001.0);
    // The custom entry has no rate of its own; the number comes from the text the user types.
    EXPECT_EQ(::frameRate(SubtitleFrameRatePreset::custom), std::nullopt);
    // Surrounding spaces are ignored, and the ideographic and full-width full stops serve as the
    // decimal point, since Chinese input methods produce them.
    EXPECT_EQ(::parseCustomFrameRate(u" 23。976 "_qs), 23.976);
    EXPECT_EQ(::parseCustomFrameRate(u"59．94"_qs), 59.94);
    EXPECT_EQ(::parseCustomFrameRate(u"fast"_qs), std::nullopt);
    EXPECT_EQ(::actionName(Target::betweenMarks), u"改变标记之间行时间"_qs);
}

TEST(TimingTools, OverlapFix)
{
    struct Case {
        const char *name;
        double gap;
        QList<SubtitleCue> cues;
        OverlapFix result;
        double firstEnd;
    };
    // A cue that comes too close to the next one ends at the next start minus the gap: 2.0 - 0.08
    // = 1.92. If that isn't after its own start, as with 0.5 against a start of 1, the cue stays
    // as it is and is counted in the second number of the result. Cues already far enough apart
    // count in neither, and an undefined gap changes nothing.
    const QList<Case> cases{
        {"overlap ends at the next start", 0, {cue(0, 3, u"a"_qs), cue(2, 4, u"b"_qs)}, {1, 0}, 2},
        {"no room left", 0, {cue(1, 3, u"a"_qs), cue(0.5, 4, u"b"_qs)}, {0, 1}, 3},
        {"minimum gap", 0.08, {cue(0, 2.05, u"a"_qs), cue(2.0, 3, u"b"_qs)}, {1, 0}, 1.92},
        {"already apart", 0.08, {cue(0, 1, u"a"_qs), cue(2.0, 3, u"b"_qs)}, {0, 0}, 1},
        {"undefined gap", nan, {cue(0, 3, u"a"_qs), cue(2, 4, u"b"_qs)}, {0, 0}, 3},
        {"one cue", 0, {cue(0, 3, u"a"_qs)}, {0, 0}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.setCues(c.cues);
        EXPECT_EQ(doc.fixOverlaps(c.gap, u"最小行间隔"_qs), c.result);
        // Index 0 is still the first cue given, even where the second starts earlier: neither
        // setCues nor the fix sorts by time.
        EXPECT_DOUBLE_EQ(doc.cues()[0].end, c.firstEnd);
        // The step is tied to cues really adjusted; one that had no room creates none. Its name is
        // the text passed by the caller.
        EXPECT_EQ(doc.undoManager()->count(), c.result.adjusted > 0 ? 1 : 0);
        if (c.result.adjusted > 0) {
            EXPECT_EQ(doc.undoManager()->undoText(), u"最小行间隔"_qs);
        }
    }
}

TEST(TimingTools, OverlapFixMixesFixedAndUnadjustedCues)
{
    SubtitleState doc;
    // Each limit comes from the next cue's original start; starts never move.
    doc.setCues({cue(0, 5, u"a"_qs), cue(1, 5, u"b"_qs), cue(3, 4, u"c"_qs), cue(3.5, 6, u"d"_qs)});
    // The next starts 1, 3 and 3.5 become the ends of "a", "b" and "c". "d" has no next cue and
    // keeps its 6.
    EXPECT_EQ(doc.fixOverlaps(0, u"消除重叠"_qs), (OverlapFix{3, 0}));
    QList<double> ends;
    for (const SubtitleCue &c : doc.cues())
        ends.append(c.end);
    EXPECT_EQ(ends, (QList<double>{1, 3, 3.5, 6}));
    // The three changes form a single step, so one undo brings back the first cue's end of 5.
    doc.undoManager()->undo();
    EXPECT_EQ(doc.cues()[0].end, 5);
}

} // namespace

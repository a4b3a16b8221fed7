/*
 * Exercises SubtitleBurnStyle over a hand-filled cue source instead of a whole document. One test
 * checks that the setters signal only when a value changes; the other checks that preview, plain
 * text and burn plan agree with the cues and the display mode. The style is built on the fake
 * once, and the test then alters the fake's public fields and asks the style again, so a style
 * that kept its own copy of the cues or the mode would fail.
 */
#include "SubtitleDocumentFixtures.h"
#include "TimedTextPrinting.h"

#include "subtitles/document/DisplayedCues.h"
#include "subtitles/document/SubtitleBurnStyle.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using docfixtures::cue;
using Mode = BilingualDisplayMode;

namespace {

// The cues a style shows, without a document around them.
class FakeDisplayedCues final : public DisplayedCues {
public:
    const QList<SubtitleCue> &cues() const override { return list; }
    BilingualDisplayMode bilingualDisplayMode() const override { return mode; }
    // Intervals are half-open: with cues 0-1 and 1-2, 1.0 yields index 1 and 2.0 yields nothing.
    // Where cues overlap, the earlier one in the list wins.
    std::optional<qsizetype> cueIndex(double seconds) const override
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].start <= seconds && seconds < list[i].end)
                return i;
        }
        return std::nullopt;
    }

    QList<SubtitleCue> list;
    BilingualDisplayMode mode = BilingualDisplayMode::bilingual;
};

TEST(SubtitleBurnStyle, SettersNotifyOnlyOnRealChange)
{
    using B = SubtitleBurnStyle;
    struct Case {
        const char *name;
        void (B::*signal)();
        // Must assign the value a fresh style starts with, so a changed default in
        // SubtitleBurnStyle needs the same change in its row below.
        std::function<void(B &)> assignDefault;
        std::function<void(B &)> assignOther;
    };
    const QList<Case> cases{
        {"fontSize", &B::fontSizeChanged, [](B &b) { b.setFontSize(28); }, [](B &b) { b.setFontSize(30); }},
        {"hideTrailingPunctuation", &B::hideTrailingPunctuationChanged,
         [](B &b) { b.setHideTrailingPunctuation(false); }, [](B &b) { b.setHideTrailingPunctuation(true); }},
        {"hideAllPunctuation", &B::hideAllPunctuationChanged, [](B &b) { b.setHideAllPunctuation(false); },
         [](B &b) { b.setHideAllPunctuation(true); }},
        {"verticalPosition", &B::verticalPositionChanged, [](B &b) { b.setVerticalPosition(0.04); },
         [](B &b) { b.setVerticalPosition(0.1); }},
        {"fontChoice", &B::fontChoiceChanged, [](B &b) { b.setFontChoice(SubtitleFontChoice::bundled); },
         [](B &b) { b.setFontChoice(SubtitleFontChoice::kaitiSC); }},
        {"emphasis", &B::emphasisChanged, [](B &b) { b.setEmphasis(SubtitleEmphasisStyle::whiteShadow); },
         [](B &b) { b.setEmphasis(SubtitleEmphasisStyle::yellowShadow); }},
    };
    for (const Case &field : cases) {
        SCOPED_TRACE(field.name);
        // A new style for each row starts from the defaults. The source is declared first so that
        // it outlives the style built on it.
        FakeDisplayedCues cues;
        SubtitleBurnStyle style(cues);
        QSignalSpy spy(&style, field.signal);
        field.assignDefault(style);
        EXPECT_EQ(spy.count(), 0) << "equal value notified";
        field.assignOther(style);
        EXPECT_EQ(spy.count(), 1) << "new value did not notify once";
        // The spy's count accumulates, so staying at 1 means the repeated value was silent.
        field.assignOther(style);
        EXPECT_EQ(spy.count(), 1) << "equal value notified";
    }
}

// What the style shows is the document's cues as they are now, under the
// document's display mode, with its own punctuation options; the plan
// carries the same texts and the look.
TEST(SubtitleBurnStyle, ShowsTheDocumentsCuesUnderItsModeAndItsOwnPunctuation)
{
    FakeDisplayedCues cues;
    // The second cue has no translation, so translatedOnly is expected to fall back to its
    // original text.
    cues.list = {cue(0, 1, u"你好。"_qs, u"Hello."_qs), cue(1, 2, u"再见！"_qs)};
    SubtitleBurnStyle style(cues);
    style.setHideTrailingPunctuation(true);
    style.setFontSize(36);
    style.setVerticalPosition(0.2);
    style.setFontChoice(SubtitleFontChoice::kaitiSC);
    style.setEmphasis(SubtitleEmphasisStyle::yellowShadow);

    struct Case {
        Mode mode;
        // Expected previews at 0.5 and 1.0. Each row must hold both values, since the plan check
        // dereferences them.
        std::optional<QString> at0;
        std::optional<QString> at1;
    };
    const Case cases[] = {
        {Mode::bilingual, u"你好\nHello."_qs, u"再见"_qs},
        {Mode::originalOnly, u"你好"_qs, u"再见"_qs},
        {Mode::translatedOnly, u"Hello."_qs, u"再见"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        cues.mode = c.mode;
        EXPECT_EQ(style.previewText(0.5), c.at0);
        EXPECT_EQ(style.previewText(1.0), c.at1);
        EXPECT_EQ(style.previewText(2.0), std::nullopt);
        const SubtitleBurnPlan plan = style.makeBurnPlan();
        EXPECT_EQ(plan.cues, (TimedTexts{TimedText{0, 1, *c.at0}, TimedText{1, 2, *c.at1}}));
        EXPECT_EQ(plan.fontSize, 36);
        EXPECT_EQ(plan.verticalPosition, 0.2);
        EXPECT_EQ(plan.fontChoice, SubtitleFontChoice::kaitiSC);
        EXPECT_EQ(plan.emphasis, SubtitleEmphasisStyle::yellowShadow);
    }

    // A cue edited in the document shows as it is now.
    cues.list[1].text = u"改了。"_qs;
    cues.mode = Mode::originalOnly;
    EXPECT_EQ(style.previewText(1.5), u"改了"_qs);
    // The mode is passed in here rather than read from the source, and a blank line separates the
    // cues.
    EXPECT_EQ(style.plainText(Mode::originalOnly), u"你好\n\n改了"_qs);
}

} // namespace

/*
 * Pins how a cue's text becomes what is shown, exported and burned into the video. Each test fills
 * a SubtitleState, sets options on its burnStyle() or on the document, and reads the outcome
 * through displayText, exportCueTuples, plainText, previewText or makeBurnPlan. The first three
 * take the mode as an argument, while the preview and the burn plan use the mode the document
 * holds. Options stay set on a document, so the table tests that vary them build a new document
 * for each case, and the others depend on the order of their setter calls.
 */
#include "SubtitleDocumentFixtures.h"
#include "TimedTextPrinting.h"

#include "subtitles/text/SRTCodec.h"
#include "subtitles/document/CueListViewState.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleState.h"

#include <gtest/gtest.h>

#include <limits>

using docfixtures::cue;
using Mode = BilingualDisplayMode;

namespace {

TEST(DisplayText, EachMarkOfBothPunctuationOptions)
{
    // Every trailing mark is dropped at the end of a line, and nothing else is.
    SubtitleState doc;
    doc.burnStyle().setHideTrailingPunctuation(true);
    // Four marks, each in its full-width and its ASCII form.
    for (QChar mark : u"。！？.!?，,"_qs) {
        SCOPED_TRACE(QString(mark).toStdString());
        EXPECT_EQ(doc.burnStyle().displayText(cue(0, 1, u"好"_qs + mark), Mode::bilingual), u"好"_qs);
    }
    // All of these but the apostrophe are also in the hide-all list below, so this loop is what
    // keeps the two lists apart: a semicolon at the end of a line goes under one option and stays
    // under the other.
    for (QChar kept : u"」…；：、)'"_qs) {
        SCOPED_TRACE(QString(kept).toStdString());
        EXPECT_EQ(doc.burnStyle().displayText(cue(0, 1, u"好"_qs + kept), Mode::bilingual), u"好"_qs + kept);
    }

    // Hiding all punctuation removes each of its 40 marks wherever it stands,
    // and leaves the apostrophe and other symbols.
    doc.burnStyle().setHideTrailingPunctuation(false);
    // The same document is used again with the trailing option off, so what disappears from here
    // on is the work of hide-all alone.
    doc.burnStyle().setHideAllPunctuation(true);
    const QString all = u"。，、；：？！…—～·「」『』《》（）【】〈〉“”‘’.,;:?!\"()[]{}"_qs;
    // The loop tests only what the string holds, so a mark lost in editing would go unnoticed
    // without this count. Each mark is a single UTF-16 unit, which is why size() gives the number
    // of marks and a QChar holds a whole one.
    ASSERT_EQ(all.size(), 40);
    for (QChar mark : all) {
        SCOPED_TRACE(QString(mark).toStdString());
        EXPECT_EQ(doc.burnStyle().displayText(cue(0, 1, u"a"_qs + mark + u"b"_qs), Mode::bilingual), u"ab"_qs);
    }
    // The ASCII hyphen and tilde stay, although the long dash and the full-width tilde above are
    // removed.
    for (QChar kept : u"'-/#%&*+=@_~"_qs) {
        SCOPED_TRACE(QString(kept).toStdString());
        EXPECT_EQ(doc.burnStyle().displayText(cue(0, 1, u"a"_qs + kept + u"b"_qs), Mode::bilingual),
                  u"a"_qs + kept + u"b"_qs);
    }
}

TEST(DisplayText, PunctuationOptions)
{
    struct Case {
        const char *name;
        bool trailing;
        bool all;
        QString text;
        std::optional<QString> translation;
        QString expected; // under bilingual
    };
    // The trailing option takes one mark off the original's own text, not off the joined result:
    // "你好。。" keeps one stop, and "嗨。" with "Hi." loses only the first line's stop. Hide-all also
    // tidies what it leaves: "a , b" without its comma has two spaces, which become one. Trimming
    // goes line by line, so "A。\n" keeps its line break and its empty last line.
    const QList<Case> cases{
        {"trailing full stop", true, false, u"你好。"_qs, std::nullopt, u"你好"_qs},
        {"only one mark", true, false, u"你好。。"_qs, std::nullopt, u"你好。"_qs},
        {"ellipsis of stops", true, false, u"Hello..."_qs, std::nullopt, u"Hello.."_qs},
        {"closing bracket is not trailing punctuation", true, false, u"好！」"_qs, std::nullopt, u"好！」"_qs},
        {"translation keeps its stop", true, false, u"嗨。"_qs, u"Hi."_qs, u"嗨\nHi."_qs},
        {"empty text", true, false, QString(), std::nullopt, QString()},
        {"hide all, quotes and commas", false, true, u"“你好，世界！”"_qs, std::nullopt, u"你好世界"_qs},
        {"hide all tidies spaces", false, true, u"a , b"_qs, std::nullopt, u"a b"_qs},
        {"hide all trims lines", false, true, u"  x  "_qs, std::nullopt, u"x"_qs},
        {"hide all keeps empty lines", false, true, u"A！\n\nB"_qs, std::nullopt, u"A\n\nB"_qs},
        {"hide all keeps a final empty line", false, true, u"A。\n"_qs, std::nullopt, u"A\n"_qs},
        {"hide all keeps tabs", false, true, u"a\t,b"_qs, std::nullopt, u"a\tb"_qs},
        {"hide all reaches the translation", false, true, u"好。"_qs, u"Yes, (ok)."_qs, u"好\nYes ok"_qs},
        {"both options: hide all wins", true, true, u"你好，世界。"_qs, std::nullopt, u"你好世界"_qs},
        {"both options keep non-punctuation", true, true, u"好」x"_qs, std::nullopt, u"好x"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.burnStyle().setHideTrailingPunctuation(c.trailing);
        doc.burnStyle().setHideAllPunctuation(c.all);
        EXPECT_EQ(doc.burnStyle().displayText(cue(0, 1, c.text, c.translation), Mode::bilingual), c.expected);
    }
}

TEST(DisplayText, Modes)
{
    struct Case {
        const char *name;
        std::optional<QString> translation;
        bool hideAll;
        QString bilingual;
        QString translatedFirst;
        QString originalOnly;
        QString translatedOnly;
    };
    // A missing or empty translation falls back to the original in every mode, translatedOnly
    // included. A single space is not empty and is shown as it is. Emptiness is judged after
    // punctuation is hidden: the translation "！" becomes nothing, so that cue counts as
    // untranslated.
    const QList<Case> cases{
        {"no translation", std::nullopt, false, u"原"_qs, u"原"_qs, u"原"_qs, u"原"_qs},
        {"empty translation", QString(), false, u"原"_qs, u"原"_qs, u"原"_qs, u"原"_qs},
        {"a space is a translation", u" "_qs, false, u"原\n "_qs, u" \n原"_qs, u"原"_qs, u" "_qs},
        {"a translation", u"T"_qs, false, u"原\nT"_qs, u"T\n原"_qs, u"原"_qs, u"T"_qs},
        {"hide all empties the translation", u"！"_qs, true, u"原"_qs, u"原"_qs, u"原"_qs, u"原"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleState doc;
        doc.burnStyle().setHideAllPunctuation(c.hideAll);
        const SubtitleCue x = cue(0, 1, u"原"_qs, c.translation);
        EXPECT_EQ(doc.burnStyle().displayText(x, Mode::bilingual), c.bilingual);
        EXPECT_EQ(doc.burnStyle().displayText(x, Mode::bilingualTranslatedFirst), c.translatedFirst);
        EXPECT_EQ(doc.burnStyle().displayText(x, Mode::originalOnly), c.originalOnly);
        EXPECT_EQ(doc.burnStyle().displayText(x, Mode::translatedOnly), c.translatedOnly);
    }
}

TEST(DisplayText, ExportListsIgnoreTheCueListView)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"A"_qs, u"a"_qs, true), cue(1, 2, QString()), cue(2, 3, u"C"_qs),
                 cue(3, 4, u"D"_qs, std::nullopt, true)});
    // With this filter and a descending sort the list view would show only D and then A. The
    // exports must still hold all four cues in time order.
    doc.cueListView().setCueFilter(CueListViewState::CueFilter::marked);
    doc.cueListView().setCueSortAscending(false);

    // C and D have no translation and appear in the original. The cue without text keeps its place
    // here, so positions in this list match positions in the document.
    EXPECT_EQ(doc.burnStyle().exportCueTuples(Mode::translatedOnly),
              (TimedTexts{TimedText{0, 1, u"a"_qs}, TimedText{1, 2, QString()}, TimedText{2, 3, u"C"_qs},
                          TimedText{3, 4, u"D"_qs}}));
    // Positions count from 0 over the whole document; within the filtered list the two marked cues
    // would be at 0 and 1.
    EXPECT_EQ(doc.markedCueIndices(), (QSet<int>{0, 3}));
    // The empty cue is skipped, as the SRT export skips it: no empty paragraph.
    EXPECT_EQ(doc.burnStyle().plainText(Mode::originalOnly), u"A\n\nC\n\nD"_qs);

}

TEST(DisplayText, MarkedPositionsNumberTheSRT)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"A"_qs, std::nullopt, true), cue(1, 2, u"B"_qs), cue(2, 3, u"C"_qs),
                 cue(3, 4, u"D"_qs, std::nullopt, true)});
    EXPECT_EQ(doc.markedCueIndices(), (QSet<int>{0, 3}));
    // The marked positions index the exported list, so both must come from the same unfiltered
    // document. A marked cue's number is written times one hundred: position 0 is cue 1 and
    // becomes 100, position 3 is cue 4 and becomes 400, while unmarked cue 2 keeps its 2.
    const QString srt =
        SRTCodec::serialize(doc.burnStyle().exportCueTuples(Mode::originalOnly), doc.markedCueIndices());
    EXPECT_TRUE(srt.startsWith(u"100\n"_qs)) << srt.toStdString();
    // The line breaks on both sides make this match a whole number line, not a digit within a
    // time.
    EXPECT_TRUE(srt.contains(u"\n2\n"_qs)) << srt.toStdString();
    EXPECT_TRUE(srt.contains(u"\n400\n"_qs)) << srt.toStdString();
}

TEST(DisplayText, PlainTextAndEmptyDocument)
{
    SubtitleState doc;
    EXPECT_TRUE(doc.burnStyle().exportCueTuples(Mode::bilingual).isEmpty());
    EXPECT_TRUE(doc.markedCueIndices().isEmpty());
    EXPECT_EQ(doc.burnStyle().plainText(Mode::bilingual), QString());
    EXPECT_EQ(doc.cueIndex(0), std::nullopt);

    doc.setCues({cue(0, 1, u"A"_qs, u"x"_qs), cue(1, 2, u"B"_qs)});
    // A blank line parts the cues, while a single line break parts the two languages inside one
    // cue.
    EXPECT_EQ(doc.burnStyle().plainText(Mode::originalOnly), u"A\n\nB"_qs);
    EXPECT_EQ(doc.burnStyle().plainText(Mode::bilingual), u"A\nx\n\nB"_qs);
}

TEST(DisplayText, CueShownAtATime)
{
    SubtitleState doc;
    doc.setCues({cue(1.0, 2.0, u"A"_qs), cue(2.0, 3.0, u"B"_qs, u"b"_qs), cue(5, 5, u"zero"_qs),
                 cue(6, 8, u"early"_qs), cue(7, 9, u"late"_qs), cue(10, 11, u"。"_qs)});
    doc.setBilingualDisplayMode(Mode::bilingualTranslatedFirst);
    struct Case {
        double seconds;
        std::optional<QString> preview;
    };
    // A cue covers its start but not its end: at 2.0 B has taken over from A, and at 3.0 nothing
    // is left. The cue from 5 to 5 therefore never shows. Where two overlap, as at 7.5, the one
    // that starts first is shown, and "late" appears only once "early" has ended at 8. NaN finds
    // no cue.
    const QList<Case> cases{
        {1.0, u"A"_qs},   {1.999, u"A"_qs},  {2.0, u"b\nB"_qs}, {3.0, std::nullopt},
        {4.0, std::nullopt}, {5.0, std::nullopt}, {7.5, u"early"_qs}, {8.5, u"late"_qs},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(doc.burnStyle().previewText(c.seconds), c.preview) << c.seconds;
    EXPECT_EQ(doc.cueIndex(2.0), 1);

    // An empty display text is still a text to show.
    doc.burnStyle().setHideAllPunctuation(true);
    // Comparing an optional with a plain QString fails when the optional holds nothing, so this
    // tells an empty text from no cue at all.
    EXPECT_EQ(doc.burnStyle().previewText(10.5), QString());
}

TEST(DisplayText, BurnPlanOfANewDocument)
{
    SubtitleState doc;
    doc.setCues({cue(0, 1, u"原"_qs, u"T"_qs)});
    // The plan carries finished texts: both languages are already joined under the document's
    // initial mode, with the original first.
    const SubtitleBurnPlan plan = doc.burnStyle().makeBurnPlan();
    EXPECT_EQ(plan.cues, (TimedTexts{TimedText{0, 1, u"原\nT"_qs}}));
    EXPECT_EQ(plan.fontSize, 28);
    EXPECT_EQ(plan.verticalPosition, 0.04);
    EXPECT_EQ(plan.targetHeight, std::nullopt);
    EXPECT_EQ(plan.videoBitrate, SubtitleExportBitrateOption::encoderDefault());
    EXPECT_EQ(plan.audioBitrate, SubtitleExportBitrateOption::encoderDefault());
    EXPECT_EQ(plan.fontChoice, SubtitleFontChoice::bundled);
    EXPECT_EQ(plan.emphasis, SubtitleEmphasisStyle::whiteShadow);

    doc.burnStyle().setFontSize(36);
    doc.burnStyle().setVerticalPosition(0.1);
    doc.burnStyle().setFontChoice(SubtitleFontChoice::songtiSC);
    doc.burnStyle().setEmphasis(SubtitleEmphasisStyle::whiteTranslucent);
    doc.setBilingualDisplayMode(Mode::originalOnly);
    // The plan is asked for again after the setters. Its cue texts follow the document's display
    // mode, so originalOnly drops the "T" line.
    const SubtitleBurnPlan styled = doc.burnStyle().makeBurnPlan();
    EXPECT_EQ(styled.cues, (TimedTexts{TimedText{0, 1, u"原"_qs}}));
    EXPECT_EQ(styled.fontSize, 36);
    EXPECT_EQ(styled.verticalPosition, 0.1);
    EXPECT_EQ(styled.fontChoice, SubtitleFontChoice::songtiSC);
    EXPECT_EQ(styled.emphasis, SubtitleEmphasisStyle::whiteTranslucent);
}

} // namespace

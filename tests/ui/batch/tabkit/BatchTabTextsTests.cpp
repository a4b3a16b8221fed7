/*
 * Pins the texts and numbers the batch tab derives from a style and from a listed item, with no
 * widget and no event loop involved. The filter tests build bare items with item() and gather
 * through passing() whatever accepts them, so a filter that matches too much fails just as one
 * that matches too little. The text tests start from a default BatchSubtitleStyle and change only
 * a few fields, which ties many expected strings to that type's defaults.
 * bilingualAfterTranslation() supplies a style whose chosen mode and effective mode differ:
 * bilingual is chosen, but splitting after translation turns it into translated only.
 */
#include "batch/common/BatchOptions.h"
#include "ui/batch/tabkit/BatchTabTexts.h"
#include "ui/batch/tabkit/ListFilter.h"
#include "ui/batch/tabkit/PanelLayout.h"

#include <gtest/gtest.h>

#include <QSet>

using Kind = BatchSubtitleStage::Kind;

namespace {

// A case that names no stage gets pendingSRT, which is why the square item below expects the
// missing filter.
BatchSubtitleItem item(qint64 width, qint64 height, BatchSubtitleStage stage = Kind::pendingSRT)
{
    BatchSubtitleItem made;
    made.relativePath = QStringLiteral("clip.mp4");
    made.pixelWidth = width;
    made.pixelHeight = height;
    made.stage = stage;
    return made;
}

// The filters an item passes.
QSet<ListFilter::Value> passing(const BatchSubtitleItem &candidate)
{
    QSet<ListFilter::Value> passed;
    // Walks the filter list itself, so a filter added to cases is tried on the items below and has
    // to appear in the expected set of each one it accepts.
    for (ListFilter::Value filter : ListFilter::cases) {
        if (ListFilter::matches(filter, candidate))
            passed.insert(filter);
    }
    return passed;
}

BatchSubtitleStyle bilingualAfterTranslation()
{
    BatchSubtitleStyle style;
    style.subtitleMode = BilingualDisplayMode::bilingual;
    style.splitTiming = BatchSplitTiming::afterTranslation;
    return style;
}

} // namespace

// Orientation needs both sides: equal sides land in landscape, 720 by 1280 in portrait, and a zero
// on either side in neither. The stages at work (generatingSRT, translating, burning) belong to no
// stage filter, so a burning item of 0 by 0 is left with all alone.
TEST(BatchListFilter, EachItemPassesExactlyTheFiltersOfItsStageAndOrientation)
{
    using F = ListFilter;
    const struct {
        const char *what;
        BatchSubtitleItem candidate;
        QSet<F::Value> expected;
    } cases[] = {
        {"square counts as landscape", item(1080, 1080), {F::all, F::missing, F::landscape}},
        {"portrait", item(720, 1280, Kind::srtReady), {F::all, F::hasSubtitle, F::portrait}},
        {"unknown width: neither orientation", item(0, 720, Kind::translated), {F::all, F::translated}},
        {"unknown height: neither orientation", item(1280, 0, Kind::done), {F::all, F::done}},
        {"failed with an empty message", item(1920, 1080, BatchSubtitleStage::failed(verbatimMessage(QString()))),
         {F::all, F::failed, F::landscape}},
        {"failed with a message", item(1920, 1080, BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("坏了")))),
         {F::all, F::failed, F::landscape}},
        {"recognising", item(1920, 1080, Kind::generatingSRT), {F::all, F::landscape}},
        {"translating", item(720, 1280, Kind::translating), {F::all, F::portrait}},
        {"burning", item(0, 0, Kind::burning), {F::all}},
    };
    // A failed row does not stop the loop; its what text tells which row it was.
    for (const auto &test : cases)
        EXPECT_EQ(passing(test.candidate), test.expected) << test.what;
}

TEST(BatchListFilter, TitlesAreTheChineseLabelsInOrder)
{
    QStringList titles;
    // The order comes from ListFilter::cases, so moving an entry there fails here even when each
    // title is right.
    for (ListFilter::Value filter : ListFilter::cases)
        titles << ListFilter::title(filter);
    EXPECT_EQ(titles.join(QLatin1Char(',')), QStringLiteral("全部,缺字幕,已有字幕,已翻译,已完成,失败,横屏,竖屏"));
}

// Reading is case-sensitive and falls back to guided: "Classic" and a value that was never stored
// both give guided. The last line checks the writing side, because what rawValue() returns must be
// what fromStored() recognises.
TEST(BatchPanelLayout, OnlyTheExactClassicValueReadsClassic)
{
    EXPECT_EQ(PanelLayout::fromStored(QStringLiteral("classic")), PanelLayout::classic);
    EXPECT_EQ(PanelLayout::fromStored(QStringLiteral("guided")), PanelLayout::guided);
    EXPECT_EQ(PanelLayout::fromStored(QStringLiteral("Classic")), PanelLayout::guided);
    EXPECT_EQ(PanelLayout::fromStored(std::nullopt), PanelLayout::guided);
    EXPECT_EQ(PanelLayout::rawValue(PanelLayout::classic), QStringLiteral("classic"));
}

TEST(BatchGuidedSteps, NumbersFollowTheEffectiveSubtitleMode)
{
    using Numbers = BatchTabTexts::GuidedStepNumbers;
    BatchSubtitleStyle style;
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    EXPECT_EQ(BatchTabTexts::guidedStepNumbers(style), (Numbers{3, 4, 5}));
    EXPECT_FALSE(BatchTabTexts::guidedStepNumbers(style).showsTranslationStep());

    // Downgraded to translated only: the translation step stays.
    const BatchSubtitleStyle downgraded = bilingualAfterTranslation();
    // The effective mode counts, not the chosen one. Translated only still translates, so each
    // number is one higher than for the original alone: 3, 4, 5 become 4, 5, 6.
    EXPECT_EQ(BatchTabTexts::guidedStepNumbers(downgraded), (Numbers{4, 5, 6}));
    EXPECT_TRUE(BatchTabTexts::guidedStepNumbers(downgraded).showsTranslationStep());
    // A downgrade shows the generic explanation, not the bilingual note.
    EXPECT_EQ(BatchTabTexts::bilingualLayoutNote(downgraded), std::nullopt);

    // This style still has the default split timing, so bilingual is not downgraded and the note
    // appears.
    style.subtitleMode = BilingualDisplayMode::bilingualTranslatedFirst;
    ASSERT_TRUE(BatchTabTexts::bilingualLayoutNote(style));
    EXPECT_TRUE(BatchTabTexts::bilingualLayoutNote(style)->startsWith(QStringLiteral("这一档每条字幕是「译文在上")));
    style.subtitleMode = BilingualDisplayMode::bilingual;
    EXPECT_TRUE(BatchTabTexts::bilingualLayoutNote(style)->startsWith(QStringLiteral("双语形态每条字幕")));
}

TEST(BatchCardSummaries, LayoutSummaryTruncatesSizesAndShowsOnlyTheLandscapeCap)
{
    BatchSubtitleStyle style; // landscape without a cap, portrait capped at 14
    // Sizes, margins, font, emphasis and split timing make five parts; the portrait cap of 14 adds
    // none.
    EXPECT_EQ(BatchTabTexts::layoutCardSummary(style).split(QStringLiteral(" · ")).size(), 5);
    EXPECT_EQ(BatchTabTexts::layoutCardSummary(style),
              QString(QStringLiteral("字号 横 28 / 竖 18 · 底距 横 4% / 竖 6% · 内置思源黑体 · ")
                      + title(style.emphasis) + QStringLiteral(" · 断句翻译前")));

    // 27.9 has to read 27. Rounding would give 28, which is also the default and would look as if
    // the new size had been ignored.
    style.landscape.fontSize = 27.9;
    style.landscape.maxCharsPerCue = 20;
    const QStringList parts = BatchTabTexts::layoutCardSummary(style).split(QStringLiteral(" · "));
    // Stops here when the count is off, since parts[5] is read below.
    ASSERT_EQ(parts.size(), 6);
    EXPECT_EQ(parts[0], QStringLiteral("字号 横 27 / 竖 18"));
    EXPECT_EQ(parts[5], QStringLiteral("每条 ≤20 字"));
}

TEST(BatchCardSummaries, LayoutWarningPutsTheDowngradeBeforeTheKoreanFont)
{
    const auto alwaysFallsBack = [](SubtitleFontChoice) { return true; };
    const auto fallsBackForKaiti = [](SubtitleFontChoice choice) { return choice == SubtitleFontChoice::kaitiSC; };

    BatchSubtitleStyle korean;
    korean.targetLanguageName = QStringLiteral("韩语");
    korean.fontChoice = SubtitleFontChoice::kaitiSC;
    EXPECT_EQ(BatchTabTexts::layoutCardWarning(korean, fallsBackForKaiti),
              QStringLiteral("目标语言是韩语，而「文鼎 PL 中楷」不含韩文字形，韩文会改用内置思源黑体来画"));
    // A face with Hangul draws Korean itself: nothing to warn about.
    korean.fontChoice = SubtitleFontChoice::songtiSC;
    EXPECT_EQ(BatchTabTexts::layoutCardWarning(korean, fallsBackForKaiti), std::nullopt);

    // Both conditions hold here, yet only one warning is returned, and the downgrade wins.
    BatchSubtitleStyle both = bilingualAfterTranslation();
    both.targetLanguageName = QStringLiteral("韩语");
    both.fontChoice = SubtitleFontChoice::kaitiSC;
    EXPECT_EQ(BatchTabTexts::layoutCardWarning(both, alwaysFallsBack),
              QStringLiteral("当前是双语形态，但断句时机是「翻译后」——这一批会按「仅译文」出"));

    // The font question matters only for a Korean target: the same face with a function that says
    // yes to everything gives no warning for English.
    BatchSubtitleStyle english;
    english.targetLanguageName = QStringLiteral("英语");
    english.fontChoice = SubtitleFontChoice::kaitiSC;
    EXPECT_EQ(BatchTabTexts::layoutCardWarning(english, alwaysFallsBack), std::nullopt);
}

TEST(BatchCardSummaries, RulesSummaryAddsTheMinimumDurationOnlyWhenSet)
{
    BatchSubtitleStyle style;
    EXPECT_EQ(BatchTabTexts::rulesCardSummary(style), QStringLiteral("自动（外挂优先） · 跟列表一致"));
    style.subtitleSource = BatchSubtitleSourcePreference::preferEmbedded;
    style.processingOrder = BatchProcessingOrder::durationAscending;
    // Cut to whole seconds, so 8.9 reads 8. Left at its default, the duration adds no third part.
    style.minimumDurationSeconds = 8.9;
    EXPECT_EQ(BatchTabTexts::rulesCardSummary(style), QStringLiteral("优先内嵌轨 · 短的先跑 · 最短 8 秒"));
}

TEST(BatchPreRunSummary, RowsOfWhatTheRunDoesAndANoteOnlyForADowngrade)
{
    BatchSubtitleStyle style;
    style.subtitleMode = BilingualDisplayMode::bilingual;
    auto rows = BatchTabTexts::preRunSettingsSummary(style);
    // The rows are read by index below, so a wrong count has to end the test first.
    ASSERT_EQ(rows.size(), 8);
    QStringList labels;
    for (const auto &row : rows)
        labels << row.first;
    EXPECT_EQ(labels.join(QLatin1Char(',')),
              QStringLiteral("字幕形态,目标语言,翻译引擎,字体,描边/背景,断句时机,输出画质,成品容器"));
    EXPECT_EQ(rows[0].second, title(BilingualDisplayMode::bilingual));
    EXPECT_EQ(rows[6].second, batchOptionTitle(style.videoQuality));

    // The note comes last, at index 8, and leaves the positions of the eight settings unchanged.
    // Row 0 names the mode that will run, not the one that was chosen.
    rows = BatchTabTexts::preRunSettingsSummary(bilingualAfterTranslation());
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[0].second, title(BilingualDisplayMode::translatedOnly));
    EXPECT_EQ(rows[8], qMakePair(QStringLiteral("注意"), QStringLiteral("双语在「翻译后」下不可用，已降级为仅译文")));

    // A run that translates nothing lists no language and no engine.
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    // The list still holds the eight labels from above. Without the language and engine rows, six
    // remain.
    labels.clear();
    for (const auto &row : BatchTabTexts::preRunSettingsSummary(style))
        labels << row.first;
    EXPECT_EQ(labels.join(QLatin1Char(',')), QStringLiteral("字幕形态,字体,描边/背景,断句时机,输出画质,成品容器"));
}

TEST(BatchPreRunSummary, AProviderWithoutASelectableRowShowsItsRawIdentifier)
{
    BatchSubtitleStyle style;
    style.translationProviderID = TranslationProviderID::aliyun;
    // Index 2 is the engine row only while the mode translates, as the default does; for the
    // original alone the two rows in the middle drop out and the later ones move up.
    EXPECT_EQ(BatchTabTexts::preRunSettingsSummary(style)[2].second, QStringLiteral("aliyun"));
    style.translationProviderID = TranslationProviderID::deepL;
    // Only rules out the raw identifier, so the engine's title can be reworded without touching
    // this test.
    EXPECT_NE(BatchTabTexts::preRunSettingsSummary(style)[2].second, QStringLiteral("deepl"));
}

// One style is changed step by step, so the order of the assignments matters. The third check
// keeps the bilingual mode from the second and adds the late split, which takes the text back to
// the translation alone. The last check still has the late split set, and the original alone is
// not affected by it.
TEST(BatchSubtitleContent, DescriptionFollowsTheEffectiveMode)
{
    BatchSubtitleStyle style;
    style.targetLanguageName = QStringLiteral("英语");
    EXPECT_EQ(BatchTabTexts::subtitleContentDescription(style), QStringLiteral("英语 译文"));
    style.subtitleMode = BilingualDisplayMode::bilingualTranslatedFirst;
    EXPECT_EQ(BatchTabTexts::subtitleContentDescription(style), QStringLiteral("原文 + 英语 双语"));
    style.splitTiming = BatchSplitTiming::afterTranslation;
    EXPECT_EQ(BatchTabTexts::subtitleContentDescription(style), QStringLiteral("英语 译文"));
    style.subtitleMode = BilingualDisplayMode::originalOnly;
    EXPECT_EQ(BatchTabTexts::subtitleContentDescription(style), QStringLiteral("原文"));
}

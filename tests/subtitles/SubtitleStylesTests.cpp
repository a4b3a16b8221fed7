/*
 * Fixes the stored values, titles and looks behind the subtitle style choices. For each enum the
 * tests walk its list of all values, collect the raw texts in order and send each one back through
 * the parser, which must return the same value. The raw texts are Chinese words, so the
 * enumerators' own names are refused. The remaining tests cover the drawing parameters of the
 * emphasis styles, the equality of bitrate options and the defaults of the export plans.
 */
#include "subtitles/text/BilingualDisplayMode.h"
#include "subtitles/text/SubtitleBurnPlan.h"
#include "subtitles/text/SubtitleOutputMode.h"
#include "subtitles/text/SubtitleSoftPlan.h"

#include <gtest/gtest.h>

namespace {

TEST(SubtitleStyles, FontChoiceRawValuesInOrder)
{
    QStringList raw;
    QStringList titles;
    for (SubtitleFontChoice choice : allSubtitleFontChoices) {
        raw.append(rawValue(choice));
        titles.append(title(choice));
        EXPECT_EQ(subtitleFontChoiceFromRawValue(rawValue(choice)), choice);
        // Only the brush-script face lacks Hangul among the fonts drawn here.
        EXPECT_EQ(detail(choice).contains(u"不含韩文字形"_qs), choice == SubtitleFontChoice::kaitiSC);
    }
    // Stored values stay; the titles name the Debian fonts that draw them.
    EXPECT_EQ(raw, (QStringList{u"内置思源黑体"_qs, u"苹方"_qs, u"黑体-简"_qs, u"宋体-简"_qs, u"楷体-简"_qs}));
    EXPECT_EQ(titles, (QStringList{u"内置思源黑体"_qs, u"Noto Sans CJK 常规"_qs, u"Noto Sans CJK 粗体"_qs,
                                   u"Noto Serif CJK 宋体"_qs, u"文鼎 PL 中楷"_qs}));
    EXPECT_EQ(subtitleFontChoiceFromRawValue(u"bundled"_qs), std::nullopt);
    // Matching is exact: the beginning of a stored value such as "黑体-简" isn't enough.
    EXPECT_EQ(subtitleFontChoiceFromRawValue(u"黑体"_qs), std::nullopt);
}

TEST(SubtitleStyles, EmphasisRawValuesAndLooks)
{
    QStringList raw;
    for (SubtitleEmphasisStyle style : allSubtitleEmphasisStyles) {
        raw.append(rawValue(style));
        EXPECT_EQ(subtitleEmphasisStyleFromRawValue(rawValue(style)), style);
        // Here title and raw value are one text, unlike the fonts, whose titles differ from their
        // raw values. Changing the wording of a title would therefore also change what the parser
        // has to accept.
        EXPECT_EQ(title(style), rawValue(style));
        EXPECT_FALSE(detail(style).isEmpty());
    }
    EXPECT_EQ(raw, (QStringList{u"白字黑影"_qs, u"黄字黑影"_qs, u"白字半透底"_qs}));
    EXPECT_EQ(subtitleEmphasisStyleFromRawValue(u"whiteShadow"_qs), std::nullopt);

    const SubtitleEmphasisLook white = look(SubtitleEmphasisStyle::whiteShadow);
    const SubtitleEmphasisLook yellow = look(SubtitleEmphasisStyle::yellowShadow);
    const SubtitleEmphasisLook band = look(SubtitleEmphasisStyle::whiteTranslucent);
    // Both shadows are optional and are dereferenced below, so a missing one must end the test
    // here.
    ASSERT_TRUE(white.shadow && yellow.shadow);
    EXPECT_NEAR(white.shadow->color.alphaF(), 0.85, 0.01);
    EXPECT_EQ(white.shadow->blurRadius, 3.0);
    EXPECT_EQ(white.shadow->offset, QPointF(0, -1));
    EXPECT_EQ(yellow.shadow->color, white.shadow->color);
    // The tolerance leaves room for a channel held in 8 bits: 0.45 is nearest to 115 / 255, about
    // 0.451.
    EXPECT_NEAR(yellow.textColor.greenF(), 0.93, 0.005);
    EXPECT_NEAR(yellow.textColor.blueF(), 0.45, 0.005);
    // The translucent style sets its text off with a background band in place of a shadow.
    EXPECT_FALSE(band.shadow);
    ASSERT_TRUE(band.background);
    EXPECT_NEAR(band.background->alphaF(), 0.45, 0.01);
    EXPECT_EQ(band.textColor, QColor(Qt::white));
}

// An option is compared by its kind as well as its number. A custom rate of 0 is therefore not the
// encoder default, and two custom rates are equal only with the same kbps.
TEST(SubtitleStyles, BitrateOptionEquality)
{
    using Option = SubtitleExportBitrateOption;
    EXPECT_EQ(Option::custom(128), Option::custom(128));
    EXPECT_NE(Option::custom(128), Option::custom(192));
    EXPECT_NE(Option::encoderDefault(), Option::original());
    EXPECT_NE(Option::custom(0), Option::encoderDefault());
    EXPECT_EQ(Option::custom(192).kbps(), 192);
}

TEST(SubtitleStyles, PlansStartFromTheDocumentDefaults)
{
    const SubtitleBurnPlan plan;
    EXPECT_EQ(plan.fontChoice, SubtitleFontChoice::bundled);
    EXPECT_EQ(plan.emphasis, SubtitleEmphasisStyle::whiteShadow);
    EXPECT_EQ(plan.videoBitrate, SubtitleExportBitrateOption::encoderDefault());
    // Without a target height the plan asks for no particular one.
    EXPECT_FALSE(plan.targetHeight);
    EXPECT_EQ(SubtitleSoftPlan{}, SubtitleSoftPlan{});
}

TEST(SubtitleStyles, DisplayAndOutputModes)
{
    QStringList raw;
    for (BilingualDisplayMode mode : allBilingualDisplayModes) {
        raw.append(rawValue(mode));
        EXPECT_EQ(bilingualDisplayModeFromRawValue(rawValue(mode)), mode);
    }
    EXPECT_EQ(raw, (QStringList{u"双语（原上译下）"_qs, u"双语（译上原下）"_qs, u"仅原文"_qs, u"仅译文"_qs}));
    // One mode from each side: both texts shown, and the translation alone.
    EXPECT_TRUE(isBilingual(BilingualDisplayMode::bilingualTranslatedFirst));
    EXPECT_FALSE(isBilingual(BilingualDisplayMode::translatedOnly));
    EXPECT_EQ(rawValue(SubtitleOutputMode::softSubtitle), u"软字幕"_qs);
    EXPECT_EQ(subtitleOutputModeFromRawValue(u"烧录"_qs), SubtitleOutputMode::burn);
    EXPECT_EQ(subtitleOutputModeFromRawValue(u"burn"_qs), std::nullopt);
}

} // namespace

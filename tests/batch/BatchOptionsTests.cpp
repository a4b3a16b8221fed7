/*
 * Checks the small value types and pure functions behind the batch options: formatting, bitrates,
 * run summaries, subtitle modes, stored labels, stage comparison and phase admission. None of it
 * needs a manager or a file, so each test builds its values on the spot and compares results
 * directly. Many inputs sit right at a boundary, where a changed comparison or rounding would show
 * first.
 */
#include "batch/common/BatchOptions.h"

#include <gtest/gtest.h>

using Mode = BilingualDisplayMode;

// Seconds are rounded to a whole number before being split, so 59.5 becomes 60 and reads as one
// minute. Parts that are zero are left out and negative input counts as 0. From one hour on the
// seconds are dropped: 7259 is 2 hours, 0 minutes and 59 seconds, and shows just the hours.
TEST(BatchOptions, FormatBatchDuration)
{
    const std::pair<double, const char *> cases[] = {
        {59.4, "59 秒"},  {59.5, "1 分"},        {61, "1 分 1 秒"}, {3600, "1 小时"},
        {3661, "1 小时 1 分"}, {-5, "0 秒"}, {0.5, "1 秒"},  {7200 + 59, "2 小时"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(formatBatchDuration(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(BatchOptions, FixedVideoBitrateOfSmallQualityByStoredHeight)
{
    // The upper limits belong to the lower band: up to 720 gives 1200, up to 1080 gives 2500, up
    // to 1440 gives 5000, and anything higher 8000. A height of 0 or below counts as unknown and
    // gets 2500, not the lowest rate.
    const std::pair<qint64, int> cases[] = {{0, 2500},    {-1, 2500},   {720, 1200}, {721, 2500},
                                            {1080, 2500}, {1081, 5000}, {1440, 5000}, {1441, 8000},
                                            {1920, 8000}}; // portrait 1080×1920 goes by its height
    for (const auto &[height, kbps] : cases)
        EXPECT_EQ(fixedVideoKbps(BatchVideoQuality::small, height), kbps) << height;
    // The other two qualities have no fixed bitrate, which is reported as an empty optional rather
    // than as 0.
    EXPECT_EQ(fixedVideoKbps(BatchVideoQuality::high, 1080), std::nullopt);
    EXPECT_EQ(fixedVideoKbps(BatchVideoQuality::balanced, 1080), std::nullopt);
}

TEST(BatchOptions, HeadlineAndResolutionLabel)
{
    BatchRunSummary summary;
    summary.finished = 3;
    summary.failed = 2;
    summary.wasStopped = true;
    // A stopped run reports how many items finished and leaves out the two failures. A completed
    // run names failures when there are some.
    EXPECT_EQ(summary.headline(), QStringLiteral("已停止 · 这一轮完成 3 个"));
    summary.wasStopped = false;
    EXPECT_EQ(summary.headline(), QStringLiteral("处理完成 · 成功 3 个，失败 2 个"));
    summary.failed = 0;
    EXPECT_EQ(summary.headline(), QStringLiteral("处理完成 · 成功 3 个"));

    BatchSubtitleItem item;
    // These two sizes each lack one side. A width of 0 gives the unknown label, while 1280×0 is
    // still printed as it is, so callers that need both sides must ask hasKnownSize instead of
    // reading the label.
    item.pixelWidth = 0;
    item.pixelHeight = 1080;
    EXPECT_EQ(item.resolutionLabel(), QStringLiteral("尺寸未知"));
    item.pixelWidth = 1280;
    item.pixelHeight = 0;
    EXPECT_EQ(item.resolutionLabel(), QStringLiteral("1280×0"));
    EXPECT_FALSE(item.hasKnownSize());
    EXPECT_FALSE(item.isPortrait());
}

TEST(BatchOptions, EffectiveAndAdditionalSubtitleModes)
{
    BatchSubtitleStyle style;
    style.subtitleMode = Mode::bilingual;
    // The stored set keeps all three modes for the whole test. What changes is the effective set,
    // worked out from the main mode and the split timing at each call.
    style.additionalSRTModes = {Mode::bilingual, Mode::originalOnly, Mode::translatedOnly};
    EXPECT_EQ(style.effectiveSubtitleMode(), Mode::bilingual);
    // The main mode is written once, as the main output.
    EXPECT_EQ(style.effectiveAdditionalSRTModes(), (std::set<Mode>{Mode::originalOnly, Mode::translatedOnly}));
    EXPECT_FALSE(style.allowsAdditionalSRTMode(Mode::bilingual));
    EXPECT_TRUE(style.allowsAdditionalSRTMode(Mode::originalOnly));

    // Splitting after translation overrides the chosen mode: the main output becomes
    // translated-only, and no additional file is allowed in any mode.
    style.splitTiming = BatchSplitTiming::afterTranslation;
    EXPECT_EQ(style.effectiveSubtitleMode(), Mode::translatedOnly);
    EXPECT_TRUE(style.effectiveAdditionalSRTModes().empty());
    for (Mode mode : allBilingualDisplayModes)
        EXPECT_FALSE(style.allowsAdditionalSRTMode(mode));

    // The timing is put back first, so that the empty result below comes from the original-only
    // mode and not from the timing.
    style.splitTiming = BatchSplitTiming::beforeTranslation;
    style.subtitleMode = Mode::originalOnly;
    EXPECT_TRUE(style.effectiveAdditionalSRTModes().empty());
    EXPECT_FALSE(style.allowsAdditionalSRTMode(Mode::bilingual));
}

// Raw values are matched exactly. The English enum name balanced is not accepted, and neither is a
// label with a trailing space; both give an empty optional instead of a default.
TEST(BatchOptions, RawValuesAreTheChineseLabels)
{
    EXPECT_EQ(batchOptionFromRawValue<BatchVideoQuality>(QStringLiteral("均衡")), BatchVideoQuality::balanced);
    EXPECT_EQ(batchOptionFromRawValue<BatchVideoQuality>(QStringLiteral("balanced")), std::nullopt);
    EXPECT_EQ(batchOptionFromRawValue<BatchOutputLocation>(QStringLiteral("原视频所在目录")),
              BatchOutputLocation::sourceFolder);
    EXPECT_EQ(batchOptionFromRawValue<BatchOutputLocation>(QStringLiteral("原视频所在目录 ")), std::nullopt);
    EXPECT_EQ(batchOptionFromRawValue<BatchSubtitleSourcePreference>(QStringLiteral("自动（外挂优先）")),
              BatchSubtitleSourcePreference::automatic);
    EXPECT_EQ(batchOptionTitle(VideoOrientation::portrait), QStringLiteral("竖屏"));
}

TEST(BatchOptions, StagesCompareByCaseAndFailureMessage)
{
    using Kind = BatchSubtitleStage::Kind;
    // Two failures are equal when their messages are, so a new reason for failing counts as a
    // change of stage.
    EXPECT_EQ(BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("a"))), BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("a"))));
    EXPECT_NE(BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("a"))), BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("b"))));
    EXPECT_NE(BatchSubtitleStage(Kind::pendingSRT), BatchSubtitleStage::failed(verbatimMessage(QString())));
    EXPECT_EQ(BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("x"))).debugText(), QStringLiteral("failed(\"x\")"));

    BatchSubtitleStyle first;
    const BatchSubtitleStyle second;
    EXPECT_EQ(first, second);
    // The set of additional modes takes part in comparing styles, so a change in nothing else
    // still makes the style a different one.
    first.additionalSRTModes.insert(Mode::bilingual);
    EXPECT_NE(first, second);
}

TEST(BatchOptions, PhasesAdmitOnlyIdleUnfinishedStages)
{
    using Kind = BatchSubtitleStage::Kind;
    const QString path = QStringLiteral("a.mp4");
    // The last argument limits a run to certain paths. Empty braces mean no limit, while an
    // explicit empty set admits nothing, which is why the same translated item passes the burn
    // check once and fails it the next time.
    EXPECT_FALSE(admits(BatchRunPhase::recognize, BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("x"))), path, {}));
    EXPECT_TRUE(admits(BatchRunPhase::burn, Kind::translated, path, {}));
    EXPECT_FALSE(admits(BatchRunPhase::burn, Kind::translated, path, QSet<QString>{}));
    // An item still being translated is already being worked on, so the prepare phase must not
    // pick it up again.
    EXPECT_FALSE(admits(BatchRunPhase::prepare, Kind::translating, path, {}));
    EXPECT_EQ(phaseTitle(BatchRunPhase::prepare, false), QStringLiteral("生成字幕文件"));
    // In original-only mode the label avoids the word translated. For a failed stage, the label is
    // the failure message itself.
    EXPECT_EQ(genericStageLabel(Kind::translated, Mode::originalOnly), QStringLiteral("字幕已就绪，待压制"));
    EXPECT_EQ(genericStageLabel(BatchSubtitleStage::failed(verbatimMessage(QStringLiteral("坏了"))), Mode::bilingual),
              QStringLiteral("坏了"));
}

#include "transcode/engine/CompressionEstimator.h"
#include "media/MediaDisplayText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using CompressionEstimator::Estimate;
using CompressionEstimator::Target;
using CompressionEstimator::estimate;

TEST(CompressionEstimator, RatioTargets)
{
    struct Case {
        int percent;
        std::optional<int> targetHeight;
        int videoKbps;
        qint64 outputBytes;
        std::optional<QString> message;
    };
    const std::vector<Case> cases{
        {50, std::nullopt, 3872, 50'000'000,
         QStringLiteral("画质风险高：有效码率约 3872 kbps（远低于 1080p 建议下限 4000 kbps），画面会明显模糊")},
        {80, std::nullopt, 6272, 80'000'000, std::nullopt},
        {50, 720, 3872, 50'000'000, std::nullopt},
    };
    for (const Case &c : cases) {
        const Estimate result = estimate(100'000'000, Target::ratio(c.percent), c.targetHeight, 1080, 100, 1);
        EXPECT_EQ(result.targetVideoBitrateKbps, c.videoKbps);
        EXPECT_EQ(result.estimatedOutputBytes, c.outputBytes);
        EXPECT_EQ(result.isRisky, c.message.has_value());
        EXPECT_EQ(result.riskMessage, c.message);
    }
}

TEST(CompressionEstimator, BitrateFloorThatOutgrowsTheSourceWarnsAboutSizeNotQuality)
{
    const Estimate result = estimate(10'000'000, Target::ratio(10), std::nullopt, 1080, 600, 1);
    EXPECT_EQ(result.targetVideoBitrateKbps, 150);
    EXPECT_EQ(result.estimatedOutputBytes, 20'850'000);
    EXPECT_TRUE(result.isRisky);
    EXPECT_EQ(result.riskMessage,
              QStringLiteral("目标体积太小，已按码率下限重新计算：实际输出约 20.9 MB，比原文件（10 MB）还大，压缩没有意义"));
}

TEST(CompressionEstimator, CapAboveTheSourceTargetsTheSourceSize)
{
    const qint64 source = 100 * 1024 * 1024;
    const Estimate result = estimate(source, Target::cap(500), std::nullopt, 720, 100, 1);
    // 104,857,600 bytes over 100 s: 8388 kbit/s in all, less the audio.
    EXPECT_EQ(result.targetVideoBitrateKbps, 8388 - 128);
    EXPECT_LE(result.estimatedOutputBytes, source);
    EXPECT_FALSE(result.isRisky);

    const Estimate capped = estimate(source, Target::cap(50), std::nullopt, 720, 100, 1);
    EXPECT_EQ(capped.targetVideoBitrateKbps, 4000 - 128);
}

// A cap and the size texts speak of one megabyte: an output that keeps to a
// "≤10MB" cap never reads as more than 10 MB.
TEST(CompressionEstimator, ACapIsReadInTheUnitOfTheSizeTexts)
{
    struct Case {
        double capMB;
        double duration;
        QString shown;
    };
    for (const Case &c : {Case{10, 60, QStringLiteral("10 MB")}, Case{25, 100, QStringLiteral("25 MB")},
                          Case{8, 7, QStringLiteral("8 MB")}, Case{1.5, 12, QStringLiteral("1.5 MB")}}) {
        const Estimate result = estimate(2'000'000'000, Target::cap(c.capMB), std::nullopt, 720, c.duration, 1);
        EXPECT_LE(result.estimatedOutputBytes, qint64(c.capMB * 1'000'000)) << c.capMB;
        EXPECT_EQ(fileSizeText(result.estimatedOutputBytes), c.shown) << c.capMB;
        EXPECT_EQ(fileSizeText(qint64(c.capMB * 1'000'000)), c.shown) << c.capMB;
    }
}

TEST(CompressionEstimator, EmptySourceGetsTheQualityWarningInstead)
{
    const Estimate result = estimate(0, Target::ratio(50), std::nullopt, 480, 60, 1);
    EXPECT_EQ(result.targetVideoBitrateKbps, 150);
    EXPECT_EQ(result.riskMessage,
              QStringLiteral("画质风险高：有效码率约 150 kbps（远低于 480p 建议下限 1000 kbps），画面会明显模糊"));
}

TEST(CompressionEstimator, NoDurationNoEstimate)
{
    for (double duration : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        const Estimate result = estimate(100'000'000, Target::cap(10), std::nullopt, 1080, duration, 1);
        EXPECT_EQ(result, (Estimate{0, 0, true, QStringLiteral("时长未知，无法估算")}));
    }
}

// The size shown is what the run plans: every kept sound track at the rate
// the run gives it (its share of one budget, never below a track's floor).
TEST(CompressionEstimator, EverySoundTrackIsPlannedAsTheRunEncodesIt)
{
    // 3,375,000 bytes over 10 s; 30 % of it is 810 kbit/s in all.
    const qint64 source = 3'375'000;
    const qint64 target = 1'012'500;
    struct Case {
        int tracks;
        int videoKbps;
    };
    for (const Case &c : {Case{0, 810}, Case{1, 682}, Case{4, 682}, Case{30, 810 - 30 * 16}}) {
        const Estimate result = estimate(source, Target::ratio(30), std::nullopt, 360, 10, c.tracks);
        EXPECT_EQ(result.targetVideoBitrateKbps, c.videoKbps) << c.tracks << " tracks";
        EXPECT_EQ(result.estimatedOutputBytes, target) << c.tracks << " tracks";
        EXPECT_EQ(result.estimatedOutputBytes,
                  CompressionEstimator::bitrates(result.targetVideoBitrateKbps, true, c.tracks).bytesOver(10))
            << c.tracks << " tracks: the run's own plan";
    }
    // More tracks than a tenth can hold: the picture's floor, and the size
    // shown is the one the run will write, far above the tenth.
    const Estimate floored = estimate(source, Target::ratio(10), std::nullopt, 360, 10, 30);
    EXPECT_EQ(floored.targetVideoBitrateKbps, 150);
    EXPECT_EQ(floored.estimatedOutputBytes, (150 + 30 * 16) * 1000 * 10 / 8);
    EXPECT_TRUE(floored.isRisky);
}

// A cap the file already keeps to is no target missed: no floor makes it
// bigger, no warning, and the figures are its own.
TEST(CompressionEstimator, AFileWithinItsCapKeepsItsOwnSize)
{
    const Estimate small = estimate(66'000, Target::cap(10), std::nullopt, 240, 3, 1);
    EXPECT_TRUE(small.keepsSourceSize);
    EXPECT_FALSE(small.isRisky);
    EXPECT_EQ(small.riskMessage, std::nullopt);

    const Estimate exact = estimate(10'000'000, Target::cap(10), std::nullopt, 1080, 60, 1);
    EXPECT_TRUE(exact.keepsSourceSize) << "a file of exactly the cap is within it";
    EXPECT_FALSE(exact.isRisky);

    const Estimate above = estimate(10'000'001, Target::cap(10), std::nullopt, 1080, 60, 1);
    EXPECT_FALSE(above.keepsSourceSize);
    EXPECT_TRUE(above.isRisky) << "a cap below the source still warns as before";

    EXPECT_FALSE(estimate(66'000, Target::ratio(100), std::nullopt, 240, 3, 1).keepsSourceSize)
        << "only a cap leaves a file as it is";
    EXPECT_FALSE(estimate(0, Target::cap(10), std::nullopt, 240, 3, 1).keepsSourceSize) << "an unknown size";
}

TEST(CompressionEstimator, FloorsByHeight)
{
    const std::vector<std::pair<int, int>> floors{{0, 1000},     {719, 1000},   {720, 2500},   {1079, 2500},
                                                  {1080, 4000},  {1439, 4000},  {1440, 10000}, {2159, 10000},
                                                  {2160, 16000}, {4320, 16000}};
    for (const auto &[height, floor] : floors)
        EXPECT_EQ(CompressionEstimator::suggestedFloorKbps(height), floor) << height;
}

} // namespace

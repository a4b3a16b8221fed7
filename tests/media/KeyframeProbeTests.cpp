/*
 * Finds the keyframe at or before a start time, step by step: ffprobe's arguments, the keyframe
 * times in its packet JSON, then the choice among them. The last test uses probeKeyframeRange on
 * real files and is skipped without ffmpeg. Where nothing usable is found, the answer is 0.0.
 */
#include "media/ConvertTimeRange.h"
#include "media/KeyframeProbe.h"

#include "MediaFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyframeProbe, WindowAndArguments)
{
    // The window runs from 30 s before the time to 0.5 s after it, and its start is held at 0:
    // 12.0 would otherwise begin at -18.
    EXPECT_EQ(KeyframeProbe::readIntervalText(12.0), QStringLiteral("0.000%12.500"));
    EXPECT_EQ(KeyframeProbe::readIntervalText(100.25), QStringLiteral("70.250%100.750"));
    EXPECT_EQ(KeyframeProbe::arguments(12.0, QStringLiteral("/v/-a.mp4")),
              (QStringList{"-v", "quiet", "-select_streams", "v:0", "-show_entries",
                           "packet=pts_time,flags", "-print_format", "json", "-read_intervals",
                           "0.000%12.500", "/v/-a.mp4"}));
}

TEST(KeyframeProbe, KeyframeTimesFromPackets)
{
    // Packets without a K flag or a readable time are dropped, " 8" among them, and the rest come
    // back sorted.
    const QByteArray json = R"({"packets":[
        {"pts_time":"12.000500","flags":"K_"},
        {"pts_time":"11.0","flags":"__"},
        {"pts_time":"10.000000","flags":"K__"},
        {"flags":"K_"},
        {"pts_time":"9.5"},
        {"pts_time":" 8","flags":"K"},
        {"pts_time":"0.000000","flags":"K_","size":"99"}]})";
    EXPECT_EQ(KeyframeProbe::keyframeTimes(json), (QList<double>{0.0, 10.0, 12.0005}));

    EXPECT_TRUE(KeyframeProbe::keyframeTimes("{}").isEmpty());
    EXPECT_TRUE(KeyframeProbe::keyframeTimes("not json").isEmpty());
    EXPECT_TRUE(KeyframeProbe::keyframeTimes(R"({"packets":[{"pts_time":1,"flags":"K"}]})").isEmpty());
}

TEST(KeyframeProbe, LastKeyframeAtOrBefore)
{
    EXPECT_EQ(KeyframeProbe::lastKeyframe(12.0, {0, 10.0, 12.0005}), 12.0005); // within 1 ms
    // 10.0 lies 10 ms ahead, beyond the tolerance, so the earlier keyframe is taken.
    EXPECT_EQ(KeyframeProbe::lastKeyframe(9.99, {0, 10.0}), 0.0);
    EXPECT_EQ(KeyframeProbe::lastKeyframe(5.0, {6.0, 8.0}), 0.0);
    EXPECT_EQ(KeyframeProbe::lastKeyframe(5.0, {}), 0.0);
}

TEST(KeyframeProbe, RealFileWithATwoSecondGroupOfPictures)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg/ffprobe not installed";
    const QUrl url = mediatest::fileUrl(mediatest::gop2MP4());
    // Stops if building the fixture recorded a failure, before anything probes it.
    ASSERT_FALSE(HasFailure());

    EXPECT_DOUBLE_EQ(probeKeyframeRange(url, 5.0), 4.0);
    EXPECT_DOUBLE_EQ(probeKeyframeRange(url, 6.0), 6.0);
    EXPECT_DOUBLE_EQ(probeKeyframeRange(url, 1.9), 0.0);
    EXPECT_DOUBLE_EQ(probeKeyframeRangeAsync(url, 7.5).result(), 6.0);

    EXPECT_EQ(probeKeyframeRange(url, 0), 0.0);
    EXPECT_EQ(probeKeyframeRange(url, -3), 0.0);
    EXPECT_EQ(probeKeyframeRange(mediatest::fileUrl(mediatest::corruptMP4()), 5.0), 0.0);
    EXPECT_EQ(probeKeyframeRange(mediatest::fileUrl(QStringLiteral("/nonexistent/a.mp4")), 5.0), 0.0);

    // The start moves back to 4.0, while the requested 5.0 is kept as the third value.
    const ConvertTimeRange range{probeKeyframeRange(url, 5.0), 7.0, 5.0};
    EXPECT_EQ(range, (ConvertTimeRange{4.0, 7.0, 5.0}));
}

} // namespace

/*
 * Runs probing and thumbnail making on real clips and compares the two routes to each: the ffmpeg
 * tools, and the libraries called in-process. A test fetches its clips from the fixtures, stops if
 * making them failed, and then checks the metadata, the access that MediaCompatibility derives
 * from it, or the picture. The tests on MediaProbeFiles are skipped when the tools are not
 * installed. The last test only inspects an argument list, so it runs without them.
 */
#include "media/FFmpegDecoders.h"
#include "media/MediaCompatibility.h"
#include "media/MediaFrameworkError.h"
#include "media/MediaProbe.h"
#include "media/TranscodeError.h"

#include "MediaFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using mediatest::fileUrl;

namespace {

class MediaProbeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running at all, so no body has to ask again.
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg/ffprobe not installed";
    }
};

// Where the red corner block of a thumbnail ended up: the quadrant
// (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) whose centre is red.
int redQuadrant(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    // The points lie an eighth in from the edges, which is the middle of a marker a quarter of the
    // picture wide and high. For 320x240 they are (40,30), (279,30), (40,209) and (279,209).
    const QPoint centres[] = {{w / 8, h / 8}, {w - 1 - w / 8, h / 8}, {w / 8, h - 1 - h / 8},
                              {w - 1 - w / 8, h - 1 - h / 8}};
    for (int i = 0; i < 4; ++i) {
        const QColor c = image.pixelColor(centres[i]);
        // The limits are loose because lossy coding and scaling shift the pure red and blue a
        // little.
        if (c.red() > 180 && c.blue() < 90)
            return i;
    }
    // No corner is red, which callers must tell apart from quadrant 0.
    return -1;
}

TEST_F(MediaProbeFiles, RotatedMP4ReportsTheUprightSize)
{
    const QUrl url = fileUrl(mediatest::rotatedMP4());
    // A maker returns a path even when ffmpeg failed, so the test stops here before it probes a
    // missing file.
    ASSERT_FALSE(HasFailure());

    const MediaMetadata m = MediaProbe::probe(url);
    // The file stores 320x240 frames with a quarter turn, so the sides are swapped in the result.
    EXPECT_EQ(m.width, 240);
    EXPECT_EQ(m.height, 320);
    EXPECT_EQ(m.videoCodec, QStringLiteral("H.264"));
    EXPECT_EQ(m.videoStreamIndex, 0);
    EXPECT_EQ(m.frameRate, 25.0);
    EXPECT_EQ(m.containerFormat, QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"));
    EXPECT_EQ(m.fileSize, QFileInfo(url.toLocalFile()).size());
    EXPECT_TRUE(m.isPlayable);
    EXPECT_EQ(MediaCompatibility::access(m), MediaCompatibility::DecoderAccess::direct);

    // The library route must agree on picture size, codec and frame rate, but it leaves the
    // container, the stream index and the audio tracks unset.
    const MediaMetadata fallback = MediaProbe::probeWithLibav(url);
    EXPECT_EQ(fallback.width, 240);
    EXPECT_EQ(fallback.height, 320);
    EXPECT_EQ(fallback.videoCodec, QStringLiteral("H.264"));
    EXPECT_EQ(fallback.frameRate, 25.0);
    EXPECT_NEAR(fallback.duration, 1.0, 0.05);
    EXPECT_TRUE(fallback.isPlayable);
    EXPECT_FALSE(fallback.containerFormat.has_value());
    EXPECT_FALSE(fallback.videoStreamIndex.has_value());
    EXPECT_TRUE(fallback.audioTracks.isEmpty());
}

TEST_F(MediaProbeFiles, CoverArtM4AHasNoVideoAndPlays)
{
    const QUrl url = fileUrl(mediatest::coverArtM4A());
    ASSERT_FALSE(HasFailure());

    const MediaMetadata m = MediaProbe::probe(url);
    // The cover is a video stream to ffmpeg, yet it must count neither as a picture size nor as a
    // codec, and the file still plays as audio.
    EXPECT_EQ(m.width, 0);
    EXPECT_EQ(m.height, 0);
    EXPECT_FALSE(m.videoCodec.has_value());
    EXPECT_FALSE(m.videoStreamIndex.has_value());
    EXPECT_FALSE(m.frameRate.has_value());
    EXPECT_EQ(m.audioCodec, QStringLiteral("AAC"));
    EXPECT_TRUE(m.isPlayable);

    const MediaMetadata fallback = MediaProbe::probeWithLibav(url);
    EXPECT_EQ(fallback.width, 0);
    EXPECT_FALSE(fallback.videoCodec.has_value());
    EXPECT_EQ(fallback.audioCodec, QStringLiteral("AAC"));
    EXPECT_TRUE(fallback.isPlayable);

    // Cover art is no frame of the file: neither thumbnail path makes one.
    EXPECT_THROW(MediaProbe::thumbnail(url, 0.15, 320), MediaFrameworkError);
    EXPECT_FALSE(MediaProbe::ffmpegThumbnail(url, 0.15, 320).has_value());
}

TEST_F(MediaProbeFiles, H264MatroskaNeedsARemux)
{
    const QUrl url = fileUrl(mediatest::h264MKV());
    ASSERT_FALSE(HasFailure());

    const MediaMetadata m = MediaProbe::probe(url);
    EXPECT_EQ(m.videoCodec, QStringLiteral("H.264"));
    // The codec is the same as in the playable MP4. Here the container stands in the way, so the
    // answer is a remux and not a refusal.
    EXPECT_FALSE(m.isPlayable);
    EXPECT_EQ(MediaCompatibility::access(m), MediaCompatibility::DecoderAccess::remux);

    ASSERT_EQ(m.audioTracks.size(), 2);
    // Track ids are stream numbers in the file, with the video at 0. The two audio tracks are
    // therefore 1 and 2 and the subtitles 3.
    EXPECT_EQ(m.audioTracks[0].id, 1);
    EXPECT_EQ(m.audioTracks[0].title(), QStringLiteral("音轨 1 · eng"));
    EXPECT_EQ(m.audioTracks[0].channelLayout, QStringLiteral("stereo"));
    // The second track is tagged und, which the title leaves out.
    EXPECT_EQ(m.audioTracks[1].title(), QStringLiteral("音轨 2"));
    EXPECT_EQ(m.audioTracks[1].channelLayout, QStringLiteral("mono"));
    ASSERT_EQ(m.subtitleTracks.size(), 1);
    EXPECT_EQ(m.subtitleTracks[0].id, 3);
    EXPECT_EQ(m.subtitleTracks[0].codec, QStringLiteral("SRT"));
    EXPECT_EQ(m.subtitleTracks[0].rawCodec, QStringLiteral("subrip"));
    EXPECT_EQ(m.subtitleTracks[0].language, QStringLiteral("chi"));
    EXPECT_TRUE(m.subtitleTracks[0].isTextBased());
    EXPECT_TRUE(m.summaryText().endsWith(QStringLiteral("H.264 + AAC · 2 条音轨 · 1 条字幕轨")))
        << m.summaryText().toStdString();
}

TEST_F(MediaProbeFiles, VP9MatroskaIsReachableWhenThisFFmpegDecodesVP9)
{
    const QUrl url = fileUrl(mediatest::vp9MKV());
    ASSERT_FALSE(HasFailure());

    // The fixture was encoded by this ffmpeg, so it decodes VP9 too.
    ASSERT_TRUE(FFmpegDecoders::decodableVideoCodecs().contains(QStringLiteral("VP9")));
    const MediaMetadata m = MediaProbe::probe(url);
    EXPECT_EQ(m.videoCodec, QStringLiteral("VP9"));
    EXPECT_EQ(m.audioCodec, QStringLiteral("Opus"));
    EXPECT_FALSE(m.isPlayable);
    EXPECT_EQ(MediaCompatibility::access(m), MediaCompatibility::DecoderAccess::remux);

    // An ffmpeg without a VP9 decoder: unsupported, with the reason.
    FFmpegDecoders::setSource([] { return FFmpegDecoders::fallbackVideoCodecs(); });
    // The metadata has not changed since the check above; only the decoder list has. So the answer
    // depends on what ffmpeg can decode at the time of asking.
    EXPECT_EQ(MediaCompatibility::access(m), MediaCompatibility::DecoderAccess::unsupported);
    // The source is set for the whole process, so the replacement is taken out as soon as it has
    // served.
    FFmpegDecoders::setSource({});
    EXPECT_EQ(MediaCompatibility::CompatibilityError::unsupported(m.videoCodec).errorDescription(),
              QStringLiteral("视频编码 VP9 系统无法解码，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）"));

    // The in-process libraries decode it, for the picture in the list.
    const MediaMetadata fallback = MediaProbe::probeWithLibav(url);
    EXPECT_EQ(fallback.videoCodec, QStringLiteral("VP9"));
    EXPECT_FALSE(fallback.isPlayable);
    // The thumbnail comes through the libraries, so it works although the file is not marked
    // playable. The picture already fits the limit and keeps its size.
    EXPECT_EQ(MediaProbe::thumbnail(url, 0.15, 320).size(), QSize(320, 240));
}

TEST_F(MediaProbeFiles, MissingAndCorruptFilesFailWithTheirErrors)
{
    const QString missing = mediatest::scratchFolder() + QStringLiteral("/missing.mp4");
    const QString corrupt = mediatest::corruptMP4();
    ASSERT_FALSE(HasFailure());

    // One path names no file and the other a file full of meaningless bytes; both must fail in the
    // same way on all four routes.
    for (const QString &path : {missing, corrupt}) {
        SCOPED_TRACE(path.toStdString());
        const QUrl url = fileUrl(path);
        try {
            MediaProbe::probe(url);
            // Reached only if nothing was thrown. An exception of another type passes the catch
            // and fails the test as well.
            ADD_FAILURE() << "probe succeeded";
        } catch (const TranscodeError &error) {
            EXPECT_EQ(error.kind(), TranscodeError::Kind::ffmpegFailed);
            EXPECT_EQ(error.errorDescription(), QStringLiteral("ffmpeg 执行失败"));
        }
        try {
            MediaProbe::probeWithLibav(url);
            ADD_FAILURE() << "fallback probe succeeded";
        } catch (const MediaFrameworkError &error) {
            EXPECT_EQ(error.errorDescription(), QStringLiteral("无法读取该媒体文件"));
            // The detail must say something, but its wording is left open.
            EXPECT_FALSE(error.detail().isEmpty());
        }
        // The two thumbnail calls report failure differently: this one throws, the ffmpeg one
        // returns no value.
        EXPECT_THROW(MediaProbe::thumbnail(url, 0.15, 320), MediaFrameworkError);
        EXPECT_FALSE(MediaProbe::ffmpegThumbnail(url, 0.15, 320).has_value());
    }
}

TEST_F(MediaProbeFiles, NamesThatLookLikeOptionsOrProtocolsAreStillFiles)
{
    const QString folder = mediatest::makeFolder(QStringLiteral("odd names"));
    const QString source = mediatest::plainMP4();
    ASSERT_FALSE(HasFailure());
    // Given bare, the first name would read as an option and the second as a protocol called a.
    // Both are copies of the 640 pixel wide clip, so that width shows that the right file was
    // opened.
    const QString dashed = folder + QStringLiteral("/-x.mp4");
    const QString colon = folder + QStringLiteral("/a:b.mp4");
    ASSERT_TRUE(QFile::copy(source, dashed));
    ASSERT_TRUE(QFile::copy(source, colon));

    // A relative location becomes absolute before it reaches a tool.
    const QString previous = QDir::currentPath();
    // This changes the folder for the whole process, so it has to be set back before the test
    // ends.
    ASSERT_TRUE(QDir::setCurrent(folder));
    const QUrl relative = QUrl::fromLocalFile(QStringLiteral("-x.mp4"));
    EXPECT_EQ(MediaProbe::probeArguments(*MediaProbe::absoluteLocalPath(relative)).last(), dashed);
    MediaMetadata m;
    // The macro catches whatever probe throws, so the next line still runs and restores the
    // folder.
    EXPECT_NO_THROW(m = MediaProbe::probe(relative));
    QDir::setCurrent(previous);
    EXPECT_EQ(m.width, 640);

    for (const QString &path : {dashed, colon}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(MediaProbe::probe(fileUrl(path)).width, 640);
        EXPECT_EQ(MediaProbe::probeWithLibav(fileUrl(path)).width, 640);
        EXPECT_TRUE(MediaProbe::ffmpegThumbnail(fileUrl(path), 0.15, 160).has_value());
    }
}

TEST_F(MediaProbeFiles, ThumbnailsFitTheLimitAndStandUpright)
{
    const QUrl plain = fileUrl(mediatest::plainMP4());
    const QUrl rotated = fileUrl(mediatest::rotatedMP4());
    ASSERT_FALSE(HasFailure());

    const QImage platform = MediaProbe::thumbnail(plain, 0.15, 320);
    // The limit holds for both sides and the shape is kept: 640x480 is halved to 320x240.
    EXPECT_EQ(platform.size(), QSize(320, 240));
    EXPECT_EQ(redQuadrant(platform), 0);
    const std::optional<QImage> viaFFmpeg = MediaProbe::ffmpegThumbnail(plain, 0.15, 320);
    ASSERT_TRUE(viaFFmpeg.has_value());
    EXPECT_EQ(viaFFmpeg->size(), QSize(320, 240));
    EXPECT_EQ(redQuadrant(*viaFFmpeg), 0);

    // Never enlarged beyond the picture.
    EXPECT_EQ(MediaProbe::thumbnail(plain, 0.5, 4000).size(), QSize(640, 480));

    // A rotated clip comes out upright, turned the same way by both paths.
    const QImage turned = MediaProbe::thumbnail(rotated, 0.15, 320);
    // The limit applies to the upright picture, so 320 is now the height.
    EXPECT_EQ(turned.size(), QSize(240, 320));
    const std::optional<QImage> turnedByFFmpeg = MediaProbe::ffmpegThumbnail(rotated, 0.15, 320);
    ASSERT_TRUE(turnedByFFmpeg.has_value());
    EXPECT_EQ(turnedByFFmpeg->size(), QSize(240, 320));
    // The first check keeps two pictures without any red corner from passing as equal. The marker
    // must also have left its stored corner. Which way it turned is not fixed, only that both
    // paths agree.
    EXPECT_NE(redQuadrant(turned), -1);
    EXPECT_NE(redQuadrant(turned), 0);
    EXPECT_EQ(redQuadrant(turned), redQuadrant(*turnedByFFmpeg));
}

TEST(FFmpegThumbnailArguments, ExactList)
{
    // The space in the name shows that the path travels as one argument without any quoting.
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/media/clip one.mkv"));
    // The seek stands before the input, so ffmpeg jumps there instead of decoding up to it. The
    // capital V selects video streams that are not attached pictures, which is why the cover art
    // clip gives no thumbnail.
    const QStringList expected{
        "-nostdin", "-v", "error", "-ss", "15.000", "-i", "/media/clip one.mkv", "-map", "0:V:0",
        "-frames:v", "1", "-vf", "scale=w=320:h=320:force_original_aspect_ratio=decrease",
        "-pix_fmt", "yuvj420p", "-f", "image2pipe", "-c:v", "mjpeg", "-q:v", "3", "pipe:1"};
    EXPECT_EQ(MediaProbe::ffmpegThumbnailArguments(url, 15, 320), expected);

    // A negative time is raised to zero, and a limit of 8.9 to the smallest box of 16. Index 4 is
    // the value after -ss and index 12 the one after -vf, so both move if an argument is added
    // before them.
    const QStringList small = MediaProbe::ffmpegThumbnailArguments(url, -2, 8.9);
    EXPECT_EQ(small[4], QStringLiteral("0.000"));
    EXPECT_EQ(small[12], QStringLiteral("scale=w=16:h=16:force_original_aspect_ratio=decrease"));
    // The limit is cut to whole pixels, 719.9 to 719, while the time is rounded to milliseconds,
    // 0.0666 to 0.067.
    EXPECT_EQ(MediaProbe::ffmpegThumbnailArguments(url, 0.0666, 719.9)[12],
              QStringLiteral("scale=w=719:h=719:force_original_aspect_ratio=decrease"));
    EXPECT_EQ(MediaProbe::ffmpegThumbnailArguments(url, 0.0666, 719.9)[4], QStringLiteral("0.067"));
}

} // namespace

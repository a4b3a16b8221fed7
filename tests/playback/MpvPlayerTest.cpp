/*
 * Plays small files made by ffmpeg in MpvPlayer and checks pictures, durations, positions and
 * refused input. The suite builds one five-second clip and a raw copy of its first frame, which
 * the fixture's tests share. Frames, durations and load failures arrive through the event loop, so
 * the tests wait for them, while clearing or replacing an item is checked at once. Tests that need
 * the clip skip themselves when ffmpeg is missing; the edit list test works on text alone and runs
 * regardless.
 */
#include "TestSupport.h"
#include "playback/MpvPlayer.h"
#include "services/ProcessRunner.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace {

class MpvPlayerTest : public ::testing::Test {
protected:
    // Runs once for the suite, as encoding for every test would be slow. Without ffmpeg it returns
    // early and clip_ stays empty, so a test must check haveFFmpeg() before it uses the clip.
    static void SetUpTestSuite()
    {
        clips_ = new QTemporaryDir;
        if (!testsupport::haveFFmpeg())
            return;
        // A name full of the edit list's own syntax.
        clip_ = clips_->filePath(QStringLiteral("clip,%5%x;start=1.mp4"));
        testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("testsrc2=size=320x240:rate=25:duration=5"),
                                       QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                                       QStringLiteral("yuv420p"), clip_});
        // The first frame as ffmpeg decodes it, to compare colours with.
        firstFrame_ = clips_->filePath(QStringLiteral("first.rgb"));
        // Raw rgb24 has no header and no row padding, just three bytes per pixel, so a pixel's
        // place can be computed: 320 * 240 * 3 = 230400 bytes in all.
        testsupport::makeMediaFixture({QStringLiteral("-i"), clip_, QStringLiteral("-frames:v"), QStringLiteral("1"),
                                       QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                       QStringLiteral("rgb24"), firstFrame_});
    }
    static void TearDownTestSuite()
    {
        // Destroying the QTemporaryDir also removes the clip and whatever else the tests wrote
        // into it.
        delete clips_;
        clips_ = nullptr;
    }

    inline static QTemporaryDir *clips_ = nullptr;
    inline static QString clip_;
    inline static QString firstFrame_;
};

} // namespace

TEST(MpvEditList, PathsAreLengthPrefixed)
{
    // Sixteen bytes long, hence %16% in front of each copy. The prefix lets the separators inside
    // the name stand unescaped. The second range, 3 to 4.5, is written as a start of 3 and a
    // length of 1.5. In the name with two Chinese characters below, each takes three bytes in
    // UTF-8: 3 + 6 + 4 = 13.
    const QString path = QStringLiteral("/v/a,b;c=d%e.mkv");
    EXPECT_EQ(MpvPlayer::editListURL(path, {{0, 2}, {3, 4.5}}),
              QStringLiteral("edl://%16%/v/a,b;c=d%e.mkv,start=0.000000,length=2.000000;"
                             "%16%/v/a,b;c=d%e.mkv,start=3.000000,length=1.500000;"));
    // The prefix counts bytes, not characters.
    EXPECT_TRUE(MpvPlayer::editListURL(QStringLiteral("/v/字幕.mp4"), {{0, 1}}).startsWith(QStringLiteral("edl://%13%/")));
}

TEST_F(MpvPlayerTest, TheFirstFrameArrivesWithTheClipsColours)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is missing";
    MpvPlayer player(MpvPlayer::Options{false, {1920, 1920}});
    player.setItem(PlayerItem{QUrl::fromLocalFile(clip_), {}});
    // The frame and the duration are waited for separately, so the test does not depend on which
    // comes first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.currentFrame().isNull(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.duration().has_value(); }, 60000));
    EXPECT_NEAR(*player.duration(), 5.0, 0.05);
    EXPECT_FALSE(player.isPlaying()) << "a new item waits for play";

    const QImage frame = player.currentFrame().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(frame.size(), QSize(320, 240));
    const QByteArray reference = testsupport::readFile(firstFrame_);
    // The pointer arithmetic below relies on this size, so a short reference must end the test
    // here.
    ASSERT_EQ(reference.size(), 320 * 240 * 3);
    // Colour edges blur differently in the two converters, so compare
    // the average difference over a grid of points.
    double difference = 0;
    int compared = 0;
    // Twelve rows of sixteen points give 192 points and, with three channels each, 576 compared
    // values.
    for (int y = 10; y < 240; y += 20) {
        for (int x = 10; x < 320; x += 20) {
            const QColor shown = frame.pixelColor(x, y);
            // Rows follow each other without gaps, so the point x = 10, y = 10 starts at byte (10
            // * 320 + 10) * 3 = 9630.
            const auto *expected = reinterpret_cast<const uchar *>(reference.constData()) + (y * 320 + x) * 3;
            difference += std::abs(shown.red() - expected[0]) + std::abs(shown.green() - expected[1])
                          + std::abs(shown.blue() - expected[2]);
            compared += 3;
        }
    }
    // An average over the channels, on a scale of 0 to 255: blurred edges stay below it, while
    // swapped channels or a wrong colour range should raise it.
    EXPECT_LT(difference / compared, 12.0);

    // play() has not been called, so the position can reach 2.0 by the seek alone. The tolerance
    // is a little over one frame, which lasts 0.04 s at 25 frames per second.
    player.seekExact(2.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(player.position() - 2.0) < 0.05; }, 30000));
}

TEST_F(MpvPlayerTest, AnEditListOfTwoRangesLastsTheirSum)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is missing";
    MpvPlayer player(MpvPlayer::Options{false, {1920, 1920}});
    // Two seconds plus one make 3.0; the plain clip would report 5.0, so the duration shows that
    // the ranges were applied.
    player.setItem(PlayerItem{QUrl::fromLocalFile(clip_), {{0, 2}, {3, 4}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.duration().has_value(); }, 60000));
    EXPECT_NEAR(*player.duration(), 3.0, 0.05);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.currentFrame().isNull(); }, 60000));

    // Clearing the item takes effect within the call, so no wait stands before the checks.
    player.setItem(std::nullopt);
    EXPECT_FALSE(player.duration());
    EXPECT_TRUE(player.currentFrame().isNull());
}

TEST_F(MpvPlayerTest, AnAudioFileAfterAVideoShowsNoPicture)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is missing";
    const QString audio = clips_->filePath(QStringLiteral("tone.m4a"));
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("sine=frequency=440:duration=5"), QStringLiteral("-c:a"),
                                   QStringLiteral("aac"), audio});
    MpvPlayer player(MpvPlayer::Options{false, {1920, 1920}});
    player.setItem(PlayerItem{QUrl::fromLocalFile(clip_), {}});
    player.play();
    // Waits until the video is really running, so that frames may still be on their way when the
    // item changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.currentFrame().isNull() && player.position() > 0.5; }, 60000));

    // From the moment the sound is chosen, no picture: not the video's last one either.
    bool pictureSeen = false;
    // Connected before the switch and latched with |=, so a late video frame is caught even if an
    // empty one replaces it right away.
    QObject::connect(&player, &MediaPlayer::frameChanged, [&] { pictureSeen |= !player.currentFrame().isNull(); });
    player.setItem(PlayerItem{QUrl::fromLocalFile(audio), {}});
    EXPECT_TRUE(player.currentFrame().isNull());
    player.play();
    // Playing well into the sound gives a stray frame time to show up before pictureSeen is
    // checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.duration().has_value() && player.position() > 1.5; }, 60000));
    EXPECT_FALSE(pictureSeen);
    EXPECT_TRUE(player.currentFrame().isNull());

    // The video again, of the very size it had: its picture comes back.
    player.setItem(PlayerItem{QUrl::fromLocalFile(clip_), {}});
    // The size is the same as before, so the picture has to return without a size change to
    // announce it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.currentFrame().isNull(); }, 60000));
    EXPECT_EQ(player.currentFrame().size(), QSize(320, 240));
}

TEST_F(MpvPlayerTest, ListsThatNameOtherFilesAreRefused)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is missing";
    // Each text names the real clip, which plays on its own, so a successful load would mean that
    // the list had been followed. The two .mp4 names show that the extension cannot decide the
    // matter.
    struct Case {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"list.ffconcat", "ffconcat version 1.0\nfile '" + clip_.toUtf8() + "'\n"},
        {"list.m3u", clip_.toUtf8() + "\n"},
        {"list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:5\n#EXTINF:5,\n" + clip_.toUtf8() + "\n#EXT-X-ENDLIST\n"},
        {"cut.edl", "# mpv EDL v0\n" + clip_.toUtf8() + ",0,2\n"},
        // Disguised as a video, read by the same demuxers.
        {"holiday.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:5\n#EXTINF:5,\n" + clip_.toUtf8() + "\n#EXT-X-ENDLIST\n"},
        {"holiday2.mp4", "ffconcat version 1.0\nfile '" + clip_.toUtf8() + "'\n"},
    };
    // One player takes all the cases, so a refusal must also leave it ready for the next item.
    MpvPlayer player(MpvPlayer::Options{false, {1920, 1920}});
    for (const Case &c : cases) {
        const QString path = clips_->filePath(QString::fromLatin1(c.name));
        testsupport::writeFile(path, c.text);
        // Made anew for each case, so earlier failures do not count, and before setItem(), so a
        // failure reported during that call is not missed.
        QSignalSpy failed(&player, &MpvPlayer::loadFailed);
        player.setItem(PlayerItem{QUrl::fromLocalFile(path), {}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() > 0; }, 30000)) << c.name;
        EXPECT_TRUE(player.currentFrame().isNull()) << c.name;
        EXPECT_FALSE(player.duration()) << c.name;
    }

    // A FIFO under a video's name would stall the player's reader.
    const QString fifo = clips_->filePath(QStringLiteral("pipe.mp4"));
    // Nothing opens the writing end, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QSignalSpy failed(&player, &MpvPlayer::loadFailed);
    player.setItem(PlayerItem{QUrl::fromLocalFile(fifo), {}});
    // The FIFO must be reported as a failed load within the time limit, just like the lists.
    EXPECT_TRUE(QTest::qWaitFor([&] { return failed.count() > 0; }, 30000));
}

/*
 * Grabs a VideoFrameWidget as an image and checks that a player's frame is scaled to fit, centred,
 * with black around it. The first test feeds a still from the fake player, which makes exact
 * colours possible. The second sends a generated clip through MpvPlayer and waits for a decoded
 * frame before grabbing, so colours are compared with a margin.
 */
#include "FakeMediaPlayer.h"
#include "TestSupport.h"
#include "playback/MpvPlayer.h"
#include "ui/playback/VideoFrameWidget.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(VideoFrameWidget, PaintsTheFrameAspectFitOnBlack)
{
    FakeMediaPlayer player;
    QImage frame(160, 90, QImage::Format_RGB32);
    frame.fill(QColor(200, 30, 40));
    player.setFrame(frame);
    VideoFrameWidget widget(player);
    widget.resize(200, 200);
    const QImage shown = widget.grab().toImage();
    // 200 × 90 / 160 = 112.5, kept as 112 whole pixels, and (200 − 112) / 2 = 44. Row 10 is thus
    // in the bar above the picture.
    EXPECT_EQ(VideoFrameWidget::fittedRect(frame.size(), widget.rect()), QRect(0, 44, 200, 112));
    EXPECT_EQ(shown.pixelColor(100, 100), QColor(200, 30, 40));
    EXPECT_EQ(shown.pixelColor(100, 10), QColor(Qt::black)) << "letterbox";
}

TEST(VideoFrameWidget, TheRealPlayersFirstFrameReachesIt)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is missing";
    QTemporaryDir folder;
    const QString clip = folder.filePath(QStringLiteral("bars.mp4"));
    // One plain colour, so the picture's middle is known exactly.
    testsupport::makeMediaFixture({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("color=c=0x2060c0:size=320x180:rate=25:duration=2"),
                                   QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                                   QStringLiteral("yuv420p"), clip});
    MpvPlayer player(MpvPlayer::Options{false, {1920, 1920}});
    VideoFrameWidget widget(player);
    widget.resize(640, 480);
    player.setItem(PlayerItem{QUrl::fromLocalFile(clip), {}});
    // Decoding runs on its own time; a grab before the first frame would have no picture to show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.currentFrame().isNull(); }, 60000));
    const QImage shown = widget.grab().toImage();
    const QColor middle = shown.pixelColor(320, 240);
    // The clip is lossy and stored as YUV, so each channel may drift a little from 2060c0.
    EXPECT_NEAR(middle.red(), 0x20, 12);
    EXPECT_NEAR(middle.green(), 0x60, 12);
    EXPECT_NEAR(middle.blue(), 0xc0, 12);
    // In 640 × 480 a 16:9 picture is 360 high and starts at row 60, so row 10 is bar.
    EXPECT_EQ(shown.pixelColor(320, 10), QColor(Qt::black));
}

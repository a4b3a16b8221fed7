/*
 * The tests move a fake player's clock or edit a subtitle document, then read what the live
 * overlay shows as text, as source time or as painted pixels. A clock change reaches the overlay
 * through refresh() or, once it is on screen, through its own timer; a document edit has to reach
 * it without either. The painted result is held against the burn renderer's output, so the preview
 * and the burned video can't drift apart. The last tests cover mouse handling, screenshots in each
 * style and the mapping from a cut's clock back to source time.
 */
#include "FakeMediaPlayer.h"
#include "SheetTestKit.h"
#include "TestSupport.h"
#include "ui/playback/PictureArea.h"
#include "ui/playback/PlayerSurface.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleState.h"
#include "transcode/burn/SubtitleBurnRenderer.h"
#include "ui/subtitles/overlay/SubtitleLivePreviewOverlay.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The times are chosen for their edges: the first two cues touch at 2, nothing covers 3 to 4, and
// only the first cue has a second line, so bilingual mode shows a difference there alone.
QList<SubtitleCue> threeCues()
{
    return {SubtitleCue::make(1, 2, QStringLiteral("第一句字幕"), QStringLiteral("The first line")),
            SubtitleCue::make(2, 3, QStringLiteral("第二句")),
            SubtitleCue::make(4, 5, QStringLiteral("第三句"))};
}

// What the overlay draws, as an image of its own size.
QImage drawn(QWidget &overlay)
{
    // A new QImage holds uninitialised memory, so it is cleared first. DrawChildren without the
    // window background flag keeps the widget's background out, which leaves alpha above 0 only
    // where the overlay painted.
    QImage image(overlay.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    overlay.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The lowest row holding any visible pixel; -1 for none.
int lowestInkRow(const QImage &image)
{
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return y;
    return -1;
}

// The overlay keeps following this document and player after construction, so a Stage is declared
// before the overlay in each test and is destroyed after it. Original-only mode makes the expected
// text one line until a test switches it.
struct Stage {
    SubtitleState doc;
    FakeMediaPlayer player;

    Stage()
    {
        doc.setCues(threeCues());
        doc.setBilingualDisplayMode(BilingualDisplayMode::originalOnly);
    }
};

} // namespace

TEST(SubtitleLivePreviewOverlay, ShowsTheCueThatCoversThePlayersTime)
{
    Stage stage;
    SubtitleLivePreviewOverlay overlay(stage.doc, stage.doc.burnStyle(), stage.player, false);
    struct Case {
        double position;
        std::optional<QString> text;
    };
    const QList<Case> cases{
        {0.5, std::nullopt},                    // before the first cue
        {1.0, QStringLiteral("第一句字幕")},
        {2.0, QStringLiteral("第二句")},        // the first cue's end is the next one's start
        {3.0, std::nullopt},                    // a cue's end with nothing after it
        {3.5, std::nullopt},                    // between cues
        {4.999, QStringLiteral("第三句")},
    };
    for (const Case &test : cases) {
        stage.player.setPosition(test.position);
        // The overlay is still hidden here, so each new position is taken up by hand.
        overlay.refresh();
        EXPECT_EQ(overlay.shownText(), test.text) << test.position;
    }
    EXPECT_EQ(overlay.refreshTimer().interval(), 150);

    // Shown, it follows the player's clock by itself.
    overlay.resize(320, 180);
    overlay.show();
    stage.player.setPosition(2.5);
    EXPECT_TRUE(sheettest::waitFor([&] { return overlay.shownText() == QStringLiteral("第二句"); }));
    // And the document at once.
    stage.doc.setBilingualDisplayMode(BilingualDisplayMode::bilingual);
    stage.player.setPosition(1.5);
    overlay.refresh();
    EXPECT_EQ(overlay.shownText(), QStringLiteral("第一句字幕\nThe first line"));
    // From here on the clock stays at 1.5 and refresh() is not called: the edits alone must change
    // the text.
    stage.doc.updateCueText(stage.doc.cues()[0].id, QStringLiteral("改过的"));
    EXPECT_EQ(overlay.shownText(), QStringLiteral("改过的\nThe first line"));
    // Times edited where they stand: the shown cue leaves, a later one comes in.
    stage.doc.updateCueEnd(stage.doc.cues()[0].id, 1.2);
    // The first cue now ends at 1.2 and the second still starts at 2, so nothing covers 1.5.
    EXPECT_EQ(overlay.shownText(), std::nullopt);
    // The second cue now runs from 1.4 to 3 and covers 1.5.
    stage.doc.updateCueStart(stage.doc.cues()[1].id, 1.4);
    EXPECT_EQ(overlay.shownText(), QStringLiteral("第二句"));
    stage.doc.updateCueText(stage.doc.cues()[2].id, QStringLiteral("别处"));
    EXPECT_EQ(overlay.shownText(), QStringLiteral("第二句"));
}

TEST(SubtitleLivePreviewOverlay, DrawsPixelForPixelWhatTheBurnRendererDraws)
{
    struct Case {
        QSize size;
        SubtitleEmphasisStyle emphasis;
    };
    const QList<Case> cases{{QSize(533, 300), SubtitleEmphasisStyle::whiteShadow},
                            {QSize(178, 100), SubtitleEmphasisStyle::yellowShadow},
                            {QSize(711, 400), SubtitleEmphasisStyle::whiteTranslucent}};
    for (const Case &test : cases) {
        Stage stage;
        stage.doc.burnStyle().setEmphasis(test.emphasis);
        // The position is set before the overlay is built and no refresh follows, so the first
        // painting must already find the cue.
        stage.player.setPosition(1.5);
        SubtitleLivePreviewOverlay overlay(stage.doc, stage.doc.burnStyle(), stage.player, false);
        overlay.resize(test.size);
        // QImage equality also compares the format, so this has to match the one used in drawn().
        QImage expected(test.size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            // 28 and 0.04 are passed as literals while the overlay takes its values from the
            // untouched burn style, so a change to those defaults breaks the comparison.
            SubtitleBurnRenderer::paintCues(painter, QSizeF(test.size), {QStringLiteral("第一句字幕")},
                                            stage.doc.burnStyle().fontChoice(), test.emphasis, 28, 0.04, 8);
        }
        EXPECT_EQ(drawn(overlay), expected) << test.size.height();
    }
    // The font follows the picture's height, never below 8 points in a preview.
    EXPECT_NEAR(SubtitleBurnRenderer::cueGeometry(QSizeF(533, 300), 28, 0.04, 8).pointSize, 21.15, 0.005);
    // Height 100 gives 7.05 points, a third of the 21.15 at height 300, and the floor lifts it to
    // 8. A NaN size must end at the floor as well, and leaving the floor out keeps 7.05.
    EXPECT_EQ(SubtitleBurnRenderer::cueGeometry(QSizeF(178, 100), 28, 0.04, 8).pointSize, 8);
    EXPECT_EQ(SubtitleBurnRenderer::cueGeometry(QSizeF(178, 100), qQNaN(), 0.04, 8).pointSize, 8);
    EXPECT_NEAR(SubtitleBurnRenderer::cueGeometry(QSizeF(178, 100), 28, 0.04).pointSize, 7.05, 0.005);
}

TEST(SubtitleLivePreviewOverlay, SitsTheBlockItsHeightAboveTheBottomEdge)
{
    Stage stage;
    // This style paints a band whose lower edge is fixed by the layout; with bare text the lowest
    // row would depend on the glyphs.
    stage.doc.burnStyle().setEmphasis(SubtitleEmphasisStyle::whiteTranslucent);
    stage.player.setPosition(4.5);
    SubtitleLivePreviewOverlay overlay(stage.doc, stage.doc.burnStyle(), stage.player, false);
    overlay.resize(711, 400);
    overlay.refresh();
    // 0.04 of 400: the band's lower edge 16 above the bottom.
    EXPECT_EQ(lowestInkRow(drawn(overlay)), 400 - 16 - 1);
    stage.player.setPosition(3.5);
    overlay.refresh();
    EXPECT_EQ(lowestInkRow(drawn(overlay)), -1);
}

TEST(SubtitleLivePreviewOverlay, ClicksReachTheSurfaceUnlessTheSubtitleIsBeingPlaced)
{
    Stage stage;
    stage.player.setPosition(1.5);
    QWidget window;
    window.resize(640, 360);
    auto *area = new PictureArea(16.0 / 9.0, 0, &window);
    area->resize(640, 360);
    int doubleClicks = 0;
    PlayerSurface::Options options;
    options.onDoubleClick = [&] { ++doubleClicks; };
    // The surface goes in first so that the overlay lies over it, and a double click can only
    // reach it by passing through.
    area->addLayer(new PlayerSurface(stage.player, options));
    auto *overlay = new SubtitleLivePreviewOverlay(stage.doc, stage.doc.burnStyle(), stage.player, false);
    area->addLayer(overlay);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(overlay->geometry(), area->pictureRect());

    // Right on the subtitle's text.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(320, 330));
    // The click goes to the window, not to a widget, so Qt's own hit testing picks the receiver.
    EXPECT_TRUE(sheettest::waitFor([&] { return doubleClicks == 1; }));

    SubtitleLivePreviewOverlay adjustable(stage.doc, stage.doc.burnStyle(), stage.player, true);
    adjustable.resize(640, 360);
    const auto send = [&](QEvent::Type type, double y, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(320, y), QPointF(320, y), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(&adjustable, &event);
    };
    send(QEvent::MouseButtonPress, 300, Qt::LeftButton);
    send(QEvent::MouseMove, 300 - 36, Qt::LeftButton);
    // Up 36 of 360 pixels is 0.1 of the height, added to the starting 0.04. Screen y grows
    // downwards while the position is measured up from the bottom edge.
    EXPECT_NEAR(stage.doc.burnStyle().verticalPosition(), 0.04 + 0.1, 1e-9);
    // Unclamped, this would give 0.04 + 2300/360, about 6.4; the upper limit is 0.5 and the lower
    // one 0.02.
    send(QEvent::MouseMove, -2000, Qt::LeftButton);
    EXPECT_EQ(stage.doc.burnStyle().verticalPosition(), 0.5);
    send(QEvent::MouseMove, 5000, Qt::LeftButton);
    EXPECT_EQ(stage.doc.burnStyle().verticalPosition(), 0.02);
    send(QEvent::MouseButtonRelease, 5000, Qt::NoButton);
    // A move after the release drags nothing.
    send(QEvent::MouseMove, 0, Qt::NoButton);
    // Still dragging, y = 0 would have pushed the position up to 0.5.
    EXPECT_EQ(stage.doc.burnStyle().verticalPosition(), 0.02);
}

TEST(SubtitleLivePreviewOverlay, ScreenshotsInEachStyleOverATestPicture)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    const QString frame = dir.filePath(QStringLiteral("frame.png"));
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=1", "-frames:v", "1", frame});
    // The picture is loaded into memory here, so the styles below share one decoded frame.
    const QImage picture(frame);
    ASSERT_FALSE(picture.isNull());
    for (SubtitleEmphasisStyle style : allSubtitleEmphasisStyles) {
        Stage stage;
        stage.doc.setBilingualDisplayMode(BilingualDisplayMode::bilingual);
        stage.doc.burnStyle().setEmphasis(style);
        stage.player.setFrame(picture);
        stage.player.setPosition(1.5);
        PictureArea area(16.0 / 9.0, 10);
        area.resize(640, 360);
        area.addLayer(new PlayerSurface(stage.player, {}));
        area.addLayer(new SubtitleLivePreviewOverlay(stage.doc, stage.doc.burnStyle(), stage.player, false));
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        EXPECT_TRUE(sheettest::screenshot(area, QStringLiteral("live-subtitle-") + rawValue(style)));
    }
}

TEST(SubtitleLivePreviewOverlay, ReadsACutsTimeAsTheSourceTimeItPlays)
{
    // The cues are timed in the source; a cut keeping 0–2 and 6–10 plays
    // source 6 at its own second 2, every removed stretch missing from its clock.
    SubtitleState doc;
    // The middle cue lies wholly inside the stretch from 2 to 6 that the cut removes, so it can
    // show only with the whole file.
    doc.setCues({SubtitleCue::make(0, 2, QStringLiteral("甲")), SubtitleCue::make(3, 5, QStringLiteral("乙")),
                 SubtitleCue::make(6, 8, QStringLiteral("丙"))});
    FakeMediaPlayer player;
    SubtitleLivePreviewOverlay overlay(doc, doc.burnStyle(), player, false);
    const QUrl source = QUrl::fromLocalFile(QStringLiteral("/v/clip.mp4"));
    const PlayerItem whole{source, {}};
    // The ranges are in source seconds, and an empty list means the whole file. Position 3.5 uses
    // up the 2 seconds of the first range and lands 1.5 into the second, at 7.5. The cut lasts 6
    // seconds, so position 7 is held at the last range's end, 10.
    const PlayerItem cut{source, {{0, 2}, {6, 10}}};
    struct Case {
        PlayerItem item;
        double position;
        double sourceTime;
        std::optional<QString> text;
    };
    const QList<Case> cases{
        {whole, 1, 1, QStringLiteral("甲")},
        {whole, 3.5, 3.5, QStringLiteral("乙")},
        {cut, 1, 1, QStringLiteral("甲")},
        {cut, 3.5, 7.5, QStringLiteral("丙")}, // the whole file would show 乙 here
        {cut, 2, 6, QStringLiteral("丙")},     // the joint plays the later range
        {cut, 7, 10, std::nullopt},            // the cut's end
    };
    for (const Case &test : cases) {
        // One overlay serves both items, so refresh() has to read the item again along with the
        // position.
        player.setItem(test.item);
        player.setPosition(test.position);
        overlay.refresh();
        // The time is checked apart from the text, since a wrong time past the last cue would show
        // no text either.
        EXPECT_DOUBLE_EQ(overlay.shownTime(), test.sourceTime) << test.position;
        EXPECT_EQ(overlay.shownText(), test.text) << test.position;
    }
}

/*
 * Drives the preview widgets over an AppState whose player is a fake, and checks where the picture
 * lands, what stands in for it and how the user resizes, turns and enlarges it. The fixture builds
 * the model; a test then selects an item with hand-made metadata and shows either the resizable
 * box or the edit stage. Rotation and box size travel through the shared PreviewViewState, while
 * cues travel through the item's SubtitleState. Results are read back as widget geometry, grabbed
 * pixels or overlay text. Selection comes before showing in these tests, and later changes are
 * waited for where they arrive through the event loop.
 */
#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "ui/playback/FullScreenPreview.h"
#include "ui/playback/PlayerControlsOverlay.h"
#include "ui/playback/UnsupportedPreviewNotice.h"
#include "ui/playback/VideoFrameWidget.h"
#include "services/SettingsStore.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/subtitles/overlay/SubtitleLivePreviewOverlay.h"
#include "workspace/PreviewViewState.h"
#include "ui/cut/EditStage.h"
#include "ui/playback/PreviewPicture.h"
#include "ui/subtitles/preview/PreviewResizeHandle.h"
#include "ui/subtitles/preview/SubtitlePreviewBox.h"

#include "FakeMediaPlayer.h"
#include "InstantProbes.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QColor top(200, 30, 40);
const QColor bottom(30, 60, 200);

// A frame whose upper half is red and lower half blue, so a turn shows.
QImage twoToneFrame()
{
    // 160 × 90 is 16:9, the ratio of the 1920 × 1080 metadata, so the frame fills its picture
    // rectangle without bars of its own.
    QImage frame(160, 90, QImage::Format_RGB32);
    QPainter painter(&frame);
    painter.fillRect(0, 0, 160, 45, top);
    painter.fillRect(0, 45, 160, 45, bottom);
    return frame;
}

MediaMetadata video(qint64 width, qint64 height, bool playable = true)
{
    MediaMetadata metadata;
    metadata.width = width;
    metadata.height = height;
    metadata.duration = 10;
    metadata.isPlayable = playable;
    metadata.videoCodec = QStringLiteral("H.264");
    metadata.videoStreamIndex = 0;
    // With playable false the container format stays unset. The notice tests also swap the codec,
    // so that neither container nor codec speaks for the file.
    if (playable)
        metadata.containerFormat = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");
    return metadata;
}

MediaItem item(std::optional<MediaMetadata> metadata)
{
    // The path serves as a label here: metadata is handed in by the caller and the picture comes
    // from the fake player.
    MediaItem result = MediaItem::make(QUrl::fromLocalFile(QStringLiteral("/v/clip.mp4")));
    result.metadata = std::move(metadata);
    return result;
}

bool near(const QColor &shown, const QColor &expected)
{
    // A margin of 10 per channel absorbs scaling and blending at the edges. The two tones differ
    // by 170 in red and 160 in blue, so one cannot pass for the other.
    return std::abs(shown.red() - expected.red()) <= 10 && std::abs(shown.green() - expected.green()) <= 10
           && std::abs(shown.blue() - expected.blue()) <= 10;
}

QMouseEvent mouse(QEvent::Type type, QPointF local, QPointF global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    return QMouseEvent(type, local, global, button, buttons, Qt::NoModifier);
}

// Presses a handle, moves the pointer by each step in turn (each the whole
// way from the press) and lets go.
void drag(QWidget *handle, const QList<QPointF> &steps)
{
    // Both positions are taken once, at the press. The handle moves along with the box during the
    // drag, so local + step stops matching its real place, while global + step stays a true
    // distance from the press.
    const QPointF local(handle->width() / 2.0, handle->height() / 2.0);
    const QPointF global = handle->mapToGlobal(local);
    QMouseEvent press = mouse(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::sendEvent(handle, &press);
    for (const QPointF &step : steps) {
        // Qt reports a move with NoButton as its cause and the held button in the buttons set; a
        // handler that tests buttons() needs exactly this split.
        QMouseEvent move = mouse(QEvent::MouseMove, local + step, global + step, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::sendEvent(handle, &move);
    }
    // With no steps the release falls on the press point, which makes the drag a plain click.
    const QPointF end = steps.isEmpty() ? QPointF() : steps.last();
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, local + end, global + end, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::sendEvent(handle, &release);
}

// The application model over a scripted player showing the two-tone frame.
class PreviewPictureTest : public ::testing::Test {
protected:
    // Declaration order matters: the settings store takes its path from dir, and app gets a bare
    // pointer to the store. Members are destroyed in reverse, so the store and its folder outlast
    // the model.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> defaults = std::make_unique<SettingsStore>(dir.filePath("settings.json"));
    // Borrowed pointer to the fake that SetUp moves into the dependencies. Tests use it to change
    // the frame, item and position, and must not touch it once app is gone.
    FakeMediaPlayer *player = nullptr;
    std::unique_ptr<AppState> app;
    // Lives across several showBox calls in one test, so a rotation or size set earlier also
    // applies to the next box.
    PreviewViewState state;
    // The page the frames stand on, so screenshots show their corners.
    std::unique_ptr<QWidget> page;

    void SetUp() override
    {
        AppState::Dependencies deps;
        deps.engine = FFmpegTranscodeEngine::shared();
        deps.defaults = defaults.get();
        deps.log = [](KlemvoLogger::Level, const QString &) {};
        deps.probes = testsupport::instantProbes();
        auto fake = std::make_unique<FakeMediaPlayer>();
        // The address has to be taken before the move below, which leaves fake empty.
        player = fake.get();
        player->setFrame(twoToneFrame());
        deps.player = std::move(fake);
        deps.makeSubtitleState = [] { return std::make_shared<SubtitleState>(); };
        app = std::make_unique<AppState>(std::move(deps));
    }

    void TearDown() override
    {
        // A full-screen window left open by a failed test would otherwise carry over into the next
        // one, because window() is static.
        if (QWidget *window = FullScreenPreview::window())
            window->close();
        EXPECT_TRUE(QTest::qWaitFor([] { return FullScreenPreview::window() == nullptr; }, 10000));
        // The widgets were built over *app and state, so they are torn down before the model.
        page.reset();
        app.reset();
    }

    MediaItem select(std::optional<MediaMetadata> metadata)
    {
        // The list is replaced by this single item, then it is selected by id. The item is
        // returned because some tests need its id for the subtitle state or its url for a player
        // item.
        const MediaItem chosen = item(std::move(metadata));
        app->setItems({chosen});
        app->selectItem(chosen.id);
        return chosen;
    }

    SubtitlePreviewBox *showBox()
    {
        // Assigning a new page deletes the previous one together with the box inside it, so a box
        // pointer from an earlier call is dangling after this.
        page = std::make_unique<QWidget>();
        page->setObjectName(QStringLiteral("page"));
        page->setStyleSheet(QStringLiteral("#page { background: %1; }")
                                .arg(ThemePalette::current().windowBackground.name()));
        auto *column = new QVBoxLayout(page.get());
        column->setContentsMargins(16, 16, 16, 16);
        auto *box = new SubtitlePreviewBox(*app, state, SubtitleLivePreviewOverlay::factory());
        // The alignment keeps the box at its own size instead of letting the column stretch it;
        // the size checks depend on that.
        column->addWidget(box, 0, Qt::AlignLeft | Qt::AlignTop);
        column->addStretch(1);
        // Less the 16 pixel margins this leaves 568 × 388, enough for the largest box of 520 ×
        // 360.
        page->resize(600, 420);
        page->show();
        // EXPECT rather than ASSERT, since a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return box;
    }

    void screenshot(QWidget &widget, const char *name)
    {
        EXPECT_TRUE(widget.grab().save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/") + QLatin1String(name)));
    }
};

} // namespace

TEST_F(PreviewPictureTest, ThePictureFitsTheFilesRatioTurnedInTheBox)
{
    const QColor panel = ThemePalette::current().panel;
    struct Probe {
        QPoint at;
        QColor colour;
    };
    struct Case {
        const char *name;
        std::optional<MediaMetadata> metadata;
        double rotation;
        QRectF picture;
        QList<Probe> probes;
    };
    // The box is 320 × 200. A 16:9 picture takes the full width and 320 × 9 / 16 = 180 of the
    // height, leaving bands of (200 − 180) / 2 = 10. Turned a quarter it takes the full height and
    // 200 × 9 / 16 = 112.5 of the width, so it starts at (320 − 112.5) / 2 = 103.75 and ends at
    // 216.25. Probes at x 98 and 222 therefore hit the panel, while 125 and 195 lie on either side
    // of the middle at 160.
    const QList<Case> cases{
        {"1920×1080", video(1920, 1080), 0, {0, 10, 320, 180},
         {{{160, 4}, panel}, {{160, 40}, top}, {{160, 120}, bottom}}},
        {"turned a quarter: the top comes to the right", video(1920, 1080), 90, {103.75, 0, 112.5, 200},
         {{{98, 60}, panel}, {{125, 60}, bottom}, {{195, 60}, top}, {{222, 60}, panel}}},
        {"three quarters: the top comes to the left", video(1920, 1080), 270, {103.75, 0, 112.5, 200},
         {{{98, 60}, panel}, {{125, 60}, top}, {{195, 60}, bottom}, {{222, 60}, panel}}},
        {"upside down in the same place", video(1920, 1080), 180, {0, 10, 320, 180},
         {{{160, 4}, panel}, {{160, 40}, bottom}, {{160, 120}, top}}},
        {"no width: 16:9", video(0, 1080), 0, {0, 10, 320, 180}, {{{160, 4}, panel}, {{160, 14}, top}}},
        {"no height: 16:9", video(1920, 0), 0, {0, 10, 320, 180}, {{{160, 4}, panel}, {{160, 14}, top}}},
        {"not probed yet: 16:9", std::nullopt, 0, {0, 10, 320, 180}, {{{160, 4}, panel}, {{160, 14}, top}}},
        {"a tall file stands between bands", video(1080, 1920), 0, {103.75, 0, 112.5, 200}, {{{98, 60}, panel}}},
    };
    for (const Case &c : cases) {
        // Metadata and rotation are in place before the box is made, so this loop checks the
        // initial layout; the part after it checks a live change.
        select(c.metadata);
        state.setRotationDegrees(c.rotation);
        SubtitlePreviewBox *box = showBox();
        PreviewPicture *picture = box->picture();
        ASSERT_TRUE(picture->frame()) << c.name;
        EXPECT_EQ(box->size(), QSize(320, 200)) << c.name;
        EXPECT_EQ(picture->pictureRect(), c.picture) << c.name;
        EXPECT_FALSE(picture->notice()) << c.name;
        // The controls span the whole frame, bands included.
        ASSERT_TRUE(picture->controls()) << c.name;
        EXPECT_EQ(picture->controls()->geometry().width(), 320) << c.name;
        // QRect::bottom() is top + height − 1, so 199 is the last row of a 200 high box.
        EXPECT_EQ(picture->controls()->geometry().bottom(), 199) << c.name;
        const QImage shown = box->grab().toImage();
        for (const Probe &probe : c.probes)
            EXPECT_TRUE(near(shown.pixelColor(probe.at), probe.colour))
                << c.name << " at " << probe.at.x() << "," << probe.at.y() << ": "
                << shown.pixelColor(probe.at).name().toStdString() << " for " << probe.colour.name().toStdString();
        if (c.rotation == 90)
            screenshot(*page, "preview-box-turned.png");
        if (c.rotation == 0 && c.metadata && c.metadata->width == 1920)
            screenshot(*page, "preview-box.png");
    }

    // A turn chosen while the box is shown turns the same picture in place.
    select(video(1920, 1080));
    state.setRotationDegrees(0);
    SubtitlePreviewBox *box = showBox();
    // Kept from before the turn, so that the comparison below shows the same widget survives. A
    // rebuilt frame would have a different address.
    VideoFrameWidget *frame = box->picture()->frame();
    state.setRotationDegrees(90);
    EXPECT_EQ(box->picture()->frame(), frame) << "not made anew";
    EXPECT_EQ(frame->rotation(), 90);
    EXPECT_EQ(box->picture()->pictureRect(), QRectF(103.75, 0, 112.5, 200));
}

TEST_F(PreviewPictureTest, TheNoticeStandsInThePicturesPlaceSmallUnder360Wide)
{
    // No container the player knows and no picture it can decode.
    MediaMetadata unreadable = video(1920, 1080, false);
    // Paired with the missing container format; together they bring up the notice instead of a
    // frame.
    unreadable.videoCodec = QStringLiteral("VP9");
    select(unreadable);
    SubtitlePreviewBox *box = showBox();
    PreviewPicture *picture = box->picture();
    ASSERT_TRUE(picture->notice());
    EXPECT_FALSE(picture->frame());
    // The notice is 320 wide here, under the 360 limit, and takes the same rectangle a 16:9
    // picture would.
    EXPECT_TRUE(picture->notice()->isCompact());
    EXPECT_EQ(picture->notice()->geometry(), QRect(0, 10, 320, 180));
    screenshot(*page, "preview-box-notice-compact.png");

    state.setBoxSize({520, 360});
    EXPECT_EQ(box->size(), QSize(520, 360));
    // 520 × 9 / 16 = 292.5, and (360 − 292.5) / 2 = 33.75. The notice is a widget and needs whole
    // pixels, hence 34 and 292 below.
    EXPECT_EQ(picture->pictureRect(), QRectF(0, 33.75, 520, 292.5));
    // Asked for again after the resize rather than kept from before, so the test does not depend
    // on the notice being the same widget.
    ASSERT_TRUE(picture->notice());
    EXPECT_FALSE(picture->notice()->isCompact());
    EXPECT_EQ(picture->notice()->geometry(), QRect(0, 34, 520, 292));
    screenshot(*page, "preview-box-notice.png");

    // Turned a quarter, the unturned picture is 360 × 202.5: still the full form.
    state.setRotationDegrees(90);
    // The width that counts is that of the picture before turning: a quarter turn makes the box
    // height its long side, so 360 high gives 360, which is not under the limit.
    EXPECT_FALSE(picture->notice()->isCompact());
    state.setBoxSize({520, 300});
    EXPECT_TRUE(picture->notice()->isCompact()) << "300 high: the unturned picture is 300 wide";
}

TEST_F(PreviewPictureTest, HandlesResizeWithinTheRangeFromTheSizeAtDragStart)
{
    select(video(1920, 1080));
    SubtitlePreviewBox *box = showBox();
    // The handle pointers are kept for the whole test; the last checks rely on the same widgets
    // having moved with the box.
    QWidget *width = box->handle(SubtitlePreviewBox::Edge::width);
    QWidget *height = box->handle(SubtitlePreviewBox::Edge::height);
    QWidget *corner = box->handle(SubtitlePreviewBox::Edge::corner);
    EXPECT_EQ(width->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(height->cursor().shape(), Qt::SizeVerCursor);
    EXPECT_FALSE(corner->testAttribute(Qt::WA_SetCursor)) << "the corner keeps the arrow";
    // Strips 10 pixels thick along the right and bottom edges of the 320 × 200 box: 320 − 10 = 310
    // and 200 − 10 = 190.
    EXPECT_EQ(width->geometry(), QRect(310, 0, 10, 200));
    EXPECT_EQ(height->geometry(), QRect(0, 190, 320, 10));

    struct Step {
        const char *name;
        SubtitlePreviewBox::Edge edge;
        QList<QPointF> moves;
        QSizeF size;
    };
    // The steps build on one another, so their order matters. Width is held to 240–520 and height
    // to 120–360. The first corner drag starts from 270 × 160, the size left by the two strips;
    // its last move of 50, 20 gives 320 × 180, although the move before it had run into both upper
    // bounds.
    const QList<Step> steps{
        {"far out", SubtitlePreviewBox::Edge::width, {{1000, 0}}, {520, 200}},
        {"the next drag starts from the new size", SubtitlePreviewBox::Edge::width, {{-100, 0}}, {420, 200}},
        {"far in", SubtitlePreviewBox::Edge::width, {{-1000, 0}}, {240, 200}},
        {"the width strip leaves the height", SubtitlePreviewBox::Edge::width, {{30, 500}}, {270, 200}},
        {"height far out", SubtitlePreviewBox::Edge::height, {{0, 1000}}, {270, 360}},
        {"height far in", SubtitlePreviewBox::Edge::height, {{0, -1000}}, {270, 120}},
        {"the height strip leaves the width", SubtitlePreviewBox::Edge::height, {{500, 40}}, {270, 160}},
        // Out past the bound and back within one drag: measured from its start.
        {"one drag measures from its start", SubtitlePreviewBox::Edge::corner, {{1000, 1000}, {50, 20}},
         {320, 180}},
        {"corner far in", SubtitlePreviewBox::Edge::corner, {{-1000, -1000}}, {240, 120}},
        {"corner far out", SubtitlePreviewBox::Edge::corner, {{1000, 1000}}, {520, 360}},
    };
    for (const Step &step : steps) {
        drag(box->handle(step.edge), step.moves);
        EXPECT_EQ(state.boxSize(), step.size) << step.name;
        // The state and the widget are both checked right after the drag, as sendEvent delivers
        // the events before it returns.
        EXPECT_EQ(box->size(), step.size.toSize()) << step.name;
        EXPECT_FALSE(box->resizeStart()) << step.name << ": cleared when the drag ends";
    }
    // The handles follow the box's edges.
    EXPECT_EQ(width->geometry(), QRect(510, 0, 10, 360));
    EXPECT_EQ(height->geometry(), QRect(0, 350, 520, 10));
    // bottomRight() is inclusive, so a 520 × 360 box ends at 519, 359.
    EXPECT_EQ(corner->geometry().bottomRight(), QPoint(519, 359));
    screenshot(*page, "preview-box-largest.png");
}

TEST_F(PreviewPictureTest, ADoubleClickOpensFullScreenOnlyFromTheBoxsPicture)
{
    select(video(1920, 1080));
    // Declared inside the test, so the stage is destroyed before TearDown resets app.
    EditStage stage(*app, SubtitleLivePreviewOverlay::factory());
    stage.resize(900, 200);
    stage.show();
    ASSERT_TRUE(stage.picture()->frame());
    // Without a position QTest clicks the widget's centre.
    QTest::mouseDClick(stage.picture()->frame(), Qt::LeftButton);
    EXPECT_EQ(FullScreenPreview::window(), nullptr) << "the edit stage";

    SubtitlePreviewBox *box = showBox();
    // Row 4 lies in the 10 pixel band above the picture, so the click reaches the PreviewPicture
    // but misses its frame.
    QTest::mouseDClick(box->picture(), Qt::LeftButton, {}, QPoint(160, 4));
    EXPECT_EQ(FullScreenPreview::window(), nullptr) << "the band above the picture";
    QTest::mouseDClick(box->picture()->frame(), Qt::LeftButton);
    ASSERT_NE(FullScreenPreview::window(), nullptr);
    EXPECT_TRUE(page->isVisible()) << "the box stays in its window";
    EXPECT_TRUE(box->isVisible());
    FullScreenPreview::window()->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return FullScreenPreview::window() == nullptr; }, 10000));

    MediaMetadata unreadable = video(1920, 1080, false);
    unreadable.videoCodec = QStringLiteral("VP9");
    select(unreadable);
    // The box is already on screen, so the new selection has to reach it before frame gives way to
    // notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->picture()->notice() != nullptr; }, 10000));
    QTest::mouseDClick(box->picture()->notice(), Qt::LeftButton);
    EXPECT_EQ(FullScreenPreview::window(), nullptr) << "the notice";
}

TEST_F(PreviewPictureTest, TheEditStageFillsTheWidthUpTo200High)
{
    select(video(1920, 1080));
    page = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(page.get());
    column->setContentsMargins(0, 0, 0, 0);
    // The empty second argument stands in for the overlay factory the other tests pass; this test
    // looks at size and picture alone.
    auto *stage = new EditStage(*app, {});
    column->addWidget(stage);
    column->addStretch(1);
    page->resize(900, 500);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    EXPECT_EQ(stage->size(), QSize(900, 200));
    // The height limits the picture: 200 × 16 / 9 = 355.56 wide, centred at (900 − 355.56) / 2 =
    // 272.22.
    EXPECT_EQ(stage->picture()->pictureRect(), QRectF(272.22222222222223, 0, 355.55555555555554, 200));
    // The stage is built from the application model without a PreviewViewState, so a preview
    // rotation has no way in.
    EXPECT_EQ(stage->picture()->frame()->rotation(), 0);
    screenshot(*stage, "edit-stage.png");
    // Less room, a lower stage.
    page->resize(900, 120);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage->height() <= 120; }, 5000));
}

TEST_F(PreviewPictureTest, TheLiveSubtitleTurnsWithThePicture)
{
    const MediaItem chosen = select(video(1920, 1080));
    QImage plain(160, 90, QImage::Format_RGB32);
    // Grey 40 is far below the brightness limit of 200 used below, so pixels counted as bright do
    // not come from the frame.
    plain.fill(QColor(40, 40, 40));
    player->setFrame(plain);
    // Inside the 0–5 cue set further down, so the cue is due as soon as it exists.
    player->setPosition(1);
    SubtitleState *document = app->subtitleState(chosen.id);
    document->burnStyle().setFontSize(60);
    SubtitlePreviewBox *box = showBox();
    EXPECT_FALSE(box->picture()->frame()->overlay()) << "no cues, no layer";

    document->setCues({SubtitleCue::make(0, 5, QStringLiteral("字幕在这里"))});
    // The frame is tested before it is asked for its overlay, since a poll that found no frame
    // would otherwise go through a null pointer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->picture()->frame() && box->picture()->frame()->overlay(); }, 10000));
    auto *overlay = qobject_cast<SubtitleLivePreviewOverlay *>(box->picture()->frame()->overlay());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->shownText(), QStringLiteral("字幕在这里"));
    box->picture()->controls()->hide(); // its white time text would count as subtitle

    // Where the bright text lands: the picture's bottom edge, turned.
    struct Case {
        double rotation;
        QRect inked;
        QRect blank;
    };
    // Unturned, the picture covers rows 10 to 190, and the text belongs in its lower half. A
    // quarter turn brings the top to the right, so the text moves to the left half, x 108–157;
    // three quarters mirrors that to 162–211. Blank is the opposite half and must hold no bright
    // pixel at all.
    const QList<Case> cases{
        // Clear of the frame's border, its corners and the corner grip.
        {0, QRect(20, 110, 280, 75), QRect(20, 12, 280, 85)},
        {180, QRect(20, 15, 280, 75), QRect(20, 100, 280, 85)},
        {90, QRect(108, 12, 50, 176), QRect(162, 12, 50, 176)},
        {270, QRect(162, 12, 50, 176), QRect(108, 12, 50, 176)},
    };
    const auto bright = [](const QImage &image, const QRect &area) {
        int count = 0;
        // QRect's bottom() and right() name the last row and column inside the rectangle, hence <=
        // in both loops.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        return count;
    };
    for (const Case &c : cases) {
        state.setRotationDegrees(c.rotation);
        const QImage shown = box->grab().toImage();
        EXPECT_GT(bright(shown, c.inked), 20) << c.rotation;
        EXPECT_EQ(bright(shown, c.blank), 0) << c.rotation;
        if (c.rotation == 90) {
            // The controls come back for the picture alone and are hidden again before the next
            // rotation is counted.
            box->picture()->controls()->show();
            screenshot(*page, "preview-box-subtitle-turned.png");
            box->picture()->controls()->hide();
        }
    }
    state.setRotationDegrees(0);
    box->picture()->controls()->show();
    screenshot(*page, "preview-box-subtitle.png");

    // Switched off in the transport bar: the layer goes.
    document->setPreviewVisible(false);
    // Waits for the overlay to go while the frame stays; hiding subtitles must not take the
    // picture with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->picture()->frame() && !box->picture()->frame()->overlay(); }, 10000));
}

TEST_F(PreviewPictureTest, TheEditStagesSubtitleFollowsTheSourceWhileACutPlays)
{
    const MediaItem chosen = select(video(1920, 1080));
    // One cue lies in the stretch the cut drops and the other in a kept one, so the text shown
    // tells which clock is in use.
    app->subtitleState(chosen.id)->setCues(
        {SubtitleCue::make(3, 5, QStringLiteral("剪掉的")), SubtitleCue::make(6, 8, QStringLiteral("留下的"))});
    EditStage stage(*app, SubtitleLivePreviewOverlay::factory());
    stage.resize(900, 200);
    stage.show();
    // The cues existed before the stage was built, so the layer is expected at once, without
    // waiting.
    ASSERT_TRUE(stage.picture()->frame() && stage.picture()->frame()->overlay());
    auto *overlay = qobject_cast<SubtitleLivePreviewOverlay *>(stage.picture()->frame()->overlay());
    ASSERT_TRUE(overlay);
    // The cut keeps 0–2 and 6–10: its second 3.5 is the source's 7.5.
    player->setItem(PlayerItem{chosen.url, {{0, 2}, {6, 10}}});
    player->setPosition(3.5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->shownText() == QStringLiteral("留下的"); }, 10000));
    // No ranges means no cut. The position is not set again: 3.5 now counts as source time and
    // falls in the 3–5 cue.
    player->setItem(PlayerItem{chosen.url, {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->shownText() == QStringLiteral("剪掉的"); }, 10000));
}

/*
 * Shows the file workspace in a window over a real application model with a fake player, and
 * checks that its panels are present and when the live subtitle overlay exists. The test selects a
 * clip with handmade metadata, gives the player a still frame, loads two cues into that item's
 * document and moves the position into the first one. It then turns the preview off and expects
 * the overlay to leave the widget tree. The frame is drawn by ffmpeg, so the test is skipped where
 * that is not installed.
 */
#include "FakeMediaPlayer.h"
#include "InstantProbes.h"
#include "SheetTestKit.h"
#include "TestSupport.h"
#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "media/FFmpegDecoders.h"
#include "playback/PreviewProxyCache.h"
#include "services/SettingsStore.h"
#include "subtitles/SubtitleState.h"
#include "ui/subtitles/SubtitleCueEditorPanel.h"
#include "ui/subtitles/SubtitleCueListView.h"
#include "ui/subtitles/SubtitleFileWorkspace.h"
#include "ui/subtitles/SubtitleImportGenerateBar.h"
#include "ui/subtitles/SubtitleLivePreviewOverlay.h"
#include "ui/widgets/ViewStyle.h"

#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The application model over a fake player, with real subtitle documents.
struct Workspace {
    // Members are destroyed in reverse order: the model goes before the settings store it was
    // given by plain pointer, and the folder holding the files goes last.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> defaults = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("s.json")));
    FakeMediaPlayer *player = nullptr;
    std::unique_ptr<AppState> app;

    Workspace()
    {
        // The decoder source is static and outlives this object, so the destructor has to reset it
        // or later tests would inherit this list.
        FFmpegDecoders::setSource([] { return FFmpegDecoders::fallbackVideoCodecs(); });
        AppState::Dependencies deps;
        deps.defaults = defaults.get();
        deps.log = [](KlemvoLogger::Level, const QString &) {};
        deps.probes = testsupport::instantProbes();
        auto fake = std::make_unique<FakeMediaPlayer>();
        // The pointer is taken before the move, which leaves the unique_ptr empty. The model's
        // dependencies own the player from then on.
        player = fake.get();
        deps.player = std::move(fake);
        PreviewProxyCache::Environment env;
        env.folder = dir.filePath(QStringLiteral("cache"));
        // The proxy cache is told there is no ffmpeg, even though the test itself uses it to draw
        // the frame.
        env.ffmpegPath = [] { return std::optional<QString>(); };
        env.log = [](const QString &) {};
        deps.proxyCache = std::make_shared<PreviewProxyCache>(env);
        deps.makeSubtitleState = [] { return std::make_shared<SubtitleState>(); };
        app = std::make_unique<AppState>(std::move(deps));
    }
    ~Workspace() { FFmpegDecoders::setSource({}); }

    // Needs only a path, not a readable file, since the metadata is filled in by hand. It is set
    // before the item is copied into the list, because later changes to the local item would not
    // reach that copy.
    MediaItem select(const QString &path)
    {
        MediaItem item = MediaItem::make(QUrl::fromLocalFile(path));
        MediaMetadata metadata;
        metadata.isPlayable = true;
        metadata.containerFormat = QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2");
        metadata.videoCodec = QStringLiteral("H.264");
        metadata.width = 1280;
        metadata.height = 720;
        // Eight seconds leave room for both cues of the test, the later of which ends at 5.0.
        metadata.duration = 8;
        item.metadata = metadata;
        app->setItems({item});
        app->selectItem(item.id);
        return item;
    }
};

} // namespace

TEST(SubtitleFileWorkspace, PlacesTheBarTheEditorAndTheTableAndShowsCuesOverThePicture)
{
    if (!testsupport::haveFFmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    Workspace w;
    const QString clip = w.dir.filePath(QStringLiteral("clip.mp4"));
    const QString frame = w.dir.filePath(QStringLiteral("frame.png"));
    testsupport::makeMediaFixture({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=1", "-frames:v", "1", frame});
    const MediaItem item = w.select(clip);
    w.player->setFrame(QImage(frame));

    QWidget window;
    viewstyle::setBackground(&window, ThemePalette::current().windowBackground);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The workspace works on the model by reference. The window is declared after the model's
    // holder, so it is destroyed first and takes the workspace with it.
    auto *workspace = new SubtitleFileWorkspace(*w.app, SubtitleLivePreviewOverlay::factory(), &window);
    layout->addWidget(workspace);
    window.resize(1180, 720);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.findChild<SubtitleImportGenerateBar *>());
    EXPECT_TRUE(window.findChild<SubtitleCueEditorPanel *>());
    EXPECT_TRUE(window.findChild<SubtitleCueListView *>());
    // The document has no cues yet, so there is nothing to lay over the picture.
    EXPECT_FALSE(window.findChild<SubtitleLivePreviewOverlay *>());

    // Cues arrive: the live subtitle lies over the picture at once.
    SubtitleState *document = w.app->subtitleState(item.id);
    document->loadSRTText(QStringLiteral("1\n00:00:01,000 --> 00:00:03,000\n大家好，欢迎收看今天的节目\n\n"
                                         "2\n00:00:03,500 --> 00:00:05,000\n我们先来看看天气\n"),
                          QStringLiteral("clip.zh.srt"));
    ASSERT_TRUE(sheettest::waitFor([&] { return window.findChild<SubtitleLivePreviewOverlay *>() != nullptr; }));
    // Position 1.5 falls inside the first cue, which runs from 1.0 to 3.0, so its text is the one
    // expected below.
    w.player->setPosition(1.5);
    document->selectCue(document->cues().first().id, false, false);
    ASSERT_TRUE(sheettest::waitFor([&] {
        const auto *overlay = window.findChild<SubtitleLivePreviewOverlay *>();
        return overlay && overlay->shownText() == QStringLiteral("大家好，欢迎收看今天的节目");
    }));
    // Delivers pending layout requests now, so that the picture does not catch widgets at their
    // old geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(sheettest::screenshot(window, QStringLiteral("subtitle-file-workspace")));

    // The preview switch turns the live subtitle off.
    document->setPreviewVisible(false);
    // findChild also finds hidden widgets, so this passes only once the overlay is gone and not
    // merely invisible.
    EXPECT_TRUE(sheettest::waitFor([&] { return window.findChild<SubtitleLivePreviewOverlay *>() == nullptr; }));
}

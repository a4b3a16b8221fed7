/*
 * Drives the playback widgets with simulated clicks, drags and state changes, then checks what
 * reached a fake player and what the widget tree shows. Bar, overlay, surface and notice tests
 * build their widget directly on a FakeMediaPlayer, while the stage, floating and full-screen
 * tests go through an AppState that owns the fake. Proxy results come from a test double whose
 * futures the test finishes by hand, so no media file is decoded to reach a given phase. Some
 * reactions arrive through the event loop and are awaited with qWaitFor; the others are asserted
 * right after the call and so must happen inside it.
 */
#include "FakeMediaPlayer.h"
#include "InstantProbes.h"
#include "app/AppState.h"
#include "app/ThemePalette.h"
#include "playback/PlaybackController.h"
#include "playback/PreviewProxyCache.h"
#include "playback/PreviewProxyError.h"
#include "ui/playback/FloatingPreviewView.h"
#include "ui/playback/FullScreenPreview.h"
#include "ui/playback/PictureArea.h"
#include "ui/playback/PlaybackTransportBar.h"
#include "ui/playback/PlayerControlsOverlay.h"
#include "ui/playback/PlayerStageView.h"
#include "ui/playback/PlayerSurface.h"
#include "ui/playback/UnsupportedPreviewNotice.h"
#include "ui/playback/VideoFrameWidget.h"
#include "services/SettingsStore.h"
#include "subtitles/document/SubtitleState.h"
#include "ui/workspace/EmptyStateView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "media/FFmpegDecoders.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A cache that never answers: the proxy stays "preparing" until the test
// reports progress or a result through the controller.
class SilentProxies final : public PreviewProxyProviding {
public:
    // Keeps the callback and hands back a future that is started but unfinished. Both are stored
    // before returning, so a test may report progress or settle the promise as soon as the
    // controller has asked.
    QFuture<QUrl> proxy(const QUrl &, const MediaMetadata &, ProxyPurpose, HandleCallback, ProgressCallback onProgress,
                        std::shared_ptr<ProxyCancellation>) override
    {
        lastProgress = std::move(onProgress);
        promises.push_back(std::make_shared<QPromise<QUrl>>());
        // QFuture relies on start() to know that the computation is running, so it comes before
        // the future is handed out.
        promises.back()->start();
        return promises.back()->future();
    }
    // Replaced by each request, so it belongs to the latest one, whereas promises keeps them all
    // in order of request.
    ProgressCallback lastProgress;
    // Holding the promises keeps the requests open: a QPromise destroyed before finish() cancels
    // its future, which the controller would see as an outcome.
    std::vector<std::shared_ptr<QPromise<QUrl>>> promises;
};

// Codec and playable flag are set independently because the notice depends on both: an unplayable
// H.264 file gets a proxy, while an unplayable VP9 file counts as unsupported once FixedDecoders
// is in place. Width and height matter to the aspect ratio tests.
MediaMetadata probed(const QString &videoCodec, bool playable, qint64 width = 1920, qint64 height = 1080)
{
    MediaMetadata metadata;
    metadata.isPlayable = playable;
    metadata.containerFormat = QStringLiteral("matroska,webm");
    metadata.videoCodec = videoCodec;
    metadata.width = width;
    metadata.height = height;
    metadata.duration = 10;
    return metadata;
}

// Only a local URL is formed from the path here, so the /v/... names need not exist. Passing
// nullopt as metadata gives an item that has not been probed yet.
MediaItem item(const QString &path, std::optional<MediaMetadata> metadata)
{
    MediaItem result = MediaItem::make(QUrl::fromLocalFile(path));
    result.metadata = std::move(metadata);
    return result;
}

// Searches all descendants, not just direct children. Null comes back both for no match and for
// several, so a non-null result proves there is exactly one such widget.
template <typename T>
T *only(QWidget &root, const QString &name = {})
{
    const QList<T *> found = root.findChildren<T *>(name);
    return found.size() == 1 ? found.first() : nullptr;
}

// Collects labels first and then buttons, at any depth and whether visible or not. The order is
// not the one on screen, so callers test with contains() and not by index.
QStringList texts(QWidget &root)
{
    QStringList result;
    for (QLabel *label : root.findChildren<QLabel *>())
        result << label->text();
    for (QAbstractButton *button : root.findChildren<QAbstractButton *>())
        result << button->text();
    return result;
}

// An application model over a fake player and a cache without ffmpeg.
struct AppHarness {
    AppHarness()
    {
        defaults = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        AppState::Dependencies deps;
        deps.engine = FFmpegTranscodeEngine::shared();
        deps.defaults = defaults.get();
        // Swallows the log, so the tests depend on no logger output.
        deps.log = [](KlemvoLogger::Level, const QString &) {};
        deps.probes = testsupport::instantProbes();
        auto fake = std::make_unique<FakeMediaPlayer>();
        // The plain pointer has to be taken before the move on the next line, which leaves fake
        // empty. The player then belongs to the app, and this pointer is good only as long as the
        // app lives.
        player = fake.get();
        deps.player = std::move(fake);
        PreviewProxyCache::Environment env;
        env.folder = dir.filePath(QStringLiteral("cache"));
        // Reports that no ffmpeg was found, so the result does not depend on what is installed on
        // the machine.
        env.ffmpegPath = [] { return std::optional<QString>(); };
        env.log = [](const QString &) {};
        deps.proxyCache = std::make_shared<PreviewProxyCache>(env);
        deps.makeSubtitleState = [] { return std::make_shared<SubtitleState>(); };
        app = std::make_unique<AppState>(std::move(deps));
    }
    // Replaces the whole list with this one item and then selects it by id, so the id must already
    // be in the list when selectItem runs. A second call leaves nothing of the first item behind.
    void select(const MediaItem &chosen)
    {
        app->setItems({chosen});
        app->selectItem(chosen.id);
    }
    // The member order matters, since destruction runs in reverse: the app goes first, then the
    // settings store it was given by plain pointer, and the temporary folder holding the settings
    // and the cache last.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> defaults;
    FakeMediaPlayer *player = nullptr;
    std::unique_ptr<AppState> app;
};

// Pins the decodable video codecs to the four every ffmpeg build has, so
// "VP9" stands for a codec the player cannot decode.
struct FixedDecoders {
    // The source is global to FFmpegDecoders, so the pin lasts for the scope of this object.
    // Declare it ahead of the controller or app, so it is set before they are built and outlives
    // them.
    FixedDecoders() { FFmpegDecoders::setSource([] { return FFmpegDecoders::fallbackVideoCodecs(); }); }
    ~FixedDecoders() { FFmpegDecoders::setSource({}); }
};

} // namespace

// --- transport bar ---------------------------------------------------------

struct BarHarness {
    // The bar is declared last because it is built from the player and the subtitles and its
    // bindings read rotation and rate. Those bindings capture this, so a harness must stay where
    // it was built and not be copied or moved.
    FakeMediaPlayer player;
    SubtitleState subtitles;
    double rotation = 0;
    double rate = 1.0;
    PlaybackTransportBar bar{player, subtitles,
                             PlaybackTransportBar::Bindings{[this] { return rotation; }, [this](double d) { rotation = d; },
                                                            [this] { return rate; }, [this](double r) { rate = r; }}};
};

TEST(PlaybackTransportBar, StepsSeekExactlyAndNeverBeforeTheStart)
{
    BarHarness h;
    h.player.setItem(PlayerItem{QUrl::fromLocalFile(QStringLiteral("/v/a.mp4")), {}});
    // Each row is start position, button number and expected seek. From 0.4 both backward buttons
    // would pass the start and must land on 0; from 5, button 6 goes three forward to 8 and button
    // 5 one forward to 6.
    struct Case {
        double at;
        int button;
        double target;
    } cases[] = {{0.4, 3, 0}, {0.4, 2, 0}, {5, 6, 8}, {5, 5, 6}};
    for (const Case &c : cases) {
        h.player.setPosition(c.at);
        QTest::mouseClick(h.bar.button(c.button), Qt::LeftButton);
        // Calling back() on an empty vector is undefined, so the test stops here if the click
        // caused no seek.
        ASSERT_FALSE(h.player.seeks.empty());
        EXPECT_DOUBLE_EQ(h.player.seeks.back(), c.target) << "button " << c.button << " at " << c.at;
    }
}

TEST(PlaybackTransportBar, ARateChosenWhilePausedWaitsForPlay)
{
    BarHarness h;
    // The bar learns through this observer that playback has begun; the wait further down depends
    // on it.
    h.bar.attachTimeObserver();
    // While paused the choice goes only to the rate binding. The player gets no rate call, and the
    // 1.5 is handed over when button 4 starts playback.
    h.bar.setPlaybackRate(1.5);
    EXPECT_TRUE(h.player.rateCalls.empty());
    EXPECT_FALSE(h.player.isPlaying());
    EXPECT_EQ(h.rate, 1.5);
    QTest::mouseClick(h.bar.button(4), Qt::LeftButton);
    EXPECT_EQ(h.player.rateWhenPlayed, 1.5);

    // The bar must know that it is playing before the next rate change, or 0.75 would be treated
    // as a choice made while paused and would not reach the player at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.bar.isPlaying(); }, 5000)) << "the observer sees playback";
    h.bar.setPlaybackRate(0.75);
    EXPECT_EQ(h.player.rate(), 0.75) << "while playing the speed changes at once";
    QTest::mouseClick(h.bar.button(1), Qt::LeftButton);
    EXPECT_FALSE(h.player.isPlaying());
    EXPECT_EQ(h.rate, 0.75) << "pause leaves the chosen rate";
}

TEST(PlaybackTransportBar, RateLabels)
{
    // Pins both the set and order of the choices and their format: trailing zeros go, so 1.0 reads
    // "1x" and not "1.0x", while 0.75 keeps both digits.
    QStringList labels;
    for (double rate : PlaybackTransportBar::rateChoices())
        labels << PlaybackTransportBar::rateLabel(rate);
    EXPECT_EQ(labels, (QStringList{"0.5x", "0.75x", "1x", "1.2x", "1.5x", "2x"}));
}

TEST(PlaybackTransportBar, AudioRowsFollowTheTracksOfTheItem)
{
    BarHarness h;
    QToolButton *settings = h.bar.button(8);
    QTest::mouseClick(settings, Qt::LeftButton); // no item yet
    ASSERT_TRUE(h.bar.settingsPopup());
    // The popup is asked for the widget again after every reopening, because pointers from an
    // earlier opening may no longer be valid.
    ASSERT_TRUE(only<QLabel>(*h.bar.settingsPopup(), QStringLiteral("audioText")));
    EXPECT_EQ(only<QLabel>(*h.bar.settingsPopup(), QStringLiteral("audioText"))->text(), QStringLiteral("无可用音轨"));
    h.bar.togglePlaybackSettings(); // close

    h.player.setItem(PlayerItem{QUrl::fromLocalFile(QStringLiteral("/v/a.mkv")), {}});
    // The last two fields are the selected and the default flag. This track has no title, so its
    // row falls back to a numbered label.
    h.player.setAudioTracks({PlayerAudioTrack{1, {}, true, false}});
    h.bar.togglePlaybackSettings();
    // The track list is answered asynchronously, so the options are awaited before the row is
    // read. A single track is shown as plain text, not as a picker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.bar.audioOptions().size() == 1; }, 5000));
    QLabel *single = only<QLabel>(*h.bar.settingsPopup(), QStringLiteral("audioText"));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->text(), QStringLiteral("音轨 1"));

    // A second bar over an item with two tracks gets a picker.
    BarHarness two;
    two.player.setItem(PlayerItem{QUrl::fromLocalFile(QStringLiteral("/v/b.mkv")), {}});
    // Neither track is selected and only the second is the default, which is why the picker must
    // open on "English" and not on its first row.
    two.player.setAudioTracks({PlayerAudioTrack{1, {}, false, false}, PlayerAudioTrack{2, "English", false, true}});
    two.bar.togglePlaybackSettings();
    ASSERT_TRUE(QTest::qWaitFor([&] { return two.bar.audioOptions().size() == 2; }, 5000));
    QComboBox *picker = only<QComboBox>(*two.bar.settingsPopup(), QStringLiteral("audioPicker"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("音轨 1"));
    EXPECT_EQ(picker->itemText(1), QStringLiteral("English"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("English")) << "none selected: the default";
    // The 1 is the number given to the first track, which sits in row 0 of the picker; row 1 is
    // "English", whose number is 2.
    two.bar.selectAudioOption(1);
    EXPECT_EQ(two.player.selectedTrackCalls, std::vector<qint64>{1});
}

// The rotation picker shows the turn in force, whichever it is and in
// either theme: its segment stands clearly apart from the others, which
// look alike.
TEST(PlaybackTransportBar, TheRotationPickerHighlightsTheTurnInForce)
{
    // Theme and application palette are global, so copies are taken here and put back at the end
    // for the tests that follow.
    const ThemePalette previous = ThemePalette::current();
    const QPalette previousPalette = QApplication::palette();
    for (const ThemePalette *theme : {&ThemePalette::softGray(), &ThemePalette::dark()}) {
        // Both the app's theme and Qt's palette have to change before the bar is built, and a
        // fresh harness per turn makes sure that no styling from the previous round remains.
        ThemePalette::current() = *theme;
        QApplication::setPalette(themepalette::toQPalette(*theme));
        for (double turn : PlaybackTransportBar::rotationChoices()) {
            SCOPED_TRACE(turn);
            BarHarness h;
            // Set before the popup opens, so that the picker finds this turn in force when it is
            // shown.
            h.rotation = turn;
            h.bar.togglePlaybackSettings();
            QFrame *popup = h.bar.settingsPopup();
            ASSERT_TRUE(popup);
            QList<QAbstractButton *> segments;
            // The popup holds other buttons too; the rotation segments are picked out by the
            // degree sign, U+00B0, at the end of their text.
            for (QAbstractButton *button : popup->findChildren<QAbstractButton *>())
                if (button->text().endsWith(QChar(0x00B0)))
                    segments << button;
            ASSERT_EQ(segments.size(), 4);
            // findChildren follows the object tree, not the screen. Sorting by x makes segment i
            // stand for rotationChoices()[i], which the index comparison below needs.
            std::sort(segments.begin(), segments.end(), [](QAbstractButton *a, QAbstractButton *b) {
                return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
            });
            const QImage shown = popup->grab().toImage();
            // Saved for a person to look at, one picture per theme and turn. The result of save()
            // is not checked, so a failed write does not fail the test.
            shown.save(QStringLiteral(KLEMVO_TEST_OUTPUT_DIR "/rotation-picker-%1-%2.png")
                           .arg(theme == &ThemePalette::dark() ? QStringLiteral("dark") : QStringLiteral("light"))
                           .arg(int(turn)));
            QList<QColor> fills;
            // Samples one point 6 in from the left edge and 6 up from the bottom, near a corner so
            // as to read the fill and not the centred text. It is mapped to the popup because the
            // grabbed image starts at the popup's corner.
            for (QAbstractButton *segment : std::as_const(segments))
                fills << shown.pixelColor(segment->mapTo(popup, QPoint(6, segment->height() - 6)));
            // Sums the differences of the three colour channels, giving 0 to 765. Greys of 240 and
            // 220 are 3 * 20 = 60 apart, which just meets the limit used below.
            const auto distance = [](const QColor &a, const QColor &b) {
                return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            };
            const qsizetype chosen = PlaybackTransportBar::rotationChoices().indexOf(turn);
            // Picks an unchosen segment as the reference for the rest; the modulo wraps at the
            // end, so with four segments and chosen 3 it is (3 + 1) % 4 = 0.
            const qsizetype other = (chosen + 1) % fills.size();
            for (qsizetype i = 0; i < fills.size(); ++i) {
                if (i == chosen)
                    continue;
                EXPECT_GE(distance(fills[i], fills[chosen]), 60) << "segment " << i << " looks chosen too";
                EXPECT_EQ(fills[i], fills[other]);
            }
            h.bar.togglePlaybackSettings();
        }
    }
    ThemePalette::current() = previous;
    QApplication::setPalette(previousPalette);
}

TEST(PlaybackTransportBar, AnAnswerForAnOlderItemIsDropped)
{
    BarHarness h;
    h.player.setItem(PlayerItem{QUrl::fromLocalFile(QStringLiteral("/v/a.mkv")), {}});
    h.player.setAudioTracks({PlayerAudioTrack{1, "Old", true, true}});
    // Starts a request for the first item and deliberately does not wait, so the item changes
    // while the answer is still on its way.
    h.bar.loadAudioOptions();
    h.player.setItem(PlayerItem{QUrl::fromLocalFile(QStringLiteral("/v/b.mkv")), {}}); // before the answer
    // The late answer needs a chance to arrive before the check; without these rounds the list
    // would be empty simply because nothing had been delivered yet.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.bar.audioOptions().isEmpty());
}

TEST(PlaybackTransportBar, TheSubtitleButtonFollowsTheDocumentsFlag)
{
    BarHarness h;
    // The tooltip names what the next click will do, so it offers to hide while the subtitles are
    // visible and to show while they are hidden.
    QToolButton *captions = h.bar.button(7);
    EXPECT_EQ(captions->toolTip(), QStringLiteral("隐藏预览字幕（不影响烧录/导出）"));
    QTest::mouseClick(captions, Qt::LeftButton);
    EXPECT_FALSE(h.subtitles.isPreviewVisible());
    EXPECT_EQ(captions->toolTip(), QStringLiteral("显示预览字幕"));
    // The flag lives in SubtitleState, not in the button, so a change made there must reach the
    // tooltip as well, and without a turn of the event loop.
    h.subtitles.setPreviewVisible(true); // changed elsewhere
    EXPECT_EQ(captions->toolTip(), QStringLiteral("隐藏预览字幕（不影响烧录/导出）"));
}

// --- controls overlay ---------------------------------------------------------

TEST(PlayerControlsOverlay, AClickSeeksExactlyAndTheTimeStaysAfterRelease)
{
    FakeMediaPlayer player;
    PlayerControlsOverlay overlay(player);
    overlay.resize(400, overlay.sizeHint().height());
    overlay.show();
    overlay.show();
    EXPECT_TRUE(overlay.hasTimeObserver());
    EXPECT_EQ(overlay.findChildren<QTimer *>().size(), 1) << "two shows make one timer";

    QWidget *bar = overlay.scrubBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 4, 6));
    // A position on the bar is a fraction of the duration, so with a duration of 0 there is no
    // target to seek to.
    EXPECT_TRUE(player.seeks.empty()) << "no seek while the duration is 0";

    player.setItem(PlayerItem{QUrl::fromLocalFile(QStringLiteral("/v/a.mp4")), {}});
    player.setDuration(200);
    // The overlay takes over the player's new duration on a tick; calling it by hand avoids
    // waiting for the timer. A quarter of the width then means 200 / 4 = 50.
    overlay.handleTick();
    overlay.scrubChanged(bar->width() / 4.0, bar->width());
    overlay.scrubEnded();
    ASSERT_EQ(player.seeks.size(), 1u);
    EXPECT_DOUBLE_EQ(player.seeks.back(), 50);
    // Nothing has ticked since the release, so the time shown is the drag target itself and does
    // not jump back to the earlier position.
    EXPECT_DOUBLE_EQ(overlay.currentTime(), 50);

    // Positions outside the bar are clamped: -30 of 100 gives the start, 0, and 500 of 100 gives
    // the end, 200. Two moves and one release leave just two new seeks in the list.
    overlay.scrubChanged(-30, 100);
    overlay.scrubChanged(500, 100);
    overlay.scrubEnded();
    EXPECT_EQ(player.seeks, (std::vector<double>{50, 0, 200}));

    player.setDuration(std::nullopt); // indefinite: keeps the last one
    overlay.handleTick();
    EXPECT_DOUBLE_EQ(overlay.duration(), 200);
    player.setItem(std::nullopt); // no item counts as 0
    overlay.handleTick();
    EXPECT_DOUBLE_EQ(overlay.duration(), 0);

    overlay.hide();
    EXPECT_FALSE(overlay.hasTimeObserver());
}

// --- surface -------------------------------------------------------------------

TEST(PlayerSurface, DoubleClicksActOnlyWhenMadeWithAnAction)
{
    FakeMediaPlayer player;
    int calls = 0;
    // Made without a double-click callback, so an action set afterwards stays without effect.
    PlayerSurface plain(player, {});
    plain.resize(320, 180);
    plain.setDoubleClickAction([&] { ++calls; });
    QTest::mouseDClick(plain.picture(), Qt::LeftButton);
    EXPECT_EQ(calls, 0);

    PlayerSurface::Options options;
    // Each callback adds a different amount, so the total tells which ones ran: 10 + 100 = 110
    // means the first ran once and was then replaced, not joined, by the second.
    options.onDoubleClick = [&] { calls += 10; };
    options.showsNativeControls = false;
    PlayerSurface acting(player, options);
    acting.resize(320, 180);
    QTest::mouseDClick(acting.picture(), Qt::LeftButton);
    EXPECT_EQ(calls, 10);
    acting.setDoubleClickAction([&] { calls += 100; });
    QTest::mouseDClick(acting.picture(), Qt::LeftButton);
    EXPECT_EQ(calls, 110) << "the latest action runs";

    acting.setShowsNativeControls(true);
    EXPECT_TRUE(acting.controls());
    acting.setShowsNativeControls(false);
    EXPECT_FALSE(acting.controls());
}

// --- notice --------------------------------------------------------------------

TEST(UnsupportedPreviewNotice, FormsFollowTheFileAndTheProxyPhase)
{
    FixedDecoders decoders;
    FakeMediaPlayer player;
    auto proxies = std::make_shared<SilentProxies>();
    PlaybackController controller(player, proxies);
    // H.264 is among the pinned decoders but the file is marked unplayable, so the controller asks
    // for a proxy. load() has to make that request at once, since the test uses the stored
    // progress callback without waiting.
    const MediaItem mkv = item(QStringLiteral("/v/a.mkv"), probed(QStringLiteral("H.264"), false));
    controller.load(mkv);

    UnsupportedPreviewNotice preparing(controller, mkv, false);
    EXPECT_EQ(preparing.form(), UnsupportedPreviewNotice::Form::preparing);
    EXPECT_TRUE(only<QProgressBar>(preparing, QStringLiteral("spinner")));
    proxies->lastProgress(0.42);
    // Progress reaches the notice through the event loop, so the percent label is awaited before
    // it is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return only<QLabel>(preparing, QStringLiteral("percent")) != nullptr; }, 5000));
    // Compared through the same function and the default locale, because the percent format varies
    // by locale; the next check pins the actual wording for English only.
    EXPECT_EQ(only<QLabel>(preparing, QStringLiteral("percent"))->text(),
              UnsupportedPreviewNotice::percentText(0.42, QLocale()));
    EXPECT_EQ(UnsupportedPreviewNotice::percentText(0.42, QLocale(QLocale::English)), QStringLiteral("42%"));
    EXPECT_TRUE(texts(preparing).contains(QStringLiteral("正在准备预览…")));

    // Never loaded into the controller, which is still preparing the other file: the form here
    // follows from the item's own codec. With no proxy to make, the notice has neither a spinner
    // nor a retry button.
    const MediaItem vp9 = item(QStringLiteral("/v/b.mkv"), probed(QStringLiteral("VP9"), false));
    UnsupportedPreviewNotice unsupported(controller, vp9, false);
    EXPECT_EQ(unsupported.form(), UnsupportedPreviewNotice::Form::unsupported);
    EXPECT_TRUE(unsupported.findChildren<QProgressBar *>().isEmpty());
    EXPECT_TRUE(texts(unsupported).contains(QStringLiteral("用默认播放器打开")));
    EXPECT_FALSE(texts(unsupported).contains(QStringLiteral("重试")));

    // Fails the request made by load(mkv). The exception is only stored here; the future is
    // complete once finish() is called.
    proxies->promises.at(0)->setException(
        PreviewProxyError::fileSystem(verbatimMessage(QStringLiteral("<b>moov</b> atom not found"))));
    proxies->promises.at(0)->finish();
    UnsupportedPreviewNotice compact(controller, mkv, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preparing.form() == UnsupportedPreviewNotice::Form::failed; }, 5000));
    // form() tells only the state, so another round of events runs before the labels and buttons
    // of both notices are read.
    QCoreApplication::processEvents();
    QLabel *message = only<QLabel>(preparing, QStringLiteral("message"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("<b>moov</b> atom not found"));
    // The error text holds markup on purpose. Plain text format shows the tags as characters,
    // where rich text would turn moov bold.
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_TRUE(texts(preparing).contains(QStringLiteral("重试")));
    EXPECT_TRUE(texts(preparing).contains(QStringLiteral("用默认播放器打开")));
    EXPECT_FALSE(only<QLabel>(compact, QStringLiteral("message"))) << "compact: no message";
    EXPECT_TRUE(texts(compact).contains(QStringLiteral("重试")));

    // The phase is compared right after the call, so a retry must move the controller back to
    // preparing, for the same URL, before it returns.
    preparing.retry();
    EXPECT_EQ(controller.proxyPhase(), ProxyPhase::preparing(mkv.url));
}

// --- stage -----------------------------------------------------------------------

TEST(PlayerStageView, ShowsTheEmptyStateTheNoticeOrThePicture)
{
    FixedDecoders decoders;
    AppHarness h;
    PlayerStageView stage(*h.app, {}, [](AppState &app, std::function<void()> showQueue, QWidget *parent) {
        return new EmptyStateView(app, std::move(showQueue), parent);
    });
    stage.resize(900, 600);
    // With nothing selected the stage shows the view made by the factory passed above.
    EXPECT_TRUE(only<EmptyStateView>(stage));

    const MediaItem unprobed = item(QStringLiteral("/v/a.mp4"), std::nullopt);
    h.select(unprobed);
    EXPECT_FALSE(only<EmptyStateView>(stage));
    EXPECT_EQ(stage.summaryText(), QStringLiteral("读取中…"));
    EXPECT_TRUE(only<PlayerSurface>(stage)) << "an unprobed file plays directly";
    EXPECT_TRUE(only<PlayerControlsOverlay>(stage));

    const MediaItem vp9 = item(QStringLiteral("/v/b.mkv"), probed(QStringLiteral("VP9"), false));
    // The old children are looked for immediately, so the stage must have them out of its tree by
    // the time the selection returns; a widget merely marked with deleteLater() would still be
    // found.
    h.select(vp9);
    EXPECT_TRUE(only<UnsupportedPreviewNotice>(stage));
    EXPECT_FALSE(only<PlayerSurface>(stage));
    EXPECT_FALSE(only<PlayerControlsOverlay>(stage));
    EXPECT_EQ(stage.summaryText(), vp9.metadata->summaryText());

    QPushButton *convert = only<QPushButton>(stage, QStringLiteral("convertThisFile"));
    ASSERT_TRUE(convert);
    // The button leads to convert mode with this file still selected, so the user need not pick it
    // again.
    QTest::mouseClick(convert, Qt::LeftButton);
    EXPECT_EQ(h.app->mode(), AppState::Mode::convert);
    EXPECT_EQ(h.app->selectedID(), vp9.id) << "the selection stays";
}

// --- floating preview ------------------------------------------------------------

TEST(FloatingPreviewView, FollowsTheSelectionAtItsAspectRatio)
{
    AppHarness h;
    QWidget window;
    // The window is the parent and deletes the view. It is declared after the harness, so the view
    // is gone before the app it refers to.
    auto *view = new FloatingPreviewView(*h.app, {}, &window);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window.resize(480, 854);
    EXPECT_TRUE(texts(*view).contains(QStringLiteral("没有正在预览的文件")));

    h.select(item(QStringLiteral("/v/tall.mp4"), probed(QStringLiteral("H.264"), true, 1080, 1920)));
    PictureArea *area = only<PictureArea>(*view, QStringLiteral("pictureArea"));
    ASSERT_TRUE(area);
    // Width over height of the probed video: 1080 / 1920 = 0.5625.
    EXPECT_DOUBLE_EQ(area->aspectRatio(), 0.5625);
    EXPECT_TRUE(only<PlayerSurface>(*view));
    EXPECT_TRUE(only<PlayerSurface>(*view)->showsNativeControls());
    EXPECT_FALSE(only<PlayerSurface>(*view)->fullScreenButton());

    window.show();
    // The host window is known only after the window has been shown, and the flag changes below
    // act on it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hostWindow() == &window; }, 5000));
    view->applyApplicationState(Qt::ApplicationActive);
    // Read from the QWindow, because the hint is switched there. Changing flags through
    // QWidget::setWindowFlags would hide the window, which the visibility check further down rules
    // out.
    EXPECT_TRUE(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    view->applyApplicationState(Qt::ApplicationInactive);
    EXPECT_FALSE(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible()) << "the flag does not re-create or hide the window";

    // Set to true first, so the wait below can succeed only if closing the window clears it.
    h.app->setFloatingPreviewOpen(true);
    window.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.app->isFloatingPreviewOpen(); }, 5000));
}

TEST(FloatingPreviewView, TheSubtitleLayerComesAndGoesWithTheDocumentsCues)
{
    AppHarness h;
    // Gets one entry per layer actually built, holding whether it was asked to be adjustable; a
    // call that returns null leaves no trace.
    QList<bool> made;
    // Stands in for the live subtitle: a layer only while the document has cues.
    SubtitleOverlayFactory overlay = [&made](AppState &app, const MediaItem &item, bool adjustable) -> QWidget * {
        if (app.subtitleState(item.id)->cues().isEmpty())
            return nullptr;
        made << adjustable;
        // Created without a parent; the view has to adopt it, and the findChild calls below
        // succeed only if it does.
        auto *layer = new QWidget;
        layer->setObjectName(QStringLiteral("subtitleLayer"));
        return layer;
    };
    QWidget window;
    auto *view = new FloatingPreviewView(*h.app, overlay, &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    const MediaItem clip = item(QStringLiteral("/v/clip.mp4"), probed(QStringLiteral("H.264"), true, 1920, 1080));
    h.select(clip);
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("subtitleLayer")));
    EXPECT_TRUE(made.isEmpty());

    SubtitleState *document = h.app->subtitleState(clip.id);
    // Adding the first cue must make the view call the factory again by itself, since the
    // selection does not change here.
    document->setCues({SubtitleCue::make(0, 1, QStringLiteral("一"))});
    ASSERT_TRUE(view->findChild<QWidget *>(QStringLiteral("subtitleLayer")));
    EXPECT_EQ(made, QList<bool>{false});
    // The adjust button asks for a draggable layer.
    QPushButton *adjust = nullptr;
    for (QPushButton *button : view->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("调整字幕位置"))
            adjust = button;
    ASSERT_TRUE(adjust);
    adjust->click();
    // A layer's mode is fixed when it is built, so going into adjustment has to build a new one,
    // recorded as a further entry.
    EXPECT_EQ(made.last(), true);

    // Removing the last cue takes the layer away even while adjustment is switched on.
    document->setCues({});
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("subtitleLayer")));
}

// --- full screen ----------------------------------------------------------------------

TEST(FullScreenPreview, OneWindowThatClosesWhenItLeavesFullScreen)
{
    AppHarness h;
    FullScreenPreview::open(*h.app);
    // The window is reached through a static function, so every test here must end with it closed,
    // before its AppHarness and the app inside it are destroyed.
    QWidget *window = FullScreenPreview::window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("全屏预览"));
    EXPECT_TRUE(texts(*window).contains(QStringLiteral("没有正在预览的文件")));
    FullScreenPreview::open(*h.app);
    EXPECT_EQ(FullScreenPreview::window(), window) << "no second window";
    // Entering full screen takes time on the platform's side. The exit below is meant for the
    // active phase, so that phase is awaited first.
    ASSERT_TRUE(QTest::qWaitFor([] { return FullScreenPreview::phase() == FullScreenPreview::Phase::active; }, 5000));

    // Exit while active: full screen is left, then the window closes.
    FullScreenPreview::exit();
    ASSERT_TRUE(QTest::qWaitFor([] { return FullScreenPreview::window() == nullptr; }, 5000));
    EXPECT_EQ(FullScreenPreview::phase(), FullScreenPreview::Phase::idle);

    // The window's own way out of full screen closes it too.
    FullScreenPreview::open(*h.app);
    ASSERT_TRUE(QTest::qWaitFor([] { return FullScreenPreview::phase() == FullScreenPreview::Phase::active; }, 5000));
    FullScreenPreview::window()->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([] { return FullScreenPreview::window() == nullptr; }, 5000));
}

TEST(FullScreenPreview, EscWhileEnteringDoesNothingAndALostWindowIsCleared)
{
    AppHarness h;
    FullScreenPreview::open(*h.app);
    QWidget *window = FullScreenPreview::window();
    ASSERT_TRUE(window);
    // Whether the entering phase can still be seen after open() depends on how fast the platform
    // switches, so this part runs only when it can. An exit at that point must leave the same
    // window open and visible.
    if (FullScreenPreview::phase() == FullScreenPreview::Phase::entering) {
        FullScreenPreview::exit();
        EXPECT_EQ(FullScreenPreview::window(), window);
        EXPECT_TRUE(window->isVisible());
    }
    // Gone without notice: hidden behind our back.
    window->hide();
    // A window hidden from outside must not count as open: this call has to produce a visible one.
    // The earlier pointer is not used from here on, as its window may have been discarded.
    FullScreenPreview::open(*h.app);
    EXPECT_NE(FullScreenPreview::window(), nullptr);
    EXPECT_TRUE(FullScreenPreview::window()->isVisible());
    // Closes the window and waits until it is cleared, so that none is left holding on to this
    // harness's app.
    FullScreenPreview::window()->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return FullScreenPreview::window() == nullptr; }, 5000));
}

/*
 * Drives a PlaybackController against a fake player and a scripted proxy provider, and checks what
 * the player holds after each step. The controller asks the provider for a proxy, the provider
 * records the request, and the test then plays the cache's part by sending a handle, progress, a
 * result or an error through that record. Reports may reach the controller through the event loop,
 * so tests wait with qWaitFor for the expected state before they compare the rest.
 */
#include "FakeMediaPlayer.h"

#include "media/FFmpegDecoders.h"
#include "playback/PlaybackController.h"
#include "playback/PreviewProxyError.h"

#include <QPromise>
#include <QTest>

#include "media/FFmpegDecoders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// A cache whose answers the test gives by hand.
class ScriptedProxies final : public PreviewProxyProviding {
public:
    // Copies share the promise and the cancellation with the stored request, so answering through
    // a copy reaches the same future.
    struct Request {
        QUrl source;
        HandleCallback onHandle;
        ProgressCallback onProgress;
        std::shared_ptr<ProxyCancellation> cancellation;
        std::shared_ptr<QPromise<QUrl>> promise;

        // The result has to be added before finish(), because a finished promise takes no more
        // results.
        void succeed(const QUrl &proxy)
        {
            promise->addResult(proxy);
            promise->finish();
        }
        void fail(const QException &error)
        {
            promise->setException(error);
            promise->finish();
        }
    };

    // The future comes back started but unfinished, which leaves the controller in its preparing
    // phase until the test calls succeed() or fail(). The metadata is ignored.
    QFuture<QUrl> proxy(const QUrl &source, const MediaMetadata &, ProxyPurpose purpose, HandleCallback onHandle,
                        ProgressCallback onProgress, std::shared_ptr<ProxyCancellation> cancellation) override
    {
        EXPECT_EQ(purpose, ProxyPurpose::preview);
        auto promise = std::make_shared<QPromise<QUrl>>();
        promise->start();
        // The stored promise keeps the run open: a QPromise destroyed before finish() would cancel
        // its future.
        requests.push_back({source, std::move(onHandle), std::move(onProgress), std::move(cancellation), promise});
        return promise->future();
    }

    // Requests stay in the order they were made, so the size tells how many runs the controller
    // has started. A further push_back may move the elements, so references into it do not outlive
    // the next request.
    std::vector<Request> requests;
};

class CountingHandle final : public TranscodeControlHandle {
public:
    void pause() override {}
    void resume() override {}
    void cancel() override { ++cancels; }
    // Atomic, so that a cancel on another thread can be counted while the test polls the value.
    std::atomic<int> cancels{0};
};

// The container is the same for each caller, even for an .mp4 path; the cases differ by the
// playable flag and the codec.
MediaMetadata metadata(bool playable, const QString &videoCodec)
{
    MediaMetadata result;
    result.isPlayable = playable;
    result.containerFormat = QStringLiteral("matroska,webm");
    result.videoCodec = videoCodec;
    result.duration = 10;
    return result;
}

// Without metadata the item stands for a file that has not been probed yet.
MediaItem item(const QString &path, std::optional<MediaMetadata> probed = std::nullopt)
{
    MediaItem result = MediaItem::make(QUrl::fromLocalFile(path));
    result.metadata = std::move(probed);
    return result;
}

// Not playable as it is, but with a codec the player can decode, which is the combination that
// makes the controller ask for a proxy.
MediaItem remuxItem(const QString &path) { return item(path, metadata(false, QStringLiteral("H.264"))); }

// The controller is built from the player and the provider, so both must be declared before it;
// members are also destroyed in reverse order, which ends the controller first.
struct ControllerHarness {
    FakeMediaPlayer player;
    std::shared_ptr<ScriptedProxies> proxies = std::make_shared<ScriptedProxies>();
    PlaybackController controller{player, proxies};

    // An empty player gives nullopt, so a test can tell "no item" from an item with some URL.
    std::optional<QUrl> playerURL() const
    {
        return player.item() ? std::optional<QUrl>(player.item()->url) : std::nullopt;
    }
};

// Nothing creates this file; the tests just compare the URL.
const QUrl proxyURL = QUrl::fromLocalFile(QStringLiteral("/cache/1f.mp4"));

// Pins the decodable video codecs to the four every ffmpeg build has, so
// "VP9" stands for a codec the player cannot decode.
struct FixedDecoders {
    // The source is set through a static call and outlives this object unless cleared, hence the
    // destructor, which keeps the pinned list from reaching later tests.
    FixedDecoders() { FFmpegDecoders::setSource([] { return FFmpegDecoders::fallbackVideoCodecs(); }); }
    ~FixedDecoders() { FFmpegDecoders::setSource({}); }
};

} // namespace

TEST(PlaybackController, SameFileAgainKeepsTheItemAndItsPosition)
{
    ControllerHarness h;
    const MediaItem clip = item(QStringLiteral("/v/a.mp4"), metadata(true, QStringLiteral("H.264")));
    h.controller.load(clip);
    ASSERT_EQ(h.playerURL(), clip.url);
    h.player.setPosition(4.5);
    h.controller.load(clip);
    h.controller.load(std::nullopt);
    h.controller.load(std::nullopt);
    // Of the four loads, the first records the clip and the third records the empty player; the
    // second and fourth repeat the current state and add nothing.
    EXPECT_EQ(h.player.items.size(), 2u) << "only the change to nothing replaced the item";
    EXPECT_EQ(h.controller.currentURL(), std::nullopt);
    EXPECT_TRUE(h.proxies->requests.empty());
}

TEST(PlaybackController, AProbeThatArrivesLateStartsTheProxyWithoutOtherChanges)
{
    ControllerHarness h;
    const QString path = QStringLiteral("/v/a.mkv");
    h.controller.load(item(path));
    EXPECT_EQ(h.playerURL(), QUrl::fromLocalFile(path)) << "an unprobed file plays directly";

    // The URL is the same as before and only the metadata is new, so the controller must look
    // beyond the URL to notice that a proxy is needed.
    const MediaItem probed = remuxItem(path);
    h.controller.load(probed);
    EXPECT_EQ(h.playerURL(), std::nullopt);
    ASSERT_EQ(h.proxies->requests.size(), 1u);
    EXPECT_EQ(h.controller.proxyPhase(), ProxyPhase::preparing(probed.url));

    h.controller.load(probed);
    EXPECT_EQ(h.proxies->requests.size(), 1u) << "the phase is already for this file";
    EXPECT_FALSE(h.proxies->requests[0].cancellation->isCancelled());
}

TEST(PlaybackController, AReadyProxyPlaysAndLaterReportsAreDropped)
{
    ControllerHarness h;
    const MediaItem clip = remuxItem(QStringLiteral("/v/a.mkv"));
    h.controller.load(clip);
    EXPECT_FALSE(h.controller.canPreview(clip));
    // This reference stays valid because the test causes no second request.
    ScriptedProxies::Request &request = h.proxies->requests.at(0);

    auto handle = std::make_shared<CountingHandle>();
    request.onHandle(handle);
    request.onProgress(0.25);
    // 0.25 is exact in binary, so comparing the progress with == is reliable here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.controller.proxyPhase().progress == 0.25; }, 5000));
    EXPECT_EQ(h.controller.proxyHandle(), handle);

    request.succeed(proxyURL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.controller.proxyPhase().kind == ProxyPhase::Kind::ready; }, 5000));
    EXPECT_EQ(h.controller.proxyPhase(), ProxyPhase::ready(clip.url, proxyURL));
    EXPECT_EQ(h.playerURL(), proxyURL);
    // The handle is let go once the run has ended, and without a cancel, since nothing is left to
    // stop.
    EXPECT_EQ(h.controller.proxyHandle(), nullptr);
    EXPECT_EQ(handle->cancels, 0);
    EXPECT_TRUE(h.controller.canPreview(clip));
    EXPECT_EQ(h.controller.effectivePlaybackURL(), proxyURL);

    request.onProgress(0.9);
    // That nothing happens cannot be waited for, so the event loop is turned twice to let a queued
    // report arrive before the phase is compared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(h.controller.proxyPhase(), ProxyPhase::ready(clip.url, proxyURL));
}

TEST(PlaybackController, LeavingAFileCancelsItsRunAndDropsWhatArrivesLater)
{
    ControllerHarness h;
    const MediaItem first = remuxItem(QStringLiteral("/v/a.mkv"));
    const MediaItem second = remuxItem(QStringLiteral("/v/b.mkv"));
    h.controller.load(first);
    // A copy, because loading the second file appends to the vector and may move the first
    // request.
    ScriptedProxies::Request stale = h.proxies->requests.at(0);
    auto earlyHandle = std::make_shared<CountingHandle>();
    stale.onHandle(earlyHandle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.controller.proxyHandle() == earlyHandle; }, 5000));

    h.controller.load(second);
    // Leaving stops the run in two ways: the shared cancellation is set, and the handle already
    // received is cancelled itself.
    EXPECT_TRUE(stale.cancellation->isCancelled());
    EXPECT_EQ(earlyHandle->cancels, 1) << "the running ffmpeg is stopped directly too";
    ASSERT_EQ(h.proxies->requests.size(), 2u);
    const ProxyPhase secondPhase = ProxyPhase::preparing(second.url);
    EXPECT_EQ(h.controller.proxyPhase(), secondPhase);

    auto lateHandle = std::make_shared<CountingHandle>();
    stale.onHandle(lateHandle);
    stale.onProgress(0.5);
    stale.succeed(proxyURL);
    // The late handle's cancel count marks the point where the old run's reports have begun to
    // arrive; the extra turn of the event loop below lets the others follow before the phase is
    // checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lateHandle->cancels == 1; }, 5000)) << "a late handle is cancelled";
    QCoreApplication::processEvents();
    EXPECT_EQ(h.controller.proxyPhase(), secondPhase);
    EXPECT_EQ(h.controller.proxyHandle(), nullptr);
    EXPECT_EQ(h.playerURL(), std::nullopt);
}

TEST(PlaybackController, AFailureShowsTheMessageAndRetryStartsAgain)
{
    ControllerHarness h;
    const MediaItem clip = remuxItem(QStringLiteral("/v/a.mkv"));
    h.controller.load(clip);
    h.proxies->requests.at(0).fail(PreviewProxyError::notEnoughDiskSpace());
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.controller.proxyPhase().kind == ProxyPhase::Kind::failed; }, 5000));
    // The failed phase carries the error's description as its text, and the player stays empty.
    EXPECT_EQ(h.controller.proxyPhase(), ProxyPhase::failed(clip.url, PreviewProxyError::notEnoughDiskSpace().description()));
    EXPECT_EQ(h.playerURL(), std::nullopt);

    h.controller.retryProxy(remuxItem(QStringLiteral("/v/other.mkv")));
    EXPECT_EQ(h.proxies->requests.size(), 1u) << "retry of a file that is not current does nothing";
    h.controller.retryProxy(clip);
    ASSERT_EQ(h.proxies->requests.size(), 2u);
    EXPECT_EQ(h.controller.proxyPhase(), ProxyPhase::preparing(clip.url));
}

TEST(PlaybackController, EndingACompositionPutsBackTheFileOrItsProxy)
{
    ControllerHarness h;
    const MediaItem clip = remuxItem(QStringLiteral("/v/a.mkv"));
    h.controller.endCompositionPreview();
    EXPECT_TRUE(h.player.items.empty()) << "nothing to end";

    h.controller.load(clip);
    // Keeps seconds 0 to 2 and 3 to 4, at gain 0.5 and muted, so ranges, volume and mute each
    // differ from the values expected after the cut ends.
    const CompositionPreview cut{clip.url, {{0, 2}, {3, 4}}, 0.5, true};
    h.controller.showCompositionPreview(cut);
    EXPECT_TRUE(h.controller.isShowingCompositionPreview());
    ASSERT_TRUE(h.player.item());
    EXPECT_EQ(h.player.item()->keptRanges, cut.keptRanges);
    EXPECT_EQ(h.player.volume(), 0.5);
    EXPECT_TRUE(h.player.isMuted());

    h.controller.endCompositionPreview();
    // Here the player gets the original file although a plain load of it leaves the player empty
    // while the proxy is being prepared.
    EXPECT_EQ(h.playerURL(), clip.url) << "while the proxy is preparing the file itself goes back";
    EXPECT_EQ(h.player.volume(), 1.0) << "the cut's gain leaves with it";
    EXPECT_FALSE(h.player.isMuted());

    h.proxies->requests.at(0).succeed(proxyURL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.controller.proxyPhase().kind == ProxyPhase::Kind::ready; }, 5000));
    h.controller.showCompositionPreview(cut);
    h.controller.endCompositionPreview();
    EXPECT_EQ(h.playerURL(), proxyURL);
    EXPECT_FALSE(h.controller.isShowingCompositionPreview());

    // Loading the same file while a composition shows starts over.
    h.controller.showCompositionPreview(cut);
    h.controller.load(clip);
    EXPECT_FALSE(h.controller.isShowingCompositionPreview());
    // Without a composition, a repeated load of this clip would leave the count at one; the second
    // request shows that the proxy was asked for anew.
    EXPECT_EQ(h.proxies->requests.size(), 2u);
}

TEST(PlaybackController, CanPreviewFollowsTheProxyRule)
{
    // Must be in place before the cases are evaluated, since the VP9 row depends on the pinned
    // codec list.
    FixedDecoders decoders;
    ControllerHarness h;
    MediaMetadata audioOnly;
    audioOnly.containerFormat = QStringLiteral("matroska,webm");
    audioOnly.audioCodec = QStringLiteral("FLAC");
    MediaMetadata nothingInside;
    nothingInside.containerFormat = QStringLiteral("matroska,webm");
    // When both flags are false, the file cannot be previewed and a proxy would not help either:
    // VP9 is outside the pinned codecs, and the last row has no stream at all. HEVC and audio
    // alone can be helped by a proxy. No item is loaded, so canPreview() has no ready proxy to
    // count.
    struct Case {
        const char *what;
        MediaItem item;
        bool canPreview;
        bool needsProxy;
    } cases[] = {
        {"unprobed", item(QStringLiteral("/v/a.mkv")), true, false},
        {"playable", item(QStringLiteral("/v/a.mp4"), metadata(true, QStringLiteral("H.264"))), true, false},
        {"HEVC mkv", item(QStringLiteral("/v/h.mkv"), metadata(false, QStringLiteral("HEVC"))), false, true},
        {"VP9 mkv", item(QStringLiteral("/v/v.mkv"), metadata(false, QStringLiteral("VP9"))), false, false},
        {"audio only", item(QStringLiteral("/v/a.mka"), audioOnly), false, true},
        {"no streams", item(QStringLiteral("/v/n.mkv"), nothingInside), false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(h.controller.canPreview(c.item), c.canPreview) << c.what;
        EXPECT_EQ(PlaybackController::needsProxy(c.item), c.needsProxy) << c.what;
    }
}

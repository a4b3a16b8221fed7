#include "ProxyTestSupport.h"
#include "playback/PreviewProxyError.h"
#include "playback/PreviewProxyRemux.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace PreviewProxyRemux;

namespace {

AudioTrackInfo audio(const QString &codec)
{
    return AudioTrackInfo{1, std::nullopt, codec, std::nullopt, std::nullopt, false};
}

QStringList middle(const QStringList &arguments)
{
    // Between "-i <source>" and "-sn".
    const qsizetype from = arguments.indexOf(QStringLiteral("-i")) + 2;
    return arguments.mid(from, arguments.indexOf(QStringLiteral("-sn")) - from);
}

class CountingHandle final : public TranscodeControlHandle {
public:
    void pause() override { ++pauses; }
    void resume() override {}
    void cancel() override { ++cancels; }
    int pauses = 0;
    int cancels = 0;
};

} // namespace

TEST(PreviewProxyRemux, ArgumentsCopyWhatTheProxyCanCarry)
{
    MediaMetadata mkv;
    mkv.videoCodec = QStringLiteral("H.264");
    mkv.videoStreamIndex = 0;
    mkv.audioTracks = {audio(QStringLiteral("AAC"))};
    EXPECT_EQ(ffmpegArguments(QStringLiteral("/v/a.mkv"), mkv, QStringLiteral("/c/1.part.mp4")),
              (QStringList{"-nostdin", "-v", "error", "-progress", "pipe:1", "-nostats", "-y", "-i", "file:/v/a.mkv",
                           "-map", "0:0", "-map", "0:a?", "-c:v", "copy", "-c:a", "copy", "-sn", "-dn", "-f", "mp4",
                           "file:/c/1.part.mp4"}));

    MediaMetadata hevcAvi;
    hevcAvi.videoCodec = QStringLiteral("HEVC");
    hevcAvi.audioTracks = {audio(QStringLiteral("Opus"))};
    MediaMetadata mixed;
    mixed.videoCodec = QStringLiteral("H.264");
    mixed.videoStreamIndex = 2;
    mixed.audioTracks = {audio(QStringLiteral("AC-3")), audio(QStringLiteral("DTS"))};
    MediaMetadata flac;
    flac.audioCodec = QStringLiteral("FLAC");
    MediaMetadata silent;
    silent.videoCodec = QStringLiteral("MPEG-4");
    struct Case {
        const char *what;
        MediaMetadata metadata;
        QStringList middle;
    } cases[] = {
        {"HEVC, index unknown, Opus", hevcAvi,
         {"-map", "0:V:0", "-map", "0:a?", "-c:v", "copy", "-tag:v", "hvc1", "-c:a", "aac", "-b:a", "192k"}},
        {"one track outside the set", mixed,
         {"-map", "0:2", "-map", "0:a?", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k"}},
        {"audio-only FLAC", flac, {"-map", "0:a?", "-c:v", "copy", "-c:a", "copy"}},
        {"no audio", silent, {"-map", "0:V:0", "-map", "0:a?", "-c:v", "copy", "-c:a", "copy"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(middle(ffmpegArguments(QStringLiteral("/v/x"), c.metadata, QStringLiteral("/c/o.part.mp4"))), c.middle)
            << c.what;

    // A name that looks like an option or a protocol stays a file.
    const QStringList odd = ffmpegArguments(QStringLiteral("/v/-x:y.mkv"), mkv, QStringLiteral("/c/o.part.mp4"));
    EXPECT_EQ(odd.at(odd.indexOf(QStringLiteral("-i")) + 1), QStringLiteral("file:/v/-x:y.mkv"));
    EXPECT_EQ(partialPath(QStringLiteral("/c/1f2e.mp4")), QStringLiteral("/c/1f2e.part.mp4"));
}

TEST(PreviewProxyRemux, ProgressIsReportedOncePerPercentAndLoggedPerTensBand)
{
    struct Case {
        const char *what;
        double duration;
        std::vector<double> times;
        std::vector<double> fractions;
        QStringList logged;
    } cases[] = {
        {"100 s", 100, {0.5, 0.9, 9.9, 10.0, 10.4}, {0.005, 0.099, 0.1},
         {"remux progress a.mkv 0%", "remux progress a.mkv 10%"}},
        {"past the end", 10, {12}, {1.0}, {"remux progress a.mkv 100%"}},
        {"zero duration", 0, {1, 2}, {}, {}},
        {"not a number", 100, {std::nan("")}, {}, {}},
    };
    for (const Case &c : cases) {
        std::vector<double> fractions;
        QStringList logged;
        ProgressReporter reporter(c.duration, QStringLiteral("a.mkv"), [&](double f) { fractions.push_back(f); },
                                  [&](const QString &line) { logged << line; });
        for (double t : c.times)
            reporter.report(t);
        ASSERT_EQ(fractions.size(), c.fractions.size()) << c.what;
        for (size_t i = 0; i < fractions.size(); ++i)
            EXPECT_DOUBLE_EQ(fractions[i], c.fractions[i]) << c.what;
        EXPECT_EQ(logged, c.logged) << c.what;
    }
}

TEST(PreviewProxyRemux, ACancelBeforeLaunchStopsTheProcessAtLaunch)
{
    DeferredControlHandle box;
    box.pause(); // nothing to pause yet
    box.cancel();
    auto process = std::make_shared<CountingHandle>();
    box.attach(process);
    EXPECT_EQ(process->cancels, 1);
    EXPECT_EQ(process->pauses, 0);
    EXPECT_TRUE(box.isCancelled());
}

TEST(PreviewProxyRemux, AFailedRunCarriesFfmpegsOwnWords)
{
    QTemporaryDir scratch;
    const QString source = scratch.filePath(QStringLiteral("a.mkv"));
    QFile(source).open(QIODevice::WriteOnly);
    struct Case {
        const char *what;
        ProcessResult result;
        QString message;
    } cases[] = {
        {"one error line", {1, false, {}, "  Invalid data found when processing input\n"},
         "Invalid data found when processing input"},
        {"silent failure", {1, false, {}, {}}, "ffmpeg 换壳失败"},
        {"exit 0 without output", {0, false, {}, {}}, "ffmpeg 换壳失败"},
    };
    for (const Case &c : cases) {
        PreviewProxyCache::Environment env;
        env.folder = scratch.filePath(QStringLiteral("cache"));
        env.log = [](const QString &) {};
        env.ffmpegPath = [] { return std::optional<QString>(QStringLiteral("/usr/bin/ffmpeg")); };
        env.runStreaming = [&](const QString &, const QStringList &arguments, const auto &onLaunch, const auto &) {
            onLaunch(std::make_shared<CountingHandle>());
            return c.result;
        };
        PreviewProxyCache cache(env);
        try {
            cache.proxyBlocking(QUrl::fromLocalFile(source), {}, ProxyPurpose::preview, {}, {},
                                std::make_shared<ProxyCancellation>());
            ADD_FAILURE() << c.what;
        } catch (const PreviewProxyError &error) {
            EXPECT_EQ(error.kind(), PreviewProxyError::Kind::ffmpegFailed) << c.what;
            EXPECT_EQ(QString::fromUtf8(error.what()), c.message) << c.what;
        }
    }
}

/*
 * Checks the ffmpeg arguments, container choice, progress reports, cancellation and failure
 * messages of the preview remux. The argument and container tests fill MediaMetadata by hand and
 * compare what the functions derive from it. The progress test records what both callbacks of a
 * reporter receive. The last test goes through PreviewProxyCache with the process run replaced by
 * a lambda that returns a fixed ProcessResult, so each failure can be chosen row by row.
 */
#include "ProxyTestSupport.h"
#include "playback/PreviewProxyError.h"
#include "playback/PreviewProxyRemux.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace PreviewProxyRemux;

namespace {

// Only the codec varies, so tracks built here differ in nothing else and any change in the
// arguments comes from the codec.
AudioTrackInfo audio(const QString &codec)
{
    return AudioTrackInfo{1, std::nullopt, codec, std::nullopt, std::nullopt, false};
}

QStringList middle(const QStringList &arguments)
{
    // Between "-i <source>" and "-sn".
    const qsizetype from = arguments.indexOf(QStringLiteral("-i")) + 2;
    // mid takes a start and a length, hence the subtraction. In the first list expected below,
    // "-i" is at 7 and "-sn" at 17, so from is 9 and eight arguments come back.
    return arguments.mid(from, arguments.indexOf(QStringLiteral("-sn")) - from);
}

// Counts pauses and cancels in plain ints without a lock, so the calls and the reads must not
// overlap between threads.
class ProxyCountingHandle final : public TranscodeControlHandle {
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
    // The full list is compared here once; the table further down checks only the part that
    // depends on the metadata. The known stream index 0 becomes "0:0", and both H.264 and AAC are
    // copied.
    EXPECT_EQ(ffmpegArguments(QStringLiteral("/v/a.mkv"), mkv, QStringLiteral("/c/1.part.mp4")),
              (QStringList{"-nostdin", "-v", "error", "-progress", "pipe:1", "-nostats", "-y", "-i", "file:/v/a.mkv",
                           "-map", "0:0", "-map", "0:a?", "-c:v", "copy", "-c:a", "copy", "-sn", "-dn", "-f", "mp4",
                           "file:/c/1.part.mp4"}));

    // videoStreamIndex stays unset, so the map falls back to "0:V:0", where ffmpeg's capital V
    // passes over attached pictures such as cover art. HEVC also needs the hvc1 tag, and the Opus
    // track is encoded to AAC.
    MediaMetadata hevcAvi;
    hevcAvi.videoCodec = QStringLiteral("HEVC");
    hevcAvi.audioTracks = {audio(QStringLiteral("Opus"))};
    // A single "-c:a" covers every mapped track, so one codec outside the set has both tracks
    // encoded, not just that one.
    MediaMetadata mixed;
    mixed.videoCodec = QStringLiteral("H.264");
    mixed.videoStreamIndex = 2;
    mixed.audioTracks = {audio(QStringLiteral("AC-3")), audio(QStringLiteral("DTS"))};
    // The codec is given in audioCodec while audioTracks stays empty. Without a videoCodec no
    // picture is mapped, though "-c:v copy" is still expected.
    MediaMetadata flac;
    flac.audioCodec = QStringLiteral("FLAC");
    // The question mark in "0:a?" makes the audio map optional; without it ffmpeg would fail on a
    // source that has no sound.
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
    // ".part" goes in before the suffix, so the partial file keeps the extension of the finished
    // one.
    EXPECT_EQ(partialPath(QStringLiteral("/c/1f2e.mp4")), QStringLiteral("/c/1f2e.part.mp4"));
    EXPECT_EQ(partialPath(QStringLiteral("/c/1f2e.mkv")), QStringLiteral("/c/1f2e.part.mkv"));
}

// The stand-in is an MP4 where MP4 holds the copied picture and the sound
// as the copy writes it, else Matroska, and the muxer is named to match.
TEST(PreviewProxyRemux, TheContainerHoldsWhatTheCopyWrites)
{
    // Rows that share a codec show which side decides. Vorbis goes to mp4 beside AV1 but to mkv
    // beside VP8, so there the picture decides; H.264 goes to mp4 with AAC but to mkv with FLAC,
    // so there the sound does.
    struct Case {
        const char *video;
        const char *audio;
        const char *container;
    } cases[] = {
        {"H.264", "AAC", "mp4"},  {"VP9", "Opus", "mp4"},  {"AV1", "Vorbis", "mp4"}, {"MPEG-2", "DTS", "mp4"},
        {"VP8", "Vorbis", "mkv"}, {"Theora", "AAC", "mkv"}, {"H.264", "FLAC", "mkv"}, {"VP8", "PCM", "mkv"},
    };
    for (const Case &c : cases) {
        MediaMetadata metadata;
        metadata.videoCodec = QString::fromLatin1(c.video);
        metadata.videoStreamIndex = 0;
        metadata.audioTracks = {audio(QString::fromLatin1(c.audio))};
        SCOPED_TRACE(std::string(c.video) + " " + c.audio);
        EXPECT_EQ(container(metadata), QString::fromLatin1(c.container));
        // The output name ends in .mkv even for the mp4 rows, which shows that the muxer follows
        // the metadata and not the path.
        const QStringList arguments = ffmpegArguments(QStringLiteral("/v/a.webm"), metadata, QStringLiteral("/c/1.part.mkv"));
        EXPECT_EQ(arguments.at(arguments.indexOf(QStringLiteral("-f")) + 1),
                  QString::fromLatin1(c.container) == u"mkv" ? QStringLiteral("matroska") : QStringLiteral("mp4"));
    }
}

TEST(PreviewProxyRemux, ProgressIsReportedOncePerPercentAndLoggedPerTensBand)
{
    // Percentages are rounded down. Of 100 s, 0.5 s is 0% and is reported and logged; 0.9 s is
    // still 0% and is dropped; 9.9 s is 9%, reported but in the same tens band, so not logged;
    // 10.0 s is both; 10.4 s is dropped. A time of 12 s out of 10 s is capped at 1.0, and a zero
    // duration or a NaN time gives no output at all.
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
        // The reporter remembers the last percent and band, so each row needs a new one.
        ProgressReporter reporter(c.duration, QStringLiteral("a.mkv"), [&](double f) { fractions.push_back(f); },
                                  [&](const QString &line) { logged << line; });
        for (double t : c.times)
            reporter.report(t);
        // This has to be an ASSERT: the loop below indexes both vectors by the same i, and unequal
        // sizes would read past the end.
        ASSERT_EQ(fractions.size(), c.fractions.size()) << c.what;
        for (size_t i = 0; i < fractions.size(); ++i)
            EXPECT_DOUBLE_EQ(fractions[i], c.fractions[i]) << c.what;
        EXPECT_EQ(logged, c.logged) << c.what;
    }
}

TEST(PreviewProxyRemux, ACancelBeforeLaunchStopsTheProcessAtLaunch)
{
    // The handle can be used before a process exists. A cancel is kept and passed on by attach,
    // while an early pause is forgotten and must not reach the process later.
    DeferredControlHandle box;
    box.pause(); // nothing to pause yet
    box.cancel();
    auto process = std::make_shared<ProxyCountingHandle>();
    box.attach(process);
    EXPECT_EQ(process->cancels, 1);
    EXPECT_EQ(process->pauses, 0);
    EXPECT_TRUE(box.isCancelled());
}

// A failed run says its cause in the interface's words; ffmpeg's own line
// goes to the log, never to the message a row shows.
TEST(PreviewProxyRemux, AFailedRunSaysItsCauseInTheInterfacesWords)
{
    QTemporaryDir scratch;
    const QString source = scratch.filePath(QStringLiteral("a.mkv"));
    // The temporary QFile closes at the end of the statement and leaves an empty file, which is
    // enough because the injected run never reads it.
    QFile(source).open(QIODevice::WriteOnly);
    struct Case {
        const char *what;
        ProcessResult result;
        QString message;
    } cases[] = {
        {"a known cause", {1, false, {}, "  Invalid data found when processing input\n"}, "源文件无法读取或已损坏"},
        {"a container that cannot hold the codec",
         {1, false, {}, "[mp4 @ 0x55f1c2a3b580] Could not find tag for codec vp8 in stream #0, codec not currently "
                        "supported in container\n"},
         "所选封装格式不支持这种编码"},
        {"a line of no known cause", {1, false, {}, "[matroska @ 0x5500] something odd\n"}, "ffmpeg 换壳失败"},
        {"silent failure", {1, false, {}, {}}, "ffmpeg 换壳失败"},
        {"exit 0 without output", {0, false, {}, {}}, "ffmpeg 换壳失败"},
    };
    for (const Case &c : cases) {
        QStringList logged;
        PreviewProxyCache::Environment env;
        env.folder = scratch.filePath(QStringLiteral("cache"));
        env.log = [&](const QString &line) { logged << line; };
        env.ffmpegPath = [] { return std::optional<QString>(QStringLiteral("/usr/bin/ffmpeg")); };
        // Hands over a control handle as a real run does, then returns the row's result without
        // writing a file. That is what turns the exit 0 row into a failure: a clean exit does not
        // count without its output.
        env.runStreaming = [&](const QString &, const QStringList &arguments, const auto &onLaunch, const auto &) {
            onLaunch(std::make_shared<ProxyCountingHandle>());
            return c.result;
        };
        PreviewProxyCache cache(env);
        try {
            cache.proxyBlocking(QUrl::fromLocalFile(source), {}, ProxyPurpose::preview, {}, {},
                                std::make_shared<ProxyCancellation>());
            // Reached only when no exception came. It records the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << c.what;
        } catch (const PreviewProxyError &error) {
            EXPECT_EQ(error.kind(), PreviewProxyError::Kind::ffmpegFailed) << c.what;
            EXPECT_EQ(QString::fromUtf8(error.what()), c.message) << c.what;
            EXPECT_EQ(error.description().text(), c.message) << c.what;
        }
        // Rows with an empty standardError have no line to look for. Both sides are trimmed
        // because the first row carries leading spaces and a newline.
        if (!QByteArray(c.result.standardError).trimmed().isEmpty())
            EXPECT_TRUE(logged.join('\n').contains(QString::fromUtf8(c.result.standardError).trimmed())) << c.what;
    }
}

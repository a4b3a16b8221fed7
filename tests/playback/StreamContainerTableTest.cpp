// Every path that writes a source's streams into a file of its own choosing
// (the preview copy, the batch burn's stand-in, the soft track, the remux,
// the compression, the cut) over clips in the codecs users bring: each
// output container holds what it is given, and a refusal never shows
// ffmpeg's own line. Clips are made here by this machine's ffmpeg, 1 s at
// 64×48, so the whole table runs in seconds.
#include "TestSupport.h"
#include "media/MediaProbe.h"
#include "media/TranscodeCapabilities.h"
#include "playback/PreviewProxyCache.h"
#include "playback/PreviewProxyError.h"
#include "playback/PreviewProxyRemux.h"
#include "services/ProcessRunner.h"
#include "subtitles/text/SubtitleSoftPlan.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"
#include "transcode/engine/VideoEncoderSelector.h"
#include "transcode/export/EditExportSession.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Clip {
    const char *name;       // also the file name
    QStringList video;      // encoder options, empty: no picture
    QStringList audio;      // encoder options
    const char *videoLabel; // as the probe names it
    const char *audioLabel;
};

void PrintTo(const Clip &clip, std::ostream *out)
{
    *out << clip.name;
}

const QList<Clip> &clips()
{
    static const QList<Clip> list{
        {"vp8-vorbis.webm", {"-c:v", "libvpx", "-b:v", "100k"}, {"-c:a", "libvorbis"}, "VP8", "Vorbis"},
        {"vp9-opus.webm", {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8"}, {"-c:a", "libopus"},
         "VP9", "Opus"},
        {"av1-opus.mkv", {"-c:v", "libaom-av1", "-cpu-used", "8"}, {"-c:a", "libopus"}, "AV1", "Opus"},
        {"theora-vorbis.mkv", {"-c:v", "libtheora"}, {"-c:a", "libvorbis"}, "Theora", "Vorbis"},
        {"mpeg2-flac.mkv", {"-c:v", "mpeg2video"}, {"-c:a", "flac"}, "MPEG-2", "FLAC"},
        {"h264-pcm.mkv", {"-c:v", "libx264", "-preset", "ultrafast"}, {"-c:a", "pcm_s16le"}, "H.264", "PCM"},
    };
    return list;
}

bool makeClip(const QString &path, const Clip &clip)
{
    QStringList arguments{"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1",
                          "-f", "lavfi", "-i", "sine=duration=1:sample_rate=48000"};
    arguments << clip.video << clip.audio << QStringLiteral("-shortest") << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 && QFileInfo(path).size() > 0;
}

// The stream kinds and codecs a written file holds, as ffprobe reads it:
// "video:vp8,audio:vorbis" (ffprobe writes the type after the name).
QString streamsOf(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_type,codec_name", "-of",
                                              "csv=p=0", path});
    ffprobe.waitForFinished(30000);
    QStringList streams;
    for (const QString &line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.trimmed().split(',');
        if (parts.size() >= 2) // (side data may follow)
            streams << parts.at(1) + QLatin1Char(':') + parts.at(0);
    }
    return streams.join(QLatin1Char(','));
}

TranscodeResult wait(QFuture<TranscodeResult> future)
{
    future.waitForFinished();
    return future.result();
}

QString runExport(const QUrl &source, const QString &destination, const EditExportPlan &plan)
{
    EditExportEnvironment environment;
    environment.tools = FFmpegTranscodeEngine::Tools::application();
    environment.encoders = std::make_shared<SoftwareVideoEncoderSelector>();
    QFuture<void> future = EditExportSession::exportEditPlan(source, QUrl::fromLocalFile(destination), plan, false,
                                                             {}, {}, environment);
    try {
        future.waitForFinished();
    } catch (...) {
        return EditExportSession::errorMessage(std::current_exception()).text();
    }
    return {};
}

// What a row may show: words of the interface, never an ffmpeg log line
// ("[mp4 @ 0x55…] Could not find tag for codec vp8 …").
void expectNoRawLine(const QString &message)
{
    EXPECT_FALSE(message.contains(QLatin1String(" @ 0x"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1String("Could not"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1String("not supported"))) << message.toStdString();
}

class StreamContainerTable : public ::testing::TestWithParam<Clip> {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new QTemporaryDir;
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override
    {
        if (!testsupport::haveFFmpeg())
            GTEST_SKIP() << "ffmpeg is missing";
        const Clip &clip = GetParam();
        source_ = folder_->filePath(QString::fromLatin1(clip.name));
        if (!QFileInfo::exists(source_) && !makeClip(source_, clip))
            GTEST_SKIP() << "this ffmpeg cannot make " << clip.name;
        metadata_ = MediaProbe::probe(QUrl::fromLocalFile(source_));
        ASSERT_EQ(metadata_.videoCodec.value_or(QString()), QString::fromLatin1(clip.videoLabel));
        ASSERT_FALSE(metadata_.audioTracks.isEmpty());
        ASSERT_EQ(metadata_.audioTracks.first().codec, QString::fromLatin1(clip.audioLabel));
        out_ = folder_->filePath(QString::fromLatin1(clip.name) + QStringLiteral(".out"));
        QDir().mkpath(out_);
    }

    PreviewProxyCache::Environment cacheEnvironment() const
    {
        PreviewProxyCache::Environment env;
        env.folder = out_ + QStringLiteral("/cache");
        env.log = [](const QString &) {};
        return env;
    }

    QUrl sourceURL() const { return QUrl::fromLocalFile(source_); }
    QString output(const QString &name) const { return out_ + QLatin1Char('/') + name; }

    inline static QTemporaryDir *folder_ = nullptr;
    QString source_;
    QString out_;
    MediaMetadata metadata_;
};

// The player's stand-in, and the batch burn and the cut that read through
// the same stand-in (as the batch and the queue's cut export do).
TEST_P(StreamContainerTable, PreviewCopyBatchBurnAndCutHoldTheirStreams)
{
    PreviewProxyCache cache(cacheEnvironment());
    QUrl preview;
    try {
        preview = cache.proxyBlocking(sourceURL(), metadata_, ProxyPurpose::preview, {}, {},
                                      std::make_shared<ProxyCancellation>());
    } catch (const PreviewProxyError &error) {
        FAIL() << "preview copy: " << error.errorDescription().toStdString();
    }
    const QString held = streamsOf(preview.toLocalFile());
    EXPECT_TRUE(held.contains(QLatin1String("video:"))) << held.toStdString();
    EXPECT_TRUE(held.contains(QLatin1String("audio:"))) << held.toStdString();
    EXPECT_EQ(QFileInfo(preview.toLocalFile()).suffix(), PreviewProxyRemux::container(metadata_));

    QUrl leased;
    try {
        leased = cache.proxyBlocking(sourceURL(), metadata_, ProxyPurpose::export_, {}, {},
                                     std::make_shared<ProxyCancellation>());
    } catch (const PreviewProxyError &error) {
        FAIL() << "batch burn's stand-in: " << error.errorDescription().toStdString();
    }
    EditExportPlan burn;
    burn.keptRanges = {EditExportPlan::Range{0, 1}};
    SubtitleBurnPlan cues;
    cues.cues = {{0.1, 0.9, QStringLiteral("字幕")}};
    burn.subtitleBurn = cues;
    const QString burned = output(QStringLiteral("burned.mp4"));
    EXPECT_EQ(runExport(leased, burned, burn), QString());
    EXPECT_TRUE(streamsOf(burned).startsWith(QLatin1String("video:h264"))) << streamsOf(burned).toStdString();

    EditExportPlan cut;
    cut.keptRanges = {EditExportPlan::Range{0, 0.5}};
    const QString cutFile = output(QStringLiteral("cut.mp4"));
    EXPECT_EQ(runExport(leased, cutFile, cut), QString());
    EXPECT_TRUE(QFileInfo(cutFile).size() > 0);
    cache.releaseExport(leased);
}

// The soft track, the remux and the compression into each container: the
// central rule's answer is what ffmpeg does, a refused container fails in
// the interface's words, and the soft track always has a container to go to.
TEST_P(StreamContainerTable, SoftTrackRemuxAndCompressFollowTheRule)
{
    FFmpegTranscodeEngine engine(FFmpegTranscodeEngine::Tools::application(),
                                 std::make_shared<SoftwareVideoEncoderSelector>());
    TranscodeCapabilities::StreamCodecs copied = TranscodeCapabilities::streamCodecs(metadata_);
    TranscodeCapabilities::StreamCodecs soft = copied;
    soft.subtitles = {QStringLiteral("SRT")};
    EXPECT_FALSE(TranscodeCapabilities::containersHolding({"mp4", "mov", "mkv"}, soft).isEmpty());
    EXPECT_EQ(TranscodeCapabilities::containerHolding(QStringLiteral("mp4"), copied),
              TranscodeCapabilities::holds(QStringLiteral("mp4"), copied) ? QStringLiteral("mp4")
                                                                           : QStringLiteral("mkv"));

    SubtitleSoftPlan plan;
    plan.cues = {{0.1, 0.9, QStringLiteral("字幕")}};
    QList<int> streams{int(*metadata_.videoStreamIndex)};
    for (const AudioTrackInfo &track : metadata_.audioTracks)
        streams << int(track.id);

    for (const QString &container : {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv")}) {
        SCOPED_TRACE(container.toStdString());
        const QUrl softOut = QUrl::fromLocalFile(output(QStringLiteral("soft.") + container));
        const TranscodeResult softResult = wait(engine.muxSoftSubtitles(sourceURL(), softOut, plan, container, false, {}, {}));
        EXPECT_EQ(softResult.succeeded(), TranscodeCapabilities::holds(container, soft))
            << (softResult.failure ? softResult.failure->localizedDescription().toStdString() : "ok");
        if (softResult.failure)
            expectNoRawLine(softResult.failure->localizedDescription());
        else
            EXPECT_TRUE(streamsOf(softOut.toLocalFile()).contains(QLatin1String("subtitle:")));

        const QUrl remuxOut = QUrl::fromLocalFile(output(QStringLiteral("remux.") + container));
        const TranscodeResult remuxResult = wait(engine.remux(sourceURL(), remuxOut, streams, std::nullopt, false, {}, {}));
        EXPECT_EQ(remuxResult.succeeded(), TranscodeCapabilities::holds(container, copied))
            << (remuxResult.failure ? remuxResult.failure->localizedDescription().toStdString() : "ok");
        if (remuxResult.failure)
            expectNoRawLine(remuxResult.failure->localizedDescription());

        // A compression writes H.264 and AAC, which every container holds;
        // the cap only lets a clip this small through.
        const QUrl compressOut = QUrl::fromLocalFile(output(QStringLiteral("compress.") + container));
        const TranscodeResult compressResult = wait(engine.compress(
            sourceURL(), compressOut, 200, std::nullopt, VideoEncoder::h264, false, {}, {}, 10'000'000));
        EXPECT_TRUE(compressResult.succeeded())
            << (compressResult.failure ? compressResult.failure->localizedDescription().toStdString() : "ok");
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, StreamContainerTable, ::testing::ValuesIn(clips()),
                         [](const ::testing::TestParamInfo<Clip> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
                             return name.toStdString();
                         });

} // namespace

/*
 * Pins down which codecs may be copied into which container, how subtitles are written, which
 * files can be read and what the user is told when something is refused. The rules are compared as
 * plain values: codec labels and container names go in, and a decision, a list or a message comes
 * out. Codec labels have to match in case, container names do not. Apart from one question to the
 * installed ffmpeg about its decoders, the inputs are fixed in the tests.
 */
#include "media/FFmpegDecoders.h"
#include "media/TranscodeCapabilities.h"
#include "media/TranscodeError.h"

#include <gtest/gtest.h>

namespace {

using namespace TranscodeCapabilities;

// Asks the rule with the application's own list of writable containers, so a test names just the
// streams and the target. nullopt as video means there is no video codec to check.
RemuxCapability capability(std::optional<QString> video, const QStringList &audio, const QString &container)
{
    return remuxCapability(writableContainers(), video, audio, container);
}

// The reason a copy is refused, as the user reads it; empty when it is not.
QString refusal(const RemuxCapability &capability)
{
    return capability.isCompatible() ? QString() : capability.reason.text();
}

TEST(TranscodeCapabilities, RemuxDecisions)
{
    EXPECT_EQ(refusal(capability(QStringLiteral("VP9"), {QStringLiteral("AAC")}, QStringLiteral("MOV"))),
              QStringLiteral("视频编码 VP9 与 MOV 封装不兼容，需要重新编码"));
    // The container is judged before the codec: avi cannot be written at all, so the message
    // speaks of the container and not of ProRes.
    EXPECT_EQ(refusal(capability(QStringLiteral("ProRes"), {}, QStringLiteral("avi"))),
              QStringLiteral("不支持写出 .avi 封装"));
    // With no stream to object to, a writable container is compatible.
    EXPECT_EQ(capability(std::nullopt, {}, QStringLiteral("mkv")), RemuxCapability::compatible());
    EXPECT_FALSE(capability(std::nullopt, {QStringLiteral("FLAC")}, QStringLiteral("mov")).isCompatible());
    EXPECT_FALSE(capability(std::nullopt, {QStringLiteral("FLAC")}, QStringLiteral("mp4")).isCompatible());
    EXPECT_TRUE(capability(std::nullopt, {QStringLiteral("Opus")}, QStringLiteral("mkv")).isCompatible());
    EXPECT_FALSE(capability(std::nullopt, {QStringLiteral("Opus")}, QStringLiteral("mov")).isCompatible());
    EXPECT_TRUE(capability(std::nullopt, {QStringLiteral("FLAC")}, QStringLiteral("mkv")).isCompatible());
    // One unfit track refuses the whole copy, and the reason names that track: AAC and Opus may go
    // into MP4, DTS may not.
    EXPECT_EQ(refusal(capability(QStringLiteral("H.264"), {"AAC", "DTS", "Opus"}, QStringLiteral("mp4"))),
              QStringLiteral("音频编码 DTS 与 MP4 封装不兼容，需要重新编码音频"));
    EXPECT_EQ(refusal(capability(QStringLiteral("H.264"), {QStringLiteral("PCM")}, QStringLiteral("mp4"))),
              QStringLiteral("音频编码 PCM 与 MP4 封装不兼容，需要重新编码音频"));
    EXPECT_TRUE(capability(QStringLiteral("H.264"), {QStringLiteral("PCM")}, QStringLiteral("mov")).isCompatible());
    // "h.264" is not the label "H.264" and is refused, while the container "Mp4" is accepted in
    // any case. Callers must pass labels exactly as the probe gives them.
    EXPECT_FALSE(capability(QStringLiteral("h.264"), {}, QStringLiteral("mp4")).isCompatible());
    EXPECT_TRUE(capability(QStringLiteral("H.264"), {}, QStringLiteral("Mp4")).isCompatible());
}

TEST(TranscodeCapabilities, SubtitlesReadingAndDecodableCodecs)
{
    // Same split for subtitles: "SRT" into "MKV" passes, "srt" into "mkv" does not.
    EXPECT_TRUE(supportsSubtitleCodec(QStringLiteral("SRT"), QStringLiteral("MKV")));
    EXPECT_FALSE(supportsSubtitleCodec(QStringLiteral("srt"), QStringLiteral("mkv")));
    // Text goes into MP4 and MOV as their own text track; pictures do not.
    EXPECT_EQ(subtitleWriting(QStringLiteral("SRT"), QStringLiteral("mp4")), QStringLiteral("mov_text"));
    EXPECT_EQ(subtitleWriting(QStringLiteral("ASS"), QStringLiteral("MOV")), QStringLiteral("mov_text"));
    EXPECT_EQ(subtitleWriting(QStringLiteral("PGS"), QStringLiteral("mkv")), QStringLiteral("copy"));
    // nullopt says the container has no way to take this codec, neither by copying nor by
    // converting.
    EXPECT_EQ(subtitleWriting(QStringLiteral("PGS"), QStringLiteral("mp4")), std::nullopt);

    // A fixed count, so adding or dropping an extension has to be repeated here.
    EXPECT_EQ(readableExtensions().size(), 20);
    EXPECT_TRUE(canRead(readableExtensions(), QUrl::fromLocalFile(QStringLiteral("/a/Clip.MKV"))));
    EXPECT_TRUE(canRead(readableExtensions(), QUrl::fromLocalFile(QStringLiteral("/a/a.m2ts"))));
    EXPECT_FALSE(canRead(readableExtensions(), QUrl::fromLocalFile(QStringLiteral("/a/a.m4b"))));
    // The file is named mp4 but has no extension, and the name alone does not make it readable.
    EXPECT_FALSE(canRead(readableExtensions(), QUrl::fromLocalFile(QStringLiteral("/a/mp4"))));

}

// The one rule every path asks before it chooses where streams go: the
// preferred container when it holds them, else Matroska.
TEST(TranscodeCapabilities, TheContainerHoldingTheStreams)
{
    // held lists the containers that take all streams of a row together, so one stream can rule a
    // container out: H.264 with AAC fits all three until a PGS subtitle leaves just mkv.
    struct Case {
        const char *video;
        QStringList audio;
        QStringList subtitles;
        QStringList held; // of mp4, mov, mkv
    } cases[] = {
        {"H.264", {"AAC"}, {}, {"mp4", "mov", "mkv"}},
        {"VP8", {"Vorbis"}, {}, {"mkv"}},
        {"VP9", {"Opus"}, {}, {"mp4", "mkv"}},
        {"AV1", {"Opus"}, {}, {"mp4", "mkv"}},
        {"Theora", {"Vorbis"}, {}, {"mov", "mkv"}},
        {"MPEG-2", {"FLAC"}, {}, {"mkv"}},
        {"H.264", {"PCM"}, {}, {"mov", "mkv"}},
        {"H.264", {"AAC"}, {"SRT"}, {"mp4", "mov", "mkv"}},
        {"H.264", {"AAC"}, {"PGS"}, {"mkv"}},
        {"WMV3", {"AAC"}, {}, {}},
    };
    for (const Case &c : cases) {
        const StreamCodecs streams{QString::fromLatin1(c.video), c.audio, c.subtitles};
        SCOPED_TRACE(std::string(c.video) + " " + c.audio.join(' ').toStdString() + " " + c.subtitles.join(' ').toStdString());
        // Lists compare in order, so this also requires that the order of the candidates is kept.
        EXPECT_EQ(containersHolding({"mp4", "mov", "mkv"}, streams), c.held);
        // The preferred name is given as "MP4" and comes back in lower case. Theora with Vorbis
        // goes to mkv although mov would hold it, because mov was not the preferred one. WMV3 gets
        // mkv too, though none of the three holds it, so this answer alone does not prove that the
        // streams fit.
        EXPECT_EQ(containerHolding(QStringLiteral("MP4"), streams),
                  c.held.contains(QStringLiteral("mp4")) ? QStringLiteral("mp4") : QStringLiteral("mkv"));
    }
}

TEST(FFmpegDecoders, SoftwareVideoDecodersGiveTheProbesLabels)
{
    // The two legend lines begin with a letter and dots just as the decoders do, so they test that
    // a legend is not read as a decoder.
    const QByteArray output = "Decoders:\n"
                              " V..... = Video\n"
                              " A..... = Audio\n"
                              " ------\n"
                              " VFS..D h264                 H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10\n"
                              " V....D h264_cuvid           Nvidia CUVID H264 decoder (codec h264)\n"
                              " V....D hevc_qsv             HEVC video (Intel Quick Sync Video acceleration)\n"
                              " V....D libdav1d             dav1d AV1 decoder by VideoLAN (codec av1)\n"
                              " VFS..D vp9                  Google VP9\n"
                              " V....D mpeg2video           MPEG-2 video\n"
                              " A....D aac                  AAC (Advanced Audio Coding)\n"
                              " S..... srt                  SubRip subtitle\n";
    // HEVC is missing because its one entry is the hardware decoder hevc_qsv. H.264 comes from the
    // h264 line, not from h264_cuvid, and libdav1d counts as AV1 even though its name is not that
    // of the codec. Audio and subtitle lines add nothing.
    EXPECT_EQ(FFmpegDecoders::videoCodecLabels(output),
              (QSet<QString>{"H.264", "AV1", "VP9", "MPEG-2"}));
    EXPECT_TRUE(FFmpegDecoders::videoCodecLabels("no listing here").isEmpty());

    // This machine's ffmpeg, asked once.
    const QSet<QString> here = FFmpegDecoders::decodableVideoCodecs();
    // Looks for a few labels instead of comparing the whole set, since builds of ffmpeg differ in
    // their decoders.
    for (const char *label : {"H.264", "HEVC", "MPEG-4", "VP9"})
        EXPECT_TRUE(here.contains(QString::fromLatin1(label))) << label;
}

// An empty detail is replaced by a general sentence for ffmpegFailed and exportFailed, but stays
// empty for unsupported, so that caller has to supply its own text.
TEST(TranscodeError, Descriptions)
{
    EXPECT_EQ(TranscodeError::ffmpegFailed(verbatimMessage(QString())).errorDescription(), QStringLiteral("ffmpeg 执行失败"));
    EXPECT_EQ(TranscodeError::ffmpegFailed(verbatimMessage(QStringLiteral("boom"))).errorDescription(), QStringLiteral("boom"));
    EXPECT_EQ(TranscodeError::exportFailed(verbatimMessage(QString())).errorDescription(), QStringLiteral("导出失败"));
    EXPECT_EQ(TranscodeError::unsupported(verbatimMessage(QString())).errorDescription(), QString());
    EXPECT_EQ(TranscodeError::binaryMissing().errorDescription(),
              QStringLiteral("这台电脑没有安装 ffmpeg / ffprobe"));
    EXPECT_STREQ(TranscodeError::binaryMissing().what(), "这台电脑没有安装 ffmpeg / ffprobe");
}

} // namespace

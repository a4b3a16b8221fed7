/*
 * Checks how MediaCompatibility::access chooses between direct, remux and unsupported for metadata
 * filled in by hand, and the texts shown for unsupported files. A playable file is direct at once;
 * otherwise a container is required, then a video label found in the FFmpegDecoders set or, with
 * no video, some sign of audio. That set is shared, so the access test clears its replacement at
 * the end.
 */
#include "media/FFmpegDecoders.h"
#include "media/MediaCompatibility.h"

#include <gtest/gtest.h>

namespace {

using Access = MediaCompatibility::DecoderAccess;

TEST(MediaCompatibility, AccessRules)
{
    // An ffmpeg built without VP9 and AV1 decoders.
    FFmpegDecoders::setSource([] { return FFmpegDecoders::fallbackVideoCodecs(); });
    // Codecs are given as display labels, not ffprobe names. The audio label and the track count
    // are separate because either one alone is enough for remux.
    struct Case {
        const char *what;
        bool playable;
        std::optional<QString> container;
        std::optional<QString> video;
        std::optional<QString> audio;
        int audioTracks;
        Access expected;
    };
    const QString mkv = QStringLiteral("matroska,webm");
    const Case cases[] = {
        {"playable, whatever the codec", true, std::nullopt, QStringLiteral("VP9"), std::nullopt, 0, Access::direct},
        {"no container", false, std::nullopt, QStringLiteral("H.264"), std::nullopt, 0, Access::unsupported},
        {"HEVC in MKV", false, mkv, QStringLiteral("HEVC"), std::nullopt, 0, Access::remux},
        {"VP9 in MKV", false, mkv, QStringLiteral("VP9"), QStringLiteral("AAC"), 1, Access::unsupported},
        {"AV1 in MKV", false, mkv, QStringLiteral("AV1"), std::nullopt, 0, Access::unsupported},
        {"labels are case-sensitive", false, mkv, QStringLiteral("h.264"), std::nullopt, 0, Access::unsupported},
        {"audio track without a codec label", false, mkv, std::nullopt, std::nullopt, 1, Access::remux},
        {"audio codec only", false, mkv, std::nullopt, QStringLiteral("Opus"), 0, Access::remux},
        {"nothing at all", false, mkv, std::nullopt, std::nullopt, 0, Access::unsupported},
    };
    for (const Case &c : cases) {
        MediaMetadata m;
        m.isPlayable = c.playable;
        m.containerFormat = c.container;
        m.videoCodec = c.video;
        m.audioCodec = c.audio;
        // The tracks are blank apart from their ids, since the cases vary only how many there are.
        for (int i = 0; i < c.audioTracks; ++i)
            m.audioTracks.append(AudioTrackInfo{i + 1, std::nullopt, QString(), std::nullopt, std::nullopt, false});
        EXPECT_EQ(MediaCompatibility::access(m), c.expected) << c.what;
    }

    // One that decodes VP9: its files are reachable after all.
    FFmpegDecoders::setSource([] { return QSet<QString>{QStringLiteral("H.264"), QStringLiteral("VP9")}; });
    MediaMetadata vp9;
    vp9.containerFormat = mkv;
    vp9.videoCodec = QStringLiteral("VP9");
    EXPECT_EQ(MediaCompatibility::access(vp9), Access::remux);
    // HEVC could be remuxed in the table above but not here: a new source replaces the earlier set
    // instead of adding to it.
    vp9.videoCodec = QStringLiteral("HEVC");
    EXPECT_EQ(MediaCompatibility::access(vp9), Access::unsupported);
    FFmpegDecoders::setSource({});
}

TEST(MediaCompatibility, ErrorTexts)
{
    using MediaCompatibility::CompatibilityError;
    // A known codec is named in the sentence; without one, a different wording is used rather than
    // a gap.
    EXPECT_EQ(CompatibilityError::unsupported(QStringLiteral("AV1")).errorDescription(),
              QStringLiteral("视频编码 AV1 系统无法解码，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）"));
    EXPECT_EQ(CompatibilityError::unsupported(std::nullopt).errorDescription(),
              QStringLiteral("该文件系统无法读取，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）"));
}

} // namespace

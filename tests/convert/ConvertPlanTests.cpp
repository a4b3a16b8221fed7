/*
 * Checks the plans worked out for a file before it is converted: which streams a remux copies,
 * which sound track is extracted, what a re-encode aims for and how big it comes out, and the
 * badges, batch totals and output names that go with them. The helpers describe media in memory,
 * so the /v paths need not exist, and tables() supplies the codec and container rules. An item
 * without metadata stands for a file still being read, and each kind of plan is tried with one.
 * Messages are compared word for word, so a new wording has to be changed here as well.
 */
#include "convert/ConvertPlans.h"
#include "convert/UniqueOutputURL.h"
#include "transcode/engine/FFmpegTranscodeEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The id doubles as the stream index in the plans: a track made with id 2 shows up as 2 in
// streamIndices. The picture sits at index 0, so the cases number sound and subtitles from 1.
AudioTrackInfo audio(qint64 id, const QString &codec, bool isDefault = false)
{
    AudioTrackInfo track;
    track.id = id;
    track.codec = codec;
    track.isDefault = isDefault;
    return track;
}

SubtitleTrackInfo subtitle(qint64 id, const QString &codec)
{
    SubtitleTrackInfo track;
    track.id = id;
    track.codec = codec;
    return track;
}

// Setting metadata is what makes the item count as read; MediaItem::make alone leaves it pending.
MediaItem probed(const QString &path, MediaMetadata metadata)
{
    MediaItem item = MediaItem::make(QUrl::fromLocalFile(path));
    item.metadata = std::move(metadata);
    return item;
}

// The arithmetic in the tests rests on these values: 60 s and 50,000,000 bytes, about 6,667 kbps
// overall, so a low typed bitrate comes out smaller than the source. Tests overwrite single fields
// afterwards where they need other numbers.
MediaMetadata video(const QString &extension, QList<AudioTrackInfo> audioTracks = {},
                    QList<SubtitleTrackInfo> subtitleTracks = {})
{
    MediaMetadata metadata;
    metadata.width = 1280;
    metadata.height = 720;
    metadata.duration = 60;
    metadata.fileSize = 50'000'000;
    metadata.videoCodec = QStringLiteral("H.264");
    metadata.videoStreamIndex = 0;
    metadata.sourceFileExtension = extension;
    metadata.audioTracks = std::move(audioTracks);
    metadata.subtitleTracks = std::move(subtitleTracks);
    return metadata;
}

// The engine's own codec and container tables; nothing runs.
const TranscodeEngine &tables()
{
    // Built on first use and then shared by the tests, which get it only as const.
    static FFmpegTranscodeEngine engine{FFmpegTranscodeEngine::Tools{}};
    return engine;
}

// In these cases a copy is redundant when the container stays the same and nothing is left out. A
// subtitle the container cannot hold is counted and announced, but the plan stays compatible.
TEST(ConvertRemuxPlan, DecidesStreamsSubtitlesAndRedundancy)
{
    const QList<AudioTrackInfo> twoTracks{audio(1, QStringLiteral("AAC")), audio(2, QStringLiteral("AAC"), true)};
    const QList<SubtitleTrackInfo> srt{subtitle(3, QStringLiteral("SRT"))};
    const QList<SubtitleTrackInfo> pgs{subtitle(3, QStringLiteral("PGS"))};
    struct Case {
        const char *name;
        MediaItem item;
        QString container;
        ConvertRemuxAudioSelection selection;
        QList<int> streams;
        bool redundant;
        int dropped;
        std::optional<QString> notice;
    };
    // Without metadata no streams can be listed, yet the extension in the path is enough to call
    // mkv to mkv redundant.
    MediaItem pendingMkv = MediaItem::make(QUrl::fromLocalFile(QStringLiteral("/v/CLIP.MKV")));
    MediaItem unstoredExtension = probed(QStringLiteral("/v/CLIP.MKV"), video(QString(), twoTracks));
    // The null string passed to video() still leaves the optional filled; reset makes it truly
    // absent, so the extension has to come from the path. CLIP.MKV must then match mkv in spite of
    // its capitals.
    unstoredExtension.metadata->sourceFileExtension.reset();
    const Case cases[] = {
        {"mkv to mkv, all kept: redundant", probed("/v/a.mkv", video("mkv", twoTracks, srt)), "mkv",
         ConvertRemuxAudioSelection::all(), {0, 1, 2, 3}, true, 0, std::nullopt},
        {"default only of two tracks: not redundant", probed("/v/a.mkv", video("mkv", twoTracks, srt)), "mkv",
         ConvertRemuxAudioSelection::defaultOnly(), {0, 2, 3}, false, 0, std::nullopt},
        {"CLIP.MKV without a stored extension", unstoredExtension, "mkv", ConvertRemuxAudioSelection::all(),
         {0, 1, 2}, true, 0, std::nullopt},
        {"mp4 keeps a text subtitle as its own text track", probed("/v/a.mkv", video("mkv", twoTracks, srt)), "mp4",
         ConvertRemuxAudioSelection::all(), {0, 1, 2, 3}, false, 0, std::nullopt},
        {"mp4 drops a picture subtitle", probed("/v/a.mkv", video("mkv", twoTracks, pgs)), "mp4",
         ConvertRemuxAudioSelection::all(), {0, 1, 2}, false, 1,
         QStringLiteral("MP4 不支持直接保留字幕轨，1 条字幕将不写入输出文件")},
        {"excluding one track", probed("/v/a.mkv", video("mkv", twoTracks)), "mp4",
         ConvertRemuxAudioSelection::excluding({1}), {0, 2}, false, 0, std::nullopt},
        {"no audio", probed("/v/a.mkv", video("mkv", twoTracks)), "mov", ConvertRemuxAudioSelection::none(), {0},
         false, 0, std::nullopt},
        {"pending: extension decides redundancy", pendingMkv, "mkv", ConvertRemuxAudioSelection::all(), {}, true, 0,
         std::nullopt},
    };
    for (const Case &c : cases) {
        // Take the default-only case: track 2 carries the default flag, so track 1 is left out and
        // the streams are {0, 2, 3}. Something is lost, so going from mkv to mkv is no longer
        // redundant.
        const ConvertRemuxPlan plan = ConvertRemuxPlan::make(c.item, c.container, c.selection, tables());
        EXPECT_EQ(plan.streamIndices, c.streams) << c.name;
        EXPECT_EQ(plan.isRedundantSameContainerCopy, c.redundant) << c.name;
        EXPECT_EQ(plan.droppedSubtitleCount, c.dropped) << c.name;
        EXPECT_EQ(plan.subtitleNotice, c.notice) << c.name;
        // Follows from the item alone, so the table needs no column for it.
        EXPECT_EQ(plan.isMetadataPending, !c.item.metadata) << c.name;
        // A pending plan reports itself incompatible, with the unfinished reading as its reason,
        // even where it is marked redundant as well. Incompatibility alone therefore does not say
        // that the container refuses the streams.
        if (!c.item.metadata)
            EXPECT_EQ(plan.capability, RemuxCapability::incompatible(localizedMessage("元数据尚未读取完成")));
        else
            EXPECT_TRUE(plan.capability.isCompatible()) << c.name << plan.capability.reason.text().toStdString();
    }

    // Two subtitle tracks MP4 cannot take.
    const ConvertRemuxPlan two = ConvertRemuxPlan::make(
        probed("/v/b.mkv", video("mkv", {}, {subtitle(1, "PGS"), subtitle(2, "DVD_SUBTITLE")})), "mp4",
        ConvertRemuxAudioSelection::all(), tables());
    // One notice covers both tracks and carries their number; it does not list the codecs.
    EXPECT_EQ(two.droppedSubtitleCount, 2);
    EXPECT_EQ(two.subtitleNotice, QStringLiteral("MP4 不支持直接保留字幕轨，2 条字幕将不写入输出文件"));

    // The engine's reason for audio it cannot copy.
    const ConvertRemuxPlan opus = ConvertRemuxPlan::make(probed("/v/o.mkv", video("mkv", {audio(1, "Opus")})), "mov",
                                                         ConvertRemuxAudioSelection::all(), tables());
    EXPECT_FALSE(opus.capability.isCompatible());
    // The wording is the engine's own, so only its presence is checked.
    EXPECT_FALSE(opus.capability.reason.isEmpty());
}

TEST(ConvertPlanInputs, AudioSelectionAndPickFollowTheirRules)
{
    const QList<AudioTrackInfo> noDefault{audio(4, "AAC"), audio(7, "MP3")};
    // Neither track is flagged, so the first one, id 4, stands in for the default. With no tracks
    // at all the result is empty.
    EXPECT_EQ(ConvertRemuxAudioSelection::defaultOnly().apply(noDefault), QList<AudioTrackInfo>{noDefault.first()});
    EXPECT_TRUE(ConvertRemuxAudioSelection::defaultOnly().apply({}).isEmpty());
    // Ordinals count from 1: 2 is the second track and 0 matches nothing. An explicit index is
    // compared with the track's id instead, so 7 finds that same second track.
    EXPECT_EQ(ConvertAudioTrackPick::ordinal(2).resolve(noDefault), noDefault.at(1));
    EXPECT_EQ(ConvertAudioTrackPick::ordinal(0).resolve(noDefault), std::nullopt);
    EXPECT_EQ(ConvertAudioTrackPick::explicitIndex(7).resolve(noDefault), noDefault.at(1));
    // The flag wins over position: the second track carries it, so id 2 comes back and not the
    // first track.
    EXPECT_EQ(ConvertAudioTrackPick::defaultTrack().resolve({audio(1, "AAC"), audio(2, "AAC", true)})->id, 2);

    // Typed numbers of any size truncate without breaking.
    EXPECT_EQ(wholeNumberPart(37.9), 37);
    // Truncation goes toward zero; rounding down would give -3.
    EXPECT_EQ(wholeNumberPart(-2.5), -2);
    // NaN and numbers beyond the range of qint64 cannot simply be cast, as that is undefined in
    // C++, so they need handling of their own.
    EXPECT_EQ(wholeNumberPart(std::nan("")), 0);
    // The exact result for oversized input is left open. It only has to stay positive and huge,
    // above 2^60, and not wrap round to a negative number.
    EXPECT_GT(wholeNumberPart(std::numeric_limits<double>::infinity()), qint64(1) << 60);
    EXPECT_GT(wholeNumberPart(1e300), qint64(1) << 60);
}

// Passing no format asks for the track as it is; passing one asks for a conversion. When only the
// codec is in the way, as with Opus, the plan still names the track it picked; when the pick
// itself fails, it has no track.
TEST(ConvertAudioExtractPlan, BlocksWithTheReasonThatApplies)
{
    const MediaItem twoTracks = probed("/v/a.mkv", video("mkv", {audio(1, "AAC"), audio(2, "Opus", true)}));
    // Asking this file for track 1 must say that it has no sound, and not that it has only 0
    // tracks.
    const MediaItem silent = probed("/v/s.mkv", video("mkv"));
    struct Case {
        const char *name;
        MediaItem item;
        ConvertAudioTrackPick pick;
        std::optional<QString> format;
        std::optional<qint64> track;
        std::optional<QString> extension;
        std::optional<QString> blocked;
    };
    // The default track is the Opus one, id 2. Taken as it is, it is blocked; asked for as mp3 it
    // passes, because the source codec then no longer matters. The AAC track taken as it is gets
    // the extension m4a.
    const Case cases[] = {
        {"ordinal 3 of 2", twoTracks, ConvertAudioTrackPick::ordinal(3), std::nullopt, std::nullopt, std::nullopt,
         QStringLiteral("只有 2 条音轨，没有第 3 条")},
        {"explicit missing", twoTracks, ConvertAudioTrackPick::explicitIndex(9), "mp3", std::nullopt, std::nullopt,
         QStringLiteral("指定的那条音轨在这个文件里不存在")},
        {"no audio", silent, ConvertAudioTrackPick::ordinal(1), "mp3", std::nullopt, std::nullopt,
         QStringLiteral("这个文件没有音轨")},
        {"Opus passthrough", twoTracks, ConvertAudioTrackPick::defaultTrack(), std::nullopt, 2, std::nullopt,
         QStringLiteral("Opus 不支持原样提取")},
        {"AAC passthrough", twoTracks, ConvertAudioTrackPick::ordinal(1), std::nullopt, 1, "m4a", std::nullopt},
        {"MP3 whatever the codec", twoTracks, ConvertAudioTrackPick::defaultTrack(), "mp3", 2, "mp3", std::nullopt},
    };
    for (const Case &c : cases) {
        const ConvertAudioExtractPlan plan = ConvertAudioExtractPlan::make(c.item, c.pick, c.format);
        // Compares ids through optionals, so a missing track fails the check without an empty
        // optional being read.
        EXPECT_EQ(plan.track ? std::optional<qint64>(plan.track->id) : std::nullopt, c.track) << c.name;
        EXPECT_EQ(plan.outputExtension, c.extension) << c.name;
        EXPECT_EQ(plan.blockedReason, c.blocked) << c.name;
    }
    const ConvertAudioExtractPlan pending = ConvertAudioExtractPlan::make(
        MediaItem::make(QUrl::fromLocalFile("/v/p.mkv")), ConvertAudioTrackPick::defaultTrack(), "mp3");
    // The reason given is that the file is still being read, not that it has no sound: without
    // metadata the tracks are unknown, which is not the same as there being none.
    EXPECT_TRUE(pending.isMetadataPending);
    EXPECT_EQ(pending.blockedReason, QStringLiteral("媒体信息还在读取中"));
}

TEST(ConvertReencodePlan, EstimatesManualBitratesAndBlocksUnknownDurations)
{
    // 100 kbps on 720p: the floor message, unless the output would outgrow the source.
    MediaMetadata big = video("mp4", {audio(1, "AAC")});
    // A typed 100 kbps is raised to 150. With 128 kbps for the one AAC track that makes 278 kbps,
    // and 278 * 1000 * 60 / 8 is 2,085,000 bytes. This is well under the 50,000,000 of the source,
    // so the message speaks of quality and not of size.
    const ConvertReencodePlan floor =
        ConvertReencodePlan::make(probed("/v/a.mp4", big), ConvertReencodeTarget::manual(100), std::nullopt, VideoEncoder::h264, "mp4", tables());
    EXPECT_EQ(floor.estimate.targetVideoBitrateKbps, 150);
    EXPECT_EQ(floor.estimate.estimatedOutputBytes, qint64((150 + 128) * 1000 * 60 / 8));
    EXPECT_EQ(floor.estimate.riskMessage,
              QStringLiteral("画质风险高：150 kbps 远低于 720p 建议下限 2500 kbps，画面会明显模糊"));
    EXPECT_TRUE(floor.estimate.isRisky);
    // A risk is only a warning; the file can still be converted.
    EXPECT_FALSE(floor.blockedReason);

    MediaMetadata small = video("mp4", {audio(1, "AAC")});
    small.fileSize = 1'000'000; // the estimate of 2,085,000 bytes is larger
    const ConvertReencodePlan larger =
        ConvertReencodePlan::make(probed("/v/a.mp4", small), ConvertReencodeTarget::manual(100), std::nullopt, VideoEncoder::h264, "mp4", tables());
    // The settings and the estimate are the same as before, but now the estimate exceeds the
    // source, so the message about size takes the place of the one about quality. Sizes use
    // decimal units and are rounded: 2,085,000 bytes read as 2.1 MB.
    EXPECT_EQ(larger.estimate.riskMessage,
              QStringLiteral("目标码率下预计输出约 2.1 MB，比原文件（1 MB）还大，压缩没有意义"));

    MediaMetadata uhd = video("mp4");
    uhd.height = 2160;
    // Big enough to keep the size message out of the way: 4000 kbps over 60 s is only 30,000,000
    // bytes.
    uhd.fileSize = 5'000'000'000;
    const ConvertReencodePlan scaled =
        ConvertReencodePlan::make(probed("/v/a.mp4", uhd), ConvertReencodeTarget::manual(3000), 1080, VideoEncoder::h264, "mp4", tables());
    // The recommended floor is the one for the output height, 1080, and not for the 2160 of the
    // source. 3000 lies below 4000 and is flagged; the next plan sits exactly on 4000 and is not.
    EXPECT_EQ(scaled.estimate.riskMessage,
              QStringLiteral("画质风险高：3000 kbps 远低于 1080p 建议下限 4000 kbps，画面会明显模糊"));
    const ConvertReencodePlan enough =
        ConvertReencodePlan::make(probed("/v/a.mp4", uhd), ConvertReencodeTarget::manual(4000), 1080, VideoEncoder::h264, "mp4", tables());
    EXPECT_FALSE(enough.estimate.isRisky);

    // Duration 0: a ratio cannot be turned into a bitrate, a manual bitrate can.
    MediaMetadata noDuration = video("mp4");
    noDuration.duration = 0;
    // A ratio sets a target size, and a bitrate is size divided by time, so without a length there
    // is nothing to divide by.
    const ConvertReencodePlan ratio =
        ConvertReencodePlan::make(probed("/v/a.mp4", noDuration), ConvertReencodeTarget::ratio(50), std::nullopt, VideoEncoder::h264, "mp4", tables());
    EXPECT_EQ(ratio.blockedReason, QStringLiteral("时长未知，按体积反推不出目标码率"));
    EXPECT_EQ(ratio.estimate.riskMessage, QStringLiteral("时长未知，无法估算"));
    // NaN has to count as an unknown length, just like 0. It compares false with every number, so
    // a test such as duration <= 0 alone would let it through.
    noDuration.duration = std::nan("");
    const ConvertReencodePlan manual =
        ConvertReencodePlan::make(probed("/v/a.mp4", noDuration), ConvertReencodeTarget::manual(2000), std::nullopt, VideoEncoder::h264, "mp4", tables());
    EXPECT_FALSE(manual.blockedReason);
    // Zero stands for an unknown size here, since a bitrate without a length gives none.
    EXPECT_EQ(manual.estimate.estimatedOutputBytes, 0);

    const ConvertReencodePlan pending = ConvertReencodePlan::make(MediaItem::make(QUrl::fromLocalFile("/v/p.mp4")),
                                                                  ConvertReencodeTarget::ratio(50), std::nullopt, VideoEncoder::h264, "mp4", tables());
    EXPECT_EQ(pending.blockedReason, QStringLiteral("媒体信息还在读取中"));
    EXPECT_EQ(pending.estimate.riskMessage, QStringLiteral("元数据尚未读取完成"));
}

// Each sound track costs what the run gives it, in a typed bitrate's
// estimate too; a silent file has no sound to count.
TEST(ConvertReencodePlan, ManualBitratesCountEverySoundTrack)
{
    QList<AudioTrackInfo> thirty;
    for (int track = 1; track <= 30; ++track)
        thirty << audio(track, "AAC");
    struct Case {
        QList<AudioTrackInfo> tracks;
        qint64 soundKbps;
    };
    // With 2000 kbps of picture over 60 s, no sound gives 15,000,000 bytes, one track at 128 kbps
    // gives 15,960,000, and thirty at 16 kbps each add 480 kbps for 18,600,000. Counting a single
    // track, or 128 kbps for each of the thirty, would miss the last figure.
    for (const Case &c : {Case{{}, 0}, Case{{audio(1, "AAC")}, 128}, Case{thirty, 30 * 16}}) {
        const ConvertReencodePlan plan = ConvertReencodePlan::make(probed("/v/a.mp4", video("mp4", c.tracks)),
                                                                   ConvertReencodeTarget::manual(2000), std::nullopt, VideoEncoder::h264,
                                                                   "mp4", tables());
        EXPECT_EQ(plan.estimate.estimatedOutputBytes, (2000 + c.soundKbps) * 1000 * 60 / 8) << c.tracks.size();
    }
}

// A file within its cap keeps its size: copied where the container takes
// its streams as they are, else re-encoded at its own bitrate, and skipped
// when even that would make it bigger.
TEST(ConvertReencodePlan, AFileWithinItsCapIsKeptAtItsSize)
{
    using WithinCap = ConvertReencodePlan::WithinCap;
    // The sound argument sets the first of two tracks; the second stays AAC. The Opus and MP3
    // cases thus show that a single track of another codec is enough to rule out copying. Over 10
    // s, 5,000,000 bytes are 4000 kbps in all, while 66,000 bytes are only 52.8 kbps.
    auto clip = [](const QString &codec, qint64 bytes, qint64 height, const QString &sound = QStringLiteral("AAC")) {
        MediaMetadata metadata = video("mp4", {audio(1, sound), audio(2, "AAC")});
        metadata.videoCodec = codec;
        metadata.fileSize = bytes;
        metadata.height = height;
        metadata.duration = 10;
        return metadata;
    };
    const QString copied = QStringLiteral("原文件 66 KB 已经在 10 MB 的上限以内，不用压缩：音视频流原样复制，大小不变");
    // The codec name stands in the sentence twice as %2, and arg fills both places.
    const auto recoded = [](const char *size, const char *codec) {
        return QStringLiteral("原文件 %1 已经在 10 MB 的上限以内，不用压缩：它不是 %2 + AAC，按它原来的码率重新编码成 %2，不超过上限")
            .arg(QString::fromUtf8(size), QString::fromUtf8(codec));
    };
    struct Case {
        const char *name;
        MediaMetadata metadata;
        VideoEncoder encoder;
        QString container;
        std::optional<int> height;
        WithinCap expected;
        std::optional<QString> note;
        std::optional<QString> blocked;
    };
    // Copying here takes a picture codec that matches the chosen encoder, AAC sound and an
    // unchanged height. Asking for 720 on a 720 file counts as no change, while 720 on a 1080 file
    // means a re-encode with the resolution as the only stated reason.
    const QList<Case> cases{
        {"copied into mp4", clip("H.264", 66'000, 720), VideoEncoder::h264, "mp4", std::nullopt,
         WithinCap::copyStreams, copied, std::nullopt},
        {"copied into mkv at its own height", clip("H.264", 66'000, 720), VideoEncoder::h264, "mkv", 720,
         WithinCap::copyStreams, copied, std::nullopt},
        {"HEVC copied when HEVC is chosen", clip("HEVC", 66'000, 720), VideoEncoder::hevc, "mp4", std::nullopt,
         WithinCap::copyStreams, copied, std::nullopt},
        {"a new height is re-encoded", clip("H.264", 5'000'000, 1080), VideoEncoder::h264, "mp4", 720,
         WithinCap::ownBitrate,
         QStringLiteral("原文件 5 MB 已经在 10 MB 的上限以内，不用压缩：只改分辨率，按它原来的码率重新编码"), std::nullopt},
        {"HEVC re-encoded when H.264 is chosen", clip("HEVC", 5'000'000, 720), VideoEncoder::h264, "mkv",
         std::nullopt, WithinCap::ownBitrate, recoded("5 MB", "H.264"), std::nullopt},
        {"H.264 re-encoded when HEVC is chosen", clip("H.264", 5'000'000, 720), VideoEncoder::hevc, "mp4",
         std::nullopt, WithinCap::ownBitrate, recoded("5 MB", "HEVC"), std::nullopt},
        {"VP9 with Opus re-encoded into mkv", clip("VP9", 5'000'000, 720, QStringLiteral("Opus")), VideoEncoder::h264,
         "mkv", std::nullopt, WithinCap::ownBitrate, recoded("5 MB", "H.264"), std::nullopt},
        {"H.264 with MP3 sound re-encoded", clip("H.264", 5'000'000, 720, QStringLiteral("MP3")), VideoEncoder::h264,
         "mkv", std::nullopt, WithinCap::ownBitrate, recoded("5 MB", "H.264"), std::nullopt},
        {"mp4 cannot take the picture", clip("WMV2", 5'000'000, 720), VideoEncoder::h264, "mp4", std::nullopt,
         WithinCap::ownBitrate, recoded("5 MB", "H.264"), std::nullopt},
        {"even the floors would grow it", clip("WMV2", 66'000, 720), VideoEncoder::h264, "mp4", std::nullopt,
         WithinCap::no, std::nullopt,
         QStringLiteral("原文件 66 KB 已经在 10 MB 的上限以内，不用压缩；重新编码到最低码率也会比它大，所以跳过")},
    };
    for (const Case &c : cases) {
        // The cap is given in decimal megabytes: 10 means 10,000,000 bytes, so both file sizes in
        // the table lie within it.
        const ConvertReencodePlan plan = ConvertReencodePlan::make(
            probed("/v/a.mp4", c.metadata), ConvertReencodeTarget::cap(10), c.height, c.encoder, c.container, tables());
        // The last case ends in WithinCap::no although the file is within its cap. The 150 kbps
        // that a typed 100 is raised to would by itself take 187,500 bytes in 10 s, against a
        // source of 66,000, so the file is skipped with a reason.
        EXPECT_EQ(plan.withinCap, c.expected) << c.name;
        EXPECT_EQ(plan.note, c.note) << c.name;
        EXPECT_EQ(plan.blockedReason, c.blocked) << c.name;
        EXPECT_FALSE(plan.estimate.isRisky) << c.name;
        // A copy takes the picture and both sound tracks and is expected to be exactly as big as
        // the source. That is why 66,000-byte files can be kept here when a re-encode of that size
        // would be skipped.
        if (c.expected == WithinCap::copyStreams) {
            EXPECT_EQ(plan.copiedStreams, (QList<int>{0, 1, 2})) << c.name;
            EXPECT_EQ(plan.estimate.estimatedOutputBytes, c.metadata.fileSize) << c.name;
        }
        // The estimate may not exceed the source, or the file would belong among the skipped ones.
        // Of the outcomes in this table, only this one carries the cap along as its largest output
        // size.
        if (c.expected == WithinCap::ownBitrate) {
            EXPECT_LE(plan.estimate.estimatedOutputBytes, c.metadata.fileSize) << c.name;
            EXPECT_EQ(plan.largestOutputBytes, 10'000'000) << c.name;
        } else {
            EXPECT_EQ(plan.largestOutputBytes, std::nullopt) << c.name;
        }
    }

    // A cap below the file compresses it as before.
    const ConvertReencodePlan above = ConvertReencodePlan::make(
        probed("/v/a.mp4", clip("H.264", 50'000'000, 720)), ConvertReencodeTarget::cap(10), std::nullopt, VideoEncoder::h264, "mp4", tables());
    // The same value as for the skipped file above, but for another reason: 50,000,000 bytes are
    // over the cap of 10,000,000, so the file is to be compressed, and there is no note about
    // keeping it.
    EXPECT_EQ(above.withinCap, WithinCap::no);
    EXPECT_EQ(above.note, std::nullopt);
    const QList<ConvertRowBadge> badges =
        ConvertReencodePlan::make(probed("/v/a.mp4", cases.first().metadata), ConvertReencodeTarget::cap(10),
                                  std::nullopt, VideoEncoder::h264, "mp4", tables())
            .badges();
    // Uses the first case, the clip that is copied. The second badge says that no compression is
    // needed, and its tint is neutral because nothing is wrong with the file.
    ASSERT_EQ(badges.size(), 2);
    EXPECT_EQ(badges.at(1).text, QStringLiteral("不用压缩"));
    EXPECT_EQ(badges.at(1).tint, ConvertRowBadgeTint::neutral);
}

TEST(ConvertReencodeBatchSummary, CountsOnlyConvertiblePlans)
{
    // Fills in the figures by hand, so the sums can be checked without any estimating.
    auto plan = [](qint64 original, qint64 estimated, bool risky, std::optional<QString> blocked) {
        ConvertReencodePlan p;
        p.originalBytes = original;
        p.estimate.estimatedOutputBytes = estimated;
        p.estimate.isRisky = risky;
        p.blockedReason = std::move(blocked);
        return p;
    };
    const auto summary = ConvertReencodeBatchSummary::make(
        {plan(1000, 400, true, std::nullopt), plan(1000, 600, false, std::nullopt), plan(9000, 1, true, "x")});
    // The third plan is blocked, so its 9000 bytes and its risk flag stay out of the totals. The
    // other two have 2000 original bytes and 400 + 600 = 1000 estimated ones, a saving of 50
    // percent, and one of them is risky.
    EXPECT_EQ(summary, (ConvertReencodeBatchSummary{2, 1, 1, 2000, 1000, 50}));
    // An original size of 0 must not be divided by, and growth from 100 to 300 bytes is reported
    // as a saving of 0, not as a negative one.
    EXPECT_EQ(ConvertReencodeBatchSummary::make({plan(0, 0, false, std::nullopt)}).savedPercent, 0);
    EXPECT_EQ(ConvertReencodeBatchSummary::make({plan(100, 300, false, std::nullopt)}).savedPercent, 0);
}

TEST(ConvertRowBadges, SayWhatHappensToEachFile)
{
    // Each of the three plan types gives a single badge for a file still being read. For the remux
    // it comes instead of the redundancy badge, although mkv to mkv already counts as redundant at
    // this point.
    const MediaItem pending = MediaItem::make(QUrl::fromLocalFile("/v/p.mkv"));
    for (const QList<ConvertRowBadge> &badges :
         {ConvertRemuxPlan::make(pending, "mkv", ConvertRemuxAudioSelection::all(), tables()).badges(),
          ConvertReencodePlan::make(pending, ConvertReencodeTarget::ratio(50), std::nullopt, VideoEncoder::h264, "mp4", tables()).badges(),
          ConvertAudioExtractPlan::make(pending, ConvertAudioTrackPick::defaultTrack(), std::nullopt).badges()}) {
        ASSERT_EQ(badges.size(), 1);
        EXPECT_EQ(badges.first().text, QStringLiteral("读取中"));
        EXPECT_EQ(badges.first().tint, ConvertRowBadgeTint::neutral);
    }

    const QList<SubtitleTrackInfo> srt{subtitle(2, "SRT")};
    const auto redundant =
        ConvertRemuxPlan::make(probed("/v/a.mkv", video("mkv", {audio(1, "AAC")}, srt)), "mkv",
                               ConvertRemuxAudioSelection::all(), tables())
            .badges();
    ASSERT_EQ(redundant.size(), 1);
    // Both the sound and the subtitle are kept and the container stays mkv, so the badge calls the
    // conversion pointless.
    EXPECT_EQ(redundant.first().text, QStringLiteral("白转一场"));
    const auto dropped = ConvertRemuxPlan::make(probed("/v/a.mkv", video("mkv", {audio(1, "AAC")}, {subtitle(2, "PGS")})), "mp4",
                                                ConvertRemuxAudioSelection::all(), tables())
                             .badges();
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped.first().text, QStringLiteral("丢 1 条字幕"));
    // The badge itself is short; its help carries the full sentence, the same one the plan gives
    // as its subtitleNotice.
    EXPECT_EQ(dropped.first().help, QStringLiteral("MP4 不支持直接保留字幕轨，1 条字幕将不写入输出文件"));

    const auto opus = ConvertAudioExtractPlan::make(probed("/v/o.mkv", video("mkv", {audio(1, "Opus")})),
                                                    ConvertAudioTrackPick::defaultTrack(), std::nullopt)
                          .badges();
    EXPECT_EQ(opus.first().text, QStringLiteral("跳过"));
    // The help is the blocked reason, a line break, and then what queueing does: this file is
    // skipped and the others are still exported.
    EXPECT_EQ(opus.first().help, QStringLiteral("Opus 不支持原样提取\n入队时会跳过这个文件，其余文件照常导出。"));

    // Same size: no saving text.
    ConvertReencodePlan even;
    even.originalBytes = 5'000'000;
    // The braces fill the estimate in field order: video kbps, bytes, risk flag, risk message.
    // Reordering those fields would change the meaning of this line and of the risky estimate
    // below.
    even.estimate = {1200, 5'000'000, false, std::nullopt};
    EXPECT_EQ(even.badges(), (QList<ConvertRowBadge>{{QStringLiteral("→ 5 MB"), ConvertRowBadgeTint::neutral,
                                                      QStringLiteral("原始 5 MB → 预计 5 MB\n目标视频码率 1200 kbps")}}));
    ConvertReencodePlan risky;
    risky.originalBytes = 10'000'000;
    risky.estimate = {150, 2'500'000, true, QStringLiteral("太糊")};
    // Going from 10,000,000 to 2,500,000 bytes saves 75 percent, which the help adds in brackets.
    // The risk does not replace the size badge but follows it as a second one.
    const auto riskyBadges = risky.badges();
    ASSERT_EQ(riskyBadges.size(), 2);
    EXPECT_EQ(riskyBadges.at(0).help, QStringLiteral("原始 10 MB → 预计 2.5 MB（预计节省 75%）\n目标视频码率 150 kbps"));
    EXPECT_EQ(riskyBadges.at(1).text, QStringLiteral("风险"));
    EXPECT_EQ(riskyBadges.at(1).tint, ConvertRowBadgeTint::warning);
}

TEST(UniqueOutputURL, SkipsExistingAndReservedNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty file is enough, since all that matters is that the name is taken on disk.
    QFile existing(dir.filePath("clip.mp3"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QUrl candidate = QUrl::fromLocalFile(dir.filePath("clip.mp3"));
    // clip.mp3 is on disk and clip-2.mp3 is only reserved, so the first free name is clip-3.mp3.
    // Reserved names are passed as local paths and not as URLs, and numbering starts at 2.
    EXPECT_EQ(uniqueOutputURL(candidate, {dir.filePath("clip-2.mp3")}), QUrl::fromLocalFile(dir.filePath("clip-3.mp3")));
    const QUrl fresh = QUrl::fromLocalFile(dir.filePath("other.mp3"));
    // A free name comes back unchanged. other.mp3 is never written, so in the next check the
    // reservation alone forces the -2.
    EXPECT_EQ(uniqueOutputURL(fresh, {}), fresh);
    EXPECT_EQ(uniqueOutputURL(fresh, {fresh.toLocalFile()}), QUrl::fromLocalFile(dir.filePath("other-2.mp3")));
    // A name at the limit gives up characters for its number.
    const QUrl atTheLimit = QUrl::fromLocalFile(dir.filePath(QString(251, QLatin1Char('a')) + QStringLiteral(".mp3")));
    // 251 letters and .mp3 make 255 characters, a common limit for a file name. The room for -2 is
    // taken from the stem, since 249 + 2 + 4 is 255 again, and the extension stays whole.
    EXPECT_EQ(uniqueOutputURL(atTheLimit, {atTheLimit.toLocalFile()}),
              QUrl::fromLocalFile(dir.filePath(QString(249, QLatin1Char('a')) + QStringLiteral("-2.mp3"))));
}

} // namespace

// A re-encode with a size cap writes the source's subtitle tracks wherever
// the container holds them (text as MP4's own text track), whether the file
// is copied within its cap or compressed; what it cannot hold is said.
TEST(ConvertReencodePlan, SubtitlesGoAlongWhereTheContainerHoldsThem)
{
    using WithinCap = ConvertReencodePlan::WithinCap;
    struct Case {
        const char *name;
        QList<SubtitleTrackInfo> subtitles;
        QString container;
        qint64 bytes;
        WithinCap expected;
        QList<int> copied;
        std::optional<QString> notice;
    };
    // With SRT and PGS into mp4, stream 2 is copied and stream 3 left out, giving {0, 1, 2} and a
    // notice that counts one; the lost subtitle does not stop the copy. Mkv holds both, so all
    // four streams go along without a notice. The 50,000,000-byte files are over the cap of
    // 10,000,000 and get compressed, yet their notices follow the same container rules.
    const QList<Case> cases{
        {"within the cap, SRT into mp4", {subtitle(2, "SRT")}, "mp4", 66'000, WithinCap::copyStreams, {0, 1, 2},
         std::nullopt},
        {"within the cap, SRT and PGS into mp4", {subtitle(2, "SRT"), subtitle(3, "PGS")}, "mp4", 66'000,
         WithinCap::copyStreams, {0, 1, 2}, QStringLiteral("MP4 不支持直接保留字幕轨，1 条字幕将不写入输出文件")},
        {"within the cap, SRT and PGS into mkv", {subtitle(2, "SRT"), subtitle(3, "PGS")}, "mkv", 66'000,
         WithinCap::copyStreams, {0, 1, 2, 3}, std::nullopt},
        {"compressed, PGS into mov", {subtitle(2, "PGS")}, "mov", 50'000'000, WithinCap::no, {},
         QStringLiteral("MOV 不支持直接保留字幕轨，1 条字幕将不写入输出文件")},
        {"compressed, ASS into mp4", {subtitle(2, "ASS")}, "mp4", 50'000'000, WithinCap::no, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        MediaMetadata metadata = video("mkv", {audio(1, "AAC")}, c.subtitles);
        metadata.fileSize = c.bytes;
        metadata.height = 720;
        metadata.duration = 10;
        const ConvertReencodePlan plan = ConvertReencodePlan::make(probed("/v/a.mkv", metadata),
                                                                   ConvertReencodeTarget::cap(10), std::nullopt,
                                                                   VideoEncoder::h264, c.container, tables());
        EXPECT_EQ(plan.withinCap, c.expected) << c.name;
        // The compressed rows leave copied empty and are not compared, because that column only
        // describes a copy.
        if (c.expected == WithinCap::copyStreams)
            EXPECT_EQ(plan.copiedStreams, c.copied) << c.name;
        EXPECT_EQ(plan.subtitleNotice, c.notice) << c.name;
    }
}

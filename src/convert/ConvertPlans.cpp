/*
 * Works out, for one file at a time, what a remux, a re-encode or an audio extraction would do
 * with it, and sums up a batch of re-encodes. Each make function combines the file's metadata with
 * the panel's settings and returns a plan by value. Missing metadata gives a plan marked as
 * pending, which is also incompatible or blocked. Re-encode plans get their numbers from
 * CompressionEstimator or from manualEstimate, and a file already within its cap goes on to
 * keepWithinCap. The batch summary leaves out plans that carry a blockedReason.
 */
#include "convert/ConvertPlans.h"

#include "media/MediaDisplayText.h"
#include "services/FileExtension.h"
#include "services/Localization.h"
#include "transcode/common/AudioExportFormat.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/engine/StreamCopyCheck.h"
#include "transcode/engine/TranscodeEngine.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Saturates instead of wrapping: 3000000000 becomes 2147483647, so an oversized setting stays
// large and cannot turn negative.
int clampedInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Predicts size and risk for a bitrate typed by hand. The bitrate is fixed and the size follows
// from it, the reverse of the ratio and cap targets, so an unknown duration does not block the
// plan; it only leaves the size uncalculated.
CompressionEstimator::Estimate manualEstimate(qint64 requestedKbps, const MediaMetadata &metadata,
                                              std::optional<int> targetHeight)
{
    // Requests below 150 kbps are raised to 150; 151 and above are taken as they are.
    const qint64 videoKbps = requestedKbps >= 151 ? requestedKbps : 150;
    CompressionEstimator::Estimate estimate;
    estimate.targetVideoBitrateKbps = clampedInt(videoKbps);
    const double duration = metadata.duration;
    if (duration > 0) {
        // The sound as the run encodes it: every kept track its share.
        const bool hasVideo = metadata.height > 0 || targetHeight;
        const CompressionEstimator::Bitrates rates = CompressionEstimator::bitrates(
            estimate.targetVideoBitrateKbps, hasVideo, int(metadata.audioTracks.size()));
        // Kilobits per second times seconds, divided by 8, gives bytes. With 2000 kbps of video
        // and two tracks at 128 kbps, 60 seconds come to 2256 * 1000 * 60 / 8 = 16920000 bytes.
        const double bytes =
            (double(rates.videoKbps) + double(rates.audioKbpsPerTrack) * rates.audioTracks) * 1000.0 * duration / 8.0;
        // Casting a double beyond the range of qint64 is undefined, so sizes from 9.2e18 up, just
        // under the maximum, are set to the maximum.
        estimate.estimatedOutputBytes =
            bytes >= 9.2e18 ? std::numeric_limits<qint64>::max() : qint64(std::trunc(bytes));
    }
    // The floor is judged at the output height; the source height counts only when no new one is
    // chosen.
    const qint64 height = targetHeight ? qint64(*targetHeight) : metadata.height;
    const qint64 floor = CompressionEstimator::suggestedFloorKbps(clampedInt(height));
    // At most one message is given, and growth beyond the source comes before poor quality. A file
    // size of 0 skips the size comparison, since there is nothing to compare with.
    if (metadata.fileSize >= 1 && metadata.fileSize < estimate.estimatedOutputBytes) {
        estimate.riskMessage = localizedFormat("目标码率下预计输出约 %1$@，比原文件（%2$@）还大，压缩没有意义",
                                               {fileSizeText(estimate.estimatedOutputBytes),
                                                fileSizeText(metadata.fileSize)});
    } else if (requestedKbps < floor) {
        estimate.riskMessage =
            localizedFormat("画质风险高：%1$@ kbps 远低于 %2$@p 建议下限 %3$@ kbps，画面会明显模糊",
                            {QString::number(videoKbps), QString::number(height), QString::number(floor)});
    }
    // The flag follows the message, so a risky estimate from here has a text to show.
    estimate.isRisky = estimate.riskMessage.has_value();
    return estimate;
}

} // namespace

ConvertRemuxPlan ConvertRemuxPlan::make(const MediaItem &item, const QString &container,
                                        const ConvertRemuxAudioSelection &audioSelection,
                                        const TranscodeEngine &engine)
{
    const std::optional<MediaMetadata> &metadata = item.metadata;
    const QList<AudioTrackInfo> audioTracks = metadata ? metadata->audioTracks : QList<AudioTrackInfo>{};
    const QList<SubtitleTrackInfo> subtitleTracks = metadata ? metadata->subtitleTracks : QList<SubtitleTrackInfo>{};

    // The audio choice is applied first because the capability check, the stream list and the
    // redundancy test below all work on the kept tracks.
    ConvertRemuxPlan plan;
    plan.includedAudioTracks = audioSelection.apply(audioTracks);

    // A subtitle codec the container cannot take costs only that track: it is dropped with a
    // notice and does not make the file incompatible.
    QList<SubtitleTrackInfo> keptSubtitles;
    for (const SubtitleTrackInfo &track : subtitleTracks)
        if (engine.supportsSubtitleCodec(track.codec, container))
            keptSubtitles << track;
    plan.droppedSubtitleCount = int(subtitleTracks.size() - keptSubtitles.size());
    if (plan.droppedSubtitleCount > 0)
        plan.subtitleNotice = localizedFormat("%1$@ 不支持直接保留字幕轨，%2$@ 条字幕将不写入输出文件",
                                              {container.toUpper(), QString::number(plan.droppedSubtitleCount)});

    if (!metadata) {
        plan.capability = RemuxCapability::incompatible(localizedMessage("元数据尚未读取完成"));
    } else {
        // Only the kept tracks' codecs are passed on, so deselecting a track takes its codec out
        // of the compatibility question.
        QStringList audioCodecs;
        for (const AudioTrackInfo &track : plan.includedAudioTracks)
            audioCodecs << track.codec;
        plan.capability = engine.remuxCapability(metadata->videoCodec, audioCodecs, container);
    }

    // Indices are listed as video, then audio, then subtitles, whatever their order in the source.
    // A file without a video stream index starts with its audio.
    if (metadata && metadata->videoStreamIndex)
        plan.streamIndices << int(*metadata->videoStreamIndex);
    for (const AudioTrackInfo &track : plan.includedAudioTracks)
        plan.streamIndices << int(track.id);
    for (const SubtitleTrackInfo &track : keptSubtitles)
        plan.streamIndices << int(track.id);

    // The extension recorded in the metadata takes precedence over the one in the URL.
    const QString sourceExtension = metadata && metadata->sourceFileExtension
                                        ? *metadata->sourceFileExtension
                                        : lowerExtension(item.url.path());
    // True when the remux would change neither container nor tracks: mkv to mkv keeping 2 of 2
    // audio tracks is redundant, keeping 1 of 2 is not. Without metadata both track lists are
    // empty, so the extension alone decides; check isMetadataPending as well.
    plan.isRedundantSameContainerCopy = sourceExtension == container
                                        && plan.includedAudioTracks.size() == audioTracks.size()
                                        && plan.droppedSubtitleCount == 0;
    plan.isMetadataPending = !metadata;
    return plan;
}

namespace {

// A file that a cap leaves as it is keeps its size: copied only when its
// streams already are what the compression writes (the chosen picture
// codec, AAC sound) in a container that takes them and no new height is
// asked for; else re-encoded into the chosen codec at its own bitrate, held
// to the cap, unless even that would make it bigger.
void keepWithinCap(ConvertReencodePlan &plan, const MediaMetadata &metadata, double capMB,
                   std::optional<int> targetHeight, VideoEncoder encoder, const QString &container,
                   const TranscodeEngine &engine)
{
    const QString size = fileSizeText(metadata.fileSize);
    // The cap is turned into bytes by the estimator, so the texts and largestOutputBytes use the
    // same figure.
    const qint64 capBytes =
        CompressionEstimator::targetBytes(metadata.fileSize, CompressionEstimator::Target::cap(capMB));
    const QString cap = fileSizeText(capBytes);
    // Copying is tried before the size check below, because a copy keeps the source size and the
    // re-encode estimate does not matter for it.
    if (const std::optional<QList<int>> streams =
            streamsKeptAsTheyAre(engine, metadata, encoder, targetHeight, container)) {
        plan.withinCap = ConvertReencodePlan::WithinCap::copyStreams;
        plan.copiedStreams = *streams;
        plan.estimate.estimatedOutputBytes = metadata.fileSize;
        if (metadata.videoBitrateKbps)
            plan.estimate.targetVideoBitrateKbps = clampedInt(*metadata.videoBitrateKbps);
        plan.note = localizedFormat("原文件 %1$@ 已经在 %2$@ 的上限以内，不用压缩：音视频流原样复制，大小不变",
                                    {size, cap});
        return;
    }
    // Reached only when the streams cannot be copied. The estimate still holds the estimator's
    // figure here, and one above the source size means re-encoding would defeat the purpose, so
    // the file is skipped.
    if (plan.estimate.estimatedOutputBytes > metadata.fileSize) {
        plan.blockedReason = localizedFormat(
            "原文件 %1$@ 已经在 %2$@ 的上限以内，不用压缩；重新编码到最低码率也会比它大，所以跳过", {size, cap});
        return;
    }
    plan.withinCap = ConvertReencodePlan::WithinCap::ownBitrate;
    // The limit is the cap, not the source size, so the output may grow up to the cap.
    plan.largestOutputBytes = capBytes;
    // Its own bitrate at most, where the file tells it.
    if (metadata.videoBitrateKbps && *metadata.videoBitrateKbps > 0)
        plan.estimate.targetVideoBitrateKbps =
            std::min(plan.estimate.targetVideoBitrateKbps, clampedInt(*metadata.videoBitrateKbps));
    // H.264 or HEVC with AAC fits every container offered, so a file of
    // those codecs is re-encoded only for a new height.
    if (targetHeight && qint64(*targetHeight) != metadata.height)
        plan.note = localizedFormat("原文件 %1$@ 已经在 %2$@ 的上限以内，不用压缩：只改分辨率，按它原来的码率重新编码",
                                    {size, cap});
    else
        plan.note = localizedFormat(
            "原文件 %1$@ 已经在 %2$@ 的上限以内，不用压缩：它不是 %3$@ + AAC，按它原来的码率重新编码成 %3$@，不超过上限",
            {size, cap, VideoEncoders::displayName(encoder)});
}

} // namespace

ConvertReencodePlan ConvertReencodePlan::make(const MediaItem &item, const ConvertReencodeTarget &target,
                                              std::optional<int> targetHeight, VideoEncoder encoder,
                                              const QString &container, const TranscodeEngine &engine)
{
    ConvertReencodePlan plan;
    // Blocked as well as pending, so the batch summary counts the file as skipped until its
    // metadata arrives.
    if (!item.metadata) {
        plan.estimate = {0, 0, true, localized("元数据尚未读取完成")};
        plan.isMetadataPending = true;
        plan.blockedReason = localized("媒体信息还在读取中");
        return plan;
    }
    const MediaMetadata &metadata = *item.metadata;
    plan.originalBytes = metadata.fileSize;
    // Counted for every target kind and before any blocking, so a blocked plan can carry the
    // subtitle notice too.
    for (const SubtitleTrackInfo &track : metadata.subtitleTracks)
        if (!engine.supportsSubtitleCodec(track.codec, container))
            ++plan.droppedSubtitleCount;
    if (plan.droppedSubtitleCount > 0)
        plan.subtitleNotice = localizedFormat("%1$@ 不支持直接保留字幕轨，%2$@ 条字幕将不写入输出文件",
                                              {container.toUpper(), QString::number(plan.droppedSubtitleCount)});
    switch (target.kind) {
    case ConvertReencodeTarget::Kind::ratio:
    case ConvertReencodeTarget::Kind::cap: {
        // The percentage is clamped to int, while the cap keeps its fractions.
        const CompressionEstimator::Target estimatorTarget =
            target.kind == ConvertReencodeTarget::Kind::ratio
                ? CompressionEstimator::Target::ratio(clampedInt(target.percent))
                : CompressionEstimator::Target::cap(target.capMB);
        plan.estimate = CompressionEstimator::estimate(metadata.fileSize, estimatorTarget, targetHeight,
                                                       clampedInt(metadata.height), metadata.duration,
                                                       int(metadata.audioTracks.size()));
        // Written as a negated comparison so that NaN is caught along with zero and negative
        // durations. It comes before the cap handling, so a file of unknown length is blocked even
        // if it already fits the cap.
        if (!(metadata.duration > 0))
            plan.blockedReason = localized("时长未知，按体积反推不出目标码率");
        else if (plan.estimate.keepsSourceSize)
            keepWithinCap(plan, metadata, target.capMB, targetHeight, encoder, container, engine);
        break;
    }
    case ConvertReencodeTarget::Kind::manualKbps:
        // No duration check here, because the bitrate is given and need not be derived from a
        // size.
        plan.estimate = manualEstimate(target.kbps, metadata, targetHeight);
        break;
    }
    return plan;
}

ConvertAudioExtractPlan ConvertAudioExtractPlan::make(const MediaItem &item, const ConvertAudioTrackPick &pick,
                                                      const std::optional<QString> &formatExtension)
{
    ConvertAudioExtractPlan plan;
    if (!item.metadata) {
        plan.isMetadataPending = true;
        plan.blockedReason = localized("媒体信息还在读取中");
        return plan;
    }
    const QList<AudioTrackInfo> &tracks = item.metadata->audioTracks;
    // The track stays in the plan even if the extraction is blocked below for its codec.
    plan.track = pick.resolve(tracks);
    if (plan.track) {
        // A chosen format fixes the extension whatever the source codec is. Only passthrough
        // depends on the codec, and it is blocked when the codec has no extension of its own.
        if (formatExtension) {
            plan.outputExtension = formatExtension;
        } else {
            plan.outputExtension = AudioExportFormat::passthroughFileExtension(plan.track->codec);
            if (!plan.outputExtension)
                plan.blockedReason = localizedFormat("%1$@ 不支持原样提取", {plan.track->codec});
        }
        return plan;
    }
    // Asking for track 3 of a file with two tracks names both numbers. A file without audio gets
    // the last message whichever pick was made; a default pick fails only in that case, since it
    // falls back to the first track.
    if (pick.kind == ConvertAudioTrackPick::Kind::ordinal && !tracks.isEmpty())
        plan.blockedReason = localizedFormat("只有 %1$@ 条音轨，没有第 %2$@ 条",
                                             {QString::number(tracks.size()), QString::number(pick.value)});
    else if (pick.kind == ConvertAudioTrackPick::Kind::explicitIndex && !tracks.isEmpty())
        plan.blockedReason = localized("指定的那条音轨在这个文件里不存在");
    else
        plan.blockedReason = localized("这个文件没有音轨");
    return plan;
}

ConvertReencodeBatchSummary ConvertReencodeBatchSummary::make(const QList<ConvertReencodePlan> &plans)
{
    ConvertReencodeBatchSummary summary;
    // Blocked plans add to neither total, so the saving compares the same files before and after.
    for (const ConvertReencodePlan &plan : plans) {
        if (plan.blockedReason)
            continue;
        ++summary.convertibleCount;
        if (plan.estimate.isRisky)
            ++summary.riskyCount;
        summary.originalTotalBytes += plan.originalBytes;
        summary.estimatedTotalBytes += plan.estimate.estimatedOutputBytes;
    }
    // With five plans of which two are blocked, convertibleCount is 3 and skippedCount is 2.
    // Pending files are among the skipped.
    summary.skippedCount = int(plans.size()) - summary.convertibleCount;
    summary.savedPercent = QueueManager::savedPercent(summary.originalTotalBytes, summary.estimatedTotalBytes);
    return summary;
}

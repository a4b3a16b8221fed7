#include "transcode/engine/CompressionEstimator.h"

#include "media/MediaDisplayText.h"
#include "services/Localization.h"

#include <algorithm>
#include <cmath>

namespace CompressionEstimator {

namespace {
constexpr qint64 audioKbps = 128;
constexpr qint64 lowestVideoKbps = 150;
constexpr qint64 lowestAudioOnlyKbps = 32;
constexpr qint64 highestAudioOnlyKbps = 320;
// A cap is read in the unit every size text uses (decimal megabytes, as file
// managers count), so an output within a "≤10MB" cap never reads above 10 MB.
constexpr double bytesPerMB = 1000.0 * 1000.0;
// Below this a track's sound falls apart; more tracks than the budget
// holds at it overshoot, and the check after the run says so.
constexpr int lowestTrackKbps = 16;
constexpr double planMargin = 0.2;
constexpr qint64 planMarginBytes = 64 * 1024;
} // namespace

qint64 Bitrates::bytesOver(double seconds) const
{
    if (!(seconds > 0) || !std::isfinite(seconds))
        return 0;
    const double kbps = double(videoKbps) + double(audioKbpsPerTrack) * double(audioTracks);
    return static_cast<qint64>(kbps * 1000.0 * seconds * 0.125);
}

Bitrates bitrates(int videoBitrateKbps, bool hasVideo, int audioTracks)
{
    Bitrates rates;
    rates.audioTracks = std::max(audioTracks, 0);
    if (hasVideo)
        rates.videoKbps = int(std::max<qint64>(videoBitrateKbps, lowestVideoKbps));
    const qint64 audioBudget = hasVideo ? audioKbps
                                        : std::clamp<qint64>(videoBitrateKbps, lowestAudioOnlyKbps, highestAudioOnlyKbps);
    rates.audioKbpsPerTrack = int(std::max<qint64>(audioBudget / std::max(audioTracks, 1), lowestTrackKbps));
    return rates;
}

bool isFarAbovePlan(qint64 writtenBytes, qint64 plannedBytes)
{
    if (plannedBytes <= 0)
        return false;
    return double(writtenBytes) > double(plannedBytes) * (1.0 + planMargin) + double(planMarginBytes);
}

qint64 targetBytes(qint64 sourceBytes, const Target &target)
{
    if (target.kind == Target::Kind::cap)
        return static_cast<qint64>(target.limitMB * bytesPerMB);
    return static_cast<qint64>(double(target.percent) * double(sourceBytes) / 100.0);
}

int suggestedFloorKbps(int height)
{
    if (height >= 2160)
        return 16000;
    if (height >= 1440)
        return 10000;
    if (height >= 1080)
        return 4000;
    if (height >= 720)
        return 2500;
    return 1000;
}

Estimate estimate(qint64 sourceBytes, const Target &target, std::optional<int> targetHeight,
                  int sourceHeight, double duration, int audioTracks)
{
    if (!(duration > 0))
        return {0, 0, true, localized("时长未知，无法估算")};

    // A cap above the source aims at the source's own size. Such a file
    // needs no compressing at all: the figures below are then its own
    // bitrate and what a run at it would write, never a warning.
    qint64 aimedBytes = targetBytes(sourceBytes, target);
    const bool withinCap = target.kind == Target::Kind::cap && sourceBytes > 0 && sourceBytes <= aimedBytes;
    if (target.kind == Target::Kind::cap)
        aimedBytes = std::min(aimedBytes, sourceBytes);

    const auto tooSmall = [&](qint64 outputBytes) {
        return localizedFormat(
            "目标体积太小，已按码率下限重新计算：实际输出约 %1$@，比原文件（%2$@）还大，压缩没有意义",
            {fileSizeText(outputBytes), fileSizeText(sourceBytes)});
    };
    const qint64 totalKbps = static_cast<qint64>(double(aimedBytes) * 8.0 / duration / 1000.0);
    if (sourceHeight <= 0 && !targetHeight) {
        // No picture: the whole target goes to the sound, whose encoder
        // takes the bitrate as the job's (see the engine's compression).
        const qint64 audioOnlyKbps = std::clamp<qint64>(totalKbps, lowestAudioOnlyKbps, highestAudioOnlyKbps);
        Estimate result;
        result.targetVideoBitrateKbps = static_cast<int>(audioOnlyKbps);
        result.estimatedOutputBytes =
            bitrates(result.targetVideoBitrateKbps, false, std::max(audioTracks, 1)).bytesOver(duration);
        result.keepsSourceSize = withinCap;
        if (!withinCap && sourceBytes > 0 && result.estimatedOutputBytes > sourceBytes) {
            result.isRisky = true;
            result.riskMessage = tooSmall(result.estimatedOutputBytes);
        }
        return result;
    }
    // The sound first, as the run will encode it: many tracks at their
    // lowest rate can take more than the fixed reserve.
    const Bitrates sound = bitrates(int(lowestVideoKbps), true, audioTracks);
    const qint64 audioTotalKbps = qint64(sound.audioKbpsPerTrack) * sound.audioTracks;
    const qint64 rawKbps = totalKbps - audioTotalKbps;
    const qint64 videoKbps = std::max(rawKbps, lowestVideoKbps);
    const qint64 outputBytes = bitrates(int(videoKbps), true, audioTracks).bytesOver(duration);

    Estimate result;
    result.targetVideoBitrateKbps = static_cast<int>(videoKbps);
    result.estimatedOutputBytes = outputBytes;

    result.keepsSourceSize = withinCap;
    if (withinCap)
        return result;

    const int height = targetHeight.value_or(sourceHeight);
    const int floor = suggestedFloorKbps(height);
    if (sourceBytes > 0 && outputBytes > sourceBytes) {
        result.isRisky = true;
        result.riskMessage = tooSmall(outputBytes);
    } else if (rawKbps < floor) {
        result.isRisky = true;
        result.riskMessage = localizedFormat(
            "画质风险高：有效码率约 %1$@ kbps（远低于 %2$@p 建议下限 %3$@ kbps），画面会明显模糊",
            {QString::number(videoKbps), QString::number(height), QString::number(floor)});
    }
    return result;
}

} // namespace CompressionEstimator

/*
 * Plans a compression: it turns a wanted size into a bitrate, predicts the size that bitrate
 * gives, and flags results that would look poor or outgrow the source. The prediction is worked
 * back from the final bitrate because lower limits may have raised it above what the target
 * allows. The same limits split a bitrate into video and audio rates, and a separate test tells
 * whether a written file has gone well past its plan. Rates are in units of 1000 bits per second.
 */
#include "transcode/CompressionEstimator.h"

#include "media/MediaDisplayText.h"
#include "services/Localization.h"

#include <algorithm>
#include <cmath>

namespace CompressionEstimator {

namespace {
// The sound's whole share beside a picture, divided among the tracks: two tracks get 64 each.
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
// Both margins apply together. The fixed part matters for small files: a plan of 100,000 bytes
// allows 185,536, not just 120,000.
constexpr double planMargin = 0.2;
constexpr qint64 planMarginBytes = 64 * 1024;
} // namespace

qint64 Bitrates::bytesOver(double seconds) const
{
    // Written as a negated comparison so that NaN is caught as well as zero and negative lengths.
    if (!(seconds > 0) || !std::isfinite(seconds))
        return 0;
    const double kbps = double(videoKbps) + double(audioKbpsPerTrack) * double(audioTracks);
    // Multiplying by 0.125 turns bits into bytes: 1000 kbps of video and one 128 kbps track over
    // 10 s give 1,410,000.
    return static_cast<qint64>(kbps * 1000.0 * seconds * 0.125);
}

Bitrates bitrates(int videoBitrateKbps, bool hasVideo, int audioTracks)
{
    Bitrates rates;
    rates.audioTracks = std::max(audioTracks, 0);
    if (hasVideo)
        rates.videoKbps = int(std::max<qint64>(videoBitrateKbps, lowestVideoKbps));
    // Without a picture the given bitrate is the sound's own, so 500 becomes 320 for all tracks
    // together.
    const qint64 audioBudget = hasVideo ? audioKbps
                                        : std::clamp<qint64>(videoBitrateKbps, lowestAudioOnlyKbps, highestAudioOnlyKbps);
    // Three tracks get 42 each; ten would get 12 and are raised to 16, or 160 in all. The max with
    // 1 avoids dividing by zero, and with no tracks the rate adds nothing to bytesOver.
    rates.audioKbpsPerTrack = int(std::max<qint64>(audioBudget / std::max(audioTracks, 1), lowestTrackKbps));
    return rates;
}

bool isFarAbovePlan(qint64 writtenBytes, qint64 plannedBytes)
{
    // Without a plan there is nothing to exceed.
    if (plannedBytes <= 0)
        return false;
    return double(writtenBytes) > double(plannedBytes) * (1.0 + planMargin) + double(planMarginBytes);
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
                  int sourceHeight, double duration)
{
    // An unknown length would be divided by below; NaN ends here too.
    if (!(duration > 0))
        return {0, 0, true, localized("时长未知，无法估算")};

    qint64 targetBytes = 0;
    // A cap above the source's size aims at the source's size, so a generous cap does not inflate
    // the file.
    if (target.kind == Target::Kind::cap)
        targetBytes = std::min(static_cast<qint64>(target.limitMB * bytesPerMB), sourceBytes);
    else
        targetBytes = static_cast<qint64>(double(target.percent) * double(sourceBytes) / 100.0);

    // A target of 10,000,000 bytes over 100 s gives 800 kbps, of which 672 are left for the
    // picture once the sound has its 128.
    const qint64 totalKbps = static_cast<qint64>(double(targetBytes) * 8.0 / duration / 1000.0);
    if (sourceHeight <= 0 && !targetHeight) {
        // No picture: the whole target goes to the sound, whose encoder
        // takes the bitrate as the job's (see the engine's compression).
        const qint64 audioOnlyKbps = std::clamp<qint64>(totalKbps, lowestAudioOnlyKbps, highestAudioOnlyKbps);
        Estimate result;
        result.targetVideoBitrateKbps = static_cast<int>(audioOnlyKbps);
        result.estimatedOutputBytes = static_cast<qint64>(double(audioOnlyKbps) * 1000.0 * duration * 0.125);
        // The lower limit can lift a tiny target above a source that was already smaller.
        if (sourceBytes > 0 && result.estimatedOutputBytes > sourceBytes) {
            result.isRisky = true;
            result.riskMessage = localizedFormat(
                "目标体积太小，已按码率下限重新计算：实际输出约 %1$@，比原文件（%2$@）还大，压缩没有意义",
                {fileSizeText(result.estimatedOutputBytes), fileSizeText(sourceBytes)});
        }
        return result;
    }
    // Negative when the target does not even cover the sound. It is kept apart from the raised
    // rate so that the quality test below sees what the target really allowed.
    const qint64 rawKbps = totalKbps - audioKbps;
    const qint64 videoKbps = std::max(rawKbps, lowestVideoKbps);
    const qint64 outputBytes = static_cast<qint64>(double(videoKbps + audioKbps) * 1000.0 * duration * 0.125);

    Estimate result;
    result.targetVideoBitrateKbps = static_cast<int>(videoKbps);
    result.estimatedOutputBytes = outputBytes;

    const int height = targetHeight.value_or(sourceHeight);
    const int floor = suggestedFloorKbps(height);
    // Outgrowing the source is tested first, as it makes the job pointless; the quality warning is
    // given only when that does not apply. At 1080p, 672 kbps is under the floor of 4000 and is
    // flagged.
    if (sourceBytes > 0 && outputBytes > sourceBytes) {
        result.isRisky = true;
        result.riskMessage = localizedFormat(
            "目标体积太小，已按码率下限重新计算：实际输出约 %1$@，比原文件（%2$@）还大，压缩没有意义",
            {fileSizeText(outputBytes), fileSizeText(sourceBytes)});
    } else if (rawKbps < floor) {
        result.isRisky = true;
        result.riskMessage = localizedFormat(
            "画质风险高：有效码率约 %1$@ kbps（远低于 %2$@p 建议下限 %3$@ kbps），画面会明显模糊",
            {QString::number(videoKbps), QString::number(height), QString::number(floor)});
    }
    return result;
}

} // namespace CompressionEstimator

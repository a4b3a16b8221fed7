#pragma once

#include <QString>

#include <optional>

// Turns a size target into the video bitrate of a compression and predicts
// the output's size, warning when the picture or the saving will disappoint.
namespace CompressionEstimator {

// Either a share of the source's size or a cap in megabytes (1 MB = 1,048,576 bytes).
struct Target {
    enum class Kind { ratio, cap };

    Kind kind = Kind::ratio;
    int percent = 0;
    double limitMB = 0;

    static Target ratio(int percent) { return {Kind::ratio, percent, 0}; }
    static Target cap(double limitMB) { return {Kind::cap, 0, limitMB}; }
};

struct Estimate {
    int targetVideoBitrateKbps = 0;
    qint64 estimatedOutputBytes = 0;
    bool isRisky = false;
    std::optional<QString> riskMessage;
    // A cap the source already keeps to: nothing needs compressing, and
    // the figures are the source's own (its bitrate, its size).
    bool keepsSourceSize = false;

    bool operator==(const Estimate &) const = default;
};

// The target's size in bytes for a source of `sourceBytes`.
qint64 targetBytes(qint64 sourceBytes, const Target &target);

// The lowest video bitrate that still looks acceptable at a picture height.
int suggestedFloorKbps(int height);

// How a compression at `videoBitrateKbps` spends its bits. The sound has
// one budget (the fixed reserve beside a picture, the whole job's bitrate
// without one) that the kept tracks share, so four language tracks cost
// what the estimate counted once.
struct Bitrates {
    int videoKbps = 0; // 0 without a picture
    int audioKbpsPerTrack = 0;
    int audioTracks = 0;

    // The bytes these rates take over `seconds`.
    qint64 bytesOver(double seconds) const;
};
Bitrates bitrates(int videoBitrateKbps, bool hasVideo, int audioTracks);

// How far above its plan a finished compression may land before the miss
// is worth telling: encoders aim at an average, and short files carry
// their container's tables on top.
bool isFarAbovePlan(qint64 writtenBytes, qint64 plannedBytes);

// Pure; safe on any thread. `audioTracks` is how many sound tracks the
// compression keeps (all of the source's): the sound is planned as the run
// will encode it, so the size shown is the size the run aims at and the
// check after the run weighs the output against that same figure.
Estimate estimate(qint64 sourceBytes, const Target &target, std::optional<int> targetHeight,
                  int sourceHeight, double duration, int audioTracks);

} // namespace CompressionEstimator

#pragma once

#include "services/ProcessRunner.h"
#include "transcode/engine/VideoEncoder.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <mutex>
#include <optional>

// How one encoder program is put on an ffmpeg command line.
struct VideoEncoderProfile {
    QString encoderName;            // the name after "-c:v"
    QStringList inputOptions;       // before "-i" (a hardware device to open)
    QStringList encoderOptions;     // right after the encoder name (a preset)
    QString uploadFilter;           // appended to the video filter chain, empty when none
    bool isHardware = false;

    bool operator==(const VideoEncoderProfile &) const = default;
};

// Decides which program encodes a VideoEncoder on this machine. Asked from
// worker threads; implementations must be thread-safe.
class VideoEncoderSelector {
public:
    virtual ~VideoEncoderSelector() = default;
    virtual VideoEncoderProfile profile(VideoEncoder encoder) = 0;
};

// libx264 / libx265 at a fast preset, 8-bit 4:2:0: what runs everywhere.
class SoftwareVideoEncoderSelector : public VideoEncoderSelector {
public:
    VideoEncoderProfile profile(VideoEncoder encoder) override;
    static VideoEncoderProfile softwareProfile(VideoEncoder encoder);
};

// Picks a hardware encoder (VAAPI, then NVENC, then QSV) only when
// `ffmpeg -encoders` lists it and a one-second test encode with it
// succeeds; otherwise the software encoder. Decided once per codec for the
// life of the selector (the shared engine keeps one for the whole run).
class ProbingVideoEncoderSelector : public VideoEncoderSelector {
public:
    // Runs ffmpeg with the given arguments (the executable is the runner's
    // business); the default runs the application's ffmpeg.
    using FFmpegRun = std::function<std::optional<ProcessResult>(const QStringList &arguments)>;
    // The render node a VAAPI encoder opens; nothing when the machine has none.
    using RenderNodeLookup = std::function<std::optional<QString>()>;

    ProbingVideoEncoderSelector();
    ProbingVideoEncoderSelector(FFmpegRun run, RenderNodeLookup renderNode);

    VideoEncoderProfile profile(VideoEncoder encoder) override;

    // The hardware candidates for a codec, in the order they are tried.
    QList<VideoEncoderProfile> hardwareCandidates(VideoEncoder encoder) const;
    // The encoder names listed by `ffmpeg -encoders` output.
    static QStringList parseEncoderList(const QString &text);
    // The arguments of the one-second test encode of a profile.
    static QStringList testEncodeArguments(const VideoEncoderProfile &profile);

private:
    VideoEncoderProfile choose(VideoEncoder encoder);

    FFmpegRun run_;
    RenderNodeLookup renderNode_;
    std::mutex mutex_;
    std::optional<QStringList> listedEncoders_;
    std::array<std::optional<VideoEncoderProfile>, 2> chosen_;
};

#pragma once

#include "transcode/common/FrameRate.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

// The tracks of a source file that a cut export reads: its first picture
// stream (cover art does not count) and its first sound stream, with what
// the export needs of each. A plain value.
struct SourceVideoTrack {
    int streamIndex = 0;
    // As stored, before the rotation is applied.
    QSize storedSize;
    // Degrees the picture is turned for display.
    double rotation = 0;
    // The stream's own frame rate; nothing when the file states none.
    std::optional<FrameRate> frameRate;
    // Bits per second as the file reports them; nothing when unknown.
    std::optional<double> estimatedDataRate;
    // Seconds after the file's start where the first picture lies (a
    // camera that started after the microphone); 0 when unknown.
    double startTime = 0;
    // Seconds after the file's start where the last picture ends (a camera
    // stopped before the microphone); nothing when unknown.
    std::optional<double> endTime = std::nullopt;

    // The size the picture is shown at: stored size turned by the rotation.
    QSize displaySize() const;
};

struct SourceAudioTrack {
    int streamIndex = 0;
    int channels = 0;   // 0 when unknown
    int sampleRate = 0; // 0 when unknown
    std::optional<double> estimatedDataRate;
    // Seconds after the file's start where the first sound lies; 0 when
    // unknown.
    double startTime = 0;
    // Seconds after the file's start where the sound ends; nothing when
    // unknown.
    std::optional<double> endTime = std::nullopt;
};

struct SourceTracks {
    std::optional<SourceVideoTrack> video;
    std::optional<SourceAudioTrack> audio;
    // Seconds; 0 when the file states none.
    double duration = 0;
    // The demuxer's names as the probe gives them ("mpegts",
    // "mov,mp4,m4a,3gp,3g2,mj2"); empty when unknown.
    QString formatName;

    // Runs ffprobe on the file (blocking: worker threads only). Throws
    // TranscodeError: binaryMissing without ffprobe, ffmpegFailed with the
    // end of its error output when it fails or prints no usable report.
    static SourceTracks load(const QString &ffprobe, const QString &absolutePath);
    // The arguments of that run.
    static QStringList probeArguments(const QString &absolutePath);
    // The same with each track's start and end read from the file itself
    // (the probe report leaves them out).
    static SourceTracks loadWithStartTimes(const QString &ffprobe, const QString &absolutePath);
    // Reads ffprobe's "-show_format -show_streams" JSON; nothing when it is
    // not such a report.
    static std::optional<SourceTracks> parse(const QByteArray &json);
};

#pragma once

#include <QtGlobal>

// A bitrate choice of a burn export.
class SubtitleExportBitrateOption {
public:
    enum class Kind {
        custom,         // a fixed bitrate, in kilobits per second
        encoderDefault, // none set; the encoder's default policy decides
        original,       // follow the source file's bitrate
    };

    // What the export's encoders are given, in kilobits per second: video
    // from 200 up to 800,000 (the highest H.264 and HEVC levels allow no
    // more, and the hardware encoders count bits per second in 32 bits),
    // audio (AAC) from 64 to 320. A custom bitrate outside is refused
    // before an export is queued; the exporter keeps any other rate inside.
    static constexpr qint64 lowestVideoKbps = 200;
    static constexpr qint64 highestVideoKbps = 800'000;
    static constexpr qint64 lowestAudioKbps = 64;
    static constexpr qint64 highestAudioKbps = 320;

    static SubtitleExportBitrateOption custom(qint64 kbps) { return {Kind::custom, kbps}; }
    static SubtitleExportBitrateOption encoderDefault() { return {Kind::encoderDefault, 0}; }
    static SubtitleExportBitrateOption original() { return {Kind::original, 0}; }

    SubtitleExportBitrateOption() = default;

    Kind kind() const { return kind_; }
    // The bitrate of `custom`; 0 for the other cases.
    qint64 kbps() const { return kbps_; }

    friend bool operator==(const SubtitleExportBitrateOption &, const SubtitleExportBitrateOption &) = default;

private:
    SubtitleExportBitrateOption(Kind kind, qint64 kbps) : kind_(kind), kbps_(kbps) {}

    Kind kind_ = Kind::encoderDefault;
    qint64 kbps_ = 0;
};

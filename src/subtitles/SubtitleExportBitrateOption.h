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

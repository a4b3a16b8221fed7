#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

// One audio stream of a probed file. Identified by its stream index, but
// compared and hashed over every field.
struct AudioTrackInfo {
    qint64 id = 0;                        // stream index in the file
    std::optional<QString> language;      // language tag as stored ("und" = undetermined)
    QString codec;                        // display label
    std::optional<QString> channelLayout; // "stereo", "5.1", "6ch", ...
    std::optional<qint64> bitrate;        // bit/s
    bool isDefault = false;

    // "音轨 N · lang", or "音轨 N" without a usable language.
    QString title() const;
    // codec · layout · "N kbps"
    QString detailText() const;

    bool operator==(const AudioTrackInfo &) const = default;
};

size_t qHash(const AudioTrackInfo &track, size_t seed = 0) noexcept;

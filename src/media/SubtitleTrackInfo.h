#pragma once

#include <QHashFunctions>
#include <QSet>
#include <QString>

#include <optional>

// One subtitle stream of a probed file.
struct SubtitleTrackInfo {
    qint64 id = 0;                   // stream index in the file
    std::optional<QString> language; // language tag as stored
    QString codec;                   // display label
    std::optional<QString> rawCodec; // codec name as the probe reports it, lower case
    bool isDefault = false;
    bool isForced = false;

    // Codec names of text-based subtitle formats (lower case).
    static const QSet<QString> &textCodecNames();
    // True when rawCodec, lower-cased, names a text-based format.
    bool isTextBased() const;

    bool operator==(const SubtitleTrackInfo &) const = default;
};

size_t qHash(const SubtitleTrackInfo &track, size_t seed = 0) noexcept;

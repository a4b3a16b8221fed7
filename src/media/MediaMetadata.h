#pragma once

#include "media/AudioTrackInfo.h"
#include "media/SubtitleTrackInfo.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a probe found out about one file. A plain value: copy it freely
// across threads.
struct MediaMetadata {
    qint64 width = 0;  // displayed picture, already swapped for a quarter-turn rotation; 0 without video
    qint64 height = 0;
    double duration = 0; // seconds
    qint64 fileSize = 0; // bytes; 0 when unknown
    std::optional<QString> videoCodec; // display label of the primary video stream
    std::optional<QString> audioCodec; // display label of the first audio stream
    bool isPlayable = false;           // playable directly, as it is
    std::optional<QString> containerFormat;     // demuxer names, comma-separated
    std::optional<QString> sourceFileExtension; // lower case
    std::optional<qint64> videoStreamIndex;
    QList<AudioTrackInfo> audioTracks;       // every audio stream, file order
    QList<SubtitleTrackInfo> subtitleTracks; // every subtitle stream, file order
    std::optional<double> frameRate;         // frames per second
    std::optional<qint64> videoBitrateKbps;

    // "1920×1080", or "—" without a picture.
    QString resolutionText() const;
    // size, codecs, track counts (see MediaMetadata.cpp).
    QStringList detailParts() const;
    // resolution · duration · detail parts
    QString summaryText() const;

    bool operator==(const MediaMetadata &) const = default;
};

size_t qHash(const MediaMetadata &metadata, size_t seed = 0) noexcept;

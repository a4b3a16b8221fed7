#pragma once

#include "media/MediaMetadata.h"
#include "media/Thumbnail.h"

#include <QHashFunctions>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One imported file. `metadata` and `thumbnail` stay absent until the
// background probe and thumbnail have finished.
struct MediaItem {
    QUuid id;                    // made new at import
    QUrl url;                    // file URL of the imported file
    std::optional<MediaMetadata> metadata;
    std::optional<Thumbnail> thumbnail;

    // A new item for a file, with a fresh id and nothing probed yet.
    static MediaItem make(const QUrl &fileUrl);

    // Upper-case extension until probed; then duration · EXT · size class.
    QString summaryText() const;

    bool operator==(const MediaItem &) const = default;
};

size_t qHash(const MediaItem &item, size_t seed = 0) noexcept;

#pragma once

#include <QHashFunctions>
#include <QImage>

#include <memory>

// A decoded still frame. Thumbnails compare by the identity of the image
// they hold, never by pixels: a freshly made thumbnail always differs from
// the one before, so whoever watches the item sees the change.
struct Thumbnail {
    std::shared_ptr<const QImage> image;

    Thumbnail() = default;
    explicit Thumbnail(QImage decoded)
        : image(std::make_shared<const QImage>(std::move(decoded))) {}

    bool operator==(const Thumbnail &other) const { return image == other.image; }
};

inline size_t qHash(const Thumbnail &thumbnail, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<const void *>(thumbnail.image.get()), seed);
}

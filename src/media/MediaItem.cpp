/*
 * Creates items for imported files, words their one-line summary and hashes them.
 */
#include "media/MediaItem.h"

#include "media/HashCombine.h"
#include "services/FileExtension.h"
#include "services/TimeFormatting.h"
#include "media/TranscodeCapabilities.h"

MediaItem MediaItem::make(const QUrl &fileUrl)
{
    MediaItem item;
    // Importing the same file twice gives two unequal items, since the id takes part in
    // comparison.
    item.id = QUuid::createUuid();
    item.url = fileUrl;
    return item;
}

QString MediaItem::summaryText() const
{
    const QString extension = lowerExtension(url.fileName()).toUpper();
    if (!metadata)
        return extension;
    return formatDuration(metadata->duration) + QStringLiteral(" · ") + extension
        + QStringLiteral(" · ") + resolutionLabel(metadata->width, metadata->height);
}

size_t qHash(const MediaItem &item, size_t seed) noexcept
{
    using mediahash::combine;
    // Covers the four fields that operator== compares, so equal items hash alike.
    seed = combine(seed, item.id);
    seed = combine(seed, item.url);
    seed = combine(seed, item.metadata);
    return combine(seed, item.thumbnail);
}

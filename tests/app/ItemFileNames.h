#pragma once

#include "media/MediaItem.h"

#include <QList>
#include <QStringList>

namespace apptest {

// The listed items' file names, in list order.
inline QStringList fileNames(const QList<MediaItem> &items)
{
    QStringList names;
    for (const MediaItem &item : items)
        names << item.url.fileName();
    return names;
}

} // namespace apptest

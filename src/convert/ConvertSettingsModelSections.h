#pragma once

#include "media/MediaItem.h"

#include <QString>

#include <cmath>

// What the sections of the convert settings model share.
namespace convertsettings {

// The symbols of the status rows.
inline const QString checkmark = QStringLiteral("checkmark.circle.fill");
inline const QString info = QStringLiteral("info.circle.fill");
inline const QString triangle = QStringLiteral("exclamationmark.triangle.fill");

// The clip's length in seconds; 0 while unknown.
inline double durationOf(const MediaItem &item)
{
    return item.metadata && std::isfinite(item.metadata->duration) ? item.metadata->duration : 0;
}

} // namespace convertsettings

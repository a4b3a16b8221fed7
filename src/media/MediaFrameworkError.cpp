#include "media/MediaFrameworkError.h"

#include "services/Localization.h"

MediaFrameworkError::MediaFrameworkError(const QString &detail)
    : detail_(detail), what_(detail.toUtf8())
{
}

QString MediaFrameworkError::errorDescription() const
{
    return localized("无法读取该媒体文件");
}

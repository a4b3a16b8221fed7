#include "media/MediaFrameworkError.h"

#include "services/Localization.h"

MediaFrameworkError::MediaFrameworkError(const QString &detail)
    : detail_(detail), what_(detail.toUtf8())
{
}

MediaFrameworkError MediaFrameworkError::refused(const QString &reason)
{
    MediaFrameworkError error(reason);
    error.reason_ = reason;
    return error;
}

QString MediaFrameworkError::errorDescription() const
{
    if (!reason_.isEmpty())
        return reason_;
    return localized("无法读取该媒体文件");
}

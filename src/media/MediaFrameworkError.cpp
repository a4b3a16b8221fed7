/*
 * Builds an error either from a library's own reason or from a refusal's message, which then
 * decides the text users see.
 */
#include "media/MediaFrameworkError.h"

// The UTF-8 copy lives in the object because what() hands out a pointer into it.
MediaFrameworkError::MediaFrameworkError(const QString &detail)
    : detail_(detail), what_(detail.toUtf8())
{
}

MediaFrameworkError MediaFrameworkError::refused(const LocalizedMessage &reason)
{
    MediaFrameworkError error(reason.text());
    error.reason_ = reason;
    return error;
}

LocalizedMessage MediaFrameworkError::description() const
{
    if (!reason_.isEmpty())
        return reason_;
    return localizedMessage("无法读取该媒体文件");
}

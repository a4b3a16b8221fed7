/*
 * Maps the error kind to its localized message.
 */
#include "transcode/burn/SubtitleBurnError.h"

SubtitleBurnError::SubtitleBurnError(Kind kind)
    : kind_(kind)
{
    // Stored because `what()` returns a pointer into it.
    what_ = errorDescription().toUtf8();
}

LocalizedMessage SubtitleBurnError::description() const
{
    switch (kind_) {
    case Kind::noVideoTrack:
        return localizedMessage("该文件没有视频轨道，无法烧录字幕");
    }
    return {};
}

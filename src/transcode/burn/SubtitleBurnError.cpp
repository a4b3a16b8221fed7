#include "transcode/burn/SubtitleBurnError.h"

#include "services/Localization.h"

SubtitleBurnError::SubtitleBurnError(Kind kind)
    : kind_(kind)
{
    what_ = errorDescription().toUtf8();
}

QString SubtitleBurnError::errorDescription() const
{
    switch (kind_) {
    case Kind::noVideoTrack:
        return localized("该文件没有视频轨道，无法烧录字幕");
    }
    return {};
}

#include "transcode/export/CompositionBuildError.h"

#include "services/Localization.h"

CompositionBuildError::CompositionBuildError(Kind kind)
    : kind_(kind)
{
    what_ = errorDescription().toUtf8();
}

QString CompositionBuildError::errorDescription() const
{
    switch (kind_) {
    case Kind::emptyResult:
        return localized("剪辑后没有保留任何片段，无法导出");
    case Kind::sourceUnreadable:
        return localized("源文件无法读取音视频轨道");
    }
    return {};
}

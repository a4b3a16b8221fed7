/*
 * Gives each failure kind its localized message. The constructor keeps the UTF-8 bytes, so the
 * pointer from what() stays valid while the error lives.
 */
#include "transcode/export/CompositionBuildError.h"

CompositionBuildError::CompositionBuildError(Kind kind)
    : kind_(kind)
{
    what_ = errorDescription().toUtf8();
}

LocalizedMessage CompositionBuildError::description() const
{
    switch (kind_) {
    case Kind::emptyResult:
        return localizedMessage("剪辑后没有保留任何片段，无法导出");
    case Kind::sourceUnreadable:
        return localizedMessage("源文件无法读取音视频轨道");
    }
    return {};
}

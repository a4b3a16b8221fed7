#include "playback/PreviewProxyError.h"

#include "services/Localization.h"

PreviewProxyError::PreviewProxyError(Kind kind, QString detail)
    : kind_(kind), detail_(std::move(detail))
{
    what_ = errorDescription().toUtf8();
}

PreviewProxyError PreviewProxyError::ffmpegFailed(const QString &standardError)
{
    return PreviewProxyError(Kind::ffmpegFailed, standardError);
}

PreviewProxyError PreviewProxyError::binaryMissing() { return PreviewProxyError(Kind::binaryMissing, {}); }

PreviewProxyError PreviewProxyError::notEnoughDiskSpace()
{
    return PreviewProxyError(Kind::notEnoughDiskSpace, {});
}

PreviewProxyError PreviewProxyError::cancelled() { return PreviewProxyError(Kind::cancelled, {}); }

PreviewProxyError PreviewProxyError::fileSystem(const QString &message)
{
    return PreviewProxyError(Kind::fileSystem, message);
}

QString PreviewProxyError::errorDescription() const
{
    switch (kind_) {
    case Kind::ffmpegFailed: {
        const QString trimmed = detail_.trimmed();
        return trimmed.isEmpty() ? localized("ffmpeg 换壳失败") : trimmed;
    }
    case Kind::binaryMissing:
        return localized("这台电脑没有安装 ffmpeg");
    case Kind::notEnoughDiskSpace:
        return localized("磁盘剩余空间不够放临时预览文件");
    case Kind::cancelled:
        return localized("已取消");
    case Kind::fileSystem:
        return detail_;
    }
    return {};
}

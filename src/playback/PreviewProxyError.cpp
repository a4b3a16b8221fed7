/*
 * Pairs each failure kind with an optional detail and derives the user-facing text from the two.
 * The factories go through the private constructor, which asks description() for the text and
 * keeps a UTF-8 copy for what(). Only ffmpegFailed and fileSystem carry a detail.
 */
#include "playback/PreviewProxyError.h"

#include "transcode/engine/FFmpegTranscodeEngine.h"

PreviewProxyError::PreviewProxyError(Kind kind, LocalizedMessage detail)
    : kind_(kind), detail_(std::move(detail))
{
    // Set after kind_ and detail_, because errorDescription() reads both. The bytes are kept in a
    // member since what() hands out a bare pointer that must stay valid while the exception lives.
    what_ = errorDescription().toUtf8();
}

PreviewProxyError PreviewProxyError::ffmpegFailed(const QString &standardError)
{
    return PreviewProxyError(Kind::ffmpegFailed, verbatimMessage(standardError));
}

PreviewProxyError PreviewProxyError::binaryMissing() { return PreviewProxyError(Kind::binaryMissing, {}); }

PreviewProxyError PreviewProxyError::notEnoughDiskSpace()
{
    return PreviewProxyError(Kind::notEnoughDiskSpace, {});
}

PreviewProxyError PreviewProxyError::cancelled() { return PreviewProxyError(Kind::cancelled, {}); }

PreviewProxyError PreviewProxyError::fileSystem(const LocalizedMessage &message)
{
    return PreviewProxyError(Kind::fileSystem, message);
}

LocalizedMessage PreviewProxyError::description() const
{
    switch (kind_) {
    case Kind::ffmpegFailed:
        // ffmpeg's own lines are in English and name its internals; they go
        // to the log, the user reads the cause they name.
        return FFmpegTranscodeEngine::knownFailureCause(detail_.text()).value_or(localizedMessage("ffmpeg 换壳失败"));
    case Kind::binaryMissing:
        return localizedMessage("这台电脑没有安装 ffmpeg");
    case Kind::notEnoughDiskSpace:
        return localizedMessage("磁盘剩余空间不够放临时预览文件");
    case Kind::cancelled:
        return localizedMessage("已取消");
    case Kind::fileSystem:
        return detail_;
    }
    return {};
}

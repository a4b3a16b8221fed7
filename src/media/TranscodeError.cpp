#include "media/TranscodeError.h"

#include "services/Localization.h"

TranscodeError::TranscodeError(Kind kind, QString message)
    : kind_(kind), message_(std::move(message))
{
    what_ = errorDescription().toUtf8();
}

TranscodeError TranscodeError::ffmpegFailed(const QString &message)
{
    return TranscodeError(Kind::ffmpegFailed, message);
}

TranscodeError TranscodeError::exportFailed(const QString &message)
{
    return TranscodeError(Kind::exportFailed, message);
}

TranscodeError TranscodeError::unsupported(const QString &message)
{
    return TranscodeError(Kind::unsupported, message);
}

TranscodeError TranscodeError::binaryMissing()
{
    return TranscodeError(Kind::binaryMissing, {});
}

QString TranscodeError::debugDescription() const
{
    QString kindName;
    switch (kind_) {
    case Kind::ffmpegFailed:
        kindName = QStringLiteral("ffmpegFailed");
        break;
    case Kind::exportFailed:
        kindName = QStringLiteral("exportFailed");
        break;
    case Kind::unsupported:
        kindName = QStringLiteral("unsupported");
        break;
    case Kind::binaryMissing:
        return QStringLiteral("TranscodeError.binaryMissing");
    }
    QString escaped = message_;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QStringLiteral("TranscodeError.") + kindName + QStringLiteral("(\"") + escaped + QStringLiteral("\")");
}

QString TranscodeError::errorDescription() const
{
    switch (kind_) {
    case Kind::ffmpegFailed:
        return message_.isEmpty() ? localized("ffmpeg 执行失败") : message_;
    case Kind::exportFailed:
        return message_.isEmpty() ? localized("导出失败") : message_;
    case Kind::unsupported:
        return message_;
    case Kind::binaryMissing:
        return localized("这台电脑没有安装 ffmpeg / ffprobe");
    }
    return message_;
}

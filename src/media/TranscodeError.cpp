/*
 * Builds one error value per failure case and picks its wording late, when a description is asked
 * for, so the text shown follows the interface language of that moment.
 */
#include "media/TranscodeError.h"

TranscodeError::TranscodeError(Kind kind, LocalizedMessage message)
    : kind_(kind), message_(std::move(message))
{
    // what() is noexcept and hands out a pointer, so its bytes have to be stored in the object.
    // They keep the language in use at construction, unlike errorDescription().
    what_ = errorDescription().toUtf8();
}

TranscodeError TranscodeError::ffmpegFailed(const LocalizedMessage &message)
{
    return TranscodeError(Kind::ffmpegFailed, message);
}

TranscodeError TranscodeError::exportFailed(const LocalizedMessage &message)
{
    return TranscodeError(Kind::exportFailed, message);
}

TranscodeError TranscodeError::unsupported(const LocalizedMessage &message)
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
    QString escaped = message_.text();
    // Backslashes are doubled first; in the other order, the ones added before quotes would be
    // doubled too. The text a"b becomes a\"b.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QStringLiteral("TranscodeError.") + kindName + QStringLiteral("(\"") + escaped + QStringLiteral("\")");
}

LocalizedMessage TranscodeError::description() const
{
    switch (kind_) {
    case Kind::ffmpegFailed:
        return message_.isEmpty() ? localizedMessage("ffmpeg 执行失败") : message_;
    case Kind::exportFailed:
        return message_.isEmpty() ? localizedMessage("导出失败") : message_;
    case Kind::unsupported:
        // No fallback text here: an empty message stays empty.
        return message_;
    case Kind::binaryMissing:
        return localizedMessage("这台电脑没有安装 ffmpeg / ffprobe");
    }
    return message_;
}

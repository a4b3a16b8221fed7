/*
 * Builds an error in two forms: UTF-8 bytes fixed at construction for what(), and a localizable
 * message made anew by each description() call.
 */
#include "subtitles/text/SRTParseError.h"

#include "services/Localization.h"

SRTParseError::SRTParseError(Kind kind, int line)
    : kind_(kind), line_(line)
{
    // what() must not allocate, so its text is made here, untranslated.
    what_ = kind_ == Kind::empty
        ? QByteArray("文件里没有可用的字幕内容")
        : fillPlaceholders(QStringLiteral("第 %1$@ 行格式不对，不是标准 SRT"),
                           {QString::number(line_)}).toUtf8();
}

SRTParseError SRTParseError::malformed(int line)
{
    return SRTParseError(Kind::malformed, line);
}

SRTParseError SRTParseError::empty()
{
    return SRTParseError(Kind::empty, 0);
}

LocalizedMessage SRTParseError::description() const
{
    // Repeats the constructor's two texts; change both together, or what() and description()
    // disagree.
    if (kind_ == Kind::empty)
        return localizedMessage("文件里没有可用的字幕内容");
    return localizedMessageFormat("第 %1$@ 行格式不对，不是标准 SRT", {verbatimMessage(QString::number(line_))});
}

const char *SRTParseError::what() const noexcept
{
    // Points into this object's own bytes, so it must not be used after the error is destroyed.
    return what_.constData();
}

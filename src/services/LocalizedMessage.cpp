#include "services/LocalizedMessage.h"

#include "services/Localization.h"

QString LocalizedMessage::text() const
{
    if (!looksUp_)
        return source_;
    if (args_.empty())
        return localized(source_);
    QStringList filled;
    filled.reserve(static_cast<qsizetype>(args_.size()));
    for (const LocalizedMessage &arg : args_)
        filled << arg.text();
    return localizedFormat(source_, filled);
}

bool LocalizedMessage::operator==(const LocalizedMessage &other) const
{
    return source_ == other.source_ && looksUp_ == other.looksUp_ && args_ == other.args_;
}

LocalizedMessage localizedMessage(const QString &text)
{
    LocalizedMessage message;
    message.source_ = text;
    message.looksUp_ = true;
    return message;
}

LocalizedMessage localizedMessageFormat(const QString &pattern, std::vector<LocalizedMessage> args)
{
    LocalizedMessage message;
    message.source_ = pattern;
    message.looksUp_ = true;
    message.args_ = std::move(args);
    return message;
}

LocalizedMessage verbatimMessage(const QString &text)
{
    LocalizedMessage message;
    message.source_ = text;
    return message;
}

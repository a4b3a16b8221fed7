/*
 * Stores a message as source text, nested arguments and two flags, and writes it out only when
 * text() is called. The free functions are the factories that set those private fields; text()
 * then recurses through the arguments, so a whole tree is written in the language of that moment.
 */
#include "services/LocalizedMessage.h"

#include "services/Localization.h"
#include "services/MarkdownText.h"

QString LocalizedMessage::text() const
{
    QString written;
    if (!looksUp_) {
        written = source_;
    } else if (args_.empty()) {
        // Nothing is filled in without arguments, so a percent sign stays as the looked-up text
        // has it.
        written = localized(source_);
    } else {
        QStringList filled;
        filled.reserve(static_cast<qsizetype>(args_.size()));
        for (const LocalizedMessage &arg : args_)
            filled << arg.text();
        written = localizedFormat(source_, filled);
    }
    // Escaping comes last and covers the filled-in values too; an argument already marked for
    // escaping would be escaped twice.
    return escapesMarkdown_ ? escapedMarkdown(written) : written;
}

bool LocalizedMessage::operator==(const LocalizedMessage &other) const
{
    // Compares how the messages are built, not how they read: a verbatim and a looked-up message
    // with the same text differ.
    return source_ == other.source_ && looksUp_ == other.looksUp_ && escapesMarkdown_ == other.escapesMarkdown_
           && args_ == other.args_;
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

LocalizedMessage markdownEscaped(LocalizedMessage message)
{
    message.escapesMarkdown_ = true;
    return message;
}

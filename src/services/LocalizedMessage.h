#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A user-facing message kept as what happened — a Simplified Chinese source
// text and the values that fill it — instead of as finished text, so that it
// is written in the interface language in force when it is shown, and a
// language change rewrites it. Values are themselves messages: a failure
// ("6 条翻译失败：%1$@") can carry its reason as a message of its own, while
// text from outside (a file name, a server's reply) is kept as it came.
// A plain copyable value: safe to hand across threads and to store in rows.
class LocalizedMessage
{
public:
    LocalizedMessage() = default;

    bool isEmpty() const { return source_.isEmpty() && args_.empty(); }

    // The message in the current interface language.
    QString text() const;

    bool operator==(const LocalizedMessage &other) const;
    bool operator!=(const LocalizedMessage &other) const { return !(*this == other); }

private:
    friend LocalizedMessage localizedMessage(const QString &text);
    friend LocalizedMessage localizedMessageFormat(const QString &pattern,
                                                   std::vector<LocalizedMessage> args);
    friend LocalizedMessage verbatimMessage(const QString &text);
    friend LocalizedMessage markdownEscaped(LocalizedMessage message);

    QString source_;
    bool looksUp_ = false;
    bool escapesMarkdown_ = false;
    std::vector<LocalizedMessage> args_;
};

// A text looked up when shown (the same lookup as `localized`).
LocalizedMessage localizedMessage(const QString &text);

// A pattern looked up and filled when shown (the placeholders of
// `localizedFormat`); each value is written in the language of that moment.
LocalizedMessage localizedMessageFormat(const QString &pattern, std::vector<LocalizedMessage> args);

// Outside text (paths, numbers, a server's words) shown exactly as it came.
LocalizedMessage verbatimMessage(const QString &text);

// The message with whatever Markdown reads as markup escaped when it is
// written, for a reason that may quote outside text inside a paragraph shown
// as Markdown (MarkdownText.h).
LocalizedMessage markdownEscaped(LocalizedMessage message);

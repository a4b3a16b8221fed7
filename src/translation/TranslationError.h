#pragma once

#include "services/LocalizedMessage.h"

#include <QString>
#include <QStringList>

// A translation failure, with the message the user sees. Plain value; any
// thread.
class TranslationError {
public:
    enum class Kind {
        unsupportedLanguage, // the provider cannot translate into the named language
        countMismatch,       // a different number of translations than texts sent
        server,              // the provider, the request or a local engine failed
        missingCredentials,  // no API key (or other required credential)
        invalidResponse,     // the answer could not be read
        rateLimited,         // the provider is rate-limited or busy
    };

    static TranslationError unsupportedLanguage(const QString &languageName);
    static TranslationError countMismatch(int expected, int got);
    // `statusCode` is the HTTP status, the provider's own error code, or -1.
    // `message` is kept as what happened: the provider's own words through
    // verbatimMessage, ours through localizedMessage, so it is written in
    // the interface language when it is read.
    static TranslationError server(int statusCode, const LocalizedMessage &message);
    // A failure of an engine on this computer (no HTTP status) in an
    // interface text of ours: its description is looked up again each time
    // it is read, so it follows a change of interface language.
    static TranslationError local(const char *text, const QStringList &args = {});
    static TranslationError missingCredentials();
    static TranslationError invalidResponse();
    static TranslationError rateLimited();

    Kind kind() const { return kind_; }
    // The payload of unsupportedLanguage.
    const QString &languageName() const { return text_; }
    int statusCode() const { return first_; }
    // The payload message of server, in the interface language now.
    QString message() const { return message_.text(); }

    // The user-facing text in the interface language.
    QString errorDescription() const { return description().text(); }
    // The same kept as what happened, to be written when shown.
    LocalizedMessage description() const;

    // A provider quota or rate limit rather than a fault: rateLimited, or a
    // server answer 402, 429, 456 or 529. A batch run pauses on these
    // instead of failing the item.
    bool isQuotaOrRateLimit() const;

    // Same case and equal payloads; messages compare as the interface
    // writes them now.
    friend bool operator==(const TranslationError &a, const TranslationError &b)
    {
        return a.kind_ == b.kind_ && a.text_ == b.text_ && a.first_ == b.first_ && a.second_ == b.second_
            && a.message_.text() == b.message_.text();
    }

private:
    TranslationError(Kind kind, QString text = {}, int first = 0, int second = 0)
        : kind_(kind), text_(std::move(text)), first_(first), second_(second)
    {
    }

    Kind kind_;
    QString text_;
    LocalizedMessage message_;
    // The message stands alone: no "HTTP" status goes in front of it.
    bool local_ = false;
    int first_;
    int second_;
};

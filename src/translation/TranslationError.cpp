/*
 * Builds translation failures through one factory per kind and turns them into user-facing
 * messages when asked. The factories share two integers and a text whose meaning depends on the
 * kind, so description() and isQuotaOrRateLimit() look at the kind before trusting them. Messages
 * stay as LocalizedMessage values until they are read.
 */
#include "translation/TranslationError.h"

#include "services/Localization.h"
#include "translation/TranslationLanguage.h"

TranslationError TranslationError::unsupportedLanguage(const QString &languageName)
{
    return TranslationError(Kind::unsupportedLanguage, languageName);
}

TranslationError TranslationError::countMismatch(int expected, int got)
{
    return TranslationError(Kind::countMismatch, {}, expected, got);
}

TranslationError TranslationError::server(int statusCode, const LocalizedMessage &message)
{
    // The status goes into first_, the same field that holds the expected count in a
    // countMismatch.
    TranslationError error(Kind::server, {}, statusCode);
    error.message_ = message;
    return error;
}

TranslationError TranslationError::local(const char *text, const QStringList &args)
{
    std::vector<LocalizedMessage> values;
    // Arguments are wrapped verbatim so that only the surrounding text is looked up for
    // translation.
    for (const QString &arg : args)
        values.push_back(verbatimMessage(arg));
    TranslationError error = server(-1, localizedMessageFormat(text, std::move(values)));
    error.local_ = true;
    return error;
}

TranslationError TranslationError::missingCredentials()
{
    return TranslationError(Kind::missingCredentials);
}

TranslationError TranslationError::invalidResponse()
{
    return TranslationError(Kind::invalidResponse);
}

TranslationError TranslationError::rateLimited()
{
    return TranslationError(Kind::rateLimited);
}

LocalizedMessage TranslationError::description() const
{
    switch (kind_) {
    case Kind::unsupportedLanguage:
        return localizedMessageFormat("「%1$@」不在该服务商支持的语言列表里，请换一个目标语言或换一个服务商",
                                      {TranslationLanguage::shownNameMessage(text_)});
    case Kind::countMismatch:
        return localizedMessageFormat("翻译结果条数不匹配（应为 %1$@ 条，实际 %2$@ 条），已跳过这批，不写回字幕",
                                      {verbatimMessage(QString::number(first_)),
                                       verbatimMessage(QString::number(second_))});
    case Kind::server:
        // A failure that never reached an HTTP answer (no connection, the
        // offline model, the sibling application) already says what went
        // wrong in its own words; an invented status would only mislead.
        if (local_)
            return message_;
        // Zero or below means there is no status to show, so the message stands alone, or a
        // generic text if it is empty. A status of 503 takes the "HTTP 503" form below.
        if (first_ <= 0)
            return message_.isEmpty() ? localizedMessage("翻译失败") : message_;
        return localizedMessageFormat("翻译服务出错（HTTP %1$@）：%2$@",
                                      {verbatimMessage(QString::number(first_)), message_});
    case Kind::missingCredentials:
        return localizedMessage("还没有填写该服务商的 API Key");
    case Kind::invalidResponse:
        return localizedMessage("翻译服务返回的内容无法解析");
    case Kind::rateLimited:
        return localizedMessage("请求过于频繁，已达到该服务商的限流");
    }
    return {};
}

bool TranslationError::isQuotaOrRateLimit() const
{
    if (kind_ == Kind::rateLimited)
        return true;
    if (kind_ != Kind::server)
        return false;
    // These are compared with whatever number server() was given, so a provider's own code equal
    // to one of them counts as well. The -1 of local() never matches.
    return first_ == 402 || first_ == 429 || first_ == 456 || first_ == 529;
}

/*
 * Sends a batch of texts as one chat-completions request and turns the reply into texts in input
 * order. translate settles the key, base address and model first, and reports a gap in them
 * through the completion before it returns. Otherwise the completion travels inside the handler
 * made by ProviderAnswer::completing, which runs readAnswer on the response with the batch size.
 */
#include "translation/OpenAICompatibleTranslationAdapter.h"

#include "services/Localization.h"
#include "translation/LLMStructuredResult.h"
#include "translation/ProviderAnswer.h"
#include "translation/TranslationEndpoint.h"
#include "translation/TranslationHttpClient.h"
#include "translation/TranslationJSON.h"

namespace {

// Reads from the outside in: the HTTP body is a JSON object, and the string at
// choices[0].message.content holds a second JSON document, which is parsed separately.
TranslationAdapter::Result readAnswer(const TranslationHttpResponse &response, int count)
{
    const ProviderAnswer::Object answer =
        ProviderAnswer::object(response, LLMStructuredResult::providerErrorMessage, localizedMessage("请求失败"));
    if (const auto *error = std::get_if<TranslationError>(&answer))
        return *error;
    const nlohmann::json &body = std::get<nlohmann::json>(answer);
    const auto choices = body.find("choices");
    // The order of these tests matters, because front() is undefined on an empty array.
    if (choices == body.end() || !choices->is_array() || choices->empty() || !choices->front().is_object())
        return TranslationError::invalidResponse();
    const auto message = choices->front().find("message");
    if (message == choices->front().end() || !message->is_object())
        return TranslationError::invalidResponse();
    const std::optional<QString> content = stringMember(*message, "content");
    if (!content)
        return TranslationError::invalidResponse();
    return LLMStructuredResult::translations(*content, count);
}

} // namespace

OpenAICompatibleTranslationAdapter::OpenAICompatibleTranslationAdapter(Configuration configuration,
                                                                       std::shared_ptr<TranslationHttpClient> http)
    : configuration_(std::move(configuration)), http_(std::move(http))
{
}

TranslationAbort OpenAICompatibleTranslationAdapter::translate(const QStringList &texts,
                                                               const QString &targetLanguageName,
                                                               const TranslationCredentials &credentials,
                                                               Completion completion) const
{
    if (credentials.apiKey.isEmpty()) {
        completion(TranslationError::missingCredentials());
        // The completion has already run here, so the returned abort does nothing, but the caller
        // can still invoke it.
        return [] {};
    }
    QString base = configuration_.defaultBaseURL;
    // With a custom address allowed, defaultBaseURL is not a fallback: an empty address in the
    // credentials is an error.
    if (configuration_.allowsCustomBaseURL) {
        base = credentials.baseURL;
        if (base.isEmpty()) {
            completion(TranslationError::missingCredentials());
            return [] {};
        }
    }
    const QString model = credentials.model.isEmpty() ? configuration_.defaultModel : credentials.model;
    if (model.isEmpty()) {
        completion(TranslationError::missingCredentials());
        return [] {};
    }
    // Drops one trailing slash so that "host/v1/" and "host/v1" both give
    // "host/v1/chat/completions".
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const auto endpoint = translationEndpoint(base + QStringLiteral("/chat/completions"));
    if (const auto *error = std::get_if<TranslationError>(&endpoint)) {
        completion(*error);
        return [] {};
    }

    // The json_object response format expects the messages themselves to ask for JSON, so this
    // sentence and the response_format field below belong together.
    const QString system = LLMStructuredResult::systemRules(targetLanguageName)
                           + QStringLiteral("\n\nReturn a JSON object with a single field \"translations\": an "
                                            "array of {\"id\": Int, \"text\": String}.");
    const nlohmann::json body{
        {"model", utf8(model)},
        {"messages",
         nlohmann::json::array({{{"role", "system"}, {"content", utf8(system)}},
                                {{"role", "user"},
                                 {"content", utf8(LLMStructuredResult::buildStructuredTranslationPrompt(texts))}}})},
        {"response_format", {{"type", "json_object"}}},
        {"temperature", 0.2},
    };
    const TranslationHttpHeaders headers{{"Authorization", "Bearer " + credentials.apiKey.toUtf8()}};
    // The completion is moved only here, after the early exits that call it directly.
    return http_->postJSON(std::get<QUrl>(endpoint), headers, body,
                           ProviderAnswer::completing(std::move(completion), int(texts.size()), readAnswer));
}

/*
 * Puts the rules and a batch of texts into one prompt, asks for JSON in a fixed shape and reads
 * the translations back out of the reply. translate() calls the completion at once when the key is
 * empty or the endpoint is refused. Otherwise the response goes through two layers: readAnswer
 * unwraps the service's envelope down to a string, and LLMStructuredResult reads that string
 * against the number of texts.
 */
#include "translation/GeminiTranslationAdapter.h"

#include "services/Localization.h"
#include "translation/LLMStructuredResult.h"
#include "translation/ProviderAnswer.h"
#include "translation/TranslationEndpoint.h"
#include "translation/TranslationHttpClient.h"
#include "translation/TranslationJSON.h"

namespace {

TranslationAdapter::Result readAnswer(const TranslationHttpResponse &response, int count)
{
    const ProviderAnswer::Object answer =
        ProviderAnswer::object(response, LLMStructuredResult::providerErrorMessage, localizedMessage("Gemini 请求失败"));
    if (const auto *error = std::get_if<TranslationError>(&answer))
        return *error;
    const nlohmann::json &body = std::get<nlohmann::json>(answer);
    const auto candidates = body.find("candidates");
    // Each level is checked before the next step down the path
    // candidates[0].content.parts[0].text. The empty() test must come before front(), which is
    // undefined on an empty array.
    if (candidates == body.end() || !candidates->is_array() || candidates->empty()
        || !candidates->front().is_object())
        return TranslationError::invalidResponse();
    const auto content = candidates->front().find("content");
    if (content == candidates->front().end() || !content->is_object())
        return TranslationError::invalidResponse();
    const auto parts = content->find("parts");
    if (parts == content->end() || !parts->is_array() || parts->empty() || !parts->front().is_object())
        return TranslationError::invalidResponse();
    // Only the first candidate's first part is the reply.
    const std::optional<QString> text = stringMember(parts->front(), "text");
    if (!text)
        return TranslationError::invalidResponse();
    // The string is itself a JSON document, shaped by responseSchema(), so it is parsed a second
    // time here.
    return LLMStructuredResult::translations(*text, count);
}

// Describes a reply such as {"translations": [{"id": 1, "text": "Hi"}]}. Both members are
// required, since the id ties a text to its source. The shape has to stay in step with what
// LLMStructuredResult::translations reads.
nlohmann::json responseSchema()
{
    const nlohmann::json element{
        {"type", "OBJECT"},
        {"properties", {{"id", {{"type", "INTEGER"}}}, {"text", {{"type", "STRING"}}}}},
        {"required", nlohmann::json::array({"id", "text"})},
    };
    // json::array is spelt out because nlohmann otherwise guesses from the contents whether a
    // brace list means an object or an array.
    return {
        {"type", "OBJECT"},
        {"properties", {{"translations", {{"type", "ARRAY"}, {"items", element}}}}},
        {"required", nlohmann::json::array({"translations"})},
    };
}

} // namespace

GeminiTranslationAdapter::GeminiTranslationAdapter(QString origin, int maxBatchSize,
                                                   std::shared_ptr<TranslationHttpClient> http)
    : origin_(std::move(origin)), maxBatchSize_(maxBatchSize), http_(std::move(http))
{
}

TranslationAbort GeminiTranslationAdapter::translate(const QStringList &texts, const QString &targetLanguageName,
                                                     const TranslationCredentials &credentials,
                                                     Completion completion) const
{
    if (credentials.apiKey.isEmpty()) {
        completion(TranslationError::missingCredentials());
        return [] {};
    }
    // The model is part of the URL path, so it must be settled before the endpoint is built. With
    // the default the path ends in "/models/gemini-2.0-flash:generateContent".
    const QString model = credentials.model.isEmpty() ? QStringLiteral("gemini-2.0-flash") : credentials.model;
    const auto endpoint =
        translationEndpoint(origin_ + QStringLiteral("/v1beta/models/") + model + QStringLiteral(":generateContent"));
    if (const auto *error = std::get_if<TranslationError>(&endpoint)) {
        completion(*error);
        return [] {};
    }
    // Rules and texts travel as a single text part, the rules first and a blank line between them.
    const QString prompt = LLMStructuredResult::systemRules(targetLanguageName) + QStringLiteral("\n\n")
                           + LLMStructuredResult::buildStructuredTranslationPrompt(texts);
    const nlohmann::json body{
        {"contents", nlohmann::json::array({{{"parts", nlohmann::json::array({{{"text", utf8(prompt)}}})}}})},
        {"generationConfig", {{"responseMimeType", "application/json"}, {"responseSchema", responseSchema()}}},
    };
    // The key goes into a header and so stays out of the URL.
    const TranslationHttpHeaders headers{{"x-goog-api-key", credentials.apiKey.toUtf8()}};
    return http_->postJSON(std::get<QUrl>(endpoint), headers, body,
                           ProviderAnswer::completing(std::move(completion), int(texts.size()), readAnswer));
}

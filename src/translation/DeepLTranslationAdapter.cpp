/*
 * Sends a batch of texts as one JSON POST and turns the reply into a list of the same length.
 * translate() checks the key, the language and the endpoint in that order; when one fails it calls
 * the completion at once and no request leaves. Otherwise readAnswer is bound to the number of
 * texts sent and judges the response when it comes.
 */
#include "translation/DeepLTranslationAdapter.h"

#include "services/Localization.h"
#include "translation/ProviderAnswer.h"
#include "translation/TranslationEndpoint.h"
#include "translation/TranslationHttpClient.h"
#include "translation/TranslationJSON.h"
#include "translation/TranslationLanguage.h"

namespace {

TranslationAdapter::Result readAnswer(const TranslationHttpResponse &response, int count)
{
    // DeepL words its errors as {"message": …}.
    const auto errorMessage = [](const nlohmann::json &body) { return stringMember(body, "message"); };
    const ProviderAnswer::Object answer = ProviderAnswer::object(response, errorMessage, localizedMessage("DeepL 请求失败"));
    if (const auto *error = std::get_if<TranslationError>(&answer))
        return *error;
    const nlohmann::json &body = std::get<nlohmann::json>(answer);
    const auto translations = body.find("translations");
    if (translations == body.end() || !translations->is_array())
        return TranslationError::invalidResponse();
    QStringList texts;
    for (const nlohmann::json &element : *translations) {
        // A non-object element rejects the whole answer, while an object without a "text" string
        // is left out here and caught by the count below.
        if (!element.is_object())
            return TranslationError::invalidResponse();
        if (const std::optional<QString> text = stringMember(element, "text"))
            texts.append(*text);
    }
    // Texts are matched by position only, so a gap would shift every later translation. Three
    // texts sent and one element without "text" gives countMismatch(3, 2).
    if (texts.size() != count)
        return TranslationError::countMismatch(count, int(texts.size()));
    return texts;
}

} // namespace

DeepLTranslationAdapter::DeepLTranslationAdapter(TranslationHosts hosts, int maxBatchSize,
                                                 std::shared_ptr<TranslationHttpClient> http)
    : hosts_(std::move(hosts)), maxBatchSize_(maxBatchSize), http_(std::move(http))
{
}

TranslationAbort DeepLTranslationAdapter::translate(const QStringList &texts, const QString &targetLanguageName,
                                                    const TranslationCredentials &credentials,
                                                    Completion completion) const
{
    if (credentials.apiKey.isEmpty()) {
        completion(TranslationError::missingCredentials());
        // The completion has already run, so the abort handed back has nothing to stop.
        return [] {};
    }
    const std::optional<TranslationLanguage> language = TranslationLanguage::find(targetLanguageName);
    // A language can be in the table and still have no DeepL code; both cases count as
    // unsupported.
    if (!language || !language->deeplCode) {
        completion(TranslationError::unsupportedLanguage(targetLanguageName));
        return [] {};
    }
    // The origin depends on the key, which is why the empty key is turned away first.
    const auto endpoint = translationEndpoint(hosts_.deepLOrigin(credentials.apiKey) + QStringLiteral("/v2/translate"));
    if (const auto *error = std::get_if<TranslationError>(&endpoint)) {
        completion(*error);
        return [] {};
    }
    // Created as an array outright, so that an empty list is sent as [] and not as null.
    nlohmann::json text = nlohmann::json::array();
    for (const QString &t : texts)
        text.push_back(utf8(t));
    const nlohmann::json body{{"text", text}, {"target_lang", utf8(*language->deeplCode)}};
    const TranslationHttpHeaders headers{{"Authorization", "DeepL-Auth-Key " + credentials.apiKey.toUtf8()}};
    return http_->postJSON(std::get<QUrl>(endpoint), headers, body,
                           ProviderAnswer::completing(std::move(completion), int(texts.size()), readAnswer));
}

/*
 * Sorts a provider's response into a JSON object or an error, testing the status before the shape
 * of the body.
 */
#include "translation/ProviderAnswer.h"

#include "translation/TranslationJSON.h"

namespace ProviderAnswer {

Object object(const TranslationHttpResponse &response, ErrorMessageReader errorMessage, const LocalizedMessage &fallbackMessage)
{
    // Names the variant alternative explicitly, since nlohmann::json accepts many types in its
    // converting constructor.
    const auto error = [](TranslationError value) { return Object(std::in_place_type<TranslationError>, std::move(value)); };
    if (response.statusCode == 429)
        return error(TranslationError::rateLimited());
    // Parsed before the general status test because an error body may carry the provider's
    // message.
    nlohmann::json body = parseJSONBody(response.body);
    if (response.statusCode < 200 || response.statusCode > 299)
    {
        const std::optional<QString> said = errorMessage(body);
        return error(TranslationError::server(response.statusCode, said ? verbatimMessage(*said) : fallbackMessage));
    }
    if (!body.is_object())
        return error(TranslationError::invalidResponse());
    return Object(std::in_place_type<nlohmann::json>, std::move(body));
}

} // namespace ProviderAnswer

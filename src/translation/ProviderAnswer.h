#pragma once

#include "translation/TranslationAdapter.h"
#include "translation/TranslationError.h"
#include "translation/TranslationHttpClient.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <variant>

// What the JSON providers' answers share before their own content is read:
// the status and the error body, then the JSON object itself.
namespace ProviderAnswer {

// Where a provider writes the message of an error answer; nothing when the
// body holds none.
using ErrorMessageReader = std::optional<QString> (*)(const nlohmann::json &body);

// The answer's JSON object, or the error its status means: rateLimited for
// 429; for any other status outside 200-299, server(status, the provider's
// own message or `fallbackMessage`); invalidResponse when a 2xx body is not
// a JSON object.
using Object = std::variant<nlohmann::json, TranslationError>;
Object object(const TranslationHttpResponse &response, ErrorMessageReader errorMessage, const LocalizedMessage &fallbackMessage);

// The completion of a provider's request: a failure to get any answer goes
// to `completion` as it is, an answer through `read(response, count)`.
template <typename Read>
TranslationHttpCompletion completing(TranslationAdapter::Completion completion, int count, Read read)
{
    return [completion = std::move(completion), count, read](TranslationHttpResult result) {
        if (const auto *error = std::get_if<TranslationError>(&result)) {
            completion(*error);
            return;
        }
        completion(read(std::get<TranslationHttpResponse>(result), count));
    };
}

} // namespace ProviderAnswer

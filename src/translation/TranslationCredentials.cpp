/*
 * Converts a credentials record to and from its stored JSON bytes. Writing tolerates malformed
 * text, while reading is strict: damaged bytes, a missing member or a non-string member yield
 * nothing rather than a partly filled record.
 */
#include "translation/TranslationCredentials.h"

#include <nlohmann/json.hpp>

QByteArray TranslationCredentials::toJSON() const
{
    const nlohmann::json record{
        {"apiKey", apiKey.toStdString()},
        {"appID", appID.toStdString()},
        {"baseURL", baseURL.toStdString()},
        {"model", model.toStdString()},
    };
    return QByteArray::fromStdString(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<TranslationCredentials> TranslationCredentials::fromJSON(const QByteArray &json)
{
    // With exceptions off, a parse failure gives a discarded value, which is not an object and so
    // leaves by the check below.
    const nlohmann::json record = nlohmann::json::parse(json.constData(), json.constData() + json.size(),
                                                        nullptr, false);
    if (!record.is_object())
        return std::nullopt;
    auto field = [&record](const char *name) -> std::optional<QString> {
        const auto found = record.find(name);
        if (found == record.end() || !found->is_string())
            return std::nullopt;
        return QString::fromStdString(found->get<std::string>());
    };
    const auto apiKey = field("apiKey");
    const auto appID = field("appID");
    const auto baseURL = field("baseURL");
    const auto model = field("model");
    // Tests presence, not content: an empty model still loads.
    if (!apiKey || !appID || !baseURL || !model)
        return std::nullopt;
    return TranslationCredentials{*apiKey, *appID, *baseURL, *model};
}

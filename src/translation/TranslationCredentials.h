#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What one provider needs to be reached. Which fields a provider reads is its
// adapter's business; the translator's cache key takes `model` and `baseURL`.
struct TranslationCredentials {
    QString apiKey;
    // Read by Baidu only.
    QString appID;
    // The address of an OpenAI-compatible service.
    QString baseURL;
    // Empty means the adapter's default model.
    QString model;

    friend bool operator==(const TranslationCredentials &, const TranslationCredentials &) = default;

    // The stored form: a JSON object of the four fields, each a string.
    QByteArray toJSON() const;
    // All four members must be strings; other members are ignored.
    static std::optional<TranslationCredentials> fromJSON(const QByteArray &json);
};

#pragma once

#include "translation/TranslationError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <variant>

// The id-tagged protocol of the chat-model adapters: every line of a batch is
// numbered from 0, the model answers {"translations": [{"id", "text"}, …]},
// and the answer is put back into input order by id, so a model that merges,
// splits, drops or reorders lines is caught instead of shifting translations
// onto the wrong cues. Pure functions; any thread.
namespace LLMStructuredResult {

struct Item {
    std::int64_t id = 0;
    // As returned: not trimmed, may be empty.
    QString text;

    friend bool operator==(const Item &, const Item &) = default;
};

QString systemRules(const QString &targetLanguageName);
QString buildStructuredTranslationPrompt(const QStringList &texts);

// The items of the model's reply text in reply order, or invalidResponse.
std::variant<QList<Item>, TranslationError> items(const QString &replyText);
// Exactly `count` texts in input order, or countMismatch / invalidResponse.
std::variant<QStringList, TranslationError> mapStructuredTranslations(const QList<Item> &items, int count);
// The reply text read and put back into input order: items, then exactly
// `count` texts.
std::variant<QStringList, TranslationError> translations(const QString &replyText, int count);
// A provider's `error.message` in an error body, if it has one.
std::optional<QString> providerErrorMessage(const nlohmann::json &body);

} // namespace LLMStructuredResult

#pragma once

#include <QString>

#include <optional>

// The most likely language of a text, with how sure the identifier is.
struct LanguageHypothesis {
    // A BCP 47 style code; Chinese comes as "zh-Hans" or "zh-Hant".
    QString languageCode;
    // 0 to 1.
    double probability = 0;
};

// Names the most likely language of a text. Implementations are stateless
// and may be called from any thread.
class LanguageIdentifier {
public:
    virtual ~LanguageIdentifier() = default;
    virtual std::optional<LanguageHypothesis> mostLikelyLanguage(const QString &text) const = 0;
};

// The identifier the application uses (CLD2).
const LanguageIdentifier &defaultLanguageIdentifier();

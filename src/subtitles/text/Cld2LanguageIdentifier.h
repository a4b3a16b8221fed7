#pragma once

#include "subtitles/text/LanguageIdentifier.h"

// Language identification by CLD2. The probability is the share of the
// text CLD2 scored as the top language, and is held at 0.5 or below when
// CLD2 itself calls the result unreliable.
class Cld2LanguageIdentifier final : public LanguageIdentifier {
public:
    std::optional<LanguageHypothesis> mostLikelyLanguage(const QString &text) const override;
};

/*
 * Wraps CLD2's summary detection as a LanguageIdentifier and supplies the shared default instance.
 * Text goes in as UTF-8, and only the top-ranked language comes out.
 */
#include "subtitles/text/Cld2LanguageIdentifier.h"

#include <cld2/public/compact_lang_det.h>

#include <QByteArray>

#include <algorithm>
#include <limits>

namespace {

// Lies below the 0.9 that isConfidentlyChinese asks for, so an unreliable result can never pass
// there.
constexpr double kUnreliableCeiling = 0.5;

QString codeOf(CLD2::Language language)
{
    // isConfidentlyChinese compares against these two exact ids.
    switch (language) {
    case CLD2::CHINESE:
        return QStringLiteral("zh-Hans");
    case CLD2::CHINESE_T:
        return QStringLiteral("zh-Hant");
    default:
        return QString::fromLatin1(CLD2::LanguageCode(language));
    }
}

} // namespace

std::optional<LanguageHypothesis> Cld2LanguageIdentifier::mostLikelyLanguage(const QString &text) const
{
    // QString's UTF-8 is always well formed (broken surrogates become U+FFFD),
    // which is all CLD2 asks of its input.
    const QByteArray utf8 = text.toUtf8();
    // CLD2 takes the length as an int, so longer input is refused before the cast.
    if (utf8.isEmpty() || utf8.size() > std::numeric_limits<int>::max())
        return std::nullopt;

    CLD2::Language languages[3];
    int percents[3] = {0, 0, 0};
    int textBytes = 0;
    bool reliable = false;
    CLD2::ExtDetectLanguageSummary(utf8.constData(), static_cast<int>(utf8.size()), true,
                                   languages, percents, &textBytes, &reliable);
    if (languages[0] == CLD2::UNKNOWN_LANGUAGE || percents[0] <= 0)
        return std::nullopt;

    // A top share of 96 percent gives 0.96 when reliable and 0.5 when not.
    double probability = std::clamp(percents[0] / 100.0, 0.0, 1.0);
    if (!reliable)
        probability = std::min(probability, kUnreliableCeiling);
    return LanguageHypothesis{codeOf(languages[0]), probability};
}

const LanguageIdentifier &defaultLanguageIdentifier()
{
    static const Cld2LanguageIdentifier identifier;
    return identifier;
}

/*
 * Gives each provider its stored text, finds the provider for such a text, and tells which ones
 * can translate. The text stands in a single switch; the way back runs that switch over
 * allTranslationProviderIDs and compares, so the two directions cannot disagree. A new enumerator
 * therefore needs its case here and its entry in that array, or its text is never recognised.
 */
#include "translation/TranslationProviderID.h"

QString rawValue(TranslationProviderID provider)
{
    switch (provider) {
    case TranslationProviderID::openAI:
        return QStringLiteral("openai");
    case TranslationProviderID::gemini:
        return QStringLiteral("gemini");
    case TranslationProviderID::deepL:
        return QStringLiteral("deepl");
    case TranslationProviderID::baidu:
        return QStringLiteral("baidu");
    case TranslationProviderID::hymt2:
        return QStringLiteral("hymt2");
    case TranslationProviderID::customOpenAICompatible:
        return QStringLiteral("custom_openai");
    case TranslationProviderID::aliyun:
        return QStringLiteral("aliyun");
    case TranslationProviderID::tencent:
        return QStringLiteral("tencent");
    case TranslationProviderID::youdao:
        return QStringLiteral("youdao");
    }
    // Only a value outside the enumerators gets here, and it yields a null QString.
    return {};
}

std::optional<TranslationProviderID> translationProviderIDFromRawValue(const QString &value)
{
    for (TranslationProviderID provider : allTranslationProviderIDs) {
        // The comparison is exact, case included: "deepl" gives deepL, while "DeepL" ends in
        // nullopt.
        if (rawValue(provider) == value)
            return provider;
    }
    return std::nullopt;
}

bool hasTranslationAdapter(TranslationProviderID provider)
{
    switch (provider) {
    case TranslationProviderID::openAI:
    case TranslationProviderID::gemini:
    case TranslationProviderID::deepL:
    case TranslationProviderID::baidu:
    case TranslationProviderID::hymt2:
    case TranslationProviderID::customOpenAICompatible:
        return true;
    case TranslationProviderID::aliyun:
    case TranslationProviderID::tencent:
    case TranslationProviderID::youdao:
        return false;
    }
    return false;
}

#pragma once

#include <QString>

#include <array>
#include <optional>

// The translation providers. The raw value is what settings, the keychain
// account of a provider's credentials and the translator's cache key hold.
enum class TranslationProviderID {
    openAI,
    gemini,
    deepL,
    baidu,
    hymt2,
    customOpenAICompatible,
    aliyun,
    tencent,
    youdao,
};

inline constexpr std::array<TranslationProviderID, 9> allTranslationProviderIDs{
    TranslationProviderID::openAI,  TranslationProviderID::gemini,
    TranslationProviderID::deepL,   TranslationProviderID::baidu,
    TranslationProviderID::hymt2,   TranslationProviderID::customOpenAICompatible,
    TranslationProviderID::aliyun,  TranslationProviderID::tencent,
    TranslationProviderID::youdao};

QString rawValue(TranslationProviderID provider);
// Exactly one of the nine raw values; nothing else.
std::optional<TranslationProviderID> translationProviderIDFromRawValue(const QString &rawValue);

// The first six providers can translate; Alibaba Cloud, Tencent Cloud and
// Youdao are listed for their sign-up pages only.
bool hasTranslationAdapter(TranslationProviderID provider);

#pragma once

#include "translation/TranslationAdapter.h"
#include "translation/TranslationHosts.h"

#include <memory>

class TranslationHttpClient;

// The adapter of each provider with its batch size: OpenAI, Gemini and custom
// 20, Baidu 30, DeepL 50, Hy-MT2 40 (once its environment is installed);
// none for the providers listed for sign-up only.
std::shared_ptr<const TranslationAdapter> makeDefaultTranslationAdapter(TranslationProviderID provider);

// The same over other hosts and another HTTP client.
TranslationAdapterFactory makeTranslationAdapterFactory(TranslationHosts hosts,
                                                        std::shared_ptr<TranslationHttpClient> http);

/*
 * Builds the adapter for a provider id, giving it its host, model, batch size and HTTP client.
 * Each call of the factory makes a new object, but the network adapters share the one client.
 * Callers must expect null, both for providers without an adapter and for Hy-MT2 before its
 * environment is installed.
 */
#include "translation/DefaultTranslationAdapters.h"

#include "translation/BaiduTranslationAdapter.h"
#include "translation/DeepLTranslationAdapter.h"
#include "translation/GeminiTranslationAdapter.h"
#include "translation/HyMT2TranslationAdapter.h"
#include "translation/OpenAICompatibleTranslationAdapter.h"
#include "translation/TranslationHttpClient.h"

TranslationAdapterFactory makeTranslationAdapterFactory(TranslationHosts hosts,
                                                        std::shared_ptr<TranslationHttpClient> http)
{
    return [hosts = std::move(hosts), http = std::move(http)](
               TranslationProviderID provider) -> std::shared_ptr<const TranslationAdapter> {
        using Configuration = OpenAICompatibleTranslationAdapter::Configuration;
        switch (provider) {
        case TranslationProviderID::openAI:
            return std::make_shared<OpenAICompatibleTranslationAdapter>(
                Configuration{provider, hosts.openAIBase, QStringLiteral("gpt-4o-mini"), false, 20}, http);
        // Base and model are left empty, as no fixed host or model belongs to this provider.
        case TranslationProviderID::customOpenAICompatible:
            return std::make_shared<OpenAICompatibleTranslationAdapter>(Configuration{provider, {}, {}, true, 20},
                                                                        http);
        case TranslationProviderID::gemini:
            return std::make_shared<GeminiTranslationAdapter>(hosts.gemini, 20, http);
        // Takes all hosts and not one origin, because the origin is chosen by the key, which
        // arrives only with translate().
        case TranslationProviderID::deepL:
            return std::make_shared<DeepLTranslationAdapter>(hosts, 50, http);
        case TranslationProviderID::baidu:
            return std::make_shared<BaiduTranslationAdapter>(hosts.baidu, 30, http);
        // The environment is asked for on each call, so one installed after the factory was made
        // is still found.
        case TranslationProviderID::hymt2:
            if (auto environment = HyMT2TranslationAdapter::installedEnvironment())
                return std::make_shared<HyMT2TranslationAdapter>(std::move(*environment), 40);
            return nullptr;
        // Named one by one without a default label, so that a compiler can warn when a new
        // provider is not handled. The last return covers values outside the enumeration.
        case TranslationProviderID::aliyun:
        case TranslationProviderID::tencent:
        case TranslationProviderID::youdao:
            return nullptr;
        }
        return nullptr;
    };
}

std::shared_ptr<const TranslationAdapter> makeDefaultTranslationAdapter(TranslationProviderID provider)
{
    return makeTranslationAdapterFactory(TranslationHosts{}, TranslationHttpClient::shared())(provider);
}

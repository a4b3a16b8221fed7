#pragma once

#include "translation/TranslationAdapter.h"
#include "translation/TranslationHosts.h"

#include <memory>

class TranslationHttpClient;

// DeepL's text API: one request per batch to "/v2/translate" on the free or
// the paid host, chosen by the key.
class DeepLTranslationAdapter final : public TranslationAdapter {
public:
    DeepLTranslationAdapter(TranslationHosts hosts, int maxBatchSize, std::shared_ptr<TranslationHttpClient> http);

    TranslationProviderID providerID() const override { return TranslationProviderID::deepL; }
    int maxBatchSize() const override { return maxBatchSize_; }
    TranslationAbort translate(const QStringList &texts, const QString &targetLanguageName,
                               const TranslationCredentials &credentials, Completion completion) const override;

private:
    TranslationHosts hosts_;
    int maxBatchSize_;
    std::shared_ptr<TranslationHttpClient> http_;
};

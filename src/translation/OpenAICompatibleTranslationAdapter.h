#pragma once

#include "translation/TranslationAdapter.h"

#include <memory>

class TranslationHttpClient;

// Services that speak the OpenAI chat-completions protocol: OpenAI itself
// (fixed base address, default model) or any compatible service whose base
// address and model come from the user's credentials. One request per batch,
// with the id-tagged prompt and reply.
class OpenAICompatibleTranslationAdapter final : public TranslationAdapter {
public:
    struct Configuration {
        TranslationProviderID providerID = TranslationProviderID::openAI;
        QString defaultBaseURL;
        QString defaultModel;
        // When true the base address must come from the credentials.
        bool allowsCustomBaseURL = false;
        int maxBatchSize = 20;
    };

    OpenAICompatibleTranslationAdapter(Configuration configuration, std::shared_ptr<TranslationHttpClient> http);

    const Configuration &configuration() const { return configuration_; }
    TranslationProviderID providerID() const override { return configuration_.providerID; }
    int maxBatchSize() const override { return configuration_.maxBatchSize; }
    TranslationAbort translate(const QStringList &texts, const QString &targetLanguageName,
                               const TranslationCredentials &credentials, Completion completion) const override;

private:
    Configuration configuration_;
    std::shared_ptr<TranslationHttpClient> http_;
};

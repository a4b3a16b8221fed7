#pragma once

#include "translation/TranslationAdapter.h"

#include <memory>

class TranslationHttpClient;

// Google's Gemini generate-content service: one request per batch, JSON
// output by a response schema, read with the id-tagged protocol.
class GeminiTranslationAdapter final : public TranslationAdapter {
public:
    GeminiTranslationAdapter(QString origin, int maxBatchSize, std::shared_ptr<TranslationHttpClient> http);

    TranslationProviderID providerID() const override { return TranslationProviderID::gemini; }
    int maxBatchSize() const override { return maxBatchSize_; }
    TranslationAbort translate(const QStringList &texts, const QString &targetLanguageName,
                               const TranslationCredentials &credentials, Completion completion) const override;

private:
    QString origin_;
    int maxBatchSize_;
    std::shared_ptr<TranslationHttpClient> http_;
};

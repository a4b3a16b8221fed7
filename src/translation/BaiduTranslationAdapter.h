#pragma once

#include "translation/TranslationAdapter.h"

#include <functional>
#include <memory>

class TranslationHttpClient;

// Baidu Translate's general text API: a batch goes out as one
// newline-separated query in a signed GET; the answer holds one result per
// line. Blank texts are not sent (the service leaves their lines out of its
// answer) and come back unchanged at their places.
class BaiduTranslationAdapter final : public TranslationAdapter {
public:
    // An eight-digit salt, 10000000 to 99999999.
    using SaltSource = std::function<quint32()>;

    BaiduTranslationAdapter(QString origin, int maxBatchSize, std::shared_ptr<TranslationHttpClient> http,
                            SaltSource salt = systemSalt());

    TranslationProviderID providerID() const override { return TranslationProviderID::baidu; }
    int maxBatchSize() const override { return maxBatchSize_; }
    TranslationAbort translate(const QStringList &texts, const QString &targetLanguageName,
                               const TranslationCredentials &credentials, Completion completion) const override;

    // MD5 of the UTF-8 bytes as 32 lower-case hex digits.
    static QString md5Hex(const QString &text);
    static SaltSource systemSalt();

private:
    QString origin_;
    int maxBatchSize_;
    std::shared_ptr<TranslationHttpClient> http_;
    SaltSource salt_;
};

#include "translation/KeyringCredentialStore.h"

#include "services/Localization.h"

#include <qt6keychain/keychain.h>

const QString KeyringCredentialStore::serviceName = QStringLiteral("com.klemvo.translation");

void KeyringCredentialStore::loadTranslationCredentials(TranslationProviderID provider,
                                                        LoadCompletion completion) const
{
    auto *job = new QKeychain::ReadPasswordJob(serviceName);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(rawValue(provider));
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [completion = std::move(completion)](QKeychain::Job *finished) {
                         // No item, a locked or absent keyring: all read as no record.
                         if (finished->error() != QKeychain::NoError) {
                             completion(std::nullopt);
                             return;
                         }
                         auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
                         completion(TranslationCredentials::fromJSON(read->textData().toUtf8()));
                     });
    job->start();
}

void KeyringCredentialStore::saveTranslationCredentials(const TranslationCredentials &credentials,
                                                        TranslationProviderID provider, SaveCompletion completion)
{
    auto *job = new QKeychain::WritePasswordJob(serviceName);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(rawValue(provider));
    // As text, so the secret is the JSON record itself.
    job->setTextData(QString::fromUtf8(credentials.toJSON()));
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [completion = std::move(completion)](QKeychain::Job *finished) {
                         if (finished->error() == QKeychain::NoError) {
                             completion(std::nullopt);
                             return;
                         }
                         // The keyring's own reason names no secret.
                         completion(localizedFormat("没能把 API Key 保存到系统钥匙环：%1$@",
                                                    {finished->errorString()}));
                     });
    job->start();
}

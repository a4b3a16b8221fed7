#pragma once

#include "translation/TranslationCredentialStoring.h"

#include <QString>

// Credentials in the desktop keyring (Secret Service): one item per provider
// under the service "com.klemvo.translation", the provider's raw value as its
// key and the JSON record as its secret. There is no fallback to a file: a
// save the keyring refuses is reported, never written elsewhere, and a
// keyring or a stored record that cannot be read is reported, never taken
// for a missing key.
// Nothing is kept in memory.
class KeyringCredentialStore final : public TranslationCredentialStoring {
public:
    static const QString serviceName;

    void loadTranslationCredentials(TranslationProviderID provider, LoadCompletion completion) const override;
    void saveTranslationCredentials(const TranslationCredentials &credentials, TranslationProviderID provider,
                                    SaveCompletion completion) override;
};

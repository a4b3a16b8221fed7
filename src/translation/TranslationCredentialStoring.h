#pragma once

#include "translation/TranslationCredentials.h"
#include "translation/TranslationProviderID.h"

#include <optional>

// Where a provider's credentials are kept: one record per provider. The
// application's store is the keyring; tests pass their own.
class TranslationCredentialStoring {
public:
    virtual ~TranslationCredentialStoring() = default;

    // Nothing when no record is stored or the stored one cannot be read.
    virtual std::optional<TranslationCredentials> loadTranslationCredentials(
        TranslationProviderID provider) const = 0;
    // Reports no failure: a failed save leaves the previous record in place.
    virtual void saveTranslationCredentials(const TranslationCredentials &credentials,
                                            TranslationProviderID provider) = 0;
};

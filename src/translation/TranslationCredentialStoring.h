#pragma once

#include "translation/TranslationCredentials.h"
#include "translation/TranslationProviderID.h"

#include <QString>

#include <functional>
#include <optional>

// Where a provider's credentials are kept: one record per provider. The
// application's store is the keyring, whose calls are asynchronous; tests
// pass their own. Main thread; completions are called there, possibly before
// the call returns.
class TranslationCredentialStoring {
public:
    // Nothing when no record is stored or the stored one cannot be read.
    using LoadCompletion = std::function<void(std::optional<TranslationCredentials>)>;
    // Nothing on success; otherwise why the record could not be saved, for
    // the user. A failed save leaves the previous record in place.
    using SaveCompletion = std::function<void(std::optional<QString> failure)>;

    virtual ~TranslationCredentialStoring() = default;

    virtual void loadTranslationCredentials(TranslationProviderID provider, LoadCompletion completion) const = 0;
    virtual void saveTranslationCredentials(const TranslationCredentials &credentials,
                                            TranslationProviderID provider, SaveCompletion completion) = 0;
};

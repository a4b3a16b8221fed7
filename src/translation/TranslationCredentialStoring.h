#pragma once

#include "services/LocalizedMessage.h"
#include "translation/TranslationCredentials.h"
#include "translation/TranslationProviderID.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

// What a load found: the stored record, nothing stored, or a store that
// could not be read (a locked keyring, no keyring service, a stored record
// that is damaged), which is not the same as no key and must not be
// reported as one.
class TranslationCredentialsLoad {
public:
    TranslationCredentialsLoad(std::nullopt_t) {}
    TranslationCredentialsLoad(TranslationCredentials record) : record_(std::move(record)) {}
    TranslationCredentialsLoad(std::optional<TranslationCredentials> record) : record_(std::move(record)) {}
    static TranslationCredentialsLoad failed(LocalizedMessage reason)
    {
        TranslationCredentialsLoad load(std::nullopt);
        load.failure_ = std::move(reason);
        return load;
    }

    // Nothing when no record is stored or the store failed.
    const std::optional<TranslationCredentials> &record() const { return record_; }
    // Why the store or the stored record could not be read, for the user.
    const std::optional<LocalizedMessage> &failure() const { return failure_; }

private:
    std::optional<TranslationCredentials> record_;
    std::optional<LocalizedMessage> failure_;
};

// Where a provider's credentials are kept: one record per provider. The
// application's store is the keyring, whose calls are asynchronous; tests
// pass their own. Main thread; completions are called there, possibly before
// the call returns.
class TranslationCredentialStoring {
public:
    using LoadCompletion = std::function<void(TranslationCredentialsLoad)>;
    // Nothing on success; otherwise why the record could not be saved, for
    // the user. A failed save leaves the previous record in place.
    using SaveCompletion = std::function<void(std::optional<LocalizedMessage> failure)>;

    virtual ~TranslationCredentialStoring() = default;

    virtual void loadTranslationCredentials(TranslationProviderID provider, LoadCompletion completion) const = 0;
    virtual void saveTranslationCredentials(const TranslationCredentials &credentials,
                                            TranslationProviderID provider, SaveCompletion completion) = 0;
};

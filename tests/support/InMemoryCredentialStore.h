#pragma once

#include "translation/TranslationCredentialStoring.h"

#include <QList>
#include <QMap>

#include <algorithm>
#include <functional>
#include <optional>

namespace testsupport {

// Credentials kept in memory, one record per provider, answering at once or,
// when `answerLater` is set, only when the test releases the held answers
// (as a keyring that is slow to answer). It can refuse saves or fail loads
// with a reason, and keeps every write in order.
class InMemoryCredentialStore final : public TranslationCredentialStoring {
public:
    struct Write {
        TranslationProviderID provider;
        TranslationCredentials record;
    };

    void loadTranslationCredentials(TranslationProviderID provider, LoadCompletion completion) const override
    {
        ++loads;
        auto answer = [this, provider, completion = std::move(completion)] {
            if (unreadable)
                completion(TranslationCredentialsLoad::failed(verbatimMessage(*unreadable)));
            else if (!records.contains(provider))
                completion(std::nullopt);
            else
                completion(records.value(provider));
        };
        if (answerLater)
            held.append(std::move(answer));
        else
            answer();
    }

    void saveTranslationCredentials(const TranslationCredentials &credentials, TranslationProviderID provider,
                                    SaveCompletion completion) override
    {
        ++saveCalls;
        ++writesInFlight;
        maxWritesInFlight = std::max(maxWritesInFlight, writesInFlight);
        auto answer = [this, credentials, provider, completion = std::move(completion)] {
            --writesInFlight;
            if (refusal) {
                completion(verbatimMessage(*refusal));
                return;
            }
            records.insert(provider, credentials);
            writes.append({provider, credentials});
            completion(std::nullopt);
        };
        if (answerLater)
            held.append(std::move(answer));
        else
            answer();
    }

    // Answers the oldest held call; false when none is held.
    bool answerNext() const
    {
        if (held.isEmpty())
            return false;
        std::function<void()> answer = held.takeFirst();
        answer();
        return true;
    }
    void answerAll() const
    {
        while (answerNext()) {
        }
    }

    QMap<TranslationProviderID, TranslationCredentials> records;
    // Set: every load fails with this reason.
    std::optional<QString> unreadable;
    // Set: every save is refused with this reason and changes nothing.
    std::optional<QString> refusal;
    bool answerLater = false;
    mutable QList<std::function<void()>> held;
    mutable int loads = 0;
    QList<Write> writes;
    // Every save asked for, refused or held ones included.
    int saveCalls = 0;
    int writesInFlight = 0;
    int maxWritesInFlight = 0;
};

} // namespace testsupport

#pragma once

#include "translation/DeepLDocumentTranslator.h"
#include "translation/SubtitleTranslator.h"
#include "translation/TranslationCredentialStoring.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <functional>
#include <optional>

// Scripted stand-ins for the translation area, recording how they are called.
namespace fakes {

class CredentialStore final : public TranslationCredentialStoring {
public:
    void loadTranslationCredentials(TranslationProviderID provider, LoadCompletion completion) const override
    {
        ++loads;
        if (unreadable)
            completion(TranslationCredentialsLoad::failed(*unreadable));
        else if (!records.contains(provider))
            completion(std::nullopt);
        else
            completion(records.value(provider));
    }
    void saveTranslationCredentials(const TranslationCredentials &credentials, TranslationProviderID provider,
                                    SaveCompletion completion) override
    {
        records.insert(provider, credentials);
        completion(std::nullopt);
    }

    QMap<TranslationProviderID, TranslationCredentials> records;
    // Set: the store cannot be read at all, for this reason.
    std::optional<QString> unreadable;
    mutable int loads = 0;
};

// Answers each call through `script`, which gets the call and finishes it
// when and how the test wants (at once, or later through `finish`).
class BatchTranslator final : public SubtitleTranslator {
public:
    struct Call {
        QList<Item> items;
        TranslationProviderID provider;
        QString targetLanguageName;
        TranslationCredentials credentials;
        Progress progress;
        TranslationCancellationToken cancellation;
        Completion completion;
    };

    void translate(const QList<Item> &items, TranslationProviderID provider,
                   const QString &targetLanguageName, const TranslationCredentials &credentials,
                   Progress progress, TranslationCancellationToken cancellation,
                   Completion completion) override
    {
        calls.append(Call{items, provider, targetLanguageName, credentials, std::move(progress),
                          std::move(cancellation), std::move(completion)});
        if (script)
            script(calls.last());
    }
    void clearCache() override { ++cacheClears; }

    std::function<void(Call &)> script;
    QList<Call> calls;
    int cacheClears = 0;
};

class DocumentTranslator final : public DeepLDocumentTranslator {
public:
    struct Call {
        QList<SubtitleCue> cues;
        QString targetLanguageName;
        QString authKey;
        Progress progress;
        TranslationCancellationToken cancellation;
        Completion completion;
    };

    void translate(const QList<SubtitleCue> &cues, const QString &targetLanguageName,
                   const QString &authKey, Progress progress,
                   TranslationCancellationToken cancellation, Completion completion) override
    {
        calls.append(Call{cues, targetLanguageName, authKey, std::move(progress),
                          std::move(cancellation), std::move(completion)});
        if (script)
            script(calls.last());
    }

    std::function<void(Call &)> script;
    QList<Call> calls;
};

} // namespace fakes

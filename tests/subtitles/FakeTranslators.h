/*
 * Test doubles that translate nothing themselves. Each translate call is stored as a Call in
 * `calls` and then handed to the test's `script`, which may report progress or complete it. A test
 * sets `script` before the code under test runs and reads `calls` afterwards.
 */
#pragma once

#include "InMemoryCredentialStore.h"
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

using CredentialStore = testsupport::InMemoryCredentialStore;

// Answers each call through `script`, which gets the call and finishes it
// when and how the test wants (at once, or later through `finish`).
class BatchTranslator final : public SubtitleTranslator {
public:
    // Holds the arguments by value, so the lists, strings and callbacks can still be used after
    // translate has returned.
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
        // The call is stored first, so the script sees it counted in `calls`. With no script, the
        // completion is never run here and the call stays pending. The reference points into the
        // list, and another append can invalidate it.
        if (script)
            script(calls.last());
    }
    void clearCache() override { ++cacheClears; }

    std::function<void(Call &)> script;
    QList<Call> calls;
    int cacheClears = 0;
};

// Follows the same record-then-script order, with cues and a plain key in place of items, provider
// and credentials.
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

#pragma once

#include "translation/TranslationCancellation.h"
#include "translation/TranslationCredentials.h"
#include "translation/TranslationError.h"
#include "translation/TranslationProviderID.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// Translates many texts through one provider, in batches, remembering what it
// has translated. Each subtitle document owns one. Main thread only.
class SubtitleTranslator {
public:
    // One text to translate; `id` is the caller's (a cue's) identifier.
    struct Item {
        QUuid id;
        QString text;
    };

    struct Result {
        // By item identifier: the cached items and those of every batch that
        // succeeded.
        QHash<QUuid, QString> translations;
        // Items whose batch failed after its attempts.
        int failedCount = 0;
        // The most recent failure.
        std::optional<TranslationError> lastError;
    };

    // (done, total); total is always the number of items.
    using Progress = std::function<void(int done, int total)>;
    using Completion = std::function<void(Result)>;

    virtual ~SubtitleTranslator() = default;

    // Never fails. `progress` and `completion` are called on the main thread;
    // `completion` exactly once, possibly before this call returns. Once
    // `cancellation` is set no further batch starts and the translations
    // obtained so far are handed to `completion`.
    virtual void translate(const QList<Item> &items, TranslationProviderID provider,
                           const QString &targetLanguageName,
                           const TranslationCredentials &credentials, Progress progress,
                           TranslationCancellationToken cancellation, Completion completion) = 0;

    // Forgets every remembered translation, so nothing is served from memory
    // afterwards.
    virtual void clearCache() = 0;
};

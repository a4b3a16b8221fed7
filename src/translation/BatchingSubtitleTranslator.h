#pragma once

#include "translation/DefaultTranslationAdapters.h"
#include "translation/SubtitleTranslator.h"
#include "translation/TranslationAdapter.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The subtitle translator over one provider adapter: answers remembered texts
// at once, sends the rest in batches as large as the adapter takes, one batch
// after the other, retries a failing batch and keeps going when it finally
// fails. Remembered translations live as long as the translator and are
// never written to disk. Main thread only.
class BatchingSubtitleTranslator final : public SubtitleTranslator {
public:
    // Waits `nanoseconds`, then calls `wake` on the main thread. A run that
    // is cancelled meanwhile stops waiting without it.
    using Sleep = std::function<void(std::uint64_t nanoseconds, std::function<void()> wake)>;

    static constexpr int defaultMaxAttempts = 3;

    explicit BatchingSubtitleTranslator(TranslationAdapterFactory adapterFactory = makeDefaultTranslationAdapter,
                                        int maxAttempts = defaultMaxAttempts, Sleep sleep = timerSleep());
    ~BatchingSubtitleTranslator() override;

    void translate(const QList<Item> &items, TranslationProviderID provider, const QString &targetLanguageName,
                   const TranslationCredentials &credentials, Progress progress,
                   TranslationCancellationToken cancellation, Completion completion) override;
    void clearCache() override;

    // A single-shot timer on the main thread.
    static Sleep timerSleep();

    // What a translation is remembered under. Each part is kept whole (a
    // JSON array), so no two different configurations or texts share a key.
    static QString cacheKey(TranslationProviderID provider, const TranslationCredentials &credentials,
                            const QString &targetLanguageName, const QString &text);

private:
    struct Run;

    std::shared_ptr<QHash<QString, QString>> cache_;
    TranslationAdapterFactory adapterFactory_;
    int maxAttempts_;
    Sleep sleep_;
};

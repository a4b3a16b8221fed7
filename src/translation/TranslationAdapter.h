#pragma once

#include "translation/TranslationAbort.h"
#include "translation/TranslationCredentials.h"
#include "translation/TranslationError.h"
#include "translation/TranslationProviderID.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <variant>

// One translation provider as the batching translator sees it. An adapter
// keeps no state between calls.
class TranslationAdapter {
public:
    // Exactly one text per input text, in input order, or why not.
    // unsupportedLanguage and missingCredentials cannot be helped by asking
    // again; the other errors may be retried.
    using Result = std::variant<QStringList, TranslationError>;
    using Completion = std::function<void(Result)>;

    virtual ~TranslationAdapter() = default;

    virtual TranslationProviderID providerID() const = 0;
    // The most texts one call takes; at least 1.
    virtual int maxBatchSize() const = 0;
    // `targetLanguageName` is the display name as chosen or typed by the
    // user. `completion` is called once on the main thread, possibly before
    // this returns, unless the returned abort is called first.
    virtual TranslationAbort translate(const QStringList &texts, const QString &targetLanguageName,
                                       const TranslationCredentials &credentials,
                                       Completion completion) const = 0;
};

// The adapter of a provider, or none when the provider cannot translate.
using TranslationAdapterFactory =
    std::function<std::shared_ptr<const TranslationAdapter>(TranslationProviderID provider)>;

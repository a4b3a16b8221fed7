// The readiness of the translation service: the probe that checks it
// answers before a run.

#include "batch/readiness/BatchReadiness.h"

#include "models/LocalModelStore.h"
#include "services/Localization.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

// Finds out whether the chosen translation provider would answer, by the cheapest route that
// proves it. For the offline model that is a look at the files or a question to the sibling; for
// the others the stored key is loaded and one short text is sent through the adapter. Each step
// that fails ends the check with its own error.
const QStringList &BatchReadiness::serviceProbeTexts()
{
    static const QStringList texts{QStringLiteral("Klemvo")};
    return texts;
}

void BatchReadiness::checkTranslationService(std::function<void(std::optional<TranslationError>)> done)
{
    // Copied now, because the answers come later and the style may have changed by then.
    const TranslationProviderID provider = list_.style().translationProviderID;
    const QString targetLanguageName = list_.style().targetLanguageName;

    if (provider == TranslationProviderID::hymt2) {
        // The offline model needs no key and is not reached through an
        // adapter here: its files or the sibling decide.
        if (!usesSiblingBackend()) {
            if (LocalModelStore::isComplete(LocalModelID::hymt2))
                done(std::nullopt);
            else
                done(TranslationError::server(
                    -1, localizedMessage("Hy-MT2 离线翻译模型还没下载（约 1.1 GB），开始处理时会先下载")));
            return;
        }
        auto *watcher = new QFutureWatcher<std::optional<TranslationError>>(this);
        // Connected before setFuture, so a check that finishes quickly is not missed. With this as
        // context, the answer is dropped once the readiness is gone.
        connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done = std::move(done)] {
            watcher->deleteLater();
            done(watcher->result());
        });
        watcher->setFuture(QtConcurrent::run(siblingTranslationAvailability_));
        return;
    }

    const std::shared_ptr<const TranslationAdapter> adapter = translationAdapters_(provider);
    if (!adapter) {
        done(TranslationError::invalidResponse());
        return;
    }
    QPointer<BatchReadiness> guard(this);
    credentials_->loadTranslationCredentials(
        provider, [guard, adapter, targetLanguageName, done = std::move(done)](
                      const TranslationCredentialsLoad &stored) {
            if (!guard)
                return;
            if (stored.failure()) {
                done(TranslationError::server(-1, *stored.failure()));
                return;
            }
            // No stored record is not a failure: it becomes empty credentials and is reported as a
            // missing key below.
            const TranslationCredentials credentials = stored.record().value_or(TranslationCredentials{});
            // Only the key is tested here; what else a provider needs is its
            // adapter's concern.
            if (credentials.apiKey.isEmpty()) {
                done(TranslationError::missingCredentials());
                return;
            }
            // The callback holds its own copy of done and checks the guard again, as the readiness
            // may go while the request is out.
            adapter->translate(serviceProbeTexts(), targetLanguageName, credentials,
                               [guard, done](TranslationAdapter::Result result) {
                                   if (!guard)
                                       return;
                                   // Any result other than an error counts as working; the
                                   // translated text itself is not looked at.
                                   if (const auto *error = std::get_if<TranslationError>(&result))
                                       done(*error);
                                   else
                                       done(std::nullopt);
                               });
        });
}

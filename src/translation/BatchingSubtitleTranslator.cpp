/*
 * Runs a translation request as a chain of callbacks, one batch at a time. translate() fills a Run
 * with the remembered texts and the misses; startBatch() and sendAttempt() send, handleAnswer()
 * stores, retries or gives up, and endBatch() moves on until finish() hands over the result. The
 * cache is shared between the translator and its runs. Adapters may answer before their
 * translate() returns, so the steps can nest, and state has to be up to date before each outside
 * call.
 */
#include "translation/BatchingSubtitleTranslator.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <chrono>

namespace {

// How often a run looks at its cancellation flag while it waits for an
// answer or a retry.
constexpr std::chrono::milliseconds cancellationPollInterval{20};

} // namespace

// One call of translate(): it owns itself through the callbacks it is waiting
// on, so the translator may go away while a request is in flight.
struct BatchingSubtitleTranslator::Run : std::enable_shared_from_this<Run> {
    // Shared with the translator, so a run that outlives it can still store its answers.
    std::shared_ptr<QHash<QString, QString>> cache;
    std::shared_ptr<const TranslationAdapter> adapter;
    int maxAttempts = defaultMaxAttempts;
    Sleep sleep;

    TranslationProviderID provider = TranslationProviderID::openAI;
    QString targetLanguageName;
    TranslationCredentials credentials;
    Progress progress;
    TranslationCancellationToken cancellation;
    Completion completion;

    int total = 0;
    int done = 0;
    // The misses and their cache keys are parallel lists: the same index means the same item in
    // both.
    QList<Item> misses;
    QList<QString> missKeys;
    qsizetype batchStart = 0;
    qsizetype batchLength = 0;
    // Counts from zero within the current batch.
    int attempt = 0;
    Result result;

    // Every wait (a request or a sleep) gets a new number; an answer or wake
    // carrying an older one belongs to a wait the run has left.
    quint64 waitNumber = 0;
    TranslationAbort abortRequest;
    std::unique_ptr<QTimer> cancellationWatch;
    bool finished = false;

    bool cancelled() const { return cancellation && cancellation->isCancelled(); }

    void report()
    {
        if (progress)
            progress(done, total);
    }

    // The single way out of a run, for success, failure and cancellation alike; later calls do
    // nothing. After a cancellation the result holds what was translated so far, and batches not
    // completed are not counted as failed.
    void finish()
    {
        if (finished)
            return;
        // Set before the abort and the completion are called, so anything they trigger finds the
        // run closed.
        finished = true;
        ++waitNumber;
        if (abortRequest) {
            // Moved out first, so the member is already empty should the abort lead back into this
            // run.
            TranslationAbort abort = std::move(abortRequest);
            abortRequest = nullptr;
            abort();
        }
        if (cancellationWatch)
            cancellationWatch->stop();
        // Taken out of the run, so that it is called once and its captures are released when this
        // call ends.
        Completion complete = std::move(completion);
        if (complete)
            complete(std::move(result));
    }

    void watchCancellation()
    {
        if (!cancellation)
            return;
        cancellationWatch = std::make_unique<QTimer>();
        cancellationWatch->setInterval(cancellationPollInterval);
        // The run owns the timer, so a strong pointer in its callback would keep both alive
        // forever.
        std::weak_ptr<Run> weak = weak_from_this();
        QObject::connect(cancellationWatch.get(), &QTimer::timeout, [weak] {
            if (auto run = weak.lock(); run && run->cancelled())
                run->finish();
        });
        cancellationWatch->start();
    }

    void startBatch()
    {
        if (finished)
            return;
        // With the batches used up or the run cancelled, there is nothing more to send.
        if (batchStart >= misses.size() || cancelled()) {
            finish();
            return;
        }
        // A batch size below 1 breaks the adapter contract; one text at a
        // time still finishes the run.
        batchLength = std::min<qsizetype>(std::max(1, adapter->maxBatchSize()), misses.size() - batchStart);
        attempt = 0;
        sendAttempt();
    }

    void sendAttempt()
    {
        if (finished)
            return;
        if (cancelled()) {
            finish();
            return;
        }
        QStringList texts;
        texts.reserve(batchLength);
        for (qsizetype i = 0; i < batchLength; ++i)
            texts.append(misses.at(batchStart + i).text);
        // Numbered before the request goes out, because the answer may come while translate() is
        // still running.
        const quint64 number = ++waitNumber;
        // The callback's strong reference keeps the run alive while the request is pending.
        std::shared_ptr<Run> self = shared_from_this();
        TranslationAbort abort = adapter->translate(
            texts, targetLanguageName, credentials,
            [self, number, expected = int(texts.size())](TranslationAdapter::Result answer) {
                if (self->finished || number != self->waitNumber)
                    return;
                // The request is over, so finish() must not abort it later.
                self->abortRequest = nullptr;
                self->handleAnswer(expected, std::move(answer));
            });
        // An answer given before translate() returned has moved the run on to
        // a new wait (or finished it); the abort is kept only while this
        // request is still the one awaited.
        if (!finished && number == waitNumber)
            abortRequest = std::move(abort);
    }

    void handleAnswer(int expected, TranslationAdapter::Result answer)
    {
        std::optional<TranslationError> error;
        if (const auto *texts = std::get_if<QStringList>(&answer)) {
            // Texts are matched to items by position alone, so an answer of another length cannot
            // be used even in part.
            if (texts->size() == expected) {
                for (qsizetype i = 0; i < batchLength; ++i) {
                    const Item &item = misses.at(batchStart + i);
                    result.translations.insert(item.id, texts->at(i));
                    cache->insert(missKeys.at(batchStart + i), texts->at(i));
                }
                endBatch();
                return;
            }
            error = TranslationError::countMismatch(expected, int(texts->size()));
        } else {
            error = std::get<TranslationError>(answer);
        }

        // With three attempts, `attempt` runs 0, 1, 2; after the third failure 2 + 1 < 3 is false
        // and the batch is given up.
        const bool attemptsLeft = attempt + 1 < maxAttempts;
        // A missing credential or unsupported language would fail the same way again, so it ends
        // the batch at once. A wrong count is retried without delay; the remaining kinds wait
        // first.
        switch (error->kind()) {
        case TranslationError::Kind::unsupportedLanguage:
        case TranslationError::Kind::missingCredentials:
            failBatch(*error);
            return;
        case TranslationError::Kind::countMismatch:
            if (!attemptsLeft) {
                failBatch(*error);
                return;
            }
            ++attempt;
            sendAttempt();
            return;
        case TranslationError::Kind::invalidResponse:
        case TranslationError::Kind::rateLimited:
        case TranslationError::Kind::server:
            if (!attemptsLeft) {
                failBatch(*error);
                return;
            }
            waitThenRetry();
            return;
        }
    }

    void waitThenRetry()
    {
        // The wait doubles with each retry: 1 second after the first attempt, 2 after the second.
        // It has to be computed before `attempt` is raised.
        const std::uint64_t nanoseconds = (std::uint64_t(1) << attempt) * 1'000'000'000ULL;
        ++attempt;
        const quint64 number = ++waitNumber;
        // Held strongly by the wake, so a run whose only pending thing is a
        // sleep stays alive until it wakes or is cancelled.
        std::shared_ptr<Run> self = shared_from_this();
        sleep(nanoseconds, [self, number] {
            if (self->finished || number != self->waitNumber)
                return;
            self->sendAttempt();
        });
    }

    void failBatch(const TranslationError &error)
    {
        // A batch fails as a whole. The run goes on with the next one, and a later failure
        // replaces lastError.
        result.failedCount += int(batchLength);
        result.lastError = error;
        endBatch();
    }

    void endBatch()
    {
        // Failed texts count as done too, so progress reaches the total. The start moves on before
        // startBatch(), which would otherwise send the same batch again.
        done += int(batchLength);
        batchStart += batchLength;
        report();
        startBatch();
    }
};

// At least one attempt is made per batch, even if zero or a negative number is passed.
BatchingSubtitleTranslator::BatchingSubtitleTranslator(TranslationAdapterFactory adapterFactory, int maxAttempts,
                                                       Sleep sleep)
    : cache_(std::make_shared<QHash<QString, QString>>()),
      adapterFactory_(std::move(adapterFactory)),
      maxAttempts_(std::max(1, maxAttempts)),
      sleep_(std::move(sleep))
{
}

BatchingSubtitleTranslator::~BatchingSubtitleTranslator() = default;

BatchingSubtitleTranslator::Sleep BatchingSubtitleTranslator::timerSleep()
{
    return [](std::uint64_t nanoseconds, std::function<void()> wake) {
        // The cast drops fractions of a millisecond: 1,500,000 ns waits 1 ms.
        const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::nanoseconds(nanoseconds));
        // The application object is the context: the wake runs on its thread and is dropped if
        // that object is destroyed first.
        QTimer::singleShot(delay, QCoreApplication::instance(), std::move(wake));
    };
}

QString BatchingSubtitleTranslator::cacheKey(TranslationProviderID provider,
                                             const TranslationCredentials &credentials,
                                             const QString &targetLanguageName, const QString &text)
{
    // The API key and app ID are not part of the key, so translations stay remembered when only
    // those change.
    const QJsonArray parts{rawValue(provider), credentials.model, credentials.baseURL, targetLanguageName, text};
    return QString::fromUtf8(QJsonDocument(parts).toJson(QJsonDocument::Compact));
}

void BatchingSubtitleTranslator::clearCache()
{
    // Empties the shared table without replacing it, so a run still in flight can add its answers
    // afterwards.
    cache_->clear();
}

void BatchingSubtitleTranslator::translate(const QList<Item> &items, TranslationProviderID provider,
                                           const QString &targetLanguageName,
                                           const TranslationCredentials &credentials, Progress progress,
                                           TranslationCancellationToken cancellation, Completion completion)
{
    auto run = std::make_shared<Run>();
    run->cache = cache_;
    run->maxAttempts = maxAttempts_;
    run->sleep = sleep_;
    run->provider = provider;
    run->targetLanguageName = targetLanguageName;
    run->credentials = credentials;
    run->progress = std::move(progress);
    run->cancellation = std::move(cancellation);
    run->completion = std::move(completion);

    // An empty factory or one that returns null ends the run at once with an error and no progress
    // report.
    run->adapter = adapterFactory_ ? adapterFactory_(provider) : nullptr;
    if (!run->adapter) {
        // The pickers offer only providers that can translate.
        run->result.lastError = TranslationError::invalidResponse();
        run->finish();
        return;
    }

    run->total = int(items.size());
    // The cache fills only when answers arrive, so two items with the same new text are both
    // misses and both get sent.
    for (const Item &item : items) {
        const QString key = cacheKey(provider, credentials, targetLanguageName, item.text);
        const auto cached = cache_->constFind(key);
        if (cached != cache_->cend()) {
            run->result.translations.insert(item.id, *cached);
        } else {
            run->misses.append(item);
            run->missKeys.append(key);
        }
    }
    // Remembered texts count as done from the start: 10 items with 4 remembered report 4 of 10
    // first.
    run->done = run->total - int(run->misses.size());
    run->report();
    // An empty list or one answered wholly from memory completes before translate() returns,
    // without a look at the cancellation flag.
    if (run->misses.isEmpty()) {
        run->finish();
        return;
    }
    // Started before the first request, so a cancellation is noticed while that request is
    // pending.
    run->watchCancellation();
    run->startBatch();
}

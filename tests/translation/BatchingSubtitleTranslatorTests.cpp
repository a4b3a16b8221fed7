/*
 * Checks how the batching translator splits, caches, retries and cancels, using a scripted adapter
 * in place of a provider. Harness ties the two together: the translator gets the adapter through a
 * lookup lambda, a replaceable script answers the recorded calls, and retry waits go to a fake
 * sleep that notes their length and wakes at once unless onSleep is set. Its run() drives one
 * translation to its result while the progress pairs gather in the harness. The cache, the calls
 * and the progress carry over from one run to the next on the same harness, so tests clear them
 * where a count must start afresh.
 */
#include "ScriptedAdapter.h"
#include "TranslationWaiting.h"

#include "translation/BatchingSubtitleTranslator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using Provider = TranslationProviderID;
using Kind = TranslationError::Kind;

QList<SubtitleTranslator::Item> itemsOf(int count, const QString &prefix = u"line "_qs)
{
    QList<SubtitleTranslator::Item> items;
    for (int i = 0; i < count; ++i)
        items.append({QUuid::createUuid(), prefix + QString::number(i)});
    return items;
}

// One translator over one scripted adapter, recording sleeps and progress.
struct Harness {
    // Both lambdas hold this, so a harness has to stay where it was built and must not be copied
    // or moved.
    explicit Harness(int batchSize = 20, Provider served = Provider::openAI)
        : adapter(std::make_shared<ScriptedAdapter>(served, batchSize)),
          translator(
              [this, served](Provider provider) -> std::shared_ptr<const TranslationAdapter> {
                  // A null adapter stands for a provider that cannot be served; one test asks for
                  // such a provider on purpose.
                  if (provider != served)
                      return nullptr;
                  return adapter;
              },
              BatchingSubtitleTranslator::defaultMaxAttempts,
              [this](std::uint64_t nanoseconds, std::function<void()> wake) {
                  // Noted before the wake, because wake() can carry the run on into its next
                  // attempt and a further sleep before it returns.
                  sleeps.append(nanoseconds);
                  if (onSleep)
                      onSleep(std::move(wake));
                  else
                      wake();
              })
    {
        adapter->script = [](ScriptedAdapter::Call &call) {
            call.completion(markTranslated(call.texts, call.targetLanguageName));
        };
    }

    // Runs to completion (waiting on the event loop if the run does).
    SubtitleTranslator::Result run(const QList<SubtitleTranslator::Item> &items, Provider provider = Provider::openAI,
                                   const TranslationCredentials &credentials = {},
                                   TranslationCancellationToken cancellation = {})
    {
        // Filled by the completion callback, possibly before translate() returns. The optional
        // tells a run that ended from one that did not, which an empty Result could not.
        std::optional<SubtitleTranslator::Result> result;
        translator.translate(
            items, provider, u"English"_qs, credentials,
            [this](int done, int total) { progress.append({done, total}); }, std::move(cancellation),
            [&result](SubtitleTranslator::Result r) { result = std::move(r); });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); })) << "the run never completed";
        // After a run that never completed, an empty result lets the test go on to its own checks
        // instead of throwing on the missing value.
        return result.value_or(SubtitleTranslator::Result{});
    }

    std::shared_ptr<ScriptedAdapter> adapter;
    BatchingSubtitleTranslator translator;
    // This and the members below are built after the translator, so its sleep lambda may touch
    // them only once construction is over.
    QList<std::uint64_t> sleeps;
    std::function<void(std::function<void()>)> onSleep;
    QList<std::pair<int, int>> progress;
};

// One entry per adapter call, so a batch that is retried appears again for each further attempt.
QList<qsizetype> batchSizes(const ScriptedAdapter &adapter)
{
    QList<qsizetype> sizes;
    for (const auto &call : *adapter.calls)
        sizes.append(call.texts.size());
    return sizes;
}

TEST(BatchingSubtitleTranslator, SendsMissesInBatchesAndReportsAfterEach)
{
    Harness h(20);
    const auto items = itemsOf(50);
    // Five are known from an earlier run.
    h.run(items.mid(0, 5));
    h.adapter->calls->clear();
    h.progress.clear();

    const auto result = h.run(items);
    // 50 items less 5 cached leaves 45 misses, cut into 20, 20 and 5. Cached items take no room in
    // a batch.
    EXPECT_EQ(batchSizes(*h.adapter), (QList<qsizetype>{20, 20, 5}));
    // The first report comes before any batch and counts the cached items: 5, then 5 + 20 = 25,
    // then 45, then 50. The total stays at all 50 items, not at the 45 sent.
    EXPECT_EQ(h.progress, (QList<std::pair<int, int>>{{5, 50}, {25, 50}, {45, 50}, {50, 50}}));
    EXPECT_EQ(result.translations.size(), 50);
    EXPECT_EQ(result.failedCount, 0);
    EXPECT_FALSE(result.lastError);
    EXPECT_EQ(result.translations.value(items[49].id), u"[English] line 49"_qs);
    // Batches go out in item order.
    EXPECT_EQ(h.adapter->calls->at(1).texts.first(), u"line 25"_qs);
}

TEST(BatchingSubtitleTranslator, NothingToSendStillReportsOnce)
{
    Harness h;
    EXPECT_EQ(h.run({}).translations.size(), 0);
    // An empty list still gives one report, so a caller that waits for progress hears something
    // even when there is no work.
    EXPECT_EQ(h.progress, (QList<std::pair<int, int>>{{0, 0}}));
    EXPECT_TRUE(h.adapter->calls->isEmpty());

    const auto items = itemsOf(3);
    h.run(items);
    h.adapter->calls->clear();
    h.progress.clear();
    const auto again = h.run(items);
    EXPECT_TRUE(h.adapter->calls->isEmpty());
    // All three come from the cache, so the report made before sending is also the last one.
    EXPECT_EQ(h.progress, (QList<std::pair<int, int>>{{3, 3}}));
    EXPECT_EQ(again.translations.size(), 3);

    h.translator.clearCache();
    h.run(items);
    // With the cache emptied the same three texts are misses again and fit into one batch.
    EXPECT_EQ(h.adapter->calls->size(), 1);
}

TEST(BatchingSubtitleTranslator, ProviderWithoutAdapter)
{
    Harness h;
    const auto result = h.run(itemsOf(4), Provider::aliyun);
    EXPECT_TRUE(result.translations.isEmpty());
    // No batch was attempted, so nothing counts as failed and no progress is reported. A caller
    // can see this case only from lastError, not from the failed count.
    EXPECT_EQ(result.failedCount, 0);
    EXPECT_EQ(result.lastError, TranslationError::invalidResponse());
    EXPECT_TRUE(h.progress.isEmpty());
}

// How each kind of failure is retried: the calls per batch and the waits.
TEST(BatchingSubtitleTranslator, RetriesByKindOfFailure)
{
    struct Case {
        const char *name;
        // Answers of the first batch's attempts in turn; later ones succeed.
        QList<std::optional<TranslationError>> failures;
        // When set, the first batch gets 19 answers on each attempt, and the failures list is not
        // consulted.
        bool shortAnswer;
        int callsOfFirstBatch;
        QList<std::uint64_t> sleeps;
        // The error the run must end with; none means that a later attempt recovered and the
        // earlier failures left no trace in the result.
        std::optional<TranslationError> lastError;
    };
    const auto rate = TranslationError::rateLimited();
    const auto server = TranslationError::server(503, verbatimMessage(u"busy"_qs));
    const auto missing = TranslationError::missingCredentials();
    const auto unsupported = TranslationError::unsupportedLanguage(u"English"_qs);
    // Three attempts are the limit. Waits double from one second and come only between attempts,
    // so three rate limits give 1 s and 2 s and no wait after the last. A wrong count is retried
    // too, but at once. A missing key or an unsupported language cannot get better by repeating,
    // so one call is made although the first of these cases has three failures ready.
    const QList<Case> cases{
        {"rate limited three times", {rate, rate, rate}, false, 3, {1'000'000'000, 2'000'000'000}, rate},
        {"rate limited once", {rate}, false, 2, {1'000'000'000}, std::nullopt},
        {"server and invalid", {server, TranslationError::invalidResponse()}, false, 3,
         {1'000'000'000, 2'000'000'000}, std::nullopt},
        {"19 for 20", {}, true, 3, {}, TranslationError::countMismatch(20, 19)},
        {"missing key", {missing, missing, missing}, false, 1, {}, missing},
        {"unsupported language", {unsupported}, false, 1, {}, unsupported},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(20);
        int calls = 0;
        h.adapter->script = [&](ScriptedAdapter::Call &call) {
            const bool firstBatch = call.texts.first() == u"line 0"_qs;
            if (firstBatch)
                ++calls;
            if (firstBatch && c.shortAnswer) {
                // mid(1) drops the first translation, so 19 come back for 20 texts.
                call.completion(markTranslated(call.texts, u"x"_qs).mid(1));
                return;
            }
            // calls has already been raised for this attempt, so attempt 1 reads entry 0. Once the
            // list is used up, the batch succeeds.
            if (firstBatch && calls <= c.failures.size() && c.failures[calls - 1]) {
                call.completion(*c.failures[calls - 1]);
                return;
            }
            call.completion(markTranslated(call.texts, u"x"_qs));
        };
        const auto items = itemsOf(25);
        const auto result = h.run(items);
        EXPECT_EQ(calls, c.callsOfFirstBatch);
        EXPECT_EQ(h.sleeps, c.sleeps);
        EXPECT_EQ(result.lastError, c.lastError);
        // A batch fails as a whole: an unrecovered error costs its 20 items and leaves the other 5
        // translated.
        const int failed = c.lastError ? 20 : 0;
        EXPECT_EQ(result.failedCount, failed);
        EXPECT_EQ(result.translations.size(), 25 - failed);
        // The second batch went on either way, and progress counted both.
        EXPECT_TRUE(result.translations.contains(items[24].id));
        EXPECT_EQ(h.progress.last(), std::make_pair(25, 25));
    }
}

TEST(BatchingSubtitleTranslator, MissingKeyFailsEveryBatchWithoutWaiting)
{
    Harness h(20);
    h.adapter->script = [](ScriptedAdapter::Call &call) {
        call.completion(TranslationError::missingCredentials());
    };
    const auto result = h.run(itemsOf(45));
    // Unlike a retry limit, a missing key does not end the run. The three batches are tried once
    // each, and 20 + 20 + 5 = 45 items count as failed.
    EXPECT_EQ(batchSizes(*h.adapter), (QList<qsizetype>{20, 20, 5}));
    EXPECT_TRUE(h.sleeps.isEmpty());
    EXPECT_EQ(result.failedCount, 45);
    EXPECT_EQ(result.lastError, TranslationError::missingCredentials());
}

TEST(BatchingSubtitleTranslator, CachedApartByEveryPartOfTheKey)
{
    Harness h(20);
    TranslationCredentials a;
    // Model and base address joined by "|" would read "m|x|" for both configurations: "m|x" with
    // nothing after it, and "m" followed by "x|".
    a.model = u"m|x"_qs;
    TranslationCredentials b;
    b.model = u"m"_qs;
    b.baseURL = u"x|"_qs;
    // Joined with "|" these two configurations would give the same key.
    EXPECT_NE(BatchingSubtitleTranslator::cacheKey(Provider::openAI, a, u"English"_qs, u"t"_qs),
              BatchingSubtitleTranslator::cacheKey(Provider::openAI, b, u"English"_qs, u"t"_qs));
    // The same trap between language and text: "a|b" with "c" and "a" with "b|c" would both read
    // "a|b|c".
    EXPECT_NE(BatchingSubtitleTranslator::cacheKey(Provider::openAI, {}, u"a|b"_qs, u"c"_qs),
              BatchingSubtitleTranslator::cacheKey(Provider::openAI, {}, u"a"_qs, u"b|c"_qs));

    h.run({{QUuid::createUuid(), u"t"_qs}}, Provider::openAI, a);
    h.adapter->calls->clear();
    h.run({{QUuid::createUuid(), u"t"_qs}}, Provider::openAI, b);
    // The text was translated under the first configuration just before, so a call here shows that
    // its cached answer was not served to the second.
    EXPECT_EQ(h.adapter->calls->size(), 1);

    // A changed model sends everything again; the same text twice is sent
    // twice and then served to both.
    h.adapter->calls->clear();
    TranslationCredentials c;
    c.model = u"other"_qs;
    const QList<SubtitleTranslator::Item> twice{{QUuid::createUuid(), u"same"_qs}, {QUuid::createUuid(), u"same"_qs}};
    h.run(twice, Provider::openAI, c);
    ASSERT_EQ(h.adapter->calls->size(), 1);
    // Repeats within one run are not merged, because the cache holds neither of them when the
    // misses are gathered.
    EXPECT_EQ(h.adapter->calls->at(0).texts.size(), 2);
    h.adapter->calls->clear();
    EXPECT_EQ(h.run(twice, Provider::openAI, c).translations.size(), 2);
    EXPECT_TRUE(h.adapter->calls->isEmpty());
}

TEST(BatchingSubtitleTranslator, CancelDuringAWaitReturnsTheBatchesDone)
{
    Harness h(20);
    auto cancellation = std::make_shared<TranslationCancellation>();
    h.adapter->script = [](ScriptedAdapter::Call &call) {
        if (call.texts.first() == u"line 20"_qs)
            call.completion(TranslationError::server(500, verbatimMessage(u"down"_qs)));
        else
            call.completion(markTranslated(call.texts, u"x"_qs));
    };
    // The wait never wakes by itself: only the cancellation ends it.
    std::function<void()> pendingWake;
    // Keeps the wake instead of calling it and cancels from inside the wait, so the run can end
    // only if it watches the token while it sleeps.
    h.onSleep = [&](std::function<void()> wake) {
        pendingWake = std::move(wake);
        cancellation->cancel();
    };
    const auto items = itemsOf(45);
    const auto result = h.run(items, Provider::openAI, {}, cancellation);
    EXPECT_EQ(result.translations.size(), 20);
    // The cancelled batch had already met one server error, yet it counts neither as failed nor as
    // the last error. Its items are simply absent from the result.
    EXPECT_EQ(result.failedCount, 0);
    EXPECT_FALSE(result.lastError);
    EXPECT_EQ(h.progress, (QList<std::pair<int, int>>{{0, 45}, {20, 45}}));
    // One call for the first batch and one for the failed attempt at the second. The retry and the
    // third batch are never sent.
    EXPECT_EQ(h.adapter->calls->size(), 2);
    // A late wake changes nothing.
    ASSERT_TRUE(pendingWake);
    pendingWake();
    EXPECT_EQ(h.adapter->calls->size(), 2);
}

TEST(BatchingSubtitleTranslator, CancelAbortsTheRequestInFlight)
{
    Harness h(20);
    auto cancellation = std::make_shared<TranslationCancellation>();
    // The second batch never answers by itself.
    h.adapter->script = [&](ScriptedAdapter::Call &call) {
        // Cancels and returns without completing the call, so nothing but the cancellation can
        // bring the run to an end.
        if (call.texts.first() == u"line 20"_qs) {
            cancellation->cancel();
            return;
        }
        call.completion(markTranslated(call.texts, u"x"_qs));
    };
    const auto result = h.run(itemsOf(30), Provider::openAI, {}, cancellation);
    EXPECT_EQ(result.translations.size(), 20);
    EXPECT_EQ(result.failedCount, 0);
    ASSERT_EQ(h.adapter->calls->size(), 2);
    // Only the request still open is aborted. The first had been answered before the cancel, so
    // its flag stays clear.
    EXPECT_TRUE(*h.adapter->calls->at(1).aborted);
    EXPECT_FALSE(*h.adapter->calls->at(0).aborted);
}

TEST(BatchingSubtitleTranslator, DefaultSleepWaitsOnTheEventLoop)
{
    bool woke = false;
    QElapsedTimer elapsed;
    elapsed.start();
    // 50'000'000 nanoseconds are 50 ms. This is the sleep the harness replaces in the other tests.
    BatchingSubtitleTranslator::timerSleep()(50'000'000, [&] { woke = true; });
    // The callback must not run inside the call itself; a sleep that called back directly would
    // mean no pause between retries.
    EXPECT_FALSE(woke);
    ASSERT_TRUE(waitUntil([&] { return woke; }));
    // 45 rather than 50 allows for a timer that fires slightly early.
    EXPECT_GE(elapsed.elapsed(), 45);
}

} // namespace

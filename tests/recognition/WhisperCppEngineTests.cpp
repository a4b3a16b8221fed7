/*
 * Drives WhisperCppEngine against a table of fake whisper.cpp functions, so that loading, language
 * detection, decoding, cancelling, shutdown and idle release can be tested without a model. A test
 * sets the answers in a Script, runs the engine and reads back what the fakes recorded. The fakes
 * reach that Script through one global pointer, which has to be set before an engine runs and stay
 * valid while the engine can still call them. Two tests depend on real time or a second thread and
 * wait on the Script's condition variable.
 */
#include "recognition/WhisperCppEngine.h"

#include "services/Localization.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A scripted whisper.cpp: what it answers is set per test; what it was asked
// is recorded. Plain functions, so one script for the whole table.
struct Script {
    // Times are in whisper.cpp's unit of 10 ms, so 1234 means 12.34 s.
    struct Segment {
        std::string text;
        int64_t t0;
        int64_t t1;
    };
    // Lets a test wait for, or read, a record while the engine may be working on another thread.
    std::mutex mutex;
    // Notified when a decode starts and when a context is freed, the two events that tests wait
    // for.
    std::condition_variable changed;
    // answers
    std::vector<std::string> loadablePaths {"/models/a.bin", "/models/b.bin"};
    // Any other value makes the language detection fail before langAutoDetect is asked.
    int melStatus = 0;
    // An index into the table in fakeLanguage(), where 3 is "de".
    int detectedId = 3; // "de"
    int fullStatus = 0;
    // -1 has no entry in fakeLanguage(), so by default the decode reports no language of its own.
    int fullLangId = -1;
    std::vector<Segment> segments;
    // Makes the fake decode go on until the abort callback says stop, or for 60 s at most, so a
    // missing abort fails the test instead of hanging it.
    bool fullWaitsForAbort = false;
    Clock::duration fullLasts {};
    std::function<void()> duringLoad;
    // records
    std::vector<std::string> loads;
    std::vector<std::string> freed;
    Clock::time_point lastFree;
    int melSamples = -1;
    int detectCalls = 0;
    int fullCalls = 0;
    int fullSamples = -1;
    std::string fullLanguage;
    whisper_sampling_strategy strategy {};
    int beamSize = -1;
    int threads = -1;
    bool abortSeen = false;
    bool inFull = false;
    bool encoderBeginSaid = true;
    Clock::time_point fullStarted;
};

Script *script = nullptr;
// Made-up addresses that serve only as identities. The fakes compare them and never read through
// them.
whisper_context *const fakeContextA = reinterpret_cast<whisper_context *>(0x1000);
whisper_context *const fakeContextB = reinterpret_cast<whisper_context *>(0x2000);

const char *fakeLanguage(int id)
{
    static const char *codes[] = {"en", "zh", "es", "de", "ja"};
    // Ids outside 0 to 4 give null, like an id the library does not know. The failed-detection
    // test uses this with 99.
    return id >= 0 && id < 5 ? codes[id] : nullptr;
}

WhisperCppFunctions fakeFunctions()
{
    WhisperCppFunctions f;
    f.contextDefaultParams = [] {
        whisper_context_params p {};
        // Starts as false so that the check in the load function proves the engine switches it on
        // itself.
        p.use_gpu = false;
        return p;
    };
    f.initFromFileWithParams = [](const char *path, whisper_context_params params) -> whisper_context * {
        EXPECT_TRUE(params.use_gpu);
        // Called before the lock is taken, so the hook may use the mutex itself.
        if (script->duringLoad)
            script->duringLoad();
        std::lock_guard lock(script->mutex);
        script->loads.push_back(path);
        // The first loadable path gets context A and any later one context B. A path not in the
        // list gives null, which is how whisper.cpp reports a failed load.
        for (std::size_t i = 0; i < script->loadablePaths.size(); ++i) {
            if (script->loadablePaths[i] == path)
                return i == 0 ? fakeContextA : fakeContextB;
        }
        return nullptr;
    };
    f.free = [](whisper_context *ctx) {
        std::lock_guard lock(script->mutex);
        script->freed.push_back(ctx == fakeContextA ? "a" : "b");
        script->lastFree = Clock::now();
        script->changed.notify_all();
    };
    f.fullDefaultParams = [](whisper_sampling_strategy strategy) {
        whisper_full_params p {};
        p.strategy = strategy;
        // An impossible value: if it is still there in full(), the engine left the beam size
        // alone. The thread count of -1 below works the same way.
        p.beam_search.beam_size = -7;
        p.n_threads = -1;
        return p;
    };
    f.full = [](whisper_context *, whisper_full_params p, const float *, int count) {
        {
            // The lock ends with this block, before the callbacks and the waiting. If it were held
            // longer, a test waiting for inFull could not go on while the decode is running.
            std::lock_guard lock(script->mutex);
            ++script->fullCalls;
            script->fullSamples = count;
            script->fullLanguage = p.language ? p.language : "";
            script->strategy = p.strategy;
            script->beamSize = p.beam_search.beam_size;
            script->threads = p.n_threads;
            script->inFull = true;
            script->fullStarted = Clock::now();
            script->changed.notify_all();
        }
        // 50 is a percentage; the engine has to pass it on as 0.5.
        p.progress_callback(nullptr, nullptr, 50, p.progress_callback_user_data);
        const bool goOn = p.encoder_begin_callback(nullptr, nullptr, p.encoder_begin_callback_user_data);
        // Spins for the scripted length of the decode; with the default of zero the loop does not
        // run.
        const Clock::time_point until = Clock::now() + script->fullLasts;
        while (Clock::now() < until)
            std::this_thread::yield();
        if (script->fullWaitsForAbort) {
            const Clock::time_point deadline = Clock::now() + 60s;
            while (!p.abort_callback(p.abort_callback_user_data) && Clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
        }
        // The abort callback is asked once more under this lock, so a test's cancel check must not
        // take the mutex. inFull is still true at that moment and turns false only afterwards.
        std::lock_guard lock(script->mutex);
        script->encoderBeginSaid = goOn;
        script->abortSeen = p.abort_callback(p.abort_callback_user_data);
        script->inFull = false;
        return script->fullStatus;
    };
    f.pcmToMel = [](whisper_context *, const float *, int count, int) {
        script->melSamples = count;
        return script->melStatus;
    };
    f.langAutoDetect = [](whisper_context *, int offset, int, float *probabilities) {
        EXPECT_EQ(offset, 0);
        EXPECT_EQ(probabilities, nullptr);
        ++script->detectCalls;
        return script->detectedId;
    };
    f.langStr = fakeLanguage;
    f.fullNSegments = [](whisper_context *) { return int(script->segments.size()); };
    f.fullLangId = [](whisper_context *) { return script->fullLangId; };
    f.fullGetSegmentText = [](whisper_context *, int i) {
        // The text "<null>" stands for a segment whose text pointer is null.
        return script->segments[i].text == "<null>" ? nullptr : script->segments[i].text.c_str();
    };
    f.fullGetSegmentT0 = [](whisper_context *, int i) { return script->segments[i].t0; };
    f.fullGetSegmentT1 = [](whisper_context *, int i) { return script->segments[i].t1; };
    return f;
}

class WhisperCppEngineTest : public ::testing::Test {
protected:
    // Points the fakes at the fixture's own script. Tests that need a new script for each case
    // redirect the pointer and set it back at the end.
    void SetUp() override { script = &s; }
    void TearDown() override { script = nullptr; }

    // Runs the engine on silence, as the fakes look only at the sample count. Progress values add
    // up in the fixture over several runs of one test.
    LocalEngineResult run(WhisperCppEngine &engine, std::size_t sampleCount,
                          std::optional<QString> language = std::nullopt, bool greedy = true,
                          const QString &path = QStringLiteral("/models/a.bin"),
                          std::function<bool()> isCancelled = [] { return false; })
    {
        const std::vector<float> samples(sampleCount, 0.0f);
        return engine.transcribe(samples, path, language, greedy, [this](double f) { progress.push_back(f); },
                                 std::move(isCancelled));
    }

    Script s;
    std::vector<double> progress;
};

TEST_F(WhisperCppEngineTest, DetectsTheLanguageOnlyForAutoOrNoneAndOnAtMostThirtySeconds)
{
    struct Case {
        std::optional<QString> language;
        std::size_t samples;
        int expectedMel; // -1: no detection
        const char *passed;
    };
    // 480,000 samples are 30 s at 16 kHz. That length goes to detection whole, and one sample more
    // is cut back to 480,000. An empty language counts as "auto", while a named one skips
    // detection.
    const Case cases[] = {
        {std::nullopt, 100'000, 100'000, "de"},
        {QString(), 480'000, 480'000, "de"},
        {QStringLiteral("auto"), 480'001, 480'000, "de"},
        {QStringLiteral("auto"), 1'000'000, 480'000, "de"},
        {QStringLiteral("zh"), 1'000'000, -1, "zh"},
    };
    for (const Case &c : cases) {
        // Declared before the engine, so the engine is destroyed first and a free at that point
        // still finds a living script.
        Script fresh;
        script = &fresh;
        WhisperCppEngine engine(fakeFunctions(), 1h, 4);
        const LocalEngineResult result = run(engine, c.samples, c.language);
        SCOPED_TRACE(c.language.value_or(QStringLiteral("<none>")).toStdString());
        ASSERT_TRUE(result.succeeded());
        EXPECT_EQ(fresh.melSamples, c.expectedMel);
        EXPECT_EQ(fresh.detectCalls, c.expectedMel < 0 ? 0 : 1);
        EXPECT_EQ(fresh.fullLanguage, c.passed);
        EXPECT_EQ(fresh.fullSamples, int(c.samples)) << "whisper_full gets every sample";
    }
    // The last fresh script is gone by now, and the pointer would otherwise dangle.
    script = &s;
}

TEST_F(WhisperCppEngineTest, AFailedDetectionLeavesAutoForTheLibrary)
{
    // The three ways to fail: the mel step returns an error, the detected id is negative, or the
    // id 99 has no language code.
    for (const auto &[melStatus, detectedId] : {std::pair {1, 3}, std::pair {0, -1}, std::pair {0, 99}}) {
        Script fresh;
        fresh.melStatus = melStatus;
        fresh.detectedId = detectedId;
        fresh.segments = {{"hello", 0, 100}};
        script = &fresh;
        WhisperCppEngine engine(fakeFunctions(), 1h, 4);
        const LocalEngineResult result = run(engine, 1000, QStringLiteral("auto"));
        // A failed detection is not an error of the run; decoding goes on with "auto".
        ASSERT_TRUE(result.succeeded());
        EXPECT_EQ(fresh.fullLanguage, "auto");
        // Neither detection nor the library's own found a language.
        ASSERT_EQ(result.segments.size(), 1u);
        EXPECT_EQ(result.segments[0].language, std::nullopt);
        EXPECT_EQ(result.detectedLanguage, std::nullopt);
    }
    script = &s;
}

TEST_F(WhisperCppEngineTest, TurnsLibrarySegmentsIntoTrimmedTimedSegments)
{
    // Four segments become two: the one with only whitespace and the one without text are dropped,
    // and the others keep their own times.
    s.segments = {{"  你好 \n", 1234, 1890}, {" \n\t ", 1890, 2000}, {"<null>", 2000, 2100}, {"world", 2100, 2345}};
    WhisperCppEngine engine(fakeFunctions(), 1h, 4);
    LocalEngineResult result = run(engine, 1000, QStringLiteral("zh"));
    ASSERT_TRUE(result.succeeded());
    ASSERT_EQ(result.segments.size(), 2u);
    EXPECT_EQ(result.segments[0], (LocalSegment {12.34, 18.90, QStringLiteral("你好"), QStringLiteral("zh")}));
    EXPECT_EQ(result.segments[1], (LocalSegment {21.00, 23.45, QStringLiteral("world"), QStringLiteral("zh")}));
    // The segments carry the requested "zh", but nothing was detected: detection was skipped and
    // the library reported -1.
    EXPECT_EQ(result.detectedLanguage, std::nullopt);
    EXPECT_EQ(progress, std::vector<double> {0.5});

    // The library's reported language wins over the asked-for one.
    s.fullLangId = 4;
    result = run(engine, 1000, QStringLiteral("zh"));
    EXPECT_EQ(result.detectedLanguage, QStringLiteral("ja"));
    EXPECT_EQ(result.segments[0].language, QStringLiteral("ja"));
}

TEST_F(WhisperCppEngineTest, PassesTheDecodingChoiceAndAClampedThreadCount)
{
    // The thread count is the processor count held between 2 and 8: one processor still gives 2
    // threads, 3 stays 3 and 64 becomes 8.
    for (const auto &[processors, threads] : {std::pair {1, 2}, std::pair {3, 3}, std::pair {8, 8}, std::pair {64, 8}}) {
        WhisperCppEngine engine(fakeFunctions(), 1h, processors);
        ASSERT_TRUE(run(engine, 10, QStringLiteral("en"), true).succeeded());
        EXPECT_EQ(s.threads, threads);
        EXPECT_EQ(s.strategy, WHISPER_SAMPLING_GREEDY);
        EXPECT_EQ(s.beamSize, -7) << "greedy keeps the library's beam size";
        ASSERT_TRUE(run(engine, 10, QStringLiteral("en"), false).succeeded());
        EXPECT_EQ(s.strategy, WHISPER_SAMPLING_BEAM_SEARCH);
        EXPECT_EQ(s.beamSize, 5);
    }
}

// Run under `taskset` or a container limit, the engine's threads follow the
// processors the process may use, not the machine's count.
TEST_F(WhisperCppEngineTest, SizesItsThreadsByTheProcessorsThisProcessMayUse)
{
    // Keeps the mask the test started with; it decides which processors may be picked and is put
    // back later.
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 4)
        GTEST_SKIP() << "needs a machine with four processors to narrow to three";
    cpu_set_t three;
    CPU_ZERO(&three);
    int taken = 0;
    // Takes the first three processors that are allowed, not simply 0 to 2, because the starting
    // mask may have gaps.
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 3; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &three);
            ++taken;
        }
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof three, &three), 0);
    // The optional lets the engine be built while the mask is narrow and still be used after the
    // mask is restored.
    std::optional<WhisperCppEngine> engine;
    // Without the third argument the engine has to find the processor count itself.
    engine.emplace(fakeFunctions(), 1h);
    // Put back before the run and its assertions, so a failure there does not leave later tests on
    // three processors.
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
    ASSERT_TRUE(run(*engine, 10, QStringLiteral("en"), true).succeeded());
    EXPECT_LE(s.threads, 3);
    EXPECT_EQ(engine->threadCount(), s.threads);
}

TEST_F(WhisperCppEngineTest, KeepsOneModelAndAFailedLoadLeavesNone)
{
    WhisperCppEngine engine(fakeFunctions(), 1h, 4);
    ASSERT_TRUE(run(engine, 10, QStringLiteral("en")).succeeded());
    ASSERT_TRUE(run(engine, 10, QStringLiteral("en")).succeeded());
    EXPECT_EQ(s.loads, std::vector<std::string> {"/models/a.bin"}) << "the same path reuses the model";
    ASSERT_TRUE(run(engine, 10, QStringLiteral("en"), true, QStringLiteral("/models/b.bin")).succeeded());
    EXPECT_EQ(s.freed, std::vector<std::string> {"a"}) << "the old model goes before the new one loads";
    EXPECT_EQ(engine.loadedModelPath(), QStringLiteral("/models/b.bin"));

    // This path is not in loadablePaths, so the fake load gives null. Model b has been freed by
    // then, and the engine ends up with no model instead of falling back to the old one.
    const LocalEngineResult failed = run(engine, 10, QStringLiteral("en"), true, QStringLiteral("/models/broken.bin"));
    ASSERT_TRUE(failed.error.has_value());
    EXPECT_EQ(failed.error->kind, LocalAIError::Kind::engine);
    EXPECT_EQ(failed.error->errorDescription(),
              localized("whisper.cpp 模型加载失败。模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载"));
    EXPECT_EQ(engine.loadedModelPath(), std::nullopt);
    EXPECT_EQ(s.freed, (std::vector<std::string> {"a", "b"}));
    // Three runs got as far as decoding; the one with the failed load did not.
    EXPECT_EQ(s.fullCalls, 3);
}

TEST_F(WhisperCppEngineTest, CancellationWinsOverAFailedStatus)
{
    WhisperCppEngine engine(fakeFunctions(), 1h, 4);
    // Stays set for the whole test, so each later run that reaches the decode would report an
    // error if the cancel did not come first.
    s.fullStatus = 7;
    LocalEngineResult result = run(engine, 10, QStringLiteral("en"));
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->errorDescription(), localizedFormat("whisper.cpp 转录失败（status %1$@）", {"7"}));

    std::atomic<bool> cancelled = false;
    s.duringLoad = [&] { cancelled = true; };
    // Without the unload the next run would reuse the model, and duringLoad would never be called.
    engine.unload();
    result = run(engine, 10, QStringLiteral("en"), true, QStringLiteral("/models/a.bin"), [&] { return cancelled.load(); });
    EXPECT_TRUE(result.cancelled) << "a cancel during the load is seen before inference";
    // Still the one decode from the first run; the cancelled run did not add another.
    EXPECT_EQ(s.fullCalls, 1);
    EXPECT_EQ(engine.loadedModelPath(), QStringLiteral("/models/a.bin")) << "a cancelled run keeps the model";

    s.duringLoad = nullptr;
    bool cancelAfterFull = false;
    // Turns true only once the second decode has ended: before it fullCalls is 1, and during it
    // inFull is true. The decode has then returned status 7, yet the result has to be a
    // cancellation. Assigning to cancelAfterFull keeps the answer true from then on.
    result = run(engine, 10, QStringLiteral("en"), true, QStringLiteral("/models/a.bin"), [&] {
        return cancelAfterFull = (s.fullCalls == 2 && !s.inFull) || cancelAfterFull;
    });
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.error.has_value());
}

TEST_F(WhisperCppEngineTest, ShutdownDuringARunAbortsItAsACancellation)
{
    s.fullWaitsForAbort = true;
    // A status that would count as a failed run if the abort were not recognised as a
    // cancellation.
    s.fullStatus = -6;
    WhisperCppEngine engine(fakeFunctions(), 1h, 4);
    std::future<LocalEngineResult> running =
        std::async(std::launch::async, [&] { return run(engine, 10, QStringLiteral("en")); });
    {
        // Without this wait shutdown() could come before the decode, and the test would no longer
        // cover a run that is interrupted midway.
        std::unique_lock lock(s.mutex);
        ASSERT_TRUE(s.changed.wait_for(lock, 60s, [&] { return s.inFull; }));
    }
    engine.shutdown();
    // A bounded wait, so a shutdown that does not stop the run is reported here before get() could
    // block.
    ASSERT_EQ(running.wait_for(60s), std::future_status::ready);
    const LocalEngineResult result = running.get();
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.error.has_value());
    EXPECT_TRUE(s.abortSeen);
    EXPECT_EQ(engine.loadedModelPath(), std::nullopt);
    // Shut down for good: the next run is aborted too.
    s.fullWaitsForAbort = false;
    EXPECT_TRUE(run(engine, 10, QStringLiteral("en")).cancelled);
}

TEST_F(WhisperCppEngineTest, OnlyTheLastRunsIdleTimerReleasesTheModel)
{
    constexpr auto idle = 1s;
    WhisperCppEngine engine(fakeFunctions(), idle, 4);
    ASSERT_TRUE(run(engine, 10, QStringLiteral("en")).succeeded());
    // Taken after the run has returned, so it is no earlier than the end of the first timer. Once
    // the clock is past it, that timer has run out.
    const Clock::time_point firstDeadline = Clock::now() + idle;
    // The second run outlasts the first run's timer, which then finds a newer
    // generation waiting in the queue.
    s.fullLasts = idle + 100ms;
    ASSERT_TRUE(run(engine, 10, QStringLiteral("en")).succeeded());
    ASSERT_GT(Clock::now(), firstDeadline);
    {
        std::unique_lock lock(s.mutex);
        ASSERT_TRUE(s.changed.wait_for(lock, 60s, [&] { return !s.freed.empty(); }));
        // The second run scheduled its timer after its decode ended.
        EXPECT_GE(s.lastFree - s.fullStarted, s.fullLasts + idle) << "released by the first run's stale timer";
    }
    EXPECT_EQ(engine.loadedModelPath(), std::nullopt);
    EXPECT_EQ(s.freed.size(), 1u);
}

TEST_F(WhisperCppEngineTest, AudioTooLongForTheLibrarysIntFailsBeforeInference)
{
    // Untouched anonymous pages: the address range exists, no memory is used.
    const std::size_t count = std::size_t(WhisperCppEngine::maximumSamples) + 1;
    void *pages = mmap(nullptr, count * sizeof(float), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    WhisperCppEngine engine(fakeFunctions(), 1h, 4);
    // Calls the engine directly, because run() would fill a vector of this size with zeros and
    // really use the memory.
    const LocalEngineResult result = engine.transcribe(std::span(static_cast<const float *>(pages), count),
                                                       QStringLiteral("/models/a.bin"), std::nullopt, true, {},
                                                       [] { return false; });
    // Unmapped before the assertions, so a failing one does not leave the mapping behind.
    munmap(pages, count * sizeof(float));
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->kind, LocalAIError::Kind::engine);
    EXPECT_EQ(result.error->errorDescription(), localized("音频太长，whisper.cpp 一次最多处理约 37 小时"));
    EXPECT_EQ(s.fullCalls, 0);
    // No language was given, which normally starts detection. The untouched -1 shows that the
    // length is checked before that too.
    EXPECT_EQ(s.melSamples, -1);
}

} // namespace

/*
 * Runs the converted Whisper engine against a scripted speech pipeline, so loading, warm-up,
 * decoding, repair and idle release are tested without a real model. The fixture's run() calls the
 * engine, which asks ScriptedBuilder for a pipeline; that pipeline records what it is asked and
 * replies through script.answer. The builder, its pipelines and the tests share one
 * PipelineScript, so records add up across pipelines until a test clears them. The last test uses
 * the shared engine instead and expects it to be unavailable.
 */
#include "recognition/ConvertedWhisperEngine.h"

#include "models/LocalModelCatalogue.h"
#include "services/Localization.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// U+FFFD, the character Unicode decoders put in place of bytes they cannot decode.
const QString garble(QChar(0xFFFD));

// A scripted pipeline: each transcribe call is recorded and answered by the
// script's function.
struct PipelineScript {
    struct Call {
        std::size_t samples;
        SpeechDecodingOptions options;
        // Tells the kinds of call apart: the main run brings a progress callback, while the
        // warm-up and the repair re-runs bring none. The answers below branch on the same
        // difference.
        bool withProgress;
    };
    // Taken where a pipeline records a call or an unload, and by the idle test when it reads the
    // unload count and time.
    std::mutex mutex;
    std::vector<Call> calls;
    std::vector<QString> builds;
    int unloads = 0;
    std::chrono::steady_clock::time_point unloadedAt;
    // When set, build() returns null with this text as its error, until the test resets it.
    std::optional<QString> buildFails;
    std::function<SpeechPipelineOutcome(std::span<const float>, const SpeechDecodingOptions &,
                                        const std::function<bool(int)> &)>
        answer;
};

class ScriptedPipeline final : public SpeechPipeline {
public:
    explicit ScriptedPipeline(PipelineScript &script) : script_(script) {}
    SpeechPipelineLoadTimings loadTimings() const override { return {1.0, 0.2, 0.3, 0.05}; }
    SpeechPipelineOutcome transcribe(std::span<const float> samples, const SpeechDecodingOptions &options,
                                     const std::function<bool(int)> &windowProgress) override
    {
        {
            // The lock ends before the answer runs, so an answer that decodes for a long time does
            // not block an unload from being recorded.
            std::lock_guard lock(script_.mutex);
            script_.calls.push_back({samples.size(), options, bool(windowProgress)});
        }
        return script_.answer ? script_.answer(samples, options, windowProgress) : SpeechPipelineOutcome {};
    }
    void unloadModels() override
    {
        std::lock_guard lock(script_.mutex);
        ++script_.unloads;
        script_.unloadedAt = std::chrono::steady_clock::now();
    }

private:
    PipelineScript &script_;
};

class ScriptedBuilder final : public SpeechPipelineBuilder {
public:
    explicit ScriptedBuilder(PipelineScript &script) : script_(script) {}
    std::optional<LocalizedMessage> unavailableReason() const override { return std::nullopt; }
    std::shared_ptr<SpeechPipeline> build(const SpeechPipelineConfig &config, QString &error) override
    {
        // Checked on each build: the engine must ask for no download and have the models loaded by
        // the time the build returns.
        EXPECT_FALSE(config.downloadMissing);
        EXPECT_TRUE(config.loadWhileBuilding);
        script_.builds.push_back(config.modelFolder);
        if (script_.buildFails) {
            error = *script_.buildFails;
            return nullptr;
        }
        return std::make_shared<ScriptedPipeline>(script_);
    }
    void switchLoggingOff() override {}

private:
    PipelineScript &script_;
};

SpeechPipelineOutcome resultsOf(std::vector<SpeechPipelineSegment> segments, const QString &language = "en")
{
    SpeechPipelineOutcome outcome;
    outcome.results.push_back({language, std::move(segments), {}});
    return outcome;
}

class ConvertedWhisperEngineTest : public ::testing::Test {
protected:
    // With the default of one hour the idle release stays out of the way; only the idle test asks
    // for a shorter time. The engine refers to the fixture through its builder and gate check, so
    // it must be destroyed before the fixture, which a local in the test body ensures.
    std::unique_ptr<ConvertedWhisperEngine> makeEngine(std::chrono::milliseconds idle = 1h)
    {
        ConvertedWhisperEngine::Environment environment;
        environment.builder = std::make_unique<ScriptedBuilder>(script);
        environment.gateIsBusy = [this] { return gateBusy.load(); };
        environment.idleRelease = idle;
        return std::make_unique<ConvertedWhisperEngine>(std::move(environment));
    }
    LocalEngineResult run(ConvertedWhisperEngine &engine, std::size_t samples, const QString &folder = "/m/turbo",
                          std::optional<QString> language = std::nullopt, std::function<bool()> isCancelled = {})
    {
        // The engine gets a span into this local, which lives only until the call returns.
        const std::vector<float> audio(samples, 0.0f);
        return engine.transcribe(audio, folder, "/m/tokenizer", language, [this] { ++modelReady; },
                                 [this](double f) { progress.push_back(f); }, std::move(isCancelled));
    }

    PipelineScript script;
    std::atomic<bool> gateBusy = false;
    // Counts over all runs of a test, like progress collects over them; a test that needs a fresh
    // start resets them itself.
    int modelReady = 0;
    std::vector<double> progress;
};

// Progress is windows done over windows needed, with 30 s windows at 16000 samples a second. 90 s
// needs three and gives 1/3, 2/3, 1; 45 s rounds up to two and gives 1/2, 1 and then 3/2 capped at
// 1. Empty audio counts as one window. Only the exact text "auto" means detection: "Auto" is
// passed on as a language.
TEST_F(ConvertedWhisperEngineTest, ReportsWindowProgressAndForcesOnlyARealLanguage)
{
    auto engine = makeEngine();
    script.answer = [](std::span<const float>, const SpeechDecodingOptions &, const std::function<bool(int)> &p) {
        if (p) {
            // Three windows are reported whatever the length of the audio, so the shorter cases
            // also go past their expected count and test the cap.
            for (int window = 0; window < 3; ++window)
                p(window);
        }
        return SpeechPipelineOutcome {};
    };
    struct Case {
        std::size_t samples;
        std::optional<QString> language;
        std::vector<double> progress;
        std::optional<QString> passed;
    };
    const Case cases[] = {
        {0, std::nullopt, {1.0, 1.0, 1.0}, std::nullopt},
        {30 * 16000, QStringLiteral("auto"), {1.0, 1.0, 1.0}, std::nullopt},
        {45 * 16000, QStringLiteral("Auto"), {0.5, 1.0, 1.0}, QStringLiteral("Auto")},
        {90 * 16000, QStringLiteral("zh"), {1.0 / 3, 2.0 / 3, 1.0}, QStringLiteral("zh")},
    };
    for (const Case &c : cases) {
        progress.clear();
        script.calls.clear();
        ASSERT_TRUE(run(*engine, c.samples, "/m/turbo", c.language).succeeded());
        EXPECT_EQ(progress, c.progress) << c.samples;
        // The last call is the main run: a warm-up comes before it, and an empty outcome leaves
        // nothing to repair.
        const SpeechDecodingOptions &main = script.calls.back().options;
        EXPECT_EQ(main.language, c.passed);
        EXPECT_EQ(main.detectLanguage, !c.passed.has_value());
        EXPECT_EQ(main.temperatureFallbackCount, 3);
    }
}

// A garbled segment is decoded again if its span, cut to the audio, holds at least 8000 samples.
// From 0.5 to 0.99999 s is 8000 to 15999, so 7999 and too short; -2 to 0.6 s becomes 0 to 9600; 9
// to 99 s becomes 144000 to 160000. If the re-run fails or is garbled too, the original text is
// kept without its garbled characters.
TEST_F(ConvertedWhisperEngineTest, RepairsGarbledSegmentsLongEnoughToDecodeAgain)
{
    auto engine = makeEngine();
    // 10 s of audio; the main run returns the garbled segments, a re-run of
    // a span answers by its length.
    script.answer = [](std::span<const float> samples, const SpeechDecodingOptions &options,
                       const std::function<bool(int)> &p) -> SpeechPipelineOutcome {
        if (p)
            return resultsOf({
                {0.0f, 0.5f, QStringLiteral("a") + garble},        // 8000 samples: decoded again
                {0.5f, 0.99999f, QStringLiteral("b") + garble},    // 7999: cleaned only
                {-2.0f, 0.6f, garble + QStringLiteral("c")},       // starts at 0: re-run says garbled
                {9.0f, 99.0f, QStringLiteral("d") + garble},       // ends at the last sample: re-run fails
                {3.0f, 3.1f, QStringLiteral("word ") + garble},    // too short: keeps the blank
                {4.0f, 4.1f, garble},                              // nothing left: dropped
                {5.0f, 6.0f, QStringLiteral("fine")},
            }, QStringLiteral("yue"));
        // The warm-up passes here as well as the re-runs, so it also carries 5, against 3 for the
        // main run.
        EXPECT_EQ(options.temperatureFallbackCount, 5);
        if (samples.size() == 8000)
            return resultsOf({{0, 0, QStringLiteral(" 修")}, {0, 0, QStringLiteral("好 ")}});
        if (samples.size() == 9600)
            return resultsOf({{0, 0, QStringLiteral("still ") + garble}});
        return {{}, QStringLiteral("decoder failed")};
    };
    const LocalEngineResult result = run(*engine, 10 * 16000);
    ASSERT_TRUE(result.succeeded());
    std::vector<std::size_t> reruns;
    for (const auto &call : script.calls)
        if (!call.withProgress)
            reruns.push_back(call.samples);
    // The warm-up and the last re-run both have 16000 samples, so both get the "decoder failed"
    // answer, and neither makes the whole run fail.
    EXPECT_EQ(reruns, (std::vector<std::size_t> {16000 /* warm-up */, 8000, 9600, 16000}));
    // Segments keep the times and language of the main run: -2.0 and 99.0 are not cut, and "yue"
    // stays although the re-runs answer "en". Re-run pieces are joined and trimmed, " 修" and "好 "
    // giving "修好", while merely cleaned text keeps its blank. The double(…f) casts are needed
    // because the pipeline's times are floats, and 0.6f widened is not equal to 0.6.
    const std::vector<LocalSegment> expected {
        {0.0, 0.5, QStringLiteral("修好"), QStringLiteral("yue")},
        {0.5, double(0.99999f), QStringLiteral("b"), QStringLiteral("yue")},
        {-2.0, double(0.6f), QStringLiteral("c"), QStringLiteral("yue")},
        {9.0, 99.0, QStringLiteral("d"), QStringLiteral("yue")},
        {3.0, double(3.1f), QStringLiteral("word "), QStringLiteral("yue")},
        {5.0, 6.0, QStringLiteral("fine"), QStringLiteral("yue")},
    };
    EXPECT_EQ(result.segments, expected);
    EXPECT_EQ(result.detectedLanguage, QStringLiteral("yue"));
}

TEST_F(ConvertedWhisperEngineTest, WarmsEachFolderUpOnceEvenWhenTheWarmUpFails)
{
    auto engine = makeEngine();
    script.answer = [](std::span<const float>, const SpeechDecodingOptions &, const std::function<bool(int)> &p) {
        return p ? SpeechPipelineOutcome {} : SpeechPipelineOutcome {{}, QStringLiteral("warm-up failed")};
    };
    // Main runs here have 100 samples and a progress callback, so the length and the missing
    // callback already single out warm-ups; the two language checks also pin down that a warm-up
    // neither detects nor forces a language.
    const auto warmUps = [&] {
        int n = 0;
        for (const auto &call : script.calls)
            if (call.samples == 16000 && !call.withProgress && !call.options.detectLanguage && !call.options.language)
                ++n;
        return n;
    };
    ASSERT_TRUE(run(*engine, 100).succeeded());
    ASSERT_TRUE(run(*engine, 100).succeeded());
    EXPECT_EQ(script.builds.size(), 1u) << "the same folder reuses its pipeline";
    // The ready callback comes on each run, also when the pipeline was already there.
    EXPECT_EQ(modelReady, 2);
    ASSERT_TRUE(run(*engine, 100, "/m/large").succeeded());
    EXPECT_EQ(script.unloads, 1) << "another folder replaces the pipeline";
    ASSERT_TRUE(run(*engine, 100, "/m/turbo").succeeded());
    EXPECT_EQ(script.builds, (std::vector<QString> {"/m/turbo", "/m/large", "/m/turbo"}));
    // Three builds but two warm-ups, one per folder. The engine remembers the folder and not the
    // pipeline, so coming back to /m/turbo does not warm it up again, even though its first
    // warm-up failed.
    EXPECT_EQ(warmUps(), 2);
    EXPECT_EQ(engine->loadedFolder(), QStringLiteral("/m/turbo"));
}

TEST_F(ConvertedWhisperEngineTest, LoadFailureAndCancellationLeaveTheRightState)
{
    auto engine = makeEngine();
    ASSERT_TRUE(run(*engine, 100).succeeded());
    script.buildFails = QStringLiteral("文件不全");
    LocalEngineResult result = run(*engine, 100, "/m/large");
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->errorDescription(),
              localizedFormat("CoreML 模型加载失败：%1$@\n模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载。",
                              {"文件不全"}));
    // The earlier /m/turbo pipeline is gone too: it is given up for the new folder, and a failed
    // build does not bring it back.
    EXPECT_EQ(engine->loadedFolder(), std::nullopt);

    script.buildFails.reset();
    modelReady = 0;
    // Cancelled from the first question on. The model is still loaded, since nothing was held
    // before this run, but the ready callback does not come.
    result = run(*engine, 100, "/m/turbo", std::nullopt, [] { return true; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(modelReady, 0);
    EXPECT_EQ(engine->loadedFolder(), QStringLiteral("/m/turbo")) << "a cancelled job keeps the pipeline";

    // A cancel noticed while garbled segments are repaired loses the whole run.
    script.answer = [](std::span<const float>, const SpeechDecodingOptions &, const std::function<bool(int)> &p) {
        return p ? resultsOf({{0, 1, QStringLiteral("ok")}, {1, 2, garble}}) : SpeechPipelineOutcome {};
    };
    // The first two questions get no and later ones yes, so the run gets past its early checks and
    // reaches the repair. The "ok" segment is lost with the rest.
    int asked = 0;
    result = run(*engine, 100, "/m/turbo", std::nullopt, [&] { return ++asked > 2; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.segments.empty());
}

TEST_F(ConvertedWhisperEngineTest, IdleReleaseIsSkippedWhenStaleOrTheGateIsBusy)
{
    using Clock = std::chrono::steady_clock;
    using testsupport::waitUntil;
    // The second decode lasts 500 ms, longer than the 300 ms timer left by the first job, so that
    // timer fires in the middle of it. The unload must come later than the end of that decode,
    // from the second job's own timer.
    constexpr auto idle = 300ms;
    {
        // The first job's timer fires while the second decodes: stale.
        auto engine = makeEngine(idle);
        ASSERT_TRUE(run(*engine, 100).succeeded());
        Clock::time_point secondDecodeEnded;
        script.answer = [&](std::span<const float>, const SpeechDecodingOptions &, const std::function<bool(int)> &p) {
            if (p) {
                const auto until = Clock::now() + idle + 200ms;
                while (Clock::now() < until)
                    std::this_thread::yield();
                secondDecodeEnded = Clock::now();
            }
            return SpeechPipelineOutcome {};
        };
        ASSERT_TRUE(run(*engine, 100).succeeded());
        ASSERT_TRUE(waitUntil([&] { return !engine->loadedFolder(); })) << "the last job's timer never released";
        std::lock_guard lock(script.mutex);
        // Exactly one unload for two jobs: the stale timer did nothing.
        EXPECT_EQ(script.unloads, 1);
        EXPECT_GT(script.unloadedAt, secondDecodeEnded) << "released by the first job's stale timer";
    }
    {
        // The gate is busy when the timer looks: no release, and no retry.
        std::atomic<int> looks = 0;
        // Built by hand because this gate check has to count how often it is asked. The counter is
        // declared before the engine, so it outlives it.
        ConvertedWhisperEngine::Environment environment;
        environment.builder = std::make_unique<ScriptedBuilder>(script);
        environment.gateIsBusy = [&] {
            ++looks;
            return true;
        };
        environment.idleRelease = 50ms;
        ConvertedWhisperEngine engine(std::move(environment));
        // The first block's answer refers to locals that no longer exist, so it has to go before
        // the next run.
        script.answer = nullptr;
        ASSERT_TRUE(run(engine, 100).succeeded());
        ASSERT_TRUE(waitUntil([&] { return looks.load() == 1; }));
        // A retry would look again within a few idle periods.
        EXPECT_FALSE(waitUntil([&] { return looks.load() > 1; }, 300ms));
        EXPECT_EQ(engine.loadedFolder(), QStringLiteral("/m/turbo"));
    }
}

// On this platform the shared engine ends with an error of kind modelUnavailable, worded exactly
// as the model catalogue words it, so the two cannot drift apart unnoticed.
TEST(ConvertedWhisperEngineShared, ThisPlatformReportsTheModelsUnavailable)
{
    const std::vector<float> audio(100, 0.0f);
    const LocalEngineResult result = ConvertedWhisperEngine::shared().transcribe(
        audio, "/m/turbo", "/m/tokenizer", std::nullopt, {}, {}, {});
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->kind, LocalAIError::Kind::modelUnavailable);
    EXPECT_EQ(result.error->description(), LocalModels::unavailableReason(LocalModelID::coreMLLargeV3Turbo));
}

} // namespace

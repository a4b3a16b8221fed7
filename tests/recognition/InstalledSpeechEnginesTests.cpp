/*
 * Tests how a speech job's request is turned into a whisper.cpp run and its outcome turned back
 * into a job result, and how the installed engines are registered. In the first test
 * WhisperCppSpeechEngine passes the request to RecordingWhisper, and the result comes back through
 * Answer, possibly from another thread. The recorded values must therefore be read only after
 * wait() has returned. The second test works on the process-wide engine registry.
 */
#include "recognition/InstalledSpeechEngines.h"
#include "recognition/WhisperCppTranscribing.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// Records what the job's request became and answers as told.
class RecordingWhisper : public WhisperCppTranscribing {
public:
    LocalEngineResult answer;
    std::optional<QString> language;
    QString modelPath;
    bool greedy = false;
    std::size_t sampleCount = 0;

    // Reports progress exactly once, with 0.5, so the test can check that the value reaches the
    // job unchanged. The cancel question is not asked.
    LocalEngineResult transcribe(std::span<const float> samples, const QString &path,
                                 const std::optional<QString> &runLanguage, bool runGreedy,
                                 std::function<void(double)> onProgress, std::function<bool()>) override
    {
        sampleCount = samples.size();
        modelPath = path;
        language = runLanguage;
        greedy = runGreedy;
        if (onProgress)
            onProgress(0.5);
        return answer;
    }
};

// Waits for the one answer a run gives, from whichever thread gives it.
struct Answer {
    std::mutex mutex;
    std::condition_variable arrived;
    std::optional<LocalSpeechResult> result;

    std::function<void(LocalSpeechResult)> sink()
    {
        // The callback refers to this Answer, which must therefore live until the run has
        // answered; calling wait() sees to that. Notifying under the lock keeps the waiter from
        // returning before the notification is made.
        return [this](LocalSpeechResult r) {
            std::lock_guard lock(mutex);
            result = std::move(r);
            arrived.notify_all();
        };
    }
    LocalSpeechResult wait()
    {
        std::unique_lock lock(mutex);
        // Only a hang reaches this bound.
        EXPECT_TRUE(arrived.wait_for(lock, std::chrono::minutes(2), [this] { return result.has_value(); }));
        // After a timeout this gives an empty result, so the test goes on to report failures where
        // value() would throw.
        return result.value_or(LocalSpeechResult {});
    }
};

// Both "auto" and an empty language reach whisper.cpp as no language, which leaves the choice to
// the run; "ja" is passed as it is. A failure comes back as its error alone, and a cancellation as
// a result without segments, language or error.
TEST(InstalledSpeechEngines, TheWhisperRunGetsTheJobsRequestAndItsOutcomeComesBack)
{
    const LocalSegment said {1.0, 2.0, QStringLiteral("hello"), QStringLiteral("en")};
    LocalEngineResult succeeded;
    succeeded.segments = {said};
    succeeded.detectedLanguage = QStringLiteral("en");
    struct Case {
        QString language;
        std::optional<QString> passed;
        LocalEngineResult answer;
        LocalSpeechResult expected;
    };
    const Case cases[] = {
        {QStringLiteral("auto"), std::nullopt, succeeded, {{said}, QStringLiteral("en"), std::nullopt}},
        {QStringLiteral("ja"), QStringLiteral("ja"), LocalEngineResult::failure(LocalAIError::engine(verbatimMessage(QStringLiteral("x")))),
         {{}, std::nullopt, LocalAIError::engine(verbatimMessage(QStringLiteral("x")))}},
        // A cancelled run ends with nothing; the job knows it cancelled.
        {QString(), std::nullopt, LocalEngineResult::cancellation(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        RecordingWhisper whisper;
        whisper.answer = c.answer;
        // The engine holds on to the recorder declared above it, so locals are destroyed in the
        // right order, engine first.
        WhisperCppSpeechEngine engine(whisper, {});
        LocalSpeechRequest request;
        request.samples = std::make_shared<const std::vector<float>>(320, 0.0f);
        request.modelPath = QStringLiteral("/models/ggml.bin");
        request.language = c.language;
        request.greedy = true;
        std::vector<double> progress;
        request.onProgress = [&progress](double p) { progress.push_back(p); };
        Answer answer;
        engine.transcribe(request, answer.sink());
        const LocalSpeechResult result = answer.wait();
        // Read after wait(), when the run has finished writing to the recorder and to progress.
        EXPECT_EQ(whisper.language, c.passed);
        EXPECT_EQ(whisper.modelPath, QStringLiteral("/models/ggml.bin"));
        EXPECT_TRUE(whisper.greedy);
        EXPECT_EQ(whisper.sampleCount, 320u);
        EXPECT_EQ(progress, std::vector<double> {0.5});
        EXPECT_EQ(result.segments, c.expected.segments);
        EXPECT_EQ(result.detectedLanguage, c.expected.detectedLanguage);
        EXPECT_EQ(result.error, c.expected.error);
    }
}

// The registry is read into a local copy, so the engine pointer from the first install can be
// compared with the one after the second. An equal pointer means that installing again keeps the
// engine, and with it any model it has loaded.
TEST(InstalledSpeechEngines, InstallingRegistersBothEnginesOnceAndGivesTheirReleases)
{
    const std::vector<InstalledSpeechEngines::Release> releases = InstalledSpeechEngines::install();
    const LocalSpeechEngines engines = LocalSpeechEngines::shared();
    ASSERT_NE(engines.whisperCpp, nullptr);
    ASSERT_NE(engines.senseVoice, nullptr);
    // Each model must lead to the engine that can run it.
    EXPECT_EQ(engines.forModel(LocalModelID::senseVoice), engines.senseVoice);
    EXPECT_EQ(engines.forModel(LocalModelID::whisperCppMedium), engines.whisperCpp);

    InstalledSpeechEngines::install();
    EXPECT_EQ(LocalSpeechEngines::shared().whisperCpp, engines.whisperCpp);

    ASSERT_EQ(releases.size(), 2u);
    // Nothing is loaded: releasing twice is harmless.
    for (int round = 0; round < 2; ++round) {
        for (const InstalledSpeechEngines::Release &release : releases)
            release.run();
    }
}

} // namespace

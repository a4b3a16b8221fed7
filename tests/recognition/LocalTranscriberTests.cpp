/*
 * Runs whole transcription jobs with scripted speech engines and checks what they leave behind:
 * phases, segments, detected language, log lines and the state of the job gate. A test marks model
 * files complete, scripts a fake engine, calls start() and spins the event loop until the phase is
 * terminal, because results reach the job through that loop. Jobs made from one harness share its
 * gate, log and engines, so a scripted result stays in force for later jobs until a test
 * overwrites it. The gate is part of most outcomes: a job that took it has to hand it on, whether
 * it succeeded, failed, was cancelled or was destroyed.
 */
#include "FakeSpeechEngine.h"
#include "LogRecorder.h"
#include "ModelTestEnvironment.h"
#include "recognition/LocalAIJobGate.h"
#include "recognition/LocalTranscriber.h"

#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <memory>

using Phase = LocalTranscriber::Phase;
using Kind = LocalTranscriber::Phase::Kind;

namespace {

// Goes through the same engine and model name strings that start() receives, so the transcriber
// still has to resolve them to a model itself. The default "auto" names no language.
TranscribeChoice choiceFor(LocalModelID id, const QString &language = QStringLiteral("auto"))
{
    return TranscribeChoice{LocalModels::engineIdentifier(id), LocalModels::modelName(id), language};
}

LocalSegment segment(double start, double end, const QString &text, std::optional<QString> language = std::nullopt)
{
    return LocalSegment{start, end, text, std::move(language)};
}

// One job with fake engines, a private gate and an extraction that hands
// back five seconds of silence, or waits for a cancel when told to.
struct Harness {
    // Declared first, so it is built before the gate, engines and log and destroyed after them.
    ScopedModelEnvironment environment;
    LocalAIJobGate gate;
    std::shared_ptr<FakeSpeechEngine> whisper = std::make_shared<FakeSpeechEngine>();
    std::shared_ptr<FakeSpeechEngine> senseVoice = std::make_shared<FakeSpeechEngine>();
    testsupport::LogRecorder log;
    // Atomic, so the count holds whichever thread runs the extraction.
    std::atomic_int extractions{0};
    // Read when an extraction runs, not when the job is made: setting it between two jobs changes
    // only the later one. Empty means the extraction succeeds.
    std::optional<LocalAIError> extractionError;
    // 80,000 samples at 16 kHz make five seconds. A test that changes this changes the audio
    // length that segments are clipped to.
    std::size_t audioSamples = 5 * 16000;

    // The gate goes in as a raw pointer and the extraction captures this, so the harness must
    // outlive the transcribers it makes and must not be moved. Tests get this by declaring the
    // harness first.
    std::unique_ptr<LocalTranscriber> make()
    {
        LocalTranscriber::Dependencies dependencies;
        dependencies.engines.whisperCpp = whisper;
        dependencies.engines.senseVoice = senseVoice;
        dependencies.gate = &gate;
        dependencies.log = log.function();
        // The path is ignored, so "/clip.mp4" need not exist.
        dependencies.extract = [this](const QString &, const std::function<bool()> &) {
            ++extractions;
            LocalAIAudio audio;
            // Samples are filled in even when an error is set, so the noAudio case also shows that
            // the error wins over audio that is present.
            audio.samples.assign(audioSamples, 0.0f);
            audio.error = extractionError;
            return audio;
        };
        return std::make_unique<LocalTranscriber>(dependencies);
    }
};

// Attach it before start(): a refused job reaches its failed phase inside that call. The
// connection keeps the recorder's address, so the recorder must stay in place until the last phase
// change.
struct PhaseRecorder {
    std::vector<Phase> phases;
    explicit PhaseRecorder(LocalTranscriber &transcriber)
    {
        // The signal carries no phase, so the slot reads it back from the transcriber. With sender
        // and context on the same thread the slot runs during the emit and sees the phase that was
        // just set.
        QObject::connect(&transcriber, &LocalTranscriber::phaseChanged, &transcriber,
                         [this, &transcriber] { phases.push_back(transcriber.phase()); });
    }
};

// qWaitFor processes events while it waits; a plain sleep would keep queued results from ever
// arriving. After 20 seconds it returns false, so a stuck job fails the test instead of hanging
// it.
bool waitForEnd(const LocalTranscriber &transcriber)
{
    return QTest::qWaitFor([&] { return transcriber.phase().isTerminal(); }, 20000);
}

} // namespace

TEST(LocalTranscriber, RunsThroughEveryPhaseThrottlesProgressAndPublishesCleanSegments)
{
    Harness harness;
    completeModel(LocalModelID::senseVoice);
    // The first report passes whatever its size. 0.004 is only 0.003 further and is dropped, 0.01
    // is 0.009 further and passes, 0.503 is dropped after 0.5, and 1.2 is clamped to 1.0. That
    // leaves the four transcribing phases expected below.
    harness.senseVoice->progress = {0.001, 0.004, 0.01, 0.5, 0.503, 1.2};
    // One segment for each clean-up rule: surrounding white space is trimmed, an end before its
    // start is raised to the start (1.5 becomes 2), and a segment of white space alone is dropped.
    // Two of the three remain, which is also the count in the log line.
    harness.senseVoice->result.segments = {segment(0, 1, QStringLiteral(" 你好 "), QStringLiteral("zh")),
                                           segment(2, 1.5, QStringLiteral("hello\n"), QStringLiteral("en")),
                                           segment(3, 4, QStringLiteral(" \n "), QStringLiteral("en"))};
    auto transcriber = harness.make();
    PhaseRecorder recorder(*transcriber);
    int finished = 0;
    QObject::connect(transcriber.get(), &LocalTranscriber::finished, [&] { ++finished; });

    transcriber->start(QStringLiteral("/clip.mp4"), choiceFor(LocalModelID::senseVoice));
    ASSERT_TRUE(waitForEnd(*transcriber));

    const std::vector<Phase> expected{Phase::of(Kind::extractingAudio), Phase::of(Kind::loadingModel),
                                      Phase::transcribing(0.001),       Phase::transcribing(0.01),
                                      Phase::transcribing(0.5),         Phase::transcribing(1.0),
                                      Phase::of(Kind::succeeded)};
    EXPECT_EQ(recorder.phases, expected);
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(transcriber->segments().size(), 2);
    EXPECT_EQ(transcriber->segments()[0].text, QStringLiteral("你好"));
    EXPECT_EQ(transcriber->segments()[1].text, QStringLiteral("hello"));
    EXPECT_EQ(transcriber->segments()[1].end, 2.0); // an end before its start is repaired
    EXPECT_EQ(transcriber->segments()[1].language, QStringLiteral("en"));
    EXPECT_EQ(transcriber->usedModel(), LocalModelID::senseVoice);
    // " 你好 " counts its spaces: 4 characters against "hello\n"'s 6.
    EXPECT_EQ(transcriber->detectedLanguage(), QStringLiteral("en"));
    EXPECT_EQ(harness.senseVoice->lastRequest().language, QStringLiteral("auto"));
    // The gate has to be free once the job has ended, or the next job would wait forever.
    EXPECT_FALSE(harness.gate.isBusy());
    // The elapsed time varies from run to run, so only the fixed parts are matched. The 5.0s comes
    // from the harness's 80,000 samples.
    ASSERT_EQ(harness.log.lines().size(), 2u);
    EXPECT_TRUE(harness.log.lines()[0].message.startsWith(QStringLiteral("转写完成 senseVoice：2 段，耗时 ")));
    EXPECT_TRUE(harness.log.lines()[1].message.contains(QStringLiteral("（5.0s 音频）")));
}

// These refusals belong to start() itself. The test holds the gate throughout, so a job that
// queued before checking its model would show waitingForOtherJob instead of a failure.
TEST(LocalTranscriber, FailsBeforeTheGateWithoutALogLine)
{
    struct Case {
        const char *name;
        TranscribeChoice choice;
        bool shortFile;
        QString message;
    };
    Harness harness;
    completeModel(LocalModelID::whisperCppMedium);
    const LocalModelFile first = LocalModels::files(LocalModelID::senseVoice).front();
    completeModel(LocalModelID::senseVoice);
    // Has to follow completeModel(), which writes the full set of files. One byte less in one file
    // is enough for the model to count as not downloaded, so the check compares sizes and not mere
    // existence.
    ASSERT_TRUE(makeSparseFile(LocalModels::filePath(LocalModelID::senseVoice, first), first.size - 1));

    // The translation model is a known model but no recognizer, so it gets the same message as an
    // invented pair: engine and model name joined by " · ".
    std::vector<Case> cases{
        {"translation model", choiceFor(LocalModelID::hymt2), false,
         QStringLiteral("不认识的识别模型：") + LocalModels::engineIdentifier(LocalModelID::hymt2) + QStringLiteral(" · ")
             + LocalModels::modelName(LocalModelID::hymt2)},
        {"unknown pair", TranscribeChoice{QStringLiteral("x"), QStringLiteral("y")}, false,
         QStringLiteral("不认识的识别模型：x · y")},
        {"one byte short", choiceFor(LocalModelID::senseVoice), true,
         QStringLiteral("「%1」还没下载").arg(LocalModels::displayName(LocalModelID::senseVoice))},
        {"never downloaded", choiceFor(LocalModelID::whisperCppLargeV3Turbo), false,
         QStringLiteral("「%1」还没下载").arg(LocalModels::displayName(LocalModelID::whisperCppLargeV3Turbo))},
    };
    // The case is added only where this model cannot run; elsewhere there is no reason to compare
    // with.
    if (const auto reason = LocalModels::unavailableReason(LocalModelID::coreMLLargeV3))
        cases.push_back({"unavailable here", choiceFor(LocalModelID::coreMLLargeV3), false, reason->text()});

    harness.gate.acquire([] {}); // a job that would make a waiter wait
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto transcriber = harness.make();
        PhaseRecorder recorder(*transcriber);
        transcriber->start(QStringLiteral("/clip.mp4"), c.choice);
        // Checked without processing events, so the failure must have been reported before start()
        // returned, and as the job's only phase.
        ASSERT_EQ(recorder.phases.size(), 1u);
        EXPECT_EQ(recorder.phases.front().kind, Phase::Kind::failed);
        EXPECT_EQ(recorder.phases.front().message.text(), c.message);
    }
    // A refused job that had still queued would take the gate on this release and leave it busy.
    harness.gate.release();
    EXPECT_FALSE(harness.gate.isBusy());
    EXPECT_EQ(harness.extractions.load(), 0);
    EXPECT_TRUE(harness.log.lines().empty());
}

// Both jobs use the same gate, so the second can reach its extraction only if the failed first one
// gave the gate back.
TEST(LocalTranscriber, FailuresAfterTheGateAreLoggedAndPassTheGateOn)
{
    Harness harness;
    completeModel(LocalModelID::senseVoice);

    // Only white space: no speech.
    harness.senseVoice->result.segments = {segment(0, 1, QStringLiteral("  ")), segment(1, 2, QString())};
    auto silent = harness.make();
    silent->start(QStringLiteral("/clip.mp4"), choiceFor(LocalModelID::senseVoice));
    ASSERT_TRUE(waitForEnd(*silent));
    EXPECT_EQ(silent->phase(), Phase::failed(LocalAIError::of(LocalAIError::Kind::noSpeech).description()));
    EXPECT_TRUE(silent->segments().isEmpty());
    // A run without usable speech names no model, although the engine did run.
    EXPECT_FALSE(silent->usedModel());

    // The extraction fails.
    harness.extractionError = LocalAIError::of(LocalAIError::Kind::noAudio);
    auto noAudio = harness.make();
    noAudio->start(QStringLiteral("/clip.mp4"), choiceFor(LocalModelID::senseVoice));
    ASSERT_TRUE(waitForEnd(*noAudio));
    EXPECT_EQ(noAudio->phase(), Phase::failed(LocalAIError::of(LocalAIError::Kind::noAudio).description()));
    // Still the one run of the first job: a failed extraction ends the job before the engine is
    // called.
    EXPECT_EQ(harness.senseVoice->runs(), 1u);

    // One line per failed job, in the order they ran, naming the phase in which the job stopped.
    // The first engine reported no progress, so that job was still in loadingModel when its empty
    // result arrived.
    const auto lines = harness.log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, KlemvoLogger::Level::error);
    EXPECT_TRUE(lines[0].message.startsWith(QStringLiteral("转写失败 senseVoice：没有识别到有效语音")));
    EXPECT_TRUE(lines[0].message.contains(QStringLiteral("（停在 loadingModel，开始后 ")));
    EXPECT_TRUE(lines[1].message.contains(QStringLiteral("（停在 extractingAudio，")));
    EXPECT_FALSE(harness.gate.isBusy());
}

TEST(LocalTranscriber, EverySegmentEndsWithTheAudio)
{
    // An 11.28-second clip whose engine padded the audio to its window.
    Harness harness;
    // 180,480 / 16,000 = 11.28 seconds.
    harness.audioSamples = 180480;
    completeModel(LocalModelID::whisperCppMedium);
    completeModel(LocalModelID::senseVoice);
    // With audio ending at 11.28, the first segment is untouched and the second is cut from 30 to
    // 11.28. The third starts exactly at the end and would have no length, so it is dropped, as is
    // the fourth, which starts beyond it.
    const std::vector<LocalSegment> engineSegments{
        segment(0, 5, QStringLiteral("开头")), segment(5, 30, QStringLiteral("结尾")),
        segment(11.28, 30, QStringLiteral("窗口里的空白")), segment(29.5, 30, QStringLiteral("谢谢观看"))};
    // The rule has to hold whichever engine ran, so both get the same segments.
    for (const LocalModelID model : {LocalModelID::whisperCppMedium, LocalModelID::senseVoice}) {
        SCOPED_TRACE(LocalModels::rawValue(model).toStdString());
        FakeSpeechEngine &engine = model == LocalModelID::senseVoice ? *harness.senseVoice : *harness.whisper;
        engine.result.segments = engineSegments;
        auto transcriber = harness.make();
        transcriber->start(QStringLiteral("/clip.mp4"), choiceFor(model));
        ASSERT_TRUE(waitForEnd(*transcriber));
        ASSERT_EQ(transcriber->phase(), Phase::of(Kind::succeeded));
        ASSERT_EQ(transcriber->segments().size(), 2);
        EXPECT_EQ(transcriber->segments()[0].end, 5.0);
        EXPECT_EQ(transcriber->segments()[1].text, QStringLiteral("结尾"));
        // This end is derived from the sample count, hence the comparison with rounding tolerance;
        // the 5.0 above is passed through unchanged.
        EXPECT_DOUBLE_EQ(transcriber->segments()[1].end, 11.28);
    }

    // Nothing left inside the audio is no speech.
    harness.senseVoice->result.segments = {segment(12, 30, QStringLiteral("窗口里的空白"))};
    auto transcriber = harness.make();
    transcriber->start(QStringLiteral("/clip.mp4"), choiceFor(LocalModelID::senseVoice));
    ASSERT_TRUE(waitForEnd(*transcriber));
    EXPECT_EQ(transcriber->phase(), Phase::failed(LocalAIError::of(LocalAIError::Kind::noSpeech).description()));
}

// The order of precedence is the language the engine gives for the whole run, then the segment
// language with the most characters, then the language chosen by the user. A choice of "auto" is
// no language, so with nothing else to go on the answer is empty.
TEST(LocalTranscriber, DetectedLanguageFollowsTheEngineThenTheChoice)
{
    struct Case {
        const char *name;
        LocalModelID model;
        QString language;
        std::vector<LocalSegment> segments;
        std::optional<QString> engineLanguage;
        std::optional<QString> expected;
    };
    // In "most characters" ten characters of zh lose to twenty of en, though zh comes first. In
    // the tie, ko and en have two characters each and the earlier one wins; the segment with an
    // empty language does not become the answer.
    const std::vector<Case> cases{
        {"auto, engine silent", LocalModelID::whisperCppMedium, QStringLiteral("auto"),
         {segment(0, 1, QStringLiteral("a"))}, std::nullopt, std::nullopt},
        {"chosen, engine silent", LocalModelID::whisperCppMedium, QStringLiteral("ja"),
         {segment(0, 1, QStringLiteral("a"))}, std::nullopt, QStringLiteral("ja")},
        {"engine wins", LocalModelID::whisperCppMedium, QStringLiteral("ja"),
         {segment(0, 1, QStringLiteral("a"))}, QStringLiteral("de"), QStringLiteral("de")},
        {"most characters", LocalModelID::senseVoice, QStringLiteral("auto"),
         {segment(0, 1, QStringLiteral("一二三四五六七八九十"), QStringLiteral("zh")),
          segment(1, 2, QStringLiteral("abcdefghijklmnopqrst"), QStringLiteral("en"))},
         std::nullopt, QStringLiteral("en")},
        {"equal totals, first met", LocalModelID::senseVoice, QStringLiteral("auto"),
         {segment(0, 1, QStringLiteral("ab"), QStringLiteral("ko")), segment(1, 2, QStringLiteral("cd"), QStringLiteral("en")),
          segment(2, 3, QStringLiteral("e"), QStringLiteral("")), segment(3, 4, QStringLiteral("f"), QStringLiteral("yue"))},
         std::nullopt, QStringLiteral("ko")},
        {"no segment languages", LocalModelID::senseVoice, QStringLiteral("ja"),
         {segment(0, 1, QStringLiteral("a"))}, std::nullopt, QStringLiteral("ja")},
    };
    Harness harness;
    completeModel(LocalModelID::whisperCppMedium);
    completeModel(LocalModelID::senseVoice);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSpeechEngine &engine = c.model == LocalModelID::senseVoice ? *harness.senseVoice : *harness.whisper;
        // Both fields are set on each pass because the fakes are shared: a language left from one
        // case would decide a later case on the same engine.
        engine.result.segments = c.segments;
        engine.result.detectedLanguage = c.engineLanguage;
        auto transcriber = harness.make();
        transcriber->start(QStringLiteral("/clip.mp4"), choiceFor(c.model, c.language));
        ASSERT_TRUE(waitForEnd(*transcriber));
        EXPECT_EQ(transcriber->phase(), Phase::of(Kind::succeeded));
        EXPECT_EQ(transcriber->detectedLanguage(), c.expected);
    }
    // The last whisper run is "engine wins". The request carries the chosen ja even though the
    // engine answered de, so the choice reaches the engine and is not just a fallback for the
    // result.
    const LocalSpeechRequest whisperRun = harness.whisper->lastRequest();
    EXPECT_EQ(whisperRun.modelPath, LocalModels::whisperCppModelPath(LocalModelID::whisperCppMedium));
    EXPECT_TRUE(whisperRun.greedy);
    EXPECT_EQ(whisperRun.language, QStringLiteral("ja"));
}

TEST(LocalTranscriber, ProgressNeverMovesBackOnceTranscribing)
{
    Harness harness;
    completeModel(LocalModelID::senseVoice);
    // The model-ready restart lets 0.3 through the throttle after 0.6; the
    // phase still keeps 0.6.
    harness.senseVoice->duringRun = [](const LocalSpeechRequest &request) {
        request.onProgress(0.6);
        request.onModelReady();
        request.onProgress(0.3);
    };
    harness.senseVoice->result.segments = {segment(0, 1, QStringLiteral("a"))};
    auto transcriber = harness.make();
    PhaseRecorder recorder(*transcriber);
    transcriber->start(QStringLiteral("/clip.mp4"), choiceFor(LocalModelID::senseVoice));
    ASSERT_TRUE(waitForEnd(*transcriber));
    // A single transcribing entry: 0.3 neither lowers the phase nor announces 0.6 again, and a
    // model-ready call that comes after progress does not bring loadingModel back.
    const std::vector<Phase> expected{Phase::of(Kind::extractingAudio), Phase::of(Kind::loadingModel),
                                      Phase::transcribing(0.6), Phase::of(Kind::succeeded)};
    EXPECT_EQ(recorder.phases, expected);

    // The throttle on its own: NaN and small steps dropped, clamped out.
    std::vector<double> delivered;
    // Steps are measured on the raw values and clamping comes last. -0.5 is delivered as 0.0;
    // -0.498 is only 0.002 further and is dropped; 0.0 is 0.5 further and passes, giving the
    // second 0.0. 0.004 is too small a step, 0.005 is just enough, and a repeated 1.0 still goes
    // through.
    LocalProgressSink sink([&](double value) { delivered.push_back(value); });
    for (const double value : {-0.5, std::nan(""), -0.498, 0.0, 0.004, 0.005, 1.0, 1.0})
        sink.report(value);
    EXPECT_EQ(delivered, (std::vector<double>{0.0, 0.0, 0.005, 1.0, 1.0}));
}

// A waiting job cannot leave the queue. cancel() only marks it, and the job ends when its turn
// comes, then passes the gate to whoever is behind it.
TEST(LocalTranscriber, CancelWhileWaitingEndsOnceTheGateComesAndPassesItOn)
{
    Harness harness;
    completeModel(LocalModelID::senseVoice);
    harness.gate.acquire([] {});
    auto transcriber = harness.make();
    PhaseRecorder recorder(*transcriber);
    transcriber->start(QStringLiteral("/clip.mp4"), choiceFor(LocalModelID::senseVoice));
    EXPECT_EQ(transcriber->phase(), Phase::of(Kind::waitingForOtherJob));
    bool nextGotIt = false;
    // Queued behind the transcriber, so this callback runs only if the cancelled job releases the
    // gate.
    harness.gate.acquire([&] { nextGotIt = true; });

    transcriber->cancel();
    // Gives a cancel that acted at once the chance to show itself; the phase must not change yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(transcriber->phase(), Phase::of(Kind::waitingForOtherJob));

    harness.gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return nextGotIt; }, 20000));
    const std::vector<Phase> expected{Phase::of(Kind::waitingForOtherJob), Phase::of(Kind::cancelled)};
    EXPECT_EQ(recorder.phases, expected);
    EXPECT_EQ(harness.extractions.load(), 0);
    // This release belongs to the acquire that set nextGotIt.
    harness.gate.release();
    // Cancelling is not a failure and leaves no log line.
    EXPECT_TRUE(harness.log.lines().empty());
}

TEST(LocalTranscriber, CancelRightAfterTheEngineReturnedDropsItsResult)
{
    Harness harness;
    completeModel(LocalModelID::senseVoice);
    harness.senseVoice->held = true;
    auto transcriber = harness.make();
    transcriber->start(QStringLiteral("/clip.mp4"), choiceFor(LocalModelID::senseVoice));
    // The engine must have the request before the test can answer it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.senseVoice->runs() == 1; }, 20000));

    LocalSpeechResult result;
    result.segments = {segment(0, 1, QStringLiteral("已经识别"))};
    harness.senseVoice->answer(result); // queued for the main thread
    // No events have been processed since answer(), so the result is still in the queue. The job
    // has to look at the cancel when the result arrives, or it would publish segments after the
    // user cancelled.
    transcriber->cancel();
    ASSERT_TRUE(waitForEnd(*transcriber));
    EXPECT_EQ(transcriber->phase(), Phase::of(Kind::cancelled));
    EXPECT_TRUE(transcriber->segments().isEmpty());
    EXPECT_FALSE(harness.gate.isBusy());
    EXPECT_TRUE(harness.log.lines().empty());
}

TEST(LocalTranscriber, AJobLetGoMidRunStillPassesTheGateOn)
{
    Harness harness;
    completeModel(LocalModelID::senseVoice);
    harness.senseVoice->held = true;
    auto transcriber = harness.make();
    transcriber->start(QStringLiteral("/clip.mp4"), choiceFor(LocalModelID::senseVoice));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.senseVoice->runs() == 1; }, 20000));
    EXPECT_TRUE(harness.senseVoice->lastRequest().isCancelled() == false);
    // Copied, because the cancel check is called again after the transcriber is gone.
    const LocalSpeechRequest request = harness.senseVoice->lastRequest();
    // Destroying the job without cancel() must still tell the engine to stop.
    transcriber.reset();
    EXPECT_TRUE(request.isCancelled());
    // The answer now has no transcriber to go to, yet the gate must come free, or later jobs would
    // be blocked.
    harness.senseVoice->answer({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !harness.gate.isBusy(); }, 20000));
}

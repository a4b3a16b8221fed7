/*
 * Drives SenseVoiceEngine with generated audio through a scripted sherpa-onnx library and checks
 * where speech is cut, what is decoded and when native handles are created and freed. The scripted
 * recognizer answers with "n=" and the number of samples it was given, so a segment's text shows
 * how much audio was decoded while its times show where it lies. The library is loaded once and
 * shared by the fixture's tests, so its counters and scripted failures must be reset before each.
 * Positions are written in samples at 16 kHz and compared as exact seconds.
 */
#include "recognition/SenseVoiceEngine.h"

#include "fakesherpa/ScriptedSherpaControl.h"
#include "services/Localization.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <chrono>
#include <dlfcn.h>
#include <thread>

// Readable failures: where a segment lies, in samples.
void PrintTo(const LocalSegment &segment, std::ostream *out)
{
    *out << "{" << segment.start * 16000.0 << ".." << segment.end * 16000.0 << " \"" << segment.text.toStdString()
         << "\" " << segment.language.value_or(QStringLiteral("-")).toStdString() << "}";
}

namespace {

using namespace std::chrono_literals;

constexpr double sampleRate = 16000.0;

// Loud enough for the scripted detector at every sample.
void speech(std::vector<float> &audio, std::size_t count)
{
    // The sign follows the position in the whole buffer, so the pattern carries on across calls,
    // and each sample has the same magnitude of 0.5.
    for (std::size_t i = 0; i < count; ++i)
        audio.push_back(audio.size() % 2 ? -0.5f : 0.5f);
}

// The default level is too low for the scripted detector but is not zero. That difference decides
// whether an unreported end is still decoded.
void quiet(std::vector<float> &audio, std::size_t count, float level = 0.01f)
{
    for (std::size_t i = 0; i < count; ++i)
        audio.push_back(audio.size() % 2 ? -level : level);
}

void silence(std::vector<float> &audio, std::size_t count)
{
    audio.insert(audio.end(), count, 0.0f);
}

// Created once and never deleted, so the library stays open and the function pointers taken from
// it remain valid for the whole process.
SherpaOnnxLibrary &scriptedLibrary()
{
    static auto *library = new SherpaOnnxLibrary(QStringLiteral(KLEMVO_FAKE_SHERPA_DIR "/scripted"));
    return *library;
}

// The stand-in's own controls, from the copy the loader opened.
struct Controls {
    decltype(&scriptedSherpaReset) reset;
    decltype(&scriptedSherpaSetLanguageTag) setLanguageTag;
    decltype(&scriptedSherpaSetDetectedReported) setDetectedReported;
    decltype(&scriptedSherpaSetFailures) setFailures;
    decltype(&scriptedSherpaStats) readStats;

    // A snapshot: take a new one after each step whose effect is to be measured.
    ScriptedSherpaStats stats() const
    {
        ScriptedSherpaStats out {};
        readStats(&out);
        return out;
    }
};

Controls controls()
{
    // RTLD_NOLOAD returns a handle only if the library is already open, so the controls act on the
    // same copy, and the same state, as the engine. It also means the library has to be loaded
    // first; otherwise all pointers come back null.
    void *handle = dlopen(KLEMVO_FAKE_SHERPA_DIR "/scripted/libsherpa-onnx-c-api.so", RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return {};
    // The values are matched to the fields by position, so their order must follow the struct.
    return {reinterpret_cast<decltype(&scriptedSherpaReset)>(dlsym(handle, "scriptedSherpaReset")),
            reinterpret_cast<decltype(&scriptedSherpaSetLanguageTag)>(dlsym(handle, "scriptedSherpaSetLanguageTag")),
            reinterpret_cast<decltype(&scriptedSherpaSetDetectedReported)>(
                dlsym(handle, "scriptedSherpaSetDetectedReported")),
            reinterpret_cast<decltype(&scriptedSherpaSetFailures)>(dlsym(handle, "scriptedSherpaSetFailures")),
            reinterpret_cast<decltype(&scriptedSherpaStats)>(dlsym(handle, "scriptedSherpaStats"))};
}

class SenseVoiceCutting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before controls(), which does not load the library itself.
        ASSERT_TRUE(std::holds_alternative<SherpaOnnxAPI>(scriptedLibrary().loaded()));
        fake = controls();
        ASSERT_NE(fake.reset, nullptr);
        // Tests share one library, and their exact counts hold only from a fresh start.
        fake.reset();
        ASSERT_TRUE(folder.isValid());
        // Empty files are enough: the engine needs them to exist, and the scripted library accepts
        // them.
        for (const char *name : {"model.int8.onnx", "tokens.txt", "silero_vad.onnx"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    SenseVoiceFiles files() const
    {
        const QString path = folder.path();
        // The path is copied into both functions, so they do not refer back to the fixture. An
        // empty second answer would mean that the detector file is not there.
        return {[path] { return path; }, [path] { return std::optional<QString>(path + "/silero_vad.onnx"); }};
    }

    // A run that is never cancelled; progress is thrown away when no vector is given.
    LocalEngineResult run(SenseVoiceEngine &engine, const std::vector<float> &audio,
                          const QString &language = QStringLiteral("zh"), std::vector<double> *progress = nullptr)
    {
        return engine.transcribe(audio, language, [progress](double p) {
            if (progress)
                progress->push_back(p);
        }, [] { return false; });
    }

    QTemporaryDir folder;
    Controls fake {};
};

// Takes positions in samples and divides by the same rate, so expected and actual times can be
// compared exactly. A null language means none.
LocalSegment segment(std::int64_t start, std::int64_t end, const char *text, const char *language = "zh")
{
    return {double(start) / sampleRate, double(end) / sampleRate, QString::fromLatin1(text),
            language ? std::optional<QString>(QString::fromLatin1(language)) : std::nullopt};
}

TEST_F(SenseVoiceCutting, LongSpeechIsCutInTheQuietestWindowAndLaterPositionsStayExact)
{
    // Speech from the start with a near-silent dip, too short for the
    // detector to end the stretch; the buffer reaches 15 s inside it.
    std::vector<float> audio;
    // The buffer is full at 15 s, or 240,000 samples, but it grows by whole windows of 512: 469 of
    // them make the 240,128 used below.
    speech(audio, 196'100);
    quiet(audio, 4'000);
    // The size is 200,100 at this point, so 99,900 samples bring the speech to 300,000. This is
    // the n=99900 of the second segment, which starts where sound returns and not at the cut.
    speech(audio, 300'000 - audio.size());
    silence(audio, 40'000);

    SenseVoiceEngine engine(scriptedLibrary(), files());
    const LocalEngineResult result = run(engine, audio);
    ASSERT_TRUE(result.succeeded());
    // The cut buffer held 240,128 samples; of the 1,600-sample windows from
    // 192,000 on every 800, those at 196,800, 197,600 and 198,400 lie wholly
    // in the dip: the earliest wins, and the cut is its middle. The 32
    // samples short of a window after it reach the detector next, so the
    // stretch after the cut ends exactly where the speech ends.
    const std::vector<LocalSegment> expected {segment(0, 197'600, "n=197600"),
                                              segment(200'100, 300'000, "n=99900")};
    EXPECT_EQ(result.segments, expected);
    const ScriptedSherpaStats stats = fake.stats();
    // One decode for each stretch. The zero live counts that follow show that the segments,
    // streams and results the library handed out were all given back.
    EXPECT_EQ(stats.decodeCount, 2);
    EXPECT_EQ(stats.liveSegments, 0);
    EXPECT_EQ(stats.liveStreams, 0);
    EXPECT_EQ(stats.liveResults, 0);
}

TEST_F(SenseVoiceCutting, ResultLanguageTagsBecomeSegmentLanguages)
{
    struct Case {
        const char *tag;
        std::optional<QString> language;
    };
    // White space and the <| |> markers are stripped, and a bare code is taken as it is. "<||>"
    // has nothing between its markers and stays whole. An empty or null tag gives no language.
    const Case cases[] = {
        {"<|yue|>", QStringLiteral("yue")}, {" <|zh|>\n", QStringLiteral("zh")}, {"en", QStringLiteral("en")},
        {"<||>", QStringLiteral("<||>")},   {"", std::nullopt},                  {nullptr, std::nullopt},
    };
    std::vector<float> audio;
    speech(audio, 32'000);
    // One second of silence lets the detector end the stretch, so the text shows exactly the
    // 32,000 samples of speech.
    silence(audio, 16'000);
    // One engine serves all cases: the tag is read from each result, so changing it needs no new
    // load.
    SenseVoiceEngine engine(scriptedLibrary(), files());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag ? c.tag : "(null)");
        fake.setLanguageTag(c.tag);
        const LocalEngineResult result = run(engine, audio);
        ASSERT_EQ(result.segments.size(), 1u);
        EXPECT_EQ(result.segments[0].text, QStringLiteral("n=32000"));
        EXPECT_EQ(result.segments[0].language, c.language);
    }
}

TEST_F(SenseVoiceCutting, ShortAndEmptyInputsReportProgressAsTheyFeed)
{
    SenseVoiceEngine engine(scriptedLibrary(), files());
    std::vector<double> progress;
    // Empty audio is a success without segments and without a single progress report.
    const LocalEngineResult empty = run(engine, {}, QStringLiteral("zh"), &progress);
    EXPECT_TRUE(empty.succeeded());
    EXPECT_TRUE(empty.segments.empty());
    EXPECT_TRUE(progress.empty());

    // One window is fed; the last 488 samples never reach the detector.
    const LocalEngineResult thousand = run(engine, std::vector<float>(1'000, 0.0f), QStringLiteral("zh"), &progress);
    EXPECT_TRUE(thousand.segments.empty());
    // 512 of 1,000 samples give 0.512; 1.0 then arrives twice, so a receiver must accept a
    // repeated end value.
    EXPECT_EQ(progress, (std::vector<double> {0.512, 1.0, 1.0}));
    EXPECT_EQ(fake.stats().samplesFed, 512);

    // A long input reports at most once per half percent.
    progress.clear();
    // 1,000 windows move the progress by 0.001 each. With steps of at least 0.005 that is at most
    // 200 reports, plus the one at the run's end.
    run(engine, std::vector<float>(512 * 1000, 0.0f), QStringLiteral("zh"), &progress);
    ASSERT_GE(progress.size(), 100u);
    EXPECT_LE(progress.size(), 201u);
    // The last report is the run's end, whatever came before it.
    for (std::size_t i = 1; i + 1 < progress.size(); ++i)
        EXPECT_GE(progress[i] - progress[i - 1], 0.005 - 1e-9) << i;
    EXPECT_EQ(progress.back(), 1.0);
}

TEST_F(SenseVoiceCutting, TheEndLeftUnreportedIsDecodedWhenItHoldsSound)
{
    struct Case {
        const char *name;
        float endLevel;
        bool tail;
    };
    // Neither ending is loud enough for the detector. The faint one is decoded all the same, so
    // soft speech at the end is not lost, while pure zeros are skipped.
    for (const Case &c : {Case {"quiet speech", 0.01f, true}, Case {"digital silence", 0.0f, false}}) {
        SCOPED_TRACE(c.name);
        std::vector<float> audio;
        speech(audio, 32'000);
        silence(audio, 32'000);
        // This makes 80,000 samples in all, of which 156 whole windows, or 79,872 samples, are
        // fed.
        quiet(audio, 16'000, c.endLevel);
        SenseVoiceEngine engine(scriptedLibrary(), files());
        const LocalEngineResult result = run(engine, audio);
        // The buffer runs from the reported stretch's end to the last whole
        // window: 79,872 - 32,000 samples.
        const std::vector<LocalSegment> expected =
            c.tail ? std::vector<LocalSegment> {segment(0, 32'000, "n=32000"), segment(32'000, 79'872, "n=47872")}
                   : std::vector<LocalSegment> {segment(0, 32'000, "n=32000"), segment(0, 0, "")};
        EXPECT_EQ(result.segments, std::vector<LocalSegment>(expected.begin(), expected.begin() + (c.tail ? 2 : 1)));
    }
}

TEST_F(SenseVoiceCutting, AStretchLongerThanTwentySecondsIsDecodedFromItsEnd)
{
    // With this set to 0 the stretch comes back whole, not cut at 15 s as in the long-speech test,
    // so it can grow past the decoding limit.
    fake.setDetectedReported(0);
    std::vector<float> audio;
    speech(audio, 400'000);
    silence(audio, 16'000);
    SenseVoiceEngine engine(scriptedLibrary(), files());
    const LocalEngineResult result = run(engine, audio);
    // 400,000 samples are 25 s. Only the last 320,000, or 20 s, are decoded, but the segment still
    // covers the whole stretch.
    EXPECT_EQ(result.segments, (std::vector<LocalSegment> {segment(0, 400'000, "n=320000")}));
}

TEST_F(SenseVoiceCutting, HandlesAreBuiltPerLanguageAndFreedOnUnload)
{
    std::vector<float> audio;
    speech(audio, 8'000);
    silence(audio, 16'000);
    SenseVoiceEngine engine(scriptedLibrary(), files());
    // "de" is loaded as "auto", so the later "auto" run finds a matching recognizer and builds
    // nothing.
    ASSERT_TRUE(run(engine, audio, QStringLiteral("de")).succeeded());
    ScriptedSherpaStats stats = fake.stats();
    EXPECT_STREQ(stats.language, "auto");
    EXPECT_EQ(QString::fromUtf8(stats.model), folder.filePath(QStringLiteral("model.int8.onnx")));
    EXPECT_EQ(QString::fromUtf8(stats.tokens), folder.filePath(QStringLiteral("tokens.txt")));
    EXPECT_EQ(QString::fromUtf8(stats.detectorModel), folder.filePath(QStringLiteral("silero_vad.onnx")));
    EXPECT_STREQ(stats.provider, "cpu");
    EXPECT_STREQ(stats.decodingMethod, "greedy_search");
    EXPECT_EQ(stats.numThreads, 2);
    EXPECT_EQ(stats.featureDim, 80);
    EXPECT_EQ(stats.sampleRate, 16000);
    EXPECT_EQ(stats.useItn, 1);
    EXPECT_EQ(stats.bufferSeconds, 30.0f);
    // The same 512 samples that the other tests use to count what was fed.
    EXPECT_EQ(stats.detectorWindow, 512);
    EXPECT_EQ(stats.detectorThreshold, 0.5f);
    EXPECT_EQ(stats.detectorMaxSpeech, 12.0f);
    EXPECT_EQ(stats.detectorSampleRate, 16000);
    EXPECT_EQ(engine.loadedLanguage(), QStringLiteral("auto"));

    ASSERT_TRUE(run(engine, audio, QStringLiteral("auto")).succeeded());
    EXPECT_EQ(fake.stats().recognizersCreated, 1);
    ASSERT_TRUE(run(engine, audio, QStringLiteral("yue")).succeeded());
    stats = fake.stats();
    // Counted since SetUp: one recognizer for "de", none for "auto", a second for "yue". A change
    // of language also replaces the detector, so both old handles are gone.
    EXPECT_EQ(stats.recognizersCreated, 2);
    EXPECT_EQ(stats.recognizersDestroyed, 1);
    EXPECT_EQ(stats.detectorsDestroyed, 1);
    EXPECT_EQ(engine.loadedLanguage(), QStringLiteral("yue"));

    // Frees the pair built for "yue", so everything created has now been destroyed.
    engine.unload();
    stats = fake.stats();
    EXPECT_EQ(stats.recognizersDestroyed, 2);
    EXPECT_EQ(stats.detectorsDestroyed, 2);
    EXPECT_EQ(engine.loadedLanguage(), std::nullopt);
}

TEST_F(SenseVoiceCutting, AFailedLoadLeavesNothingLoaded)
{
    const QString recognizerFailed =
        localized("多语增强模型加载失败。模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载");
    struct Case {
        const char *name;
        bool removeTokens;
        bool noDetectorResource;
        bool recognizerFails;
        bool detectorFails;
        LocalAIError error;
        // How many recognizers exist when the load fails. It is checked against both the created
        // and the destroyed count, so a half-finished load may not leak one.
        int recognizersLeftToDestroy;
    };
    // The cases follow the order of loading: model files, detector file, recognizer, detector.
    // Only a refused detector comes after a recognizer was built, hence the single 1.
    const Case cases[] = {
        {"tokens missing", true, false, false, false, LocalAIError::modelMissing(LocalModelID::senseVoice), 0},
        {"detector not shipped", false, true, false, false,
         LocalAIError::modelUnavailable(verbatimMessage(localized("多语增强组件缺失，请重新安装 Klemvo"))), 0},
        {"recognizer refused", false, false, true, false, LocalAIError::engine(verbatimMessage(recognizerFailed)), 0},
        {"detector refused", false, false, false, true,
         LocalAIError::engine(verbatimMessage(localized("多语增强的语音检测组件创建失败"))), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's failures and counts, so it has to run before setFailures().
        fake.reset();
        // A folder of its own, since the fixture's folder holds all three files.
        QTemporaryDir scratch;
        for (const char *name : {"model.int8.onnx", "tokens.txt", "silero_vad.onnx"}) {
            if (c.removeTokens && QByteArray(name) == "tokens.txt")
                continue;
            QFile file(scratch.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString path = scratch.path();
        const bool shipped = !c.noDetectorResource;
        SenseVoiceEngine engine(scriptedLibrary(), {[path] { return path; }, [path, shipped] {
                                                         return shipped ? std::optional<QString>(path + "/silero_vad.onnx")
                                                                        : std::nullopt;
                                                     }});
        fake.setFailures(c.recognizerFails, c.detectorFails);
        const LocalEngineResult result = run(engine, std::vector<float>(2'048, 0.5f));
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->kind, c.error.kind);
        EXPECT_EQ(result.error->description().text(), c.error.description().text());
        // The engine must not report a language for a load that failed, or a later run might take
        // it as ready.
        EXPECT_EQ(engine.loadedLanguage(), std::nullopt);
        const ScriptedSherpaStats stats = fake.stats();
        EXPECT_EQ(stats.recognizersCreated, c.recognizersLeftToDestroy);
        EXPECT_EQ(stats.recognizersDestroyed, c.recognizersLeftToDestroy);
        EXPECT_EQ(stats.detectorsCreated, 0);
    }
}

TEST_F(SenseVoiceCutting, CancellingStopsAtTheNextWindowAndTheIdleReleaseStillRuns)
{
    // The short idle delay lets the engine unload by itself within the test.
    SenseVoiceEngine engine(scriptedLibrary(), files(), 20ms);
    std::vector<float> audio;
    speech(audio, 160'000);
    // Polls one to three answer false and the fourth answers true. The engine asks before each
    // window, so three windows, 1,536 samples, are fed and the fourth is not.
    std::atomic_int polls {0};
    const LocalEngineResult result =
        engine.transcribe(audio, QStringLiteral("zh"), {}, [&polls] { return ++polls > 3; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(polls.load(), 4);
    EXPECT_EQ(fake.stats().samplesFed, 3 * 512);

    // Nothing calls unload() here, so the release has to come from the idle timer, which a
    // cancelled run must start as well.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !engine.loadedLanguage(); }));
    EXPECT_EQ(fake.stats().recognizersDestroyed, 1);
}

TEST(SenseVoiceEngine, ALibraryThatCannotLoadFailsTheRunAndUnloadNeverLoadsIt)
{
    QTemporaryDir empty;
    // An empty folder holds no library to load. This object is separate from the shared scripted
    // one, whose state stays untouched.
    SherpaOnnxLibrary library(empty.path(), [](KlemvoLogger::Level, const QString &) {});
    SenseVoiceEngine engine(library, {[] { return QString(); }, [] { return std::nullopt; }});
    engine.unload();
    // unload() must not load the library just to free nothing.
    EXPECT_FALSE(library.loadedIfTried().has_value());

    // The second run must report the same error as the first, not a different one because loading
    // was already tried.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // With a working library empty audio succeeds, so this shows that the library is checked
        // before the audio. The callbacks are empty functions.
        const LocalEngineResult result = engine.transcribe({}, QStringLiteral("zh"), {}, {});
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->errorDescription(), localized("多语增强组件加载失败，请改用 whisper.cpp"));
    }
}

} // namespace

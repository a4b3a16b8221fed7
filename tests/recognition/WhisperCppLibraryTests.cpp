/*
 * Runs WhisperCppEngine on the linked whisper.cpp functions with a small generated model file, so
 * loading, decoding, cancelling and releasing go through the library itself. The fixture writes a
 * new model into its own temporary folder before each test. Each test then builds an engine, feeds
 * it tone() audio, and judges it by the returned result and by loadedModelPath().
 */
#include "TestTone.h"

#include "recognition/WhisperCppEngine.h"

#include "GgmlWhisperModelWriter.h"
#include "services/Localization.h"

#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <vector>

using namespace std::chrono_literals;

namespace {

class WhisperCppLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        modelPath = dir.filePath(QStringLiteral("ggml-tiny-test.bin"));
        ASSERT_TRUE(writeGgmlWhisperModel(modelPath));
    }
    QTemporaryDir dir;
    QString modelPath;
};

TEST_F(WhisperCppLibraryTest, ABrokenModelFileFailsToLoadAndLeavesNothingLoaded)
{
    const QString broken = dir.filePath(QStringLiteral("broken.bin"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a model at all");
    file.close();
    WhisperCppEngine engine(WhisperCppFunctions::linked(), 1h, 2);
    // A good model is loaded first, so the empty loadedModelPath() at the end shows that the
    // failed load also gave up the earlier model. The idle delay of an hour cannot be what emptied
    // it.
    ASSERT_TRUE(engine.transcribe(tone(1), modelPath, QStringLiteral("en"), true, {}, [] { return false; }).succeeded());
    const LocalEngineResult result =
        engine.transcribe(tone(1), broken, QStringLiteral("en"), true, {}, [] { return false; });
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->errorDescription(),
              localized("whisper.cpp 模型加载失败。模型文件可能已损坏，请到「设置 ▸ 离线模型」删除后重新下载"));
    EXPECT_EQ(engine.loadedModelPath(), std::nullopt);
}

TEST_F(WhisperCppLibraryTest, AGeneratedModelDecodesTimedSegmentsGreedyAndWithBeamSearch)
{
    WhisperCppEngine engine(WhisperCppFunctions::linked(), 1h, 2);
    for (bool greedy : {true, false}) {
        std::vector<double> progress;
        const LocalEngineResult result = engine.transcribe(
            tone(3), modelPath, QStringLiteral("auto"), greedy, [&](double f) { progress.push_back(f); },
            [] { return false; });
        SCOPED_TRACE(greedy ? "greedy" : "beam");
        ASSERT_TRUE(result.succeeded()) << (result.error ? result.error->errorDescription().toStdString() : "cancelled");
        ASSERT_FALSE(result.segments.empty());
        ASSERT_TRUE(result.detectedLanguage.has_value());
        for (const LocalSegment &segment : result.segments) {
            EXPECT_TRUE(segment.text.contains(QLatin1Char('A'))) << segment.text.toStdString();
            EXPECT_GE(segment.start, 0.0);
            EXPECT_LE(segment.start, segment.end);
            // whisper.cpp works on 30-second windows, so the bound is the window and not the
            // length of the tone.
            EXPECT_LE(segment.end, 30.0);
            EXPECT_EQ(segment.language, result.detectedLanguage);
        }
    }
    EXPECT_EQ(engine.loadedModelPath(), modelPath);
}

TEST_F(WhisperCppLibraryTest, CancellingStopsTheDecodeAndIdleReleaseFreesTheModel)
{
    WhisperCppEngine engine(WhisperCppFunctions::linked(), 200ms, 2);
    // The callback answers false on its first call (1 > 1) and true from the second on (2 > 1), so
    // cancellation comes after the engine has begun asking. The counter is atomic because the
    // callback may run on another thread.
    std::atomic<int> asked = 0;
    const LocalEngineResult result = engine.transcribe(tone(3), modelPath, QStringLiteral("en"), true, {},
                                                       [&] { return ++asked > 1; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !engine.loadedModelPath(); })) << "the idle release never came";
}

} // namespace

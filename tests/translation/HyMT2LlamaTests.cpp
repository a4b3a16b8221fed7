#include "TinyHyMT2Model.h"

#include "recognition/LocalAIExitHook.h"
#include "translation/HyMT2Prompts.h"
#include "translation/HyMT2Translator.h"
#include "translation/hymt2/HyMT2Bridge.h"
#include "translation/hymt2/HyMT2LlamaEngine.h"
#include "translation/hymt2/SharedHyMT2Translator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// One tiny model for the whole program: writing it reads a 32000-token
// vocabulary.
class TinyModel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new QTemporaryDir;
        const QString path = folder_->filePath(QStringLiteral("tiny.gguf"));
        if (const std::optional<QString> error = TinyHyMT2Model::write(path))
            writeError_ = new QString(*error);
        else
            path_ = new QString(path);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        delete path_;
        delete writeError_;
        folder_ = nullptr;
        path_ = nullptr;
        writeError_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(writeError_, nullptr) << writeError_->toStdString();
    }

    static QString modelPath() { return *path_; }
    static QByteArray modelPath8() { return path_->toUtf8(); }
    // A second file with the same model under another name.
    static QString copyOfModel(const QString &name)
    {
        const QString copy = folder_->filePath(name);
        if (!QFile::exists(copy))
            QFile::copy(*path_, copy);
        return copy;
    }

private:
    static inline QTemporaryDir *folder_ = nullptr;
    static inline QString *path_ = nullptr;
    static inline QString *writeError_ = nullptr;
};

struct HandleFree {
    void operator()(hymt2_handle *handle) const { hymt2_free(handle); }
};
using Handle = std::unique_ptr<hymt2_handle, HandleFree>;

std::optional<std::string> generate(hymt2_handle *handle, const char *prompt, int maxTokens)
{
    char *reply = hymt2_generate(handle, prompt, maxTokens);
    if (!reply)
        return std::nullopt;
    std::string text(reply);
    hymt2_free_string(reply);
    return text;
}

std::atomic<int> bridgeLoads{0};

} // namespace

using HyMT2Bridge = TinyModel;
using HyMT2LlamaEngineTest = TinyModel;
using HyMT2TranslatorOnLlama = TinyModel;

TEST_F(HyMT2Bridge, GeneratesTheScriptedReplyAndStopsWhereTheModelSays)
{
    Handle handle(hymt2_load(modelPath8().constData(), 4096));
    ASSERT_NE(handle, nullptr);

    const QByteArray prompt = HyMT2Prompts::singlePrompt(QStringLiteral("Bonjour"), QStringLiteral("en"))->toUtf8();
    EXPECT_EQ(generate(handle.get(), prompt.constData(), 512), " Hello world");
    // Nothing is carried over: the same prompt again gives the same reply.
    EXPECT_EQ(generate(handle.get(), prompt.constData(), 512), " Hello world");
    // A token limit cuts the reply; no limit gives nothing.
    EXPECT_EQ(generate(handle.get(), prompt.constData(), 1), " Hello");
    EXPECT_EQ(generate(handle.get(), prompt.constData(), 0), std::nullopt);
    // A reply that ends at once is none, not an empty text.
    EXPECT_EQ(generate(handle.get(), "one", 512), std::nullopt);
    // The text before a turn marker, without the marker.
    EXPECT_EQ(generate(handle.get(), "two", 512), " Hi");
    EXPECT_EQ(generate(handle.get(), "three", 3), " la la la");
    EXPECT_EQ(generate(nullptr, "one", 5), std::nullopt);
    EXPECT_EQ(generate(handle.get(), nullptr, 5), std::nullopt);
}

TEST_F(HyMT2Bridge, APromptLongerThanTheContextIsRefusedWithoutHarm)
{
    Handle handle(hymt2_load(modelPath8().constData(), 4096));
    ASSERT_NE(handle, nullptr);
    std::string longPrompt;
    for (int i = 0; i < 5000; ++i)
        longPrompt += " one";
    EXPECT_EQ(generate(handle.get(), longPrompt.c_str(), 16), std::nullopt);
    // The handle still works afterwards.
    EXPECT_EQ(generate(handle.get(), "two", 16), " Hi");
}

TEST_F(HyMT2Bridge, AFullContextEndsTheReplyAndKeepsWhatCame)
{
    // A prompt that leaves room for a few tokens of the endless script.
    Handle handle(hymt2_load(modelPath8().constData(), 256));
    ASSERT_NE(handle, nullptr);
    std::string prompt;
    for (int i = 0; i < 250; ++i)
        prompt += " one";
    prompt += " three";
    const std::optional<std::string> reply = generate(handle.get(), prompt.c_str(), 500);
    ASSERT_TRUE(reply.has_value());
    EXPECT_GE(reply->size(), 3u);
    EXPECT_LE(reply->size(), 3u * 6);
    EXPECT_EQ(reply->substr(0, 3), " la");
}

TEST_F(HyMT2Bridge, LoadingRefusesMissingAndDamagedFiles)
{
    EXPECT_EQ(hymt2_load(nullptr, 4096), nullptr);
    QTemporaryDir folder;
    EXPECT_EQ(hymt2_load(folder.filePath(QStringLiteral("absent.gguf")).toUtf8().constData(), 4096), nullptr);
    const QString damaged = folder.filePath(QStringLiteral("damaged.gguf"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GGUF but nothing after");
    file.close();
    EXPECT_EQ(hymt2_load(damaged.toUtf8().constData(), 4096), nullptr);
    hymt2_free(nullptr);
    hymt2_cancel(nullptr);
}

TEST_F(HyMT2LlamaEngineTest, ARaisedFlagStopsARunningGenerationFromAnotherThread)
{
    HyMT2LlamaEngine engine;
    ASSERT_TRUE(engine.load(modelPath(), 4096));
    // Uncancelled, the endless script runs to the limit.
    EXPECT_EQ(engine.generate(QStringLiteral("three"), 5), QStringLiteral("la la la la la"));

    // A flag raised before a generation starts is forgotten by it, so the
    // flag is raised again and again until the generation has returned.
    std::atomic<bool> finished{false};
    std::optional<QString> reply = QStringLiteral("not yet");
    std::thread generation([&] {
        reply = engine.generate(QStringLiteral("three"), 4000);
        finished = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!finished && std::chrono::steady_clock::now() < deadline) {
        engine.raiseCancel();
        std::this_thread::yield();
    }
    generation.join();
    EXPECT_EQ(reply, std::nullopt);

    // The next generation starts with the flag down.
    EXPECT_EQ(engine.generate(QStringLiteral("two"), 16), QStringLiteral("Hi"));
}

TEST_F(HyMT2LlamaEngineTest, TheSamePathIsLoadedOnceAndAnotherReplacesIt)
{
    bridgeLoads = 0;
    HyMT2BridgeFunctions bridge;
    bridge.load = [](const char *path, int32_t contextTokens) {
        ++bridgeLoads;
        return hymt2_load(path, contextTokens);
    };
    HyMT2LlamaEngine engine(bridge);
    ASSERT_TRUE(engine.load(modelPath(), 4096));
    ASSERT_TRUE(engine.load(modelPath(), 4096));
    EXPECT_EQ(bridgeLoads, 1);
    ASSERT_TRUE(engine.load(copyOfModel(QStringLiteral("other.gguf")), 4096));
    EXPECT_EQ(bridgeLoads, 2);
    EXPECT_EQ(engine.generate(HyMT2Prompts::singlePrompt(QStringLiteral("Hallo"), QStringLiteral("en")).value(), 512),
              QStringLiteral("Hello world"));

    // A path with no file fails, frees what was open, and says so.
    EXPECT_FALSE(engine.load(modelPath() + QStringLiteral(".gone"), 4096));
    EXPECT_EQ(engine.generate(QStringLiteral("two"), 16), std::nullopt);
    EXPECT_EQ(bridgeLoads, 2);
    engine.unload();
    engine.unload();
}

TEST_F(HyMT2TranslatorOnLlama, TranslatesWithTheLoadedModel)
{
    HyMT2Translator::Environment environment;
    environment.modelFilePath = [] { return std::optional<QString>(modelPath()); };
    environment.after = [](auto, auto) {};
    environment.note = [](const QString &) {};
    HyMT2Translator translator(std::make_unique<HyMT2LlamaEngine>(), environment);

    const HyMT2Translator::Results results =
        translator.translate({QStringLiteral("Bonjour."), QStringLiteral("   ")}, QStringLiteral("en"));
    EXPECT_EQ(results, (HyMT2Translator::Results{QStringLiteral("Hello world"), QStringLiteral("   ")}));
    EXPECT_EQ(translator.loadedPath(), modelPath());
    translator.cancelAndUnload();
    EXPECT_EQ(translator.loadedPath(), std::nullopt);
}

TEST_F(HyMT2TranslatorOnLlama, CancelAndUnloadRacingTheIdleReleaseAndCancelRaisesIsSafe)
{
    // Timers that run the moment the test asks for them.
    std::mutex timersMutex;
    std::vector<std::function<void()>> due;
    HyMT2Translator::Environment environment;
    environment.modelFilePath = [] { return std::optional<QString>(modelPath()); };
    environment.after = [&](auto, std::function<void()> job) {
        std::lock_guard guard(timersMutex);
        due.push_back(std::move(job));
    };
    std::atomic<int> releases{0};
    environment.note = [&](const QString &line) {
        if (line == u"Hy-MT2 空闲，已释放模型")
            ++releases;
    };
    HyMT2Translator translator(std::make_unique<HyMT2LlamaEngine>(), environment);

    std::atomic<bool> stop{false};
    // Raising the flag never touches the model the queue frees and opens.
    std::thread raiser([&] {
        while (!stop) {
            translator.cancelRunningGeneration();
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 8; ++round) {
        translator.translate({QStringLiteral("Guten Tag.")}, QStringLiteral("en"));
        std::vector<std::function<void()>> jobs;
        {
            std::lock_guard guard(timersMutex);
            jobs.swap(due);
        }
        ASSERT_EQ(jobs.size(), 1u);
        std::thread idle([&] { jobs.front()(); });
        translator.cancelAndUnload();
        idle.join();
        translator.waitForQueue();
        EXPECT_EQ(translator.loadedPath(), std::nullopt);
    }
    stop = true;
    raiser.join();
    // Each round released the model once, by whichever came first.
    EXPECT_LE(releases, 8);
}

TEST(SharedHyMT2Translator, IsTheOfflineTranslatorThatDeletionAndExitReach)
{
    HyMT2Translator &translator = sharedHyMT2Translator();
    EXPECT_EQ(&sharedHyMT2Translator(), &translator);
    EXPECT_EQ(OfflineTranslatorActivity::shared(), &translator);
    // Nothing is loaded: the exit hook's release has nothing to do.
    releaseLocalAIEnginesAtExit();
    EXPECT_EQ(translator.loadedPath(), std::nullopt);
}

/*
 * Loads the sherpa-onnx library from several folders and checks both the outcome and what is
 * logged. The first test goes through prepared folders, an empty one and unusable paths, and
 * compares the user-facing error with the more exact log line. The second checks that the outcome
 * of the first loaded() call is kept and that loadedIfTried() does not start a load. The last one
 * loads the real library from the private library folder.
 */
#include "recognition/SherpaOnnxLibrary.h"

#include "LogRecorder.h"
#include "services/Localization.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString fakeFolder(const char *variant)
{
    return QStringLiteral(KLEMVO_FAKE_SHERPA_DIR "/") + QLatin1String(variant);
}

TEST(SherpaOnnxLibrary, RefusesEveryRuntimeButTheCompleteOneOfTheRightVersion)
{
    // A real absolute path with nothing in it, unlike the relative and empty paths below, which
    // give a different error and no log line.
    QTemporaryDir empty;
    struct Case {
        QString folder;
        std::optional<QString> error; // none: loads
        QString logPrefix;
    };
    // The missing symbol and the other version share this message, so only the log prefix tells
    // the two cases apart.
    const QString wrongVersion = localized("多语增强组件版本不对，请重新安装 Klemvo");
    const QString openFailed = localized("多语增强组件加载失败，请改用 whisper.cpp");
    const Case cases[] = {
        {fakeFolder("complete"), std::nullopt, {}},
        {fakeFolder("noflush"), wrongVersion, QStringLiteral("sherpa-onnx 缺符号")},
        {fakeFolder("otherversion"), wrongVersion, QStringLiteral("sherpa-onnx 版本不对：1.12.0")},
        // The error text is the system's, naming the runtime; the C API is not opened.
        {fakeFolder("noruntime"), openFailed, QStringLiteral("sherpa-onnx 加载失败：") + fakeFolder("noruntime") + "/libonnxruntime.so"},
        {empty.path(), openFailed, QStringLiteral("sherpa-onnx 加载失败：") + empty.path() + "/libonnxruntime.so"},
        {QStringLiteral("relative/folder"), localized("多语增强组件缺失，请重新安装 Klemvo"), {}},
        {QString(), localized("多语增强组件缺失，请重新安装 Klemvo"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        testsupport::LogRecorder log;
        // Each case needs its own library object, because one object keeps its first outcome.
        SherpaOnnxLibrary library(c.folder, log.function());
        const SherpaOnnxLoadOutcome outcome = library.loaded();
        if (!c.error) {
            ASSERT_TRUE(std::holds_alternative<SherpaOnnxAPI>(outcome));
            const SherpaOnnxAPI &api = std::get<SherpaOnnxAPI>(outcome);
            EXPECT_NE(api.createOfflineRecognizer, nullptr);
            EXPECT_NE(api.vadFlush, nullptr);
            EXPECT_TRUE(log.lines().empty());
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<LocalAIError>(outcome));
        // The three messages share one error kind, so code that looks only at the kind cannot tell
        // a missing component from a wrong version.
        EXPECT_EQ(std::get<LocalAIError>(outcome).kind, LocalAIError::Kind::modelUnavailable);
        EXPECT_EQ(std::get<LocalAIError>(outcome).errorDescription(), *c.error);
        const auto lines = log.lines();
        // Needs its own branch: startsWith() with an empty prefix is true for any line and would
        // prove nothing.
        if (c.logPrefix.isEmpty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, KlemvoLogger::Level::error);
            EXPECT_TRUE(lines[0].message.startsWith(c.logPrefix)) << lines[0].message.toStdString();
        }
    }
}

TEST(SherpaOnnxLibrary, KeepsTheFirstOutcomeAndNeverLoadsForAMereLook)
{
    testsupport::LogRecorder log;
    // This folder fails with exactly one log line, so the number of lines shows how many times a
    // load was tried.
    SherpaOnnxLibrary library(fakeFolder("noflush"), log.function());
    EXPECT_FALSE(library.loadedIfTried().has_value());
    EXPECT_TRUE(log.lines().empty());
    const SherpaOnnxLoadOutcome first = library.loaded();
    const SherpaOnnxLoadOutcome second = library.loaded();
    ASSERT_TRUE(std::holds_alternative<LocalAIError>(second));
    EXPECT_EQ(std::get<LocalAIError>(first), std::get<LocalAIError>(second));
    EXPECT_EQ(log.lines().size(), 1u) << "a failure is not retried";
    // A failed attempt counts as tried too: the look now returns a value, although that value is
    // an error.
    EXPECT_TRUE(library.loadedIfTried().has_value());
}

} // namespace

namespace {

TEST(SherpaOnnxLibrary, TheShippedRuntimeLoadsWithAllItsFunctions)
{
    testsupport::LogRecorder log;
    SherpaOnnxLibrary library(QStringLiteral(KLEMVO_PRIVATE_LIB_DIR), log.function());
    const SherpaOnnxLoadOutcome outcome = library.loaded();
    ASSERT_TRUE(std::holds_alternative<SherpaOnnxAPI>(outcome))
        << std::get<LocalAIError>(outcome).errorDescription().toStdString();
    // A successful load is silent, as with the complete fake folder.
    EXPECT_TRUE(log.lines().empty());
}

} // namespace

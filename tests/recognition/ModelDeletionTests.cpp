/*
 * Checks deleting a local model against a model store with scripted downloads, a job gate, and
 * fake engines and translator that count their unloads. Tests go through Fixture::remove(), where
 * an empty answer means the model was deleted and a string is the message for the user. A refusal
 * must leave files, engines and the store's revision as they were. A deletion removes the model's
 * own files, keeps what another model still needs, and unloads just the engine that may have the
 * model open.
 */
#include "NoBusSleepInhibitor.h"
#include "FakeSpeechEngine.h"
#include "LogRecorder.h"
#include "ModelTestEnvironment.h"
#include "models/LocalModelPartFiles.h"
#include "models/LocalModelStore.h"
#include "recognition/LocalAIJobGate.h"
#include "recognition/LocalModelDeletion.h"
#include "translation/OfflineTranslatorActivity.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

// Tests set calls to pose as a running translation. Unloading is only counted and does not reset
// calls.
class FakeTranslator : public OfflineTranslatorActivity {
public:
    int calls = 0;
    int unloads = 0;
    int activeCalls() const override { return calls; }
    void cancelAndUnload() override { ++unloads; }
};

using testsupport::noBusInhibitor;

// A store whose downloads wait for the test, then end as scripted.
struct Fixture {
    ScopedModelEnvironment environment;
    testsupport::LogRecorder log;
    // This flag and the answer below are read by the store's download function, so they are
    // declared before the store: members are destroyed in reverse order, and the store goes first.
    std::atomic_bool releaseDownloads{false};
    // Read only after releaseDownloads is seen, so set it before that flag. Empty lets the
    // download end without an error.
    std::optional<DownloadError> downloadAnswer;
    LocalModelStore store{[this](LocalModelID, LocalDownloadProgress &, const DownloadCancellation &cancellation)
                              -> std::optional<DownloadError> {
                              // Holds the download open until the test releases or cancels it, so
                              // isDownloading() stays true for as long as a test needs.
                              while (!releaseDownloads && !cancellation.isCancelled())
                                  QThread::msleep(5);
                              // Checked again after the loop, so a cancel wins over the scripted
                              // answer when both have happened.
                              if (cancellation.isCancelled())
                                  return DownloadError::cancellation();
                              return downloadAnswer;
                          },
                          &noBusInhibitor(), log.function()};
    LocalAIJobGate gate;
    FakeTranslator translator;
    std::shared_ptr<FakeSpeechEngine> whisper = std::make_shared<FakeSpeechEngine>();
    std::shared_ptr<FakeSpeechEngine> senseVoice = std::make_shared<FakeSpeechEngine>();
    std::shared_ptr<FakeSpeechEngine> coreML = std::make_shared<FakeSpeechEngine>();

    std::optional<QString> remove(LocalModelID id)
    {
        return deleteLocalModel(store, id, gate, LocalSpeechEngines{whisper, senseVoice, coreML}, &translator);
    }
    // Adds up all three engines and the translator, so a total of 1 beside one engine's own count
    // of 1 proves that the others were left alone.
    int unloads() const { return whisper->unloads + senseVoice->unloads + coreML->unloads + translator.unloads; }
    QString coreml(const QString &name) const
    {
        // Both Core ML models and their tokenizer live in this one folder, so it serves for either
        // model.
        return QDir(LocalModels::modelFolder(LocalModelID::coreMLLargeV3)).filePath(name);
    }
};

QString firstFile(LocalModelID id) { return LocalModels::filePath(id, LocalModels::files(id).front()); }

} // namespace

TEST(ModelDeletion, RefusedWhileAJobOrATranslationRunsAndTouchesNothing)
{
    Fixture fixture;
    completeModel(LocalModelID::senseVoice);
    const QString busy = QStringLiteral("正在转写或翻译，等它结束后再试");

    fixture.gate.acquire([] {});
    fixture.gate.acquire([] {}); // one more waiting behind it
    EXPECT_EQ(fixture.remove(LocalModelID::senseVoice), busy);
    // The first release hands the gate to the waiter and the second frees it. With the gate still
    // held, the refusals below would not show that the translator alone is enough to block.
    fixture.gate.release();
    fixture.gate.release();

    fixture.translator.calls = 1;
    EXPECT_EQ(fixture.remove(LocalModelID::senseVoice), busy);
    // A running translation blocks deletion of the recognition model and of the translation model
    // alike.
    EXPECT_EQ(fixture.remove(LocalModelID::hymt2), busy);

    EXPECT_TRUE(LocalModelStore::isComplete(LocalModelID::senseVoice));
    EXPECT_EQ(fixture.unloads(), 0);
    EXPECT_EQ(fixture.store.revision(), 0);
}

TEST(ModelDeletion, WhileDownloadingNothingHappensAndTheUserIsTold)
{
    Fixture fixture;
    // Gives a wrong deletion something to remove.
    ASSERT_TRUE(makeSparseFile(firstFile(LocalModelID::senseVoice), 10));
    // releaseDownloads stays false, so this download runs until the cancel below.
    fixture.store.download(LocalModelID::senseVoice);
    ASSERT_TRUE(fixture.store.isDownloading(LocalModelID::senseVoice));

    EXPECT_EQ(fixture.remove(LocalModelID::senseVoice),
              QStringLiteral("「%1」正在下载，请先取消下载再删除").arg(LocalModels::displayName(LocalModelID::senseVoice)));
    EXPECT_TRUE(QFile::exists(firstFile(LocalModelID::senseVoice)));
    EXPECT_EQ(fixture.unloads(), 0);
    fixture.store.cancel(LocalModelID::senseVoice);
    // Lets the download finish before the fixture is torn down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.store.isDownloading(LocalModelID::senseVoice); }, 20000));
}

TEST(ModelDeletion, WhisperCppModelGoesWithItsPartialFilesAndFreesTheEngine)
{
    Fixture fixture;
    completeModel(LocalModelID::whisperCppMedium);
    completeModel(LocalModelID::whisperCppLargeV2);
    const QString target = firstFile(LocalModelID::whisperCppMedium);
    // Partial files are named after the target and the download source, so they have to be found
    // separately from the model's own file.
    const QString part = LocalModelPartFiles::partFilePath(target, LocalModelSource::modelScope);
    ASSERT_TRUE(makeSparseFile(part, 5));

    EXPECT_EQ(fixture.remove(LocalModelID::whisperCppMedium), std::nullopt);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_TRUE(LocalModelStore::isComplete(LocalModelID::whisperCppLargeV2));
    // Only the model's files go; the folder stays.
    EXPECT_TRUE(QFileInfo(LocalModels::modelFolder(LocalModelID::whisperCppMedium)).isDir());
    EXPECT_EQ(fixture.whisper->unloads.load(), 1);
    EXPECT_EQ(fixture.unloads(), 1);

    // This model has no files here. Deleting it still succeeds and unloads the translator, not a
    // speech engine.
    EXPECT_EQ(fixture.remove(LocalModelID::hymt2), std::nullopt);
    EXPECT_EQ(fixture.translator.unloads, 1);
}

TEST(ModelDeletion, SharedTokenizerStaysWhileTheOtherCoreMLModelNeedsIt)
{
    struct Case {
        const char *name;
        bool otherComplete;
        bool otherDownloading;
        bool tokenizerKept;
    };
    // The tokenizer goes only when the other Core ML model is neither complete nor downloading. A
    // running download counts as needing it, though it has put no files in place yet.
    for (const Case c : {Case{"other complete", true, false, true}, Case{"other absent", false, false, false},
                         Case{"other downloading", false, true, true}}) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so files and unload counts start afresh.
        Fixture fixture;
        completeModel(LocalModelID::coreMLLargeV3Turbo);
        if (c.otherComplete)
            completeModel(LocalModelID::coreMLLargeV3);
        if (c.otherDownloading)
            fixture.store.download(LocalModelID::coreMLLargeV3);

        EXPECT_EQ(fixture.remove(LocalModelID::coreMLLargeV3Turbo), std::nullopt);
        EXPECT_FALSE(QFileInfo::exists(fixture.coreml(QString::fromLatin1(LocalModels::coreMLTurboVariant))));
        EXPECT_EQ(QFileInfo::exists(fixture.coreml(QStringLiteral("tokenizer-large-v3"))), c.tokenizerKept);
        // The scripted download writes nothing, so the other model's folder exists only where
        // completeModel() made it.
        EXPECT_EQ(QFileInfo::exists(fixture.coreml(QString::fromLatin1(LocalModels::coreMLLargeV3Variant))), c.otherComplete);
        EXPECT_EQ(fixture.coreML->unloads.load(), 1);
        if (c.otherDownloading) {
            fixture.store.cancel(LocalModelID::coreMLLargeV3);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.store.isDownloading(LocalModelID::coreMLLargeV3); }, 20000));
        }
    }
}

TEST(ModelDeletion, OutdatedTurboFolderGoesOnlyWithTheTurboModel)
{
    Fixture fixture;
    // An older turbo folder inside the shared Core ML folder. Deleting the other model must not
    // touch it, although it lies beside that model's files.
    const QString outdated = fixture.coreml(QStringLiteral("openai_whisper-large-v3-v20240930_turbo_632MB"));
    ASSERT_TRUE(makeSparseFile(outdated + QStringLiteral("/config.json"), 10));

    EXPECT_EQ(fixture.remove(LocalModelID::coreMLLargeV3), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(outdated));
    EXPECT_EQ(fixture.remove(LocalModelID::coreMLLargeV3Turbo), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(outdated));
    EXPECT_EQ(fixture.log.startingWith(QStringLiteral("已删除旧版本模型目录 openai_whisper-large-v3-v20240930_turbo_632MB")).size(),
              1u);
}

TEST(ModelDeletion, FilesAlreadyGoneStillClearTheMessageAndBumpRevision)
{
    Fixture fixture;
    // A failed download leaves a message in the store but no model files, so the deletion below
    // has only the message to clear.
    fixture.downloadAnswer = DownloadError::withMessage(QStringLiteral("服务器不理我"));
    fixture.releaseDownloads = true;
    bool ended = false;
    fixture.store.download(LocalModelID::senseVoice, [&](bool) { ended = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));
    ASSERT_TRUE(fixture.store.failure(LocalModelID::senseVoice));

    // Taken after the failed download, so that only the deletion's own change is measured; the spy
    // is attached here for the same reason.
    const qint64 before = fixture.store.revision();
    QSignalSpy errors(&fixture.store, &LocalModelStore::errorsChanged);
    EXPECT_EQ(fixture.remove(LocalModelID::senseVoice), std::nullopt);
    EXPECT_FALSE(fixture.store.failure(LocalModelID::senseVoice));
    EXPECT_EQ(fixture.store.revision(), before + 1);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(fixture.senseVoice->unloads.load(), 1);
}

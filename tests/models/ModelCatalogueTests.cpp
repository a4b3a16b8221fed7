/*
 * Checks the local model catalogue: sizes and file tables, which models a machine may use, how a
 * stored choice maps to a model, how download addresses are built, and how files on disk turn into
 * missing bytes. The tests that depend on folders, memory, hubs, free space or the system build
 * put a ScopedModelEnvironment in place first and change its answers between calls. The catalogue
 * functions are free functions without an environment argument, so that object has to stay alive
 * until a test's last query.
 */
#include "ModelTestEnvironment.h"
#include "services/SettingsStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace LocalModels;

TEST(ModelCatalogue, SizesAndFilesMatchTheTables)
{
    ScopedModelEnvironment environment;
    EXPECT_EQ(totalBytes(LocalModelID::coreMLLargeV3Turbo), 629482970);
    EXPECT_EQ(totalBytes(LocalModelID::coreMLLargeV3), 950873518);
    EXPECT_EQ(totalBytes(LocalModelID::senseVoice), 239549735);
    EXPECT_EQ(totalBytes(LocalModelID::whisperCppLargeV3), 3095033483);
    EXPECT_EQ(files(LocalModelID::coreMLLargeV3Turbo).size(), 20u);
    // The table's order matters here, because back() has to be the tokenizer config. Locally it
    // sits in a folder of its own, while the remote path is the bare file name, so the two paths
    // can't be swapped.
    EXPECT_EQ(files(LocalModelID::coreMLLargeV3).back().relativePath, "tokenizer-large-v3/config.json");
    EXPECT_EQ(files(LocalModelID::coreMLLargeV3).back().remotePath, "config.json");
    // Each model's raw value must lead back to the same model, and an unknown one such as
    // whisperCpp.tiny must give no model instead of a default.
    for (LocalModelID id : allCases())
        EXPECT_EQ(fromRawValue(rawValue(id)), id);
    EXPECT_FALSE(fromRawValue(QStringLiteral("whisperCpp.tiny")));
    EXPECT_EQ(QFileInfo(*whisperCppModelPath(LocalModelID::whisperCppMedium)).fileName(), "ggml-medium.bin");
    EXPECT_FALSE(whisperCppModelPath(LocalModelID::senseVoice));
    EXPECT_TRUE(hymt2ModelFilePath(LocalModelID::hymt2));
}

TEST(ModelCatalogue, MemoryGateAndLinuxAvailability)
{
    const quint64 gib = 1ull << 30;
    struct Case {
        quint64 memory;
        std::optional<QString> largeV3;
        std::optional<QString> largeV2;
    };
    // The gate compares bytes, and only the message rounds to whole GB. gib * 23 / 2 multiplies
    // first and so gives 11.5 GiB, shown as 12 GB but still refused, as is one byte below 12 GiB.
    // 12884901888 is exactly 12 * 2^30 and passes. A memory of 0 blocks nothing.
    const QList<Case> cases{
        {8 * gib, QStringLiteral("这台电脑内存约 8 GB，完整版需要 12 GB 以上，请改用 Turbo"),
         QStringLiteral("这台电脑内存约 8 GB，Large v2 需要 12 GB 以上，请改用 Turbo")},
        {gib * 23 / 2, QStringLiteral("这台电脑内存约 12 GB，完整版需要 12 GB 以上，请改用 Turbo"),
         QStringLiteral("这台电脑内存约 12 GB，Large v2 需要 12 GB 以上，请改用 Turbo")},
        {12 * gib - 1, QStringLiteral("这台电脑内存约 12 GB，完整版需要 12 GB 以上，请改用 Turbo"),
         QStringLiteral("这台电脑内存约 12 GB，Large v2 需要 12 GB 以上，请改用 Turbo")},
        {12884901888ull, std::nullopt, std::nullopt},
        {0, std::nullopt, std::nullopt},
    };
    // The reason as the user reads it.
    const auto shown = [](LocalModelID id) {
        const std::optional<LocalizedMessage> reason = unavailableReason(id);
        return reason ? std::optional<QString>(reason->text()) : std::nullopt;
    };
    for (const Case &c : cases) {
        // A new environment for each case, so the amount of memory from the case before can't leak
        // into this one.
        ScopedModelEnvironment environment(c.memory);
        EXPECT_EQ(shown(LocalModelID::whisperCppLargeV3), c.largeV3) << c.memory;
        EXPECT_EQ(shown(LocalModelID::whisperCppLargeV2), c.largeV2) << c.memory;
        // These models have no memory gate: they stay available even in the 8 GB case.
        for (LocalModelID id : {LocalModelID::whisperCppLargeV3Turbo, LocalModelID::whisperCppMedium,
                                LocalModelID::senseVoice, LocalModelID::hymt2})
            EXPECT_FALSE(unavailableReason(id)) << rawValue(id).toStdString();
        // CoreML models are refused for the platform whatever the memory is, so the reason must be
        // the same in all five cases.
        for (LocalModelID id : {LocalModelID::coreMLLargeV3Turbo, LocalModelID::coreMLLargeV3})
            EXPECT_EQ(shown(id), QStringLiteral("CoreML 模型只能在 macOS 上运行，Linux 上无法使用"));
    }
}

TEST(ModelCatalogue, ResolvesRecognitionChoices)
{
    struct Case {
        const char *engine;
        const char *model;
        std::optional<LocalModelID> expected;
    };
    // For senseVoice the model text is ignored, while the other engines need a known pair. coreML
    // with medium has no catalogue entry, hymt2 is not accepted as a recognition engine, and the
    // engine name is case-sensitive, so WhisperCpp gives no model.
    const QList<Case> cases{
        {"senseVoice", "", LocalModelID::senseVoice},
        {"senseVoice", "whatever", LocalModelID::senseVoice},
        {"whisperCpp", "large-v3-turbo", LocalModelID::whisperCppLargeV3Turbo},
        {"whisperCpp", "large-v2", LocalModelID::whisperCppLargeV2},
        {"coreML", "large-v3", LocalModelID::coreMLLargeV3},
        {"coreML", "medium", std::nullopt},
        {"hymt2", "", std::nullopt},
        {"WhisperCpp", "medium", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fromChoice(QString::fromUtf8(c.engine), QString::fromUtf8(c.model)), c.expected) << c.engine << c.model;
}

TEST(ModelCatalogue, DownloadAddresses)
{
    ScopedModelEnvironment environment;
    // Large v2 is the telling example because its file has another name on each hub:
    // ggml-large.bin on ModelScope and ggml-large-v2.bin on Hugging Face. remotePathFor has to be
    // asked with the same source as downloadURL. The branch differs too, master against main.
    const LocalModelFile largeV2 = files(LocalModelID::whisperCppLargeV2).front();
    EXPECT_EQ(largeV2.source.downloadURL(largeV2.remotePathFor(LocalModelSource::modelScope), LocalModelSource::modelScope)
                  ->toString(),
              "https://www.modelscope.cn/models/ostrel/tesselwhisper-ggml-models/resolve/master/ggml-large.bin");
    EXPECT_EQ(largeV2.source.downloadURL(largeV2.remotePathFor(LocalModelSource::huggingFace), LocalModelSource::huggingFace)
                  ->toString(),
              "https://huggingface.co/ggerganov/whisper.cpp/resolve/main/ggml-large-v2.bin");

    const LocalModelRepo repo{QStringLiteral("a/b"), QStringLiteral("c/d")};
    // The slash must stay a path separator, while the space and the # are escaped. A bare # would
    // start a URL fragment and cut the request off at "my file".
    EXPECT_EQ(repo.downloadURL(QStringLiteral("dir/my file#1.bin"), LocalModelSource::huggingFace)->toString(QUrl::FullyEncoded),
              "https://huggingface.co/a/b/resolve/main/dir/my%20file%231.bin");

    // Only https hubs, and plain http only on this machine.
    for (const auto &[host, accepted] : QList<std::pair<QString, bool>>{{"https://hub.example", true},
                                                                        {"http://hub.example", false},
                                                                        {"http://127.0.0.1:8080", true},
                                                                        {"http://[::1]:8080", true},
                                                                        {"ftp://127.0.0.1", false}}) {
        environment.setHubs(host, host);
        EXPECT_EQ(repo.downloadURL(QStringLiteral("x.bin"), LocalModelSource::modelScope).has_value(), accepted)
            << host.toStdString();
    }
    // The CoreML conversions have no repository here.
    const LocalModelFile coreML = files(LocalModelID::coreMLLargeV3).front();
    // A missing repository shows up as an empty optional, not as a broken address, so callers have
    // to check before they dereference.
    EXPECT_FALSE(coreML.source.downloadURL(coreML.remotePath, LocalModelSource::huggingFace));
}

TEST(ModelCatalogue, PresenceCountsOnlyExactSizes)
{
    ScopedModelEnvironment environment;
    const LocalModelID id = LocalModelID::senseVoice;
    const auto modelFiles = files(id);
    EXPECT_EQ(missingBytes(id), 239549735);
    // One byte short counts as not there at all: with the second file complete, the missing amount
    // is the whole size of the first file, not 1.
    ASSERT_TRUE(makeSparseFile(filePath(id, modelFiles[0]), modelFiles[0].size - 1));
    ASSERT_TRUE(makeSparseFile(filePath(id, modelFiles[1]), modelFiles[1].size));
    EXPECT_EQ(missingBytes(id), modelFiles[0].size);
    ASSERT_TRUE(makeSparseFile(filePath(id, modelFiles[0]), modelFiles[0].size));
    EXPECT_EQ(missingBytes(id), 0);

    // The outdated turbo conversion asks for a new download only while the
    // current one is incomplete.
    const LocalModelID turbo = LocalModelID::coreMLLargeV3Turbo;
    // The old version's folder alone is enough to ask for the update while no current file exists.
    // It is still there at the later check, so the answer changes to false only because each
    // current file now has its exact size.
    ASSERT_TRUE(QDir().mkpath(outdatedVersionPaths(turbo).front()));
    EXPECT_TRUE(needsRedownloadAfterUpdate(turbo));
    for (const LocalModelFile &file : files(turbo))
        ASSERT_TRUE(makeSparseFile(filePath(turbo, file), file.size));
    EXPECT_FALSE(needsRedownloadAfterUpdate(turbo));
    EXPECT_FALSE(needsRedownloadAfterUpdate(LocalModelID::senseVoice));
}

TEST(ModelCatalogue, FreeSpaceOfTheNearestExistingFolder)
{
    ScopedModelEnvironment environment;
    QString asked;
    environment.setAvailableBytesProvider([&asked](const QString &path) {
        asked = path;
        return std::optional<qint64>(42);
    });
    EXPECT_EQ(freeDiskBytes(), 42);
    // The model root doesn't exist yet, so the question moves up to the base folder. The last
    // check makes sure that asking for free space didn't create the root.
    EXPECT_EQ(asked, environment.base());
    EXPECT_FALSE(QFileInfo::exists(environment.root()));
}

TEST(ModelCatalogue, PreparedVariantsPerSystemBuild)
{
    ScopedModelEnvironment environment;
    QTemporaryDir folder;
    SettingsStore defaults(folder.filePath(QStringLiteral("settings.json")));
    const QString variant = QString::fromLatin1(coreMLTurboVariant);
    environment.setOSBuild(QStringLiteral("6.1.0"));
    EXPECT_FALSE(isCoreMLVariantPrepared(variant, defaults));
    markCoreMLVariantPrepared(variant, defaults);
    // Marking twice on purpose: the list compared at the end holds one entry for 6.1.0, so a
    // repeated mark must not add a second.
    markCoreMLVariantPrepared(variant, defaults);
    EXPECT_TRUE(isCoreMLVariantPrepared(variant, defaults));
    environment.setOSBuild(QStringLiteral("6.2.0"));
    // A variant counts as prepared only for the build it was marked under, so after a change of
    // build the answer is false again.
    EXPECT_FALSE(isCoreMLVariantPrepared(variant, defaults));
    markCoreMLVariantPrepared(variant, defaults);
    // Entries have the form variant|build and keep the order of marking. A new build is appended,
    // and the entry of the old one stays.
    EXPECT_EQ(defaults.stringListValue(QStringLiteral("LocalAICoreMLPreparedVariants")),
              QStringList({variant + "|6.1.0", variant + "|6.2.0"}));
}

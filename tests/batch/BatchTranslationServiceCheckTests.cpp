#include "BatchTestSupport.h"
#include "ModelTestEnvironment.h"
#include "batch/list/BatchSubtitleManager.h"
#include "batch/list/BatchSubtitleServices.h"
#include "services/SettingsStore.h"
#include "translation/TranslationError.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>

#include <atomic>

namespace {

// Counts its calls and answers each at once with a prepared result.
class CountingAdapter final : public TranslationAdapter {
public:
    explicit CountingAdapter(TranslationProviderID provider) : provider_(provider) {}

    struct Call {
        QStringList texts;
        QString targetLanguageName;
        TranslationCredentials credentials;
    };
    mutable QList<Call> calls;
    Result answer;

    TranslationProviderID providerID() const override { return provider_; }
    int maxBatchSize() const override { return 20; }
    TranslationAbort translate(const QStringList &texts, const QString &targetLanguageName,
                               const TranslationCredentials &credentials, Completion completion) const override
    {
        calls << Call{texts, targetLanguageName, credentials};
        completion(answer);
        return [] {};
    }

private:
    TranslationProviderID provider_;
};

class MemoryCredentialStore final : public TranslationCredentialStoring {
public:
    QMap<TranslationProviderID, TranslationCredentials> records;
    std::optional<QString> unreadable; // set: the store cannot be read, for this reason
    mutable int loads = 0;
    void loadTranslationCredentials(TranslationProviderID provider, LoadCompletion completion) const override
    {
        ++loads;
        if (unreadable) {
            completion(TranslationCredentialsLoad::failed(verbatimMessage(*unreadable)));
            return;
        }
        const auto found = records.constFind(provider);
        completion(found == records.constEnd() ? std::nullopt : std::optional(*found));
    }
    void saveTranslationCredentials(const TranslationCredentials &credentials, TranslationProviderID provider,
                                    SaveCompletion completion) override
    {
        records.insert(provider, credentials);
        completion(std::nullopt);
    }
};

struct ServiceCheckFixture {
    QTemporaryDir folder;
    SettingsStore defaults{folder.filePath(QStringLiteral("defaults.json"))};
    ScopedModelEnvironment models;
    MemoryCredentialStore credentials;
    std::shared_ptr<CountingAdapter> adapter; // the last one made
    TranslationAdapter::Result adapterAnswer = QStringList{QStringLiteral("クレムヴォ")};
    std::optional<TranslationError> siblingAnswer;
    std::atomic<int> siblingChecks{0};
    std::atomic<bool> siblingCheckedOnMainThread{false};
    BatchSubtitleManager manager{[this] {
        BatchSubtitleManager::Services services;
        services.defaults = &defaults;
        services.credentials = &credentials;
        // The standard table: no adapter for the sign-up-only providers.
        services.translationAdapters = [this](TranslationProviderID provider) -> std::shared_ptr<const TranslationAdapter> {
            if (provider == TranslationProviderID::aliyun || provider == TranslationProviderID::tencent
                || provider == TranslationProviderID::youdao)
                return nullptr;
            adapter = std::make_shared<CountingAdapter>(provider);
            adapter->answer = adapterAnswer;
            return adapter;
        };
        services.siblingTranslationAvailability = [this] {
            ++siblingChecks;
            siblingCheckedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            return siblingAnswer;
        };
        return services;
    }()};

    void choose(TranslationProviderID provider)
    {
        BatchSubtitleStyle style = manager.style();
        style.translationProviderID = provider;
        style.targetLanguageName = QStringLiteral("日语");
        manager.setStyle(style);
    }
    int adapterCalls() const { return adapter ? int(adapter->calls.size()) : 0; }

    // The check's answer; runs the event loop until it comes.
    std::optional<TranslationError> check()
    {
        std::optional<std::optional<TranslationError>> result;
        manager.readiness().checkTranslationService([&](std::optional<TranslationError> error) { result = error; });
        EXPECT_TRUE(batchtest::waitFor([&] { return result.has_value(); }));
        return result.value_or(TranslationError::invalidResponse());
    }

    void placeHyMT2(qint64 shortBy)
    {
        const LocalModelFile file = LocalModels::files(LocalModelID::hymt2).front();
        ASSERT_TRUE(makeSparseFile(LocalModels::filePath(LocalModelID::hymt2, file), file.size - shortBy));
    }
};

const QString notDownloaded = QStringLiteral("Hy-MT2 离线翻译模型还没下载（约 1.1 GB），开始处理时会先下载");

} // namespace

TEST(BatchTranslationServiceCheck, ProvidersWithoutAdapterOrKeyFailBeforeAnyRequest)
{
    for (const TranslationProviderID provider :
         {TranslationProviderID::tencent, TranslationProviderID::aliyun, TranslationProviderID::youdao}) {
        ServiceCheckFixture fixture;
        fixture.choose(provider);
        EXPECT_EQ(fixture.check(), TranslationError::invalidResponse()) << int(provider);
        EXPECT_EQ(fixture.credentials.loads, 0);
    }

    ServiceCheckFixture fixture;
    fixture.choose(TranslationProviderID::deepL);
    EXPECT_EQ(fixture.check(), TranslationError::missingCredentials()); // nothing stored
    fixture.credentials.records.insert(TranslationProviderID::deepL,
                                       TranslationCredentials{{}, QStringLiteral("app"), {}, {}});
    EXPECT_EQ(fixture.check(), TranslationError::missingCredentials()); // stored, but no key
    // A keyring that cannot be read says so; it is not "no key".
    fixture.credentials.unreadable = QStringLiteral("没能从系统钥匙环读取 API Key：已锁定");
    const std::optional<TranslationError> locked = fixture.check();
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->kind(), TranslationError::Kind::server);
    EXPECT_EQ(locked->message(), *fixture.credentials.unreadable);
    EXPECT_EQ(fixture.adapterCalls(), 0);
}

TEST(BatchTranslationServiceCheck, OtherProvidersTranslateOneWordWithTheStoredCredentials)
{
    ServiceCheckFixture fixture;
    fixture.choose(TranslationProviderID::openAI);
    const TranslationCredentials stored{QStringLiteral("sk-1"), {}, QStringLiteral("https://x"), QStringLiteral("m")};
    fixture.credentials.records.insert(TranslationProviderID::openAI, stored);
    EXPECT_EQ(fixture.check(), std::nullopt);
    ASSERT_EQ(fixture.adapterCalls(), 1);
    EXPECT_EQ(fixture.adapter->calls[0].texts, QStringList{QStringLiteral("Klemvo")});
    EXPECT_EQ(fixture.adapter->calls[0].targetLanguageName, QStringLiteral("日语"));
    EXPECT_EQ(fixture.adapter->calls[0].credentials, stored);

    // The adapter's own error comes back as it is; the check keeps no state.
    const TranslationError errors[] = {TranslationError::rateLimited(),
                                       TranslationError::server(401, verbatimMessage(QStringLiteral("bad key")))};
    for (const TranslationError &error : errors) {
        fixture.adapterAnswer = error;
        EXPECT_EQ(fixture.check(), error);
        EXPECT_EQ(fixture.adapterCalls(), 1);
    }
}

TEST(BatchTranslationServiceCheck, OfflineModelIsJudgedByItsFilesWithoutAKey)
{
    ServiceCheckFixture fixture;
    fixture.choose(TranslationProviderID::hymt2);
    EXPECT_EQ(fixture.check(), TranslationError::server(-1, verbatimMessage(notDownloaded))); // absent
    fixture.placeHyMT2(1);
    const std::optional<TranslationError> shortFile = fixture.check();
    ASSERT_TRUE(shortFile.has_value());
    EXPECT_EQ(shortFile->errorDescription(), notDownloaded);
    fixture.placeHyMT2(0);
    EXPECT_EQ(fixture.check(), std::nullopt);
    EXPECT_EQ(fixture.adapterCalls(), 0);
    EXPECT_EQ(fixture.siblingChecks, 0);
}

TEST(BatchTranslationServiceCheck, OfflineModelThroughTheSiblingHandsOnItsAnswer)
{
    ServiceCheckFixture fixture;
    fixture.defaults.setBool(QStringLiteral("KlemvoUseTesselWhisperBackend"), true);
    fixture.choose(TranslationProviderID::hymt2);
    // The model files are absent: only the sibling's answer counts.
    EXPECT_EQ(fixture.check(), std::nullopt);
    const TranslationError refusal = TranslationError::server(-1, verbatimMessage(QStringLiteral("TesselWhisper 还没有下载 Hy-MT2")));
    fixture.siblingAnswer = refusal;
    EXPECT_EQ(fixture.check(), refusal);
    EXPECT_EQ(fixture.siblingChecks, 2);
    EXPECT_FALSE(fixture.siblingCheckedOnMainThread); // it blocks, so never on the main thread
    EXPECT_EQ(fixture.adapterCalls(), 0);
}

// The keyring store against a real Secret Service: gnome-keyring on a private
// session bus with a fresh home. libsecret keeps the first bus it meets, so
// the bus address is set before the first keyring call and one bus serves the
// whole program; the test without a keyring runs in a process of its own (as
// ctest runs every test).

#include "translation/KeyringCredentialStore.h"

#include "KeyringSandbox.h"
#include "TranslationWaiting.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Provider = TranslationProviderID;

using testsupport::KeyringSandbox;

// The one keyring of this process, made by the first test that needs it.
std::unique_ptr<KeyringSandbox> &processKeyring()
{
    static std::unique_ptr<KeyringSandbox> sandbox;
    return sandbox;
}
// Set for good once libsecret has met a bus in this process.
bool keyringBusUsed = false;

std::optional<QString> save(KeyringCredentialStore &store, const TranslationCredentials &record, Provider provider)
{
    bool finished = false;
    std::optional<QString> failure;
    store.saveTranslationCredentials(record, provider, [&](std::optional<LocalizedMessage> f) {
        failure = f ? std::optional(f->text()) : std::nullopt;
        finished = true;
    });
    EXPECT_TRUE(waitUntil([&] { return finished; })) << "the save never finished";
    return failure;
}

TranslationCredentialsLoad loadOutcome(const KeyringCredentialStore &store, Provider provider)
{
    std::optional<TranslationCredentialsLoad> outcome;
    store.loadTranslationCredentials(provider, [&](TranslationCredentialsLoad loaded) { outcome = std::move(loaded); });
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); })) << "the load never finished";
    return outcome.value_or(TranslationCredentialsLoad::failed(verbatimMessage(u"never finished"_qs)));
}

// The record of a keyring that answered.
std::optional<TranslationCredentials> load(const KeyringCredentialStore &store, Provider provider)
{
    const TranslationCredentialsLoad outcome = loadOutcome(store, provider);
    EXPECT_EQ(outcome.failure(), std::nullopt);
    return outcome.record();
}

// secret-tool reads the item by the attributes it is stored under.
QString lookUp(const QString &user)
{
    QProcess tool;
    tool.start(u"secret-tool"_qs, {u"lookup"_qs, u"server"_qs, u"com.klemvo.translation"_qs, u"user"_qs, user});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

void storeRaw(const QString &user, const QByteArray &secret)
{
    QProcess tool;
    tool.start(u"secret-tool"_qs, {u"store"_qs, u"--label=raw"_qs, u"server"_qs, u"com.klemvo.translation"_qs,
                                   u"user"_qs, user, u"type"_qs, u"plaintext"_qs});
    tool.waitForStarted(30000);
    tool.write(secret);
    tool.closeWriteChannel();
    tool.waitForFinished(30000);
}

class KeyringCredentialStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!processKeyring() && !keyringBusUsed)
            processKeyring() = std::make_unique<KeyringSandbox>(true);
        keyringBusUsed = true;
    }
    static void TearDownTestSuite() { processKeyring().reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(processKeyring() && processKeyring()->ready()) << "no keyring daemon on the private bus";
    }

    KeyringCredentialStore store;
};

TEST_F(KeyringCredentialStoreTest, SavesOneItemPerProviderAndReplacesIt)
{
    EXPECT_EQ(load(store, Provider::deepL), std::nullopt);

    const TranslationCredentials openAI{u"sk-openai"_qs, {}, {}, u"gpt-4o-mini"_qs};
    ASSERT_EQ(save(store, openAI, Provider::openAI), std::nullopt);
    const TranslationCredentials first{u"first:fx"_qs, {}, {}, {}};
    ASSERT_EQ(save(store, first, Provider::deepL), std::nullopt);
    EXPECT_EQ(TranslationCredentials::fromJSON(lookUp(u"deepl"_qs).toUtf8()), first);

    const TranslationCredentials second{u"second"_qs, u"id"_qs, u"https://x/v1"_qs, u"m"_qs};
    ASSERT_EQ(save(store, second, Provider::deepL), std::nullopt);
    EXPECT_EQ(TranslationCredentials::fromJSON(lookUp(u"deepl"_qs).toUtf8()), second);
    EXPECT_EQ(load(store, Provider::deepL), second);
    EXPECT_EQ(load(store, Provider::openAI), openAI);
}

// A record that is there but cannot be read is not "no key": the user is
// told it is damaged, and the next save replaces it.
TEST_F(KeyringCredentialStoreTest, ADamagedRecordIsReportedAndASaveReplacesIt)
{
    const struct {
        const char *name;
        QByteArray secret;
    } cases[] = {
        {"not JSON", "sk-typed-by-hand"},
        {"cut short", R"({"apiKey":"k","appID":"","baseU)"},
        {"a member missing", R"({"apiKey":"k","appID":"","baseURL":""})"},
        {"a number for a string", R"({"apiKey":42,"appID":"","baseURL":"","model":""})"},
        {"null for a string", R"({"apiKey":"k","appID":null,"baseURL":"","model":""})"},
        {"a list", R"(["k","","",""])"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        storeRaw(u"gemini"_qs, c.secret);
        ASSERT_EQ(lookUp(u"gemini"_qs).toUtf8(), c.secret);

        const TranslationCredentialsLoad damaged = loadOutcome(store, Provider::gemini);
        EXPECT_EQ(damaged.record(), std::nullopt);
        ASSERT_TRUE(damaged.failure().has_value()) << "a damaged record read as no key";
        EXPECT_EQ(damaged.failure()->text(), u"钥匙环里保存的 API Key 已损坏，无法读取：请重新填写，保存后会替换它"_qs);

        const TranslationCredentials typed{u"gm-new"_qs, {}, {}, u"gemini-2.0-flash"_qs};
        ASSERT_EQ(save(store, typed, Provider::gemini), std::nullopt);
        EXPECT_EQ(load(store, Provider::gemini), typed);
    }
}

TEST(KeyringCredentialStoreWithoutKeyring, SaveAndLoadReportTheFailure)
{
    if (keyringBusUsed)
        GTEST_SKIP() << "libsecret already holds this process's keyring bus; ctest runs this test alone";
    keyringBusUsed = true;
    KeyringSandbox noKeyring(false);
    ASSERT_TRUE(noKeyring.ready());
    KeyringCredentialStore store;
    // Told in the interface's words, not in the bus's ("The name
    // org.freedesktop.secrets was not provided by any .service files").
    const std::optional<QString> failure = save(store, {u"key"_qs, {}, {}, {}}, Provider::deepL);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure,
              u"找不到系统钥匙环服务，API Key 没能保存：请确认桌面的钥匙环（例如 GNOME 钥匙环）已安装并在运行"_qs);

    // No keyring is not "no key" either.
    const TranslationCredentialsLoad loaded = loadOutcome(store, Provider::deepL);
    EXPECT_EQ(loaded.record(), std::nullopt);
    ASSERT_TRUE(loaded.failure().has_value());
    EXPECT_EQ(loaded.failure()->text(),
              u"找不到系统钥匙环服务，读不到已保存的 API Key：请确认桌面的钥匙环（例如 GNOME 钥匙环）已安装并在运行"_qs);
}

} // namespace

TEST(KeyringCredentialStoreLocked, ALockedKeyringIsReportedNotTakenForNoKey)
{
    if (keyringBusUsed)
        GTEST_SKIP() << "libsecret already holds this process's keyring bus; ctest runs this test alone";
    keyringBusUsed = true;
    KeyringSandbox keyring(true);
    ASSERT_TRUE(keyring.ready()) << "no keyring daemon on the private bus";
    storeRaw(u"openai"_qs, TranslationCredentials{u"sk-stored"_qs, {}, {}, {}}.toJSON());
    ASSERT_FALSE(lookUp(u"openai"_qs).isEmpty());

    QDBusConnection bus = keyring.connect(u"keyring-lock"_qs);
    QDBusInterface service(u"org.freedesktop.secrets"_qs, u"/org/freedesktop/secrets"_qs,
                           u"org.freedesktop.Secret.Service"_qs, bus);
    const QDBusReply<QDBusObjectPath> collection = service.call(u"ReadAlias"_qs, u"default"_qs);
    ASSERT_TRUE(collection.isValid()) << collection.error().message().toStdString();
    const QDBusMessage locked =
        service.call(u"Lock"_qs, QVariant::fromValue(QList<QDBusObjectPath>{collection.value()}));
    ASSERT_NE(locked.type(), QDBusMessage::ErrorMessage) << locked.errorMessage().toStdString();

    KeyringCredentialStore store;
    const TranslationCredentialsLoad stored = loadOutcome(store, Provider::openAI);
    EXPECT_EQ(stored.record(), std::nullopt);
    ASSERT_TRUE(stored.failure().has_value()) << "a locked key read as no key";
    EXPECT_EQ(stored.failure()->text(), u"系统钥匙环已锁定，读不到已保存的 API Key：请先解锁钥匙环再试"_qs);

    // A save into the locked keyring says so, in the interface's words
    // (the keyring's own: "Cannot create an item in a locked collection").
    EXPECT_EQ(save(store, TranslationCredentials{u"sk-new"_qs, {}, {}, {}}, Provider::deepL),
              u"系统钥匙环已锁定，API Key 没能保存：请先解锁钥匙环再试"_qs);

    // Nothing stored for a provider is still nothing, locked or not.
    const TranslationCredentialsLoad none = loadOutcome(store, Provider::gemini);
    EXPECT_EQ(none.record(), std::nullopt);
    EXPECT_EQ(none.failure(), std::nullopt);
}

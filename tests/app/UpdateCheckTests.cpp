/*
 * Exercises the update check from configuration to prompt: which settings yield a controller,
 * which signed documents the parser accepts, and what a whole check reports, shows and opens.
 * Feeds are signed with key pairs made at run time and served over loopback HTTP, while a fake
 * prompt and a recording URL opener stand in for the user and the browser. The fixture joins these
 * parts; a test sets the server's answer first, then runs a check and waits for its finished
 * signal.
 */
#include "app/update/AppUpdater.h"
#include "services/AppLanguage.h"
#include "app/update/UpdateController.h"
#include "app/update/UpdateFeed.h"
#include "app/update/UpdatePrompt.h"
#include "LoopbackHttpServer.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sodium.h>

#include <atomic>
#include <variant>

namespace {

// Said in plain words: no build setting names reach the user.
const QString missingConfiguration = QStringLiteral("这个版本没有内置更新源，无法在应用里检查更新。");

// A release key made for the test, and feeds signed with it.
struct KeyPair {
    QByteArray publicKey;
    QByteArray secretKey;

    KeyPair()
    {
        // sodium_init returns 0 the first time, 1 when already initialised and a negative value on
        // failure, so a second pair in the same process passes too. It is EXPECT because the
        // ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_GE(sodium_init(), 0);
        // libsodium writes straight into these buffers, so they must have their full size before
        // the call.
        publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }

    // The controller takes the key as base64 text, while UpdateFeed::parse takes the raw bytes.
    QString publicKeyBase64() const { return QString::fromLatin1(publicKey.toBase64()); }

    // Makes a detached signature, kept apart from the payload, so a test can pair a payload with a
    // signature that does not belong to it. The length output is not needed because the buffer
    // already has the fixed signature size.
    QByteArray sign(const QByteArray &payload) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(payload.constData()),
                             static_cast<unsigned long long>(payload.size()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return signature;
    }
};

// Wraps both parts as base64 in a JSON object. The signature covers the raw payload bytes, not
// their base64 form, and nothing here checks that the two match.
QByteArray envelope(const QByteArray &payload, const QByteArray &signature)
{
    const nlohmann::json document{{"payload", payload.toBase64().toStdString()},
                                  {"signature", signature.toBase64().toStdString()}};
    return QByteArray::fromStdString(document.dump());
}

QByteArray releasePayload(const char *version, const char *page = "https://klemvo.example/download")
{
    return QByteArray::fromStdString(nlohmann::json{{"version", version}, {"page", page}}.dump());
}

// Serves one fixed answer to every request on 127.0.0.1.
class FeedServer {
public:
    QUrl url() const { return QUrl(server_.url(QStringLiteral("/feed.json"))); }
    int requests() const { return server_.requestCount(); }

    // Set before the request is made; the server thread reads them then.
    std::atomic<int> status = 200;
    // Unlike the status this is not atomic, so it may change only while no request is being
    // answered.
    QByteArray body;

private:
    // Declared after the status and body its handler reads, so it is built after them and
    // destroyed before them.
    testsupport::LoopbackHttpServer server_{[this](const testsupport::HttpRequest &) {
        auto response = testsupport::HttpResponse::json(status, body);
        response.closeAfter = true;
        return response;
    }};
};

// Answers at once instead of showing a dialog, and keeps the messages in order. The lists grow
// over several checks, and wantsPage decides whether an offer is accepted.
class FakePrompt : public UpdatePrompt {
public:
    bool wantsPage = true;
    QStringList offers, upToDate, failures;

    bool offerUpdate(const QString &message) override
    {
        offers << message;
        return wantsPage;
    }
    void showUpToDate(const QString &message) override { upToDate << message; }
    void showFailure(const QString &message) override { failures << message; }
};

TEST(AppUpdater, ConfigurationChecks)
{
    const QString key = QStringLiteral("c29tZS1rZXk=");
    struct Case {
        const char *name;
        std::optional<QString> feed;
        std::optional<QString> key;
        std::optional<QString> problem; // nothing: a controller exists
        // The trimmed address, expected even when the key is missing or the address is refused. It
        // is empty only when no feed is given or the feed is blank.
        std::optional<QString> feedText;
    } const cases[] = {
        {"nothing configured", std::nullopt, std::nullopt, missingConfiguration, std::nullopt},
        {"trimmed https feed", QStringLiteral("  https://klemvo.example/feed.json\n"), key, std::nullopt,
         QStringLiteral("https://klemvo.example/feed.json")},
        {"key missing", QStringLiteral("https://klemvo.example/feed.json"), std::nullopt, missingConfiguration,
         QStringLiteral("https://klemvo.example/feed.json")},
        {"key blank", QStringLiteral("https://klemvo.example/feed.json"), QStringLiteral(" \n "),
         missingConfiguration, QStringLiteral("https://klemvo.example/feed.json")},
        {"blank feed", QStringLiteral("   "), key, missingConfiguration, std::nullopt},
        {"plain http", QStringLiteral(" http://klemvo.example/feed.json "), key,
         QStringLiteral("更新源地址不是合法的 HTTPS 地址：http://klemvo.example/feed.json"),
         QStringLiteral("http://klemvo.example/feed.json")},
        {"not an address", QStringLiteral("not a url"), key,
         QStringLiteral("更新源地址不是合法的 HTTPS 地址：not a url"), QStringLiteral("not a url")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateConfiguration configuration{c.feed, c.key};
        AppUpdater updater(configuration, QStringLiteral("1.0.0"));
        EXPECT_EQ(updater.configurationProblem(), c.problem);
        EXPECT_EQ(updater.controller() != nullptr, !c.problem.has_value());
        EXPECT_EQ(AppUpdater::feedURLString(configuration), c.feedText);
        if (updater.controller()) {
            // Reading feedText is fine here because the row that expects no problem also supplies
            // an address.
            EXPECT_EQ(updater.controller()->feed(), QUrl(*c.feedText));
        }
    }
}

TEST(AppUpdater, DefaultBuildHasUpdatesDisabled)
{
    // The build configures no feed unless KLEMVO_UPDATE_FEED_URL and
    // KLEMVO_UPDATE_PUBLIC_KEY are given.
    if (UpdateConfiguration::fromBuild().feed)
        GTEST_SKIP() << "this build has an update feed configured";
    EXPECT_EQ(AppUpdater::shared().configurationProblem(), missingConfiguration);
    // Made once, it still speaks the language switched to later.
    AppLanguage::apply(AppLanguage::en);
    EXPECT_EQ(AppUpdater::shared().configurationProblem(),
              QStringLiteral("This build has no update source, so it cannot check for updates itself."));
    // Puts the language back, since other tests in this process compare against the Chinese
    // messages.
    AppLanguage::apply(AppLanguage::zhHans);
    EXPECT_EQ(AppUpdater::shared().controller(), nullptr);
    EXPECT_EQ(AppUpdater::feedURLString(), std::nullopt);
}

TEST(UpdateFeed, SignatureAndContentChecks)
{
    const KeyPair release;
    // Signs correctly but with a key the parser is not told to accept.
    const KeyPair stranger;
    const QByteArray payload = releasePayload("1.4.0");

    const auto good = UpdateFeed::parse(envelope(payload, release.sign(payload)), release.publicKey);
    ASSERT_TRUE(std::holds_alternative<UpdateFeed::Release>(good));
    EXPECT_EQ(std::get<UpdateFeed::Release>(good).version, QStringLiteral("1.4.0"));
    EXPECT_EQ(std::get<UpdateFeed::Release>(good).page, QUrl(QStringLiteral("https://klemvo.example/download")));

    // Gives the error kind, or nothing when the document was accepted, so a wrongly accepted feed
    // shows up as a failed comparison instead of a variant exception.
    const auto kindOf = [&](const QByteArray &document) {
        const auto parsed = UpdateFeed::parse(document, release.publicKey);
        return std::holds_alternative<UpdateError>(parsed) ? std::optional(std::get<UpdateError>(parsed).kind)
                                                           : std::nullopt;
    };
    QByteArray tampered = payload;
    // The payload stays well-formed JSON with a plausible version, so only the signature check can
    // refuse it.
    tampered.replace("1.4.0", "9.4.0");
    // This payload and the next are signed with the right key below, so their refusal has to come
    // from the content: a page that is not HTTPS, and a missing version.
    const QByteArray httpPage = releasePayload("2.0", "http://klemvo.example/download");
    const QByteArray noVersion = QByteArray::fromStdString(nlohmann::json{{"page", "https://x.example/"}}.dump());
    QByteArray oversized = envelope(payload, release.sign(payload));
    // Trailing spaces are legal JSON, so the document stays valid and only its size, now above the
    // limit, is a reason to refuse it.
    oversized.append(QByteArray(UpdateFeed::maxDocumentBytes, ' '));

    using Kind = UpdateError::Kind;
    EXPECT_EQ(kindOf(envelope(tampered, release.sign(payload))), Kind::badSignature);
    EXPECT_EQ(kindOf(envelope(payload, stranger.sign(payload))), Kind::badSignature);
    EXPECT_EQ(kindOf(envelope(payload, QByteArray(10, 'x'))), Kind::badSignature);
    EXPECT_EQ(kindOf("not json"), Kind::invalidFeed);
    // Percent signs are outside the base64 alphabet. The expected kind shows that undecodable text
    // counts as a broken feed, not as a bad signature.
    EXPECT_EQ(kindOf(R"({"payload": "%%%", "signature": "AAAA"})"), Kind::invalidFeed);
    EXPECT_EQ(kindOf(envelope(httpPage, release.sign(httpPage))), Kind::invalidFeed);
    EXPECT_EQ(kindOf(envelope(noVersion, release.sign(noVersion))), Kind::invalidFeed);
    EXPECT_EQ(kindOf(oversized), Kind::invalidFeed);

    // The document itself is good; five bytes are too short for an Ed25519 public key, and that
    // gets its own error kind.
    const auto wrongKey = UpdateFeed::parse(envelope(payload, release.sign(payload)), QByteArray(5, 'k'));
    ASSERT_TRUE(std::holds_alternative<UpdateError>(wrongKey));
    EXPECT_EQ(std::get<UpdateError>(wrongKey).kind, Kind::invalidPublicKey);

    // Parts compare as numbers: 10 is above 9, although "1.10.0" sorts before "1.9.3" as text.
    // Below, 1.4 is not newer than 1.4.0, and in 0.9 against 1.0.0 the first part decides.
    EXPECT_TRUE(UpdateFeed::isNewer(QStringLiteral("1.10.0"), QStringLiteral("1.9.3")));
    EXPECT_FALSE(UpdateFeed::isNewer(QStringLiteral("1.4"), QStringLiteral("1.4.0")));
    EXPECT_FALSE(UpdateFeed::isNewer(QStringLiteral("0.9"), QStringLiteral("1.0.0")));
}

class UpdateControllerTest : public ::testing::Test {
protected:
    // Builds a controller whose current version is 1.2.0, the baseline for the versions served
    // below. The opener captures the fixture, so the controller must not outlive it.
    std::unique_ptr<UpdateController> makeController(const QUrl &feed, const QString &key,
                                                     bool allowLoopback = true)
    {
        auto controller = std::make_unique<UpdateController>(feed, key, QStringLiteral("1.2.0"));
        // The test server speaks plain HTTP, which the controller otherwise refuses with
        // insecureAddress.
        if (allowLoopback)
            controller->allowLoopbackHttpForTesting();
        controller->setPrompt(prompt);
        controller->setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        return controller;
    }

    // Runs one check to its end and returns the result carried by the signal. The controller must
    // refuse a new check while this one is pending and accept one again afterwards.
    UpdateCheckResult check(UpdateController &controller)
    {
        // Connected before the check starts, because a check refused early may finish inside the
        // call itself; the wait is then skipped.
        QSignalSpy finished(&controller, &UpdateController::checkFinished);
        controller.checkForUpdates();
        EXPECT_FALSE(controller.canCheckForUpdates() && finished.isEmpty());
        if (finished.isEmpty()) {
            EXPECT_TRUE(finished.wait(10000));
        }
        EXPECT_TRUE(controller.canCheckForUpdates());
        // After a timeout the expectation above has already failed; a default result avoids
        // reading from an empty list.
        return finished.isEmpty() ? UpdateCheckResult{} : finished.first().first().value<UpdateCheckResult>();
    }

    KeyPair release;
    FeedServer server;
    std::shared_ptr<FakePrompt> prompt = std::make_shared<FakePrompt>();
    QList<QUrl> opened;
};

TEST_F(UpdateControllerTest, SignedFeedWithNewerVersionOffersItsPage)
{
    const QByteArray payload = releasePayload("1.3.0", "https://klemvo.example/releases/1.3.0");
    server.body = envelope(payload, release.sign(payload));
    auto controller = makeController(server.url(), release.publicKeyBase64());

    const UpdateCheckResult result = check(*controller);
    EXPECT_EQ(result.outcome, UpdateCheckResult::Outcome::updateAvailable);
    EXPECT_EQ(result.latestVersion, QStringLiteral("1.3.0"));
    EXPECT_EQ(prompt->offers, QStringList{QStringLiteral("发现新版本 1.3.0（当前版本 1.2.0）。要打开下载页面吗？")});
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://klemvo.example/releases/1.3.0"))});
    EXPECT_EQ(server.requests(), 1);

    // Declining opens nothing; the same version is reported as current.
    prompt->wantsPage = false;
    check(*controller);
    // Still the one page opened by the first check.
    EXPECT_EQ(opened.size(), 1);

    // Equal to the current version, so the same controller must now fetch again and report no
    // update.
    const QByteArray same = releasePayload("1.2.0");
    server.body = envelope(same, release.sign(same));
    EXPECT_EQ(check(*controller).outcome, UpdateCheckResult::Outcome::upToDate);
    EXPECT_EQ(prompt->upToDate, QStringList{QStringLiteral("已是最新版本（1.2.0）。")});
}

TEST_F(UpdateControllerTest, BadSignatureIsRefused)
{
    // Far above 1.2.0, so the version alone would lead to an offer. The empty latestVersion below
    // shows that nothing from the unverified payload is passed on.
    const QByteArray payload = releasePayload("9.0.0");
    const KeyPair stranger;
    server.body = envelope(payload, stranger.sign(payload));
    auto controller = makeController(server.url(), release.publicKeyBase64());

    const UpdateCheckResult result = check(*controller);
    EXPECT_EQ(result.outcome, UpdateCheckResult::Outcome::failed);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, UpdateError::Kind::badSignature);
    EXPECT_TRUE(result.latestVersion.isEmpty());
    EXPECT_TRUE(prompt->offers.isEmpty());
    EXPECT_EQ(prompt->failures,
              QStringList{QStringLiteral("更新信息的签名校验没有通过，已拒绝。请稍后再试，或到官网下载最新版本。")});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(UpdateControllerTest, FailuresBeforeAndDuringTheFetch)
{
    const QByteArray payload = releasePayload("9.0.0");
    // A properly signed, newer release, so each failure below comes from the one thing that is
    // changed for it.
    server.body = envelope(payload, release.sign(payload));

    // Plain HTTP outside tests is never fetched.
    auto strict = makeController(server.url(), release.publicKeyBase64(), false);
    UpdateCheckResult result = check(*strict);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, UpdateError::Kind::insecureAddress);
    // No request arrived, so the address was refused before anything was sent. The bad key below
    // is held to the same rule.
    EXPECT_EQ(server.requests(), 0);

    auto badKey = makeController(server.url(), QStringLiteral("bm90IGEga2V5"));
    result = check(*badKey);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, UpdateError::Kind::invalidPublicKey);
    EXPECT_EQ(server.requests(), 0);

    // The body is still the valid feed; the status alone has to make the check fail.
    server.status = 404;
    auto controller = makeController(server.url(), release.publicKeyBase64());
    result = check(*controller);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, UpdateError::Kind::network);
    // Failures from all three controllers collect in the same prompt, hence the last one. Only the
    // start is compared, leaving the detail after it open.
    EXPECT_TRUE(prompt->failures.last().startsWith(QStringLiteral("检查更新失败：")));
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace

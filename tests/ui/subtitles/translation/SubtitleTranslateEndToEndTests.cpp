// Translating from the subtitle panel end to end: the key typed into the API
// settings sheet goes to a real keyring (gnome-keyring on a private session
// bus), and the run goes through the real translators and adapters to
// provider servers on 127.0.0.1. libsecret keeps the first bus it meets, so
// this program has one keyring for all its tests and runs apart from the
// other panel tests.

#include "FakeMediaPlayer.h"
#include "FakeProviderServer.h"
#include "KeyringSandbox.h"
#include "SheetTestKit.h"
#include "TestSupport.h"
#include "ShellHarness.h"

#include "app/AppState.h"
#include "subtitles/document/SubtitleState.h"
#include "translation/BatchingSubtitleTranslator.h"
#include "translation/DeepLDocumentService.h"
#include "translation/DefaultTranslationAdapters.h"
#include "translation/KeyringCredentialStore.h"
#include "translation/TranslationEndpoint.h"
#include "translation/TranslationHttpClient.h"
#include "ui/subtitles/commands/SubtitleCommandButton.h"
#include "ui/widgets/Dropdown.h"
#include "ui/subtitles/state/SubtitlePanelState.h"
#include "ui/subtitles/panel/SubtitlePanelView.h"
#include "subtitles/document/SubtitleTranslationRun.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "StandardErrorCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Provider = TranslationProviderID;
using sheettest::waitFor;
using testsupport::HttpRequest;
using testsupport::HttpResponse;

constexpr const char *openAIKey = "sk-e2e-7f3a9c1d";
constexpr const char *deepLKey = "dl-e2e-5b8e:fx";

testsupport::KeyringSandbox *keyring = nullptr;


// Cues "line 0", "line 1", ...; twenty-five make a full batch of twenty, then five.
QList<SubtitleCue> cues(int count)
{
    QList<SubtitleCue> list;
    for (int i = 0; i < count; ++i)
        list.append(SubtitleCue::make(i, i + 0.8, u"line "_qs + QString::number(i)));
    return list;
}

class EndToEnd : public ::testing::Test {
public:
    // One keyring for the life of the process: libsecret stays on the bus
    // it met first, so a second sandbox would never be reached.
    static void SetUpTestSuite()
    {
        static std::unique_ptr<testsupport::KeyringSandbox> sandbox =
            std::make_unique<testsupport::KeyringSandbox>(true);
        keyring = sandbox.get();
    }

    void SetUp() override
    {
        ASSERT_TRUE(keyring && keyring->ready()) << "no keyring daemon on the private bus";
        harness.defaults.setString(QStringLiteral("subtitleCommandCategory"), QStringLiteral("translation"));
        app = harness.make();
        TranslationHosts hosts;
        hosts.openAIBase = openAI.server.baseUrl() + QStringLiteral("/v1");
        hosts.deepLFree = deepL.baseUrl();
        hosts.deepLPaid = deepL.baseUrl();
        auto http = std::make_shared<TranslationHttpClient>();
        // The translator's waits between retries are kept short and counted.
        auto sleep = [this](std::uint64_t nanoseconds, std::function<void()> wake) {
            waits.append(nanoseconds);
            QTimer::singleShot(10, QCoreApplication::instance(), std::move(wake));
        };
        document = std::make_unique<SubtitleState>(
            std::make_shared<BatchingSubtitleTranslator>(makeTranslationAdapterFactory(hosts, http),
                                                         BatchingSubtitleTranslator::defaultMaxAttempts, sleep),
            std::make_shared<DeepLDocumentService>(hosts), std::make_shared<KeyringCredentialStore>());
        document->setCues(cues(25));
        document->translationRun().setTargetLanguageName(u"简体中文"_qs);
        // English cues into Chinese go to the service only with the wording
        // to be rewritten; characters only stays on this computer.
        document->translationRun().setChineseScriptMode(ChineseScriptConversion::Mode::idiomatic);
        window = std::make_unique<QWidget>();
        new QVBoxLayout(window.get());
        window->resize(1100, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        sheettest::rejectOpenDialogs();
        window.reset();
    }

    SubtitlePanelView *makePanel()
    {
        MediaItem item{QUuid::createUuid(), QUrl::fromLocalFile(QStringLiteral("/m/clip.mp4")), std::nullopt,
                       std::nullopt};
        panel = new SubtitlePanelView(*app, item, *document, &player);
        window->layout()->addWidget(panel);
        panel->show();
        return panel;
    }

    template <typename T> T *shown(const char *name) const { return sheettest::named<T>(*window, name); }
    QDialog *settingsSheet() const
    {
        for (QDialog *dialog : window->findChildren<QDialog *>(QStringLiteral("subtitleAPISettingsSheet")))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }

    // Picks the provider in the strip's dropdown, as a user does.
    void chooseProvider(Provider provider)
    {
        auto *dropdown = shown<Dropdown>("subtitleProviderDropdown");
        ASSERT_TRUE(dropdown);
        dropdown->rebuildMenu();
        for (QAction *action : dropdown->menu()->actions())
            if (action->objectName() == u"provider."_qs + rawValue(provider))
                action->trigger();
        ASSERT_EQ(document->translationRun().selectedProvider(), provider);
    }

    // API 设置, the key typed into its field, 保存.
    void enterKey(const char *key, const QString &baseURL = {})
    {
        QTest::mouseClick(shown<SubtitleCommandButton>("subtitleAPISettings"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return settingsSheet() != nullptr; }));
        QDialog *sheet = settingsSheet();
        if (!baseURL.isEmpty()) {
            QTest::keyClicks(sheettest::named<QLineEdit>(*sheet, "credentialBaseURL"), baseURL);
            QTest::keyClicks(sheettest::named<QLineEdit>(*sheet, "credentialModelName"), u"qwen"_qs);
        }
        QLineEdit *field = sheettest::named<QLineEdit>(*sheet, "credentialAPIKey");
        ASSERT_TRUE(field);
        QTest::keyClicks(field, QString::fromLatin1(key));
        QTest::mouseClick(sheettest::named<QPushButton>(*sheet, "apiSettingsSave"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return settingsSheet() == nullptr; }));
    }

    // 翻译全部, then the run to its end; whether the progress row came and went.
    bool translateAll()
    {
        bool rowSeen = false;
        int startsAndEnds = 0;
        const QMetaObject::Connection watch = QObject::connect(
            &document.get()->translationRun(), &SubtitleTranslationRun::translationProgressChanged, [&] {
                if (shown<QWidget>("subtitleTranslationProgressRow"))
                    rowSeen = true;
            });
        // The run starts once the typed key is in the keyring, and ends later.
        const QMetaObject::Connection running = QObject::connect(
            &document.get()->translationRun(), &SubtitleTranslationRun::isTranslatingChanged, [&] { ++startsAndEnds; });
        QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
        const bool ended = waitFor([&] { return startsAndEnds >= 2; })
            && waitFor([&] { return shown<QWidget>("subtitleTranslateAll") != nullptr; });
        QObject::disconnect(watch);
        QObject::disconnect(running);
        EXPECT_TRUE(ended) << "the run never ended";
        return rowSeen && !shown<QWidget>("subtitleTranslationProgressRow");
    }

    int translatedCount() const
    {
        int count = 0;
        for (const SubtitleCue &cue : document->cues())
            count += cue.translatedText.has_value();
        return count;
    }

    shelltest::ModelHarness harness;
    std::unique_ptr<AppState> app;
    FakeProviderServer openAI{FakeProviderServer::Kind::openAI};
    // DeepL's document service: accepts the upload, is done at once and
    // hands back each block's text behind "D:".
    testsupport::LoopbackHttpServer deepL{[this](const HttpRequest &request) {
        if (request.path == "/v2/document")
            return HttpResponse::json(200, R"({"document_id":"DOC1","document_key":"KEY1"})");
        if (request.path == "/v2/document/DOC1")
            return HttpResponse::json(200, R"({"document_id":"DOC1","status":"done"})");
        if (request.path == "/v2/document/DOC1/result") {
            QMutexLocker lock(&deepLMutex);
            return HttpResponse::text(200, deepLResult.toUtf8(), "application/x-subrip");
        }
        return HttpResponse::text(404, "no such path");
    }};
    QMutex deepLMutex;
    QString deepLResult;
    QList<std::uint64_t> waits;
    std::unique_ptr<SubtitleState> document;
    FakeMediaPlayer player;
    std::unique_ptr<QWidget> window;
    SubtitlePanelView *panel = nullptr;
};

TEST_F(EndToEnd, AKeyTypedInTheSheetReachesTheServiceAndNowhereElse)
{
    testsupport::StandardErrorCapture errors;
    makePanel();
    chooseProvider(Provider::openAI);
    enterKey(openAIKey);
    EXPECT_TRUE(waitFor([&] { return shown<QWidget>("subtitleSavedBadge") != nullptr; }));
    EXPECT_TRUE(translateAll()) << "the progress row did not come and go";

    EXPECT_EQ(translatedCount(), 25);
    EXPECT_EQ(document->cues()[24].translatedText, u"T:line 24"_qs);
    EXPECT_EQ(document->translationRun().translationErrorMessage(), std::nullopt);
    const QList<HttpRequest> requests = openAI.server.requests();
    ASSERT_EQ(requests.size(), 2) << "a batch of twenty, then five";
    for (const HttpRequest &request : requests) {
        EXPECT_EQ(request.header("authorization"), QByteArray("Bearer ") + openAIKey);
        EXPECT_FALSE(request.target.contains(openAIKey));
    }

    // The key lives in the keyring only: not in a log line, not in the
    // settings, not in any other file of this home.
    const QByteArray logged = errors.text();
    EXPECT_FALSE(logged.contains(openAIKey)) << logged.toStdString();
    EXPECT_FALSE(testsupport::readFile(harness.defaults.filePath()).contains(openAIKey));
    QDirIterator files(keyring->home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(u"/keyrings/"_qs))
            continue;
        EXPECT_FALSE(testsupport::readFile(path).contains(openAIKey)) << path.toStdString();
    }

    // A new panel (as after a mode switch) finds the key stored.
    delete panel;
    makePanel();
    ASSERT_TRUE(waitFor([&] { return shown<QWidget>("subtitleSavedBadge") != nullptr; }));
    EXPECT_EQ(panel->panelState().apiKeyDraft(), QString::fromLatin1(openAIKey));
}

TEST_F(EndToEnd, RateLimitsAreWaitedOutAndAPersistentOneIsToldKeepingEarlierBatches)
{
    makePanel();
    chooseProvider(Provider::openAI);
    enterKey(openAIKey);

    // Twice 429, then an answer: every cue is translated after two waits.
    openAI.queue(HttpResponse::json(429, R"({"error":{"message":"slow down"}})"));
    openAI.queue(HttpResponse::json(429, R"({"error":{"message":"slow down"}})"));
    EXPECT_TRUE(translateAll());
    EXPECT_EQ(translatedCount(), 25);
    EXPECT_EQ(waits.size(), 2);
    EXPECT_EQ(document->translationRun().translationErrorMessage(), std::nullopt);

    // New lines: the first batch goes through, then the service keeps
    // refusing. The user is told, and the twenty translations stay.
    QList<SubtitleCue> fresh;
    for (int i = 0; i < 25; ++i)
        fresh.append(SubtitleCue::make(i, i + 0.8, u"again "_qs + QString::number(i)));
    document->setCues(fresh);
    waits.clear();
    openAI.refuseAfter(1, HttpResponse::json(429, R"({"error":{"message":"quota"}})"));
    EXPECT_TRUE(translateAll());
    EXPECT_EQ(translatedCount(), 20);
    EXPECT_EQ(document->cues()[19].translatedText, u"T:again 19"_qs);
    EXPECT_EQ(document->cues()[20].translatedText, std::nullopt);
    EXPECT_EQ(waits.size(), 2) << "the refused batch was tried three times";
    ASSERT_TRUE(document->translationRun().lastTranslationError().has_value());
    EXPECT_EQ(document->translationRun().lastTranslationError()->kind(), TranslationError::Kind::rateLimited);
    const QString told = sheettest::labelText(*window, "subtitleTranslationErrorText");
    EXPECT_TRUE(told.contains(document->translationRun().lastTranslationError()->errorDescription()))
        << told.toStdString();
    EXPECT_TRUE(told.startsWith(u"5 条翻译失败"_qs)) << told.toStdString();
}

TEST_F(EndToEnd, CancelAbortsTheWaitingRequestAndWorksFromAPanelMadeAfterAModeSwitch)
{
    makePanel();
    chooseProvider(Provider::openAI);
    enterKey(openAIKey);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "same panel" : "after a mode switch");
        HttpResponse silent;
        silent.silent = true;
        openAI.queue(silent);
        openAI.server.clearRequests();
        QTest::mouseClick(shown<SubtitleCommandButton>("subtitleTranslateAll"), Qt::LeftButton);
        ASSERT_TRUE(openAI.server.waitForRequests(1, 60000));
        ASSERT_TRUE(waitFor([&] { return shown<QWidget>("subtitleTranslationProgressRow") != nullptr; }));
        if (round == 1) {
            // The views are made anew; the run goes on.
            delete panel;
            makePanel();
            ASSERT_TRUE(shown<QWidget>("subtitleTranslationProgressRow"));
        }
        QTest::mouseClick(shown<SubtitleCommandButton>("subtitleCancelTranslation"), Qt::LeftButton);
        // The silent server never answers: only an aborted request ends the run.
        ASSERT_TRUE(waitFor([&] { return !document->translationRun().isTranslating(); }));
        EXPECT_TRUE(waitFor([&] { return shown<QWidget>("subtitleTranslateAll") != nullptr; }));
        EXPECT_EQ(document->translationRun().translationErrorMessage(), std::nullopt);
        EXPECT_EQ(translatedCount(), 0);
        EXPECT_EQ(openAI.server.requestCount(), 1) << "a request after the cancel";
    }
}

TEST_F(EndToEnd, DeepLTranslatesTheWholeDocumentThroughItsDocumentService)
{
    QList<SubtitleCue> translated = document->cues();
    for (SubtitleCue &cue : translated)
        cue.text = u"D:"_qs + cue.text;
    {
        QMutexLocker lock(&deepLMutex);
        deepLResult = DeepLDocumentService::makeSRT(translated);
    }
    makePanel();
    chooseProvider(Provider::deepL);
    enterKey(deepLKey);
    EXPECT_TRUE(translateAll());
    // The service's file comes back block by block; its words may shift
    // between neighbouring blocks, never out of order.
    EXPECT_EQ(translatedCount(), 25);
    QStringList got;
    QStringList expected;
    for (int i = 0; i < 25; ++i) {
        got.append(document->cues()[i].translatedText.value_or(QString()));
        expected.append(u"D:line "_qs + QString::number(i));
    }
    EXPECT_EQ(got.join(u' ').simplified(), expected.join(u' '));
    const QList<HttpRequest> requests = deepL.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first().path, "/v2/document");
    for (const HttpRequest &request : requests)
        EXPECT_EQ(request.header("authorization"), QByteArray("DeepL-Auth-Key ") + deepLKey);
    EXPECT_EQ(openAI.server.requestCount(), 0);
}

TEST_F(EndToEnd, ABaseURLInClearToAnotherComputerGetsNoRequest)
{
    makePanel();
    chooseProvider(Provider::customOpenAICompatible);
    // The key would cross the network in clear: the run refuses to send it.
    enterKey(openAIKey, u"http://translate.example.net/v1"_qs);
    translateAll();
    const std::optional<QString> told =
        document->translationRun().translationErrorMessage()
            ? std::optional(document->translationRun().translationErrorMessage()->text())
            : std::nullopt;
    ASSERT_TRUE(told.has_value());
    const auto refused = translationEndpoint(u"http://translate.example.net/v1/chat/completions"_qs);
    ASSERT_TRUE(std::holds_alternative<TranslationError>(refused));
    EXPECT_TRUE(told->contains(std::get<TranslationError>(refused).errorDescription())) << told->toStdString();
    EXPECT_FALSE(told->contains(QString::fromLatin1(openAIKey)));
    EXPECT_EQ(translatedCount(), 0);
    EXPECT_EQ(openAI.server.requestCount(), 0);
}

} // namespace

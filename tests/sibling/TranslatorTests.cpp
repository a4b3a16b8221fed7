#include "SiblingTestKit.h"
#include "services/SettingsStore.h"
#include "sibling/bridge/TesselWhisperTranslator.h"
#include "translation/HyMT2TranslationAdapter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TesselWhisperTranslator;

namespace {

// Gives back the message when the outcome is a server error and a fixed placeholder otherwise, so
// a wrong outcome shows up as a readable text mismatch instead of a bad variant access.
QString serverMessage(const TranslateOutcome &outcome)
{
    const auto *error = std::get_if<TranslationError>(&outcome);
    return error && error->kind() == TranslationError::Kind::server ? error->message() : QStringLiteral("<not a server error>");
}

} // namespace

TEST(SiblingTranslator, MapsEveryAnswerAndAlwaysRemovesTheFolder)
{
    const QString upgrade = "当前 TesselWhisper 版本不支持离线翻译，请升级到 10.7 及以上";
    const QString model = "TesselWhisper 里还没有下载 Hy-MT2 模型（约 1.13 GB），请在它的「模型管理」页下载后再试";
    const QString gaveUp = "TesselWhisper 长时间无响应，Hy-MT2 翻译已放弃这一批";
    const struct {
        const char *scenario;
        QString message;
        double minElapsed;
    } cases[] = {
        {"modelUnavailable", model, 0},
        {"unknownKind", upgrade, 0},
        {"refused", "TesselWhisper 拒绝了翻译请求：", 0},
        {"cancelled", "TesselWhisper 取消了这批翻译", 0},
        {"silent", gaveUp, 20},
        {"foreign", gaveUp, 20},
        {"stall", gaveUp, 180},
        {"loneSurrogate", "TesselWhisper 写回的翻译结果无法读取，Hy-MT2 翻译已放弃这一批", 0},
    };
    for (const auto &c : cases) {
        // A fresh clock for each case keeps the elapsed time of one scenario out of the next.
        auto clock = std::make_shared<FakeClock>();
        const auto outcome = translate({"a"}, "zh", {}, standInEnvironment(c.scenario, clock));
        EXPECT_EQ(serverMessage(outcome), c.message) << c.scenario;
        // The two bounds form a window: "stall" must give up at 180 or later but before 182. An
        // answer that needs no waiting must arrive before 2, so a needless wait fails as well.
        EXPECT_GE(clock->elapsed(), c.minElapsed) << c.scenario;
        EXPECT_LT(clock->elapsed(), c.minElapsed + 2) << c.scenario;
        EXPECT_TRUE(jobFolders().isEmpty()) << c.scenario;
    }

    // These two outcomes map to errors of their own rather than to a worded server message, so
    // they can't go through the table above.
    const auto busy = translate({"a"}, "zh", {}, standInEnvironment("busy", std::make_shared<FakeClock>()));
    EXPECT_EQ(std::get<TranslationError>(busy), TranslationError::rateLimited());
    const auto empty = translate({"a"}, "zh", {}, standInEnvironment("noTranslations", std::make_shared<FakeClock>()));
    EXPECT_EQ(std::get<TranslationError>(empty), TranslationError::invalidResponse());

    const auto translated =
        translate({"one", "二"}, "zh", {}, standInEnvironment("translated", std::make_shared<FakeClock>()));
    ASSERT_TRUE(std::holds_alternative<Translations>(translated));
    // Two texts were sent and three entries come back, the last one empty. The translator passes
    // the list on as it is; comparing the count is left to the adapter, as the last test shows.
    EXPECT_EQ(std::get<Translations>(translated), (Translations{"译:one", "译:二", std::nullopt}));
    EXPECT_TRUE(jobFolders().isEmpty());
}

TEST(SiblingTranslator, CancelledByTheSiblingEndsQuietlyOnlyWhenTheUserCancelled)
{
    auto cancellation = std::make_shared<TranslationCancellation>();
    // The token is cancelled before the call. The same scenario without a token gives a server
    // error in the first test, so the token alone makes the difference.
    cancellation->cancel();
    const auto outcome =
        translate({"a"}, "zh", cancellation, standInEnvironment("cancelled", std::make_shared<FakeClock>()));
    EXPECT_TRUE(std::holds_alternative<Cancelled>(outcome));
}

TEST(SiblingTranslator, ResultJustInTimeIsTaken)
{
    // The result lands in the last pass before the launch limit.
    auto clock = std::make_shared<FakeClock>();
    // The start time is copied into the callback instead of the clock pointer, because a clock
    // holding a callback that owns the clock would never be freed.
    clock->onTick = [start = clock->startTime](double now) {
        if (now - start > 19.5)
            answerRunningJob("result.json", {{"status", "succeeded"}, {"translations", {"好"}}});
    };
    const auto outcome = translate({"ok"}, "zh", {}, standInEnvironment("silent", clock));
    ASSERT_TRUE(std::holds_alternative<Translations>(outcome)) << serverMessage(outcome).toStdString();
    EXPECT_EQ(std::get<Translations>(outcome), Translations{"好"});
}

TEST(SiblingTranslator, NotInstalledNeedsNoFolder)
{
    SiblingEnvironment environment = standInEnvironment("silent", std::make_shared<FakeClock>());
    environment.installStatus = [] { return TesselWhisperDetector::InstallStatus::notInstalled; };
    EXPECT_EQ(serverMessage(translate({"a"}, "zh", {}, environment)),
              "没有检测到 TesselWhisper，Hy-MT2 离线翻译需要它才能工作");
    const auto availability = checkAvailability(environment);
    EXPECT_EQ(std::get<TranslationError>(availability).message(), "没有检测到 TesselWhisper");
}

TEST(SiblingTranslator, AvailabilityByCapability)
{
    const struct {
        const char *scenario;
        QString text;
        // Here "stall" ends at 20, not 180: a capability query doesn't get the long limit that a
        // translation gets.
        double minElapsed;
    } cases[] = {
        {"capabilityReady", "可用（TesselWhisper 9.6 的 Hy-MT2 离线引擎）", 0},
        {"capabilityOld", "TesselWhisper 9.1 太旧，不支持离线翻译（需要 10.7 及以上）", 0},
        {"capabilityNoModel",
         "TesselWhisper 里还没有下载 Hy-MT2 模型（约 1.13 GB），请在它的「模型管理」页下载后再试", 0},
        {"busy", "TesselWhisper 没有响应能力查询", 0},
        {"silent", "TesselWhisper 没有响应能力查询", 20},
        {"stall", "TesselWhisper 没有响应能力查询", 20},
    };
    for (const auto &c : cases) {
        auto clock = std::make_shared<FakeClock>();
        const auto availability = checkAvailability(standInEnvironment(c.scenario, clock));
        // Both alternatives carry a text for the user, so the table can compare success and
        // failure in one column.
        const QString text = std::holds_alternative<LocalizedMessage>(availability)
                                 ? std::get<LocalizedMessage>(availability).text()
                                 : std::get<TranslationError>(availability).message();
        EXPECT_EQ(text, c.text) << c.scenario;
        EXPECT_GE(clock->elapsed(), c.minElapsed) << c.scenario;
        EXPECT_LT(clock->elapsed(), c.minElapsed + 2) << c.scenario;
        EXPECT_TRUE(jobFolders().isEmpty()) << c.scenario;
    }
}

TEST(SiblingTranslator, TheOfflineAdapterSendsItsBatchHereWhenTheSiblingBackendIsOn)
{
    QTemporaryDir settings;
    SettingsStore defaults(settings.filePath("settings.json"));
    // The switch has to be in the settings before the adapter is asked, since it decides which way
    // the batch goes.
    defaults.setBool(HyMT2TranslationAdapter::siblingBackendKey, true);
    std::atomic<int> presenceChecks{0};
    HyMT2TranslationAdapter::Environment environment;
    environment.defaults = &defaults;
    // Counts how often the local model is looked for and reports none. A count of zero at the end
    // shows that the batch went to the sibling without touching the local route.
    environment.modelFilePath = [&] {
        ++presenceChecks;
        return std::optional<QString>();
    };
    environment.sibling = adapterRoute(standInEnvironment("translated", std::make_shared<FakeClock>()));
    const HyMT2TranslationAdapter adapter(environment, 40);

    std::optional<TranslationAdapter::Result> answer;
    // The callback writes into a local variable by reference, so the test has to stay in this
    // scope until the answer is there or the deadline has passed.
    adapter.translate({"one", "two"}, "繁體中文", {}, [&](TranslationAdapter::Result result) { answer = result; });
    const QDeadlineTimer deadline(60000);
    // Events are pumped in slices of up to 20 ms because an answer posted to this thread would not
    // arrive while the thread was blocked. After 60 seconds the loop ends and the assertion below
    // reports the missing answer.
    while (!answer && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // The stand-in answers every text and one more: the adapter checks the
    // sibling's list like its own.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(std::get<TranslationError>(*answer), TranslationError::countMismatch(2, 3));
    EXPECT_EQ(presenceChecks, 0);
    EXPECT_TRUE(jobFolders().isEmpty());
}

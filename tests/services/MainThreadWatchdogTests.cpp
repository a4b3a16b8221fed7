#include "services/MainThreadWatchdog.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {

struct Line {
    KlemvoLogger::Level level;
    QString message;
};

// The real timings scaled down by ten, so a 23-second hang takes 2.2 s.
class MainThreadWatchdogTest : public ::testing::Test {
protected:
    MainThreadWatchdog::Timings scaled(double snapshotInterval = 1000.0) const
    {
        return MainThreadWatchdog::Timings{0.1, 0.5, 1.0, snapshotInterval, 0.5};
    }

    std::unique_ptr<MainThreadWatchdog> make(const MainThreadWatchdog::Timings &timings)
    {
        return std::make_unique<MainThreadWatchdog>(
            timings,
            [this](KlemvoLogger::Level level, const QString &message) {
                std::lock_guard lock(mutex_);
                lines_.push_back({level, message});
            },
            [] { return QStringLiteral("SNAPSHOT"); });
    }

    std::vector<Line> lines()
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    static void blockMainThread(std::chrono::milliseconds duration)
    {
        std::this_thread::sleep_for(duration);
    }

    // Keeps the main thread from its event loop until `condition` holds (at
    // most 20 s).
    static void blockMainThreadUntil(const std::function<bool()> &condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::mutex mutex_;
    std::vector<Line> lines_;
};

TEST_F(MainThreadWatchdogTest, LongHangIsReportedRepeatedOnceAndItsRecoveryNoted)
{
    auto watchdog = make(scaled());
    watchdog->start();
    watchdog->start(); // a second start does nothing
    QTest::qWait(400);
    EXPECT_TRUE(lines().empty()) << "a responsive main thread logs nothing";

    // Hang until the watchdog has reported the hang and repeated it once; a
    // loaded machine stretches the times, never the order.
    blockMainThreadUntil([this] { return lines().size() >= 2; });
    ASSERT_TRUE(QTest::qWaitFor([this] { return lines().size() >= 3; }, 20000)) << "no recovery line";
    watchdog.reset();

    const auto logged = lines();
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0].level, KlemvoLogger::Level::error);
    EXPECT_EQ(logged[0].message,
              QStringLiteral("主线程已 0 秒无响应（界面卡住）。此刻：SNAPSHOT。若 App 在后台被系统节能挂起也可能出现这一条，"
                             "请结合前后日志判断"));
    EXPECT_EQ(logged[1].level, KlemvoLogger::Level::error);
    EXPECT_EQ(logged[1].message, QStringLiteral("主线程仍然无响应，已 1 秒。此刻：SNAPSHOT"));
    EXPECT_EQ(logged[2].level, KlemvoLogger::Level::warn);
    const auto recovery =
        QRegularExpression(QStringLiteral("^主线程恢复响应，这次共卡了 (\\d\\.\\d) 秒$")).match(logged[2].message);
    ASSERT_TRUE(recovery.hasMatch()) << logged[2].message.toStdString();
    // The repeat comes 1.5 s into the hang.
    EXPECT_GE(recovery.captured(1).toDouble(), 1.4);
}

TEST_F(MainThreadWatchdogTest, ShortStallLogsNothingAndSnapshotsComeOnTheirInterval)
{
    auto watchdog = make(scaled(0.35));
    watchdog->start();
    QTest::qWait(100);
    blockMainThread(std::chrono::milliseconds(150)); // well below the 0.5 s threshold
    QTest::qWait(500);
    watchdog.reset();

    const auto logged = lines();
    ASSERT_FALSE(logged.empty());
    for (const Line &line : logged) {
        EXPECT_EQ(line.level, KlemvoLogger::Level::info);
        EXPECT_EQ(line.message, QStringLiteral("资源快照：SNAPSHOT"));
    }
}

} // namespace

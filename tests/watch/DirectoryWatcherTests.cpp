/*
 * Runs a real watcher on scratch folders and counts how often it calls back. Each test changes
 * files on disk, waits until the shared counter moves, and mostly lets it settle before comparing
 * numbers. Settling matters because the watcher groups changes: a call may still be due up to a
 * second after the last one. The tests cover deep folders, bursts, folders made later, stopping,
 * restarting and folders that must be refused.
 */
#include "watch/DirectoryWatcher.h"

#include "WatchTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include <sys/stat.h>
#include <utime.h>

namespace {

class DirectoryWatcherTest : public ::testing::Test {
protected:
    QString path(const QString &relative) const { return root.filePath(relative); }
    // The callback holds the fixture's address. Watchers are locals of the test bodies, so they
    // are gone before the counter is.
    std::function<void()> counter() { return [this] { ++calls; }; }
    // Waits until the grouping second after the last call has passed
    // without a further call.
    void waitForQuiet()
    {
        // No count is ever -1, so at least one pause takes place. With one call already made, seen
        // becomes 1; if a grouped call arrives during the pause the count is 2 and another round
        // follows.
        int seen = -1;
        while (seen != calls.load()) {
            seen = calls.load();
            // Longer than the grouping second, which leaves 300 ms for a late call to land.
            QThread::msleep(1300);
        }
    }

    QTemporaryDir root;
    // Atomic, so the count stays well defined when the callback runs on another thread than the
    // polling test.
    std::atomic_int calls = 0;
};

} // namespace

TEST_F(DirectoryWatcherTest, ReportsAnInPlaceTouchDeepDown)
{
    QDir().mkpath(path(QStringLiteral("in/a/b/c")));
    watchtest::makeFile(path(QStringLiteral("in/a/b/c/clip.mp4")));
    watchtest::makeFile(path(QStringLiteral("in/before.mp4"))); // made before start: never reported
    DirectoryWatcher watcher;
    ASSERT_TRUE(watcher.start(path(QStringLiteral("in")), counter()));
    EXPECT_TRUE(watcher.isRunning());
    // A null time argument sets both times to now without opening or writing the file, so only its
    // attributes change.
    ASSERT_EQ(::utime(QFile::encodeName(path(QStringLiteral("in/a/b/c/clip.mp4"))).constData(), nullptr), 0);
    ASSERT_TRUE(watchtest::waitUntil([&] { return calls.load() >= 1; }));
    waitForQuiet();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(DirectoryWatcherTest, GroupsABurstIntoTwoCalls)
{
    QDir().mkpath(path(QStringLiteral("in")));
    DirectoryWatcher watcher;
    ASSERT_TRUE(watcher.start(path(QStringLiteral("in")), counter()));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 200; ++i)
        watchtest::makeFile(path(QStringLiteral("in/f%1.mp4").arg(i)));
    const qint64 burstMs = clock.elapsed();
    ASSERT_TRUE(watchtest::waitUntil([&] { return calls.load() >= 1; }));
    waitForQuiet();
    // One call at once, one for the rest of that second (none when the
    // reader took the whole burst in its first read); a burst slowed past a
    // second by a loaded machine may add one call per second.
    EXPECT_GE(calls.load(), 1);
    // The limit grows with the time the burst took. A burst of 2500 ms allows 2 + 3 = 5 calls,
    // since 2.5 rounds up to 3.
    if (burstMs < 900)
        EXPECT_LE(calls.load(), 2);
    else
        EXPECT_LE(calls.load(), 2 + static_cast<int>(std::ceil(burstMs / 1000.0)));
}

TEST_F(DirectoryWatcherTest, WatchesNewFoldersAndNothingAfterStop)
{
    QDir().mkpath(path(QStringLiteral("in")));
    DirectoryWatcher watcher;
    ASSERT_TRUE(watcher.start(path(QStringLiteral("in")), counter()));
    // Two levels appear in one go, so the deeper one may exist before the watcher has reacted to
    // its parent. The file made in it later shows that it is watched all the same.
    QDir().mkpath(path(QStringLiteral("in/new/deeper")));
    ASSERT_TRUE(watchtest::waitUntil([&] { return calls.load() >= 1; }));
    waitForQuiet();
    const int before = calls.load();
    watchtest::makeFile(path(QStringLiteral("in/new/deeper/clip.mp4")));
    ASSERT_TRUE(watchtest::waitUntil([&] { return calls.load() > before; }));

    // A grouped call still pending here could be mistaken for one made after the stop.
    waitForQuiet();
    watcher.stop();
    EXPECT_FALSE(watcher.isRunning());
    const int stopped = calls.load();
    watchtest::makeFile(path(QStringLiteral("in/after.mp4")));
    // The absence of a call cannot be polled for, so the test waits a fixed time. After a quiet
    // spell a live watcher would report the first change at once.
    QThread::msleep(300);
    EXPECT_EQ(calls.load(), stopped);
    watcher.stop(); // idle: nothing happens
}

TEST_F(DirectoryWatcherTest, SecondStartReplacesTheFirst)
{
    QDir().mkpath(path(QStringLiteral("in")));
    std::atomic_int first = 0;
    DirectoryWatcher watcher;
    // Both starts name the same folder, so a surviving first watch would see x.mp4 too and raise
    // this counter.
    ASSERT_TRUE(watcher.start(path(QStringLiteral("in")), [&] { ++first; }));
    ASSERT_TRUE(watcher.start(path(QStringLiteral("in")), counter()));
    watchtest::makeFile(path(QStringLiteral("in/x.mp4")));
    ASSERT_TRUE(watchtest::waitUntil([&] { return calls.load() >= 1; }));
    EXPECT_EQ(first.load(), 0);
}

TEST_F(DirectoryWatcherTest, RefusesWhatInotifyCannotSee)
{
    QDir().mkpath(path(QStringLiteral("in")));
    for (long type : {DirectoryWatcher::fuseMagic, DirectoryWatcher::nfsMagic, DirectoryWatcher::cifsMagic}) {
        // The injected function replaces the lookup of the file system type, so an ordinary local
        // folder passes for a network or FUSE mount and no real mount is needed.
        DirectoryWatcher watcher([type](const QString &) { return std::optional<long>(type); });
        EXPECT_FALSE(watcher.start(path(QStringLiteral("in")), counter()));
        EXPECT_FALSE(watcher.isRunning());
    }
    DirectoryWatcher watcher;
    EXPECT_FALSE(watcher.start(path(QStringLiteral("missing")), counter()));
    EXPECT_FALSE(watcher.isRunning());
}

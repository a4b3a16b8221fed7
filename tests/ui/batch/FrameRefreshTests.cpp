/*
 * Checks how refreshes attached to an owner object are gathered into display frames: repeated
 * requests collapse into one run, the next frame keeps its distance from the last, and flush()
 * runs a pending refresh at once. Each test counts callback runs and turns the event loop through
 * batchtest::waitFor until the expected count is reached.
 */
#include "ui/batch/FrameRefresh.h"

#include "BatchTestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(FrameRefresh, RequestsOfOneFrameRunOnceTogether)
{
    QObject owner;
    int firstRuns = 0;
    int secondRuns = 0;
    auto *first = new FrameRefresh(&owner, [&] { ++firstRuns; });
    auto *second = new FrameRefresh(&owner, [&] { ++secondRuns; });
    for (int request = 0; request < 100; ++request) {
        first->request();
        second->request();
    }
    EXPECT_EQ(firstRuns, 0) << "a request never runs inside the change that asked for it";
    ASSERT_TRUE(batchtest::waitFor([&] { return firstRuns == 1; }));
    EXPECT_EQ(secondRuns, 1);
    EXPECT_FALSE(first->isPending());

    // Asked again at once: the refresh waits for the next frame.
    first->request();
    ASSERT_TRUE(batchtest::waitFor([&] { return firstRuns == 2; }));
    EXPECT_EQ(secondRuns, 1) << "only what was asked for runs";
}

TEST(FrameRefresh, TheNextFrameStartsNoSoonerThanAFrameAfterTheLast)
{
    QObject owner;
    QElapsedTimer clock;
    clock.start();
    QList<qint64> ran;
    auto *refresh = new FrameRefresh(&owner, [&] { ran << clock.elapsed(); });
    refresh->request();
    ASSERT_TRUE(batchtest::waitFor([&] { return ran.size() == 1; }));
    refresh->request();
    ASSERT_TRUE(batchtest::waitFor([&] { return ran.size() == 2; }));
    // Load only makes the second frame later, never sooner.
    EXPECT_GE(ran[1] - ran[0], FrameRefresh::frameInterval().count() - 1);
}

TEST(FrameRefresh, FlushRunsAPendingRefreshOnceAndAGoneOneNever)
{
    QObject owner;
    int runs = 0;
    int goneRuns = 0;
    auto *refresh = new FrameRefresh(&owner, [&] { ++runs; });
    auto gone = std::make_unique<QObject>();
    auto *goneRefresh = new FrameRefresh(gone.get(), [&] { ++goneRuns; });
    refresh->flush();
    EXPECT_EQ(runs, 0) << "nothing was asked for";
    refresh->request();
    goneRefresh->request();
    // Destroying the owner deletes its child refresh while the request is still outstanding.
    // goneRefresh dangles from here on and must not be used; goneRuns alone shows that the
    // callback stayed silent.
    gone.reset();
    refresh->flush();
    EXPECT_EQ(runs, 1);
    // The frame that was due finds nothing left to run.
    int marker = 0;
    // This refresh serves as a clock: once its marker is set, a frame has run in which a leftover
    // run of the first refresh would have been counted.
    auto *later = new FrameRefresh(&owner, [&] { ++marker; });
    later->request();
    ASSERT_TRUE(batchtest::waitFor([&] { return marker == 1; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(goneRuns, 0);
}

} // namespace

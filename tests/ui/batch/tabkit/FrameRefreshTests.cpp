#include "ui/batch/tabkit/FrameRefresh.h"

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

// A source of changes, as the batch manager is one.
class Changes final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void itemsChanged();
    void progressChanged();
};

TEST(FrameRefresh, AFollowedGroupMarksOnceAFrameAndListensAgainWhenItRuns)
{
    QObject owner;
    auto source = std::make_unique<Changes>();
    int runs = 0;
    int itemMarks = 0;
    int progressMarks = 0;
    auto *refresh = new FrameRefresh(&owner, [&] { ++runs; });
    refresh->follow(*source, {&Changes::itemsChanged}, [&] { ++itemMarks; });
    refresh->follow(*source, {&Changes::progressChanged}, [&] { ++progressMarks; });
    for (int change = 0; change < 1000; ++change)
        Q_EMIT source->progressChanged();
    EXPECT_EQ(progressMarks, 1);
    EXPECT_EQ(itemMarks, 0) << "each group marks only what its own signals say";
    EXPECT_TRUE(refresh->isPending());
    Q_EMIT source->itemsChanged();
    EXPECT_EQ(itemMarks, 1);
    refresh->flush();
    EXPECT_EQ(runs, 1);

    // Listening again: the next change marks and asks for the next frame.
    Q_EMIT source->progressChanged();
    EXPECT_EQ(progressMarks, 2);
    ASSERT_TRUE(batchtest::waitFor([&] { return runs == 2; }));

    // A source gone while a refresh waits: the refresh runs, and listens to
    // nothing.
    Q_EMIT source->itemsChanged();
    source.reset();
    refresh->flush();
    EXPECT_EQ(runs, 3);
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
    gone.reset();
    refresh->flush();
    EXPECT_EQ(runs, 1);
    // The frame that was due finds nothing left to run.
    int marker = 0;
    auto *later = new FrameRefresh(&owner, [&] { ++marker; });
    later->request();
    ASSERT_TRUE(batchtest::waitFor([&] { return marker == 1; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(goneRuns, 0);
}

} // namespace

#include "FrameRefreshTests.moc"

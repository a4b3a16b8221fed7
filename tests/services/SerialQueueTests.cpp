/*
 * Submits immediate, delayed and synchronous jobs to a SerialQueue and checks their order, their
 * thread, their timing and what the destructor does with the rest. Many jobs write plain local
 * variables by reference, which works only because the queue runs one job at a time and the test
 * waits for them before reading.
 */
#include "services/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST(SerialQueue, RunsJobsOneAtATimeInSubmissionOrderOnItsOwnThread)
{
    SerialQueue queue("com.klemvo.test.fifo");
    std::vector<int> order;
    std::atomic<int> running = 0;
    bool overlapped = false;
    std::thread::id worker;
    for (int i = 0; i < 200; ++i) {
        queue.async([&, i] {
            // fetch_add returns the count before the addition, so anything but 0 means that
            // another job is still inside.
            if (running.fetch_add(1) != 0)
                overlapped = true;
            worker = std::this_thread::get_id();
            order.push_back(i);
            // Gives other threads a chance to run in the middle of a job, which makes an overlap
            // more likely to show.
            std::this_thread::yield();
            running.fetch_sub(1);
        });
    }
    // sync waits for everything queued before it.
    const std::size_t seen = queue.sync([&] { return order.size(); });
    EXPECT_EQ(seen, 200u);
    EXPECT_FALSE(overlapped);
    EXPECT_NE(worker, std::this_thread::get_id());
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(order[i], i);
}

TEST(SerialQueue, SyncFromTheQueueItselfRunsInPlaceInsteadOfWaitingForItself)
{
    SerialQueue queue("com.klemvo.test.reentry");
    std::promise<int> result;
    // The inner sync runs on the queue's own thread. Queued normally, it would wait for the job
    // that is waiting for it.
    queue.async([&] { result.set_value(queue.sync([&] { return queue.isCurrent() ? 7 : -1; })); });
    auto future = result.get_future();
    ASSERT_EQ(future.wait_for(60s), std::future_status::ready) << "sync on the queue deadlocked";
    EXPECT_EQ(future.get(), 7);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, DelayedJobsWaitForTheirDeadlineAndRunInDeadlineOrder)
{
    SerialQueue queue("com.klemvo.test.after");
    std::vector<int> order;
    // Taken before the submission, so the measured delay cannot come out shorter than the real
    // one.
    const auto submitted = SerialQueue::Clock::now();
    SerialQueue::Clock::time_point ranAt;
    std::promise<void> lastDone;
    // Submitted in the reverse of the order in which the jobs are due.
    queue.after(300ms, [&] {
        order.push_back(2);
        ranAt = SerialQueue::Clock::now();
        lastDone.set_value();
    });
    queue.after(100ms, [&] { order.push_back(1); });
    queue.async([&] { order.push_back(0); });
    ASSERT_EQ(lastDone.get_future().wait_for(60s), std::future_status::ready);
    // The promise is fulfilled inside the last job, so this waits until that job has returned.
    queue.sync([] {});
    EXPECT_EQ(order, (std::vector<int> {0, 1, 2}));
    EXPECT_GE(ranAt - submitted, 300ms);
}

TEST(SerialQueue, DestructionRunsWhatIsQueuedButDropsDelayedJobsNotYetDue)
{
    std::atomic<int> ran = 0;
    std::atomic<bool> delayedRan = false;
    {
        SerialQueue queue("com.klemvo.test.drain");
        // Not due within the test. A destructor that waited for it would block for an hour.
        queue.after(1h, [&] { delayedRan = true; });
        for (int i = 0; i < 50; ++i)
            queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);
    EXPECT_FALSE(delayedRan.load());
}

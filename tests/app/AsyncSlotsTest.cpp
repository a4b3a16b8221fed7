/*
 * Tests the gate that limits how many callers hold a slot at once. The first test drives it from
 * one thread, where callbacks run inside acquire() or release() and the order can be checked
 * exactly. The second lets many threads compete and checks the highest number of holders.
 */
#include "app/AsyncSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

TEST(AsyncSlots, AdmitsUpToTheLimitAndHandsSlotsToWaitersInArrivalOrder)
{
    AsyncSlots gate(2);
    std::vector<int> admitted;
    // Callers 0 and 1 get the two slots at once; 2 to 5 wait.
    for (int i = 0; i < 6; ++i)
        gate.acquire([&admitted, i] { admitted.push_back(i); });

    EXPECT_EQ(admitted, (std::vector<int>{0, 1}));
    EXPECT_EQ(gate.inUse(), 2);
    EXPECT_EQ(gate.waiting(), 4);

    // A released slot passes straight on: the count of holders never drops
    // while anyone waits.
    gate.release();
    EXPECT_EQ(admitted, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(gate.inUse(), 2);
    gate.release();
    gate.release();
    gate.release();
    EXPECT_EQ(admitted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(gate.waiting(), 0);
    // The last two callers admitted still hold their slots.
    EXPECT_EQ(gate.inUse(), 2);

    gate.release();
    gate.release();
    EXPECT_EQ(gate.inUse(), 0);
    // A new caller is admitted at once again.
    bool ran = false;
    gate.acquire([&ran] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(gate.inUse(), 1);
}

TEST(AsyncSlots, HoldsTheLimitUnderContentionFromManyThreads)
{
    AsyncSlots gate(4);
    std::atomic<int> holders = 0;
    std::atomic<int> peak = 0;
    std::atomic<int> finished = 0;
    constexpr int callers = 64;

    // Each holder works briefly on its own thread and then gives the slot back.
    std::vector<std::thread> workers;
    std::mutex workersMutex;
    std::function<void()> hold = [&] {
        const int now = ++holders;
        int seen = peak.load();
        // Raises peak to now. A failed exchange reloads seen, so the loop ends once peak is at
        // least now.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        std::lock_guard lock(workersMutex);
        workers.emplace_back([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Must come before release(), which may admit the next holder at once; the other order
            // could count five.
            --holders;
            gate.release();
            ++finished;
        });
    };
    std::vector<std::thread> callersThreads;
    for (int i = 0; i < callers; ++i)
        callersThreads.emplace_back([&] { gate.acquire(hold); });
    for (auto &t : callersThreads)
        t.join();
    // Joining earlier could deadlock: a worker inside release() may need workersMutex to start the
    // next one.
    while (finished.load() < callers)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        std::lock_guard lock(workersMutex);
        for (auto &t : workers)
            t.join();
    }
    EXPECT_LE(peak.load(), 4);
    EXPECT_EQ(gate.inUse(), 0);
    EXPECT_EQ(gate.waiting(), 0);
}

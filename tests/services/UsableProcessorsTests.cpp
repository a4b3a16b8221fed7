// The processors an engine sizes its threads by are the ones this process
// may run on, not the machine's.
#include "services/UsableProcessors.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace {

TEST(UsableProcessors, ContainerQuotasRoundUpToWholeProcessors)
{
    // The quota is divided by the period and rounded up: 150000 / 100000 = 1.5 gives 2, and 50000
    // / 100000 = 0.5 gives 1. A quota of "max", zero or -1, like unreadable text, gives no number
    // at all.
    struct Case {
        const char *cpuMax;
        std::optional<int> processors;
    };
    for (const Case &c : {Case{"200000 100000\n", 2}, Case{"150000 100000", 2}, Case{"50000 100000", 1},
                          Case{"max 100000\n", std::nullopt}, Case{"", std::nullopt}, Case{"0 100000", std::nullopt},
                          Case{"garbage", std::nullopt}}) {
        SCOPED_TRACE(c.cpuMax);
        EXPECT_EQ(UsableProcessors::fromCpuMax(c.cpuMax), c.processors);
    }
    EXPECT_EQ(UsableProcessors::fromCfsQuota("300000\n", "100000\n"), 3);
    EXPECT_EQ(UsableProcessors::fromCfsQuota("-1\n", "100000\n"), std::nullopt);
    EXPECT_EQ(UsableProcessors::fromCfsQuota("", ""), std::nullopt);
}

// `taskset -c 0,1` on a many-core machine: two processors, whatever the
// machine has.
TEST(UsableProcessors, FollowTheAffinityMask)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 3)
        GTEST_SKIP() << "needs a machine with three processors to narrow to two";
    // Taken before the mask is narrowed, as the baseline for the comparison below.
    const int unrestricted = UsableProcessors::count();

    cpu_set_t two;
    CPU_ZERO(&two);
    int taken = 0;
    // Picks the first two processors the process may already use, since these need not be numbers
    // 0 and 1.
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof two, &two), 0);
    const int narrowed = UsableProcessors::count();
    // The full mask is restored before the expectations, so a wrong count cannot leave later tests
    // narrowed.
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);

    // An unrestricted count of 1 must stay 1, hence the minimum.
    EXPECT_EQ(narrowed, std::min(2, unrestricted));
    EXPECT_GE(unrestricted, narrowed);
}

} // namespace

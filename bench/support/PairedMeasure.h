#pragma once

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

// Two measures taken in one iteration, their order rotating, so the load of
// the machine hits both alike; the report prints the mean and the fastest
// ratio of the first to the second (in milliseconds of the clock measured).
namespace benchsupport {

struct Pair {
    double wall[2] = {0, 0};
    double fastest[2] = {1e300, 1e300};
};

// `clock` reads seconds: wall time unless a measure asks for another one
// (processor time, which other programs' load inflates far less).
template <typename Run, typename Clock = double (*)()>
void timeInTurn(Pair &pair, int rotation, Run run, Clock clock = wallSeconds)
{
    for (int step = 0; step < 2; ++step) {
        const int which = (step + rotation) % 2;
        const double before = clock();
        run(which);
        const double took = clock() - before;
        pair.wall[which] += took;
        pair.fastest[which] = std::min(pair.fastest[which], took);
    }
}

inline void report(benchmark::State &state, const Pair &pair, const char *ours, const char *yardstick,
                   const char *counter)
{
    const double n = double(state.iterations());
    const double mean = pair.wall[0] / pair.wall[1];
    const double fastest = pair.fastest[0] / pair.fastest[1];
    std::fprintf(stderr, "%s %.3f ms, %s %.3f ms: %.2f× (fastest %.2f×)\n", ours, pair.wall[0] * 1000 / n, yardstick,
                 pair.wall[1] * 1000 / n, mean, fastest);
    state.counters[counter] = mean;
    state.counters[std::string(counter) + "_fastest"] = fastest;
}

} // namespace benchsupport

#pragma once

#include <QByteArray>

#include <optional>

// How many processors this process may really run on: the CPUs its affinity
// mask allows, lowered by a container's CPU quota (cgroup v2 `cpu.max`, or
// v1's `cpu.cfs_quota_us` over `cpu.cfs_period_us`). A machine's core count
// overstates it under `taskset`, a container limit or a batch scheduler, and
// an engine sized from it runs more threads than cores and crawls.
namespace UsableProcessors {

// At least 1. Reads the system afresh; callable from any thread.
int count();

// The whole processors a cgroup v2 `cpu.max` line allows ("200000 100000"
// → 2, rounded up: "150000 100000" → 2), or nothing for "max" and anything
// unreadable.
std::optional<int> fromCpuMax(const QByteArray &contents);

// The same for cgroup v1's quota and period files (a quota of -1 is none).
std::optional<int> fromCfsQuota(const QByteArray &quota, const QByteArray &period);

} // namespace UsableProcessors

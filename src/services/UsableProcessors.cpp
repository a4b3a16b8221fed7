/*
 * Works out how many processors the process may use by taking the smaller of its affinity count
 * and its cgroup quota. count() combines the two; the quota text goes through fromCpuMax() or
 * fromCfsQuota(), which both end in wholeProcessors(). An empty optional means that a source sets
 * no limit or could not be read.
 */
#include "services/UsableProcessors.h"

#include <QFile>

#include <algorithm>
#include <sched.h>
#include <thread>

namespace UsableProcessors {

namespace {

std::optional<int> wholeProcessors(qint64 quota, qint64 period)
{
    if (quota <= 0 || period <= 0)
        return std::nullopt;
    // Rounds up: 150000 over 100000 is 249999 / 100000 = 2, and 50000 over 100000 gives 1.
    return int(std::max<qint64>(1, (quota + period - 1) / period));
}

QByteArray readSmallFile(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(256);
}

std::optional<int> affinityCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Fails when the kernel's CPU mask is larger than cpu_set_t; count() then uses
    // hardware_concurrency().
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return std::nullopt;
    const int n = CPU_COUNT(&set);
    return n > 0 ? std::optional<int>(n) : std::nullopt;
}

std::optional<int> quotaCount()
{
    // The process's own cgroup is the one a container limits; its files are
    // seen at the mount's root from inside the container.
    if (const auto v2 = fromCpuMax(readSmallFile("/sys/fs/cgroup/cpu.max")))
        return v2;
    // Reached when cpu.max is missing or says "max". Missing v1 files read as empty text, which
    // does not parse, so no quota results.
    return fromCfsQuota(readSmallFile("/sys/fs/cgroup/cpu/cpu.cfs_quota_us"),
                        readSmallFile("/sys/fs/cgroup/cpu/cpu.cfs_period_us"));
}

} // namespace

std::optional<int> fromCpuMax(const QByteArray &contents)
{
    const QList<QByteArray> fields = contents.trimmed().split(' ');
    if (fields.size() != 2)
        return std::nullopt;
    bool quotaOk = false;
    bool periodOk = false;
    const qint64 quota = fields[0].toLongLong(&quotaOk);
    const qint64 period = fields[1].toLongLong(&periodOk);
    if (!quotaOk || !periodOk)
        return std::nullopt;
    return wholeProcessors(quota, period);
}

std::optional<int> fromCfsQuota(const QByteArray &quota, const QByteArray &period)
{
    bool quotaOk = false;
    bool periodOk = false;
    const qint64 q = quota.trimmed().toLongLong(&quotaOk);
    const qint64 p = period.trimmed().toLongLong(&periodOk);
    if (!quotaOk || !periodOk)
        return std::nullopt;
    return wholeProcessors(q, p);
}

int count()
{
    int usable = affinityCount().value_or(int(std::thread::hardware_concurrency()));
    if (const auto quota = quotaCount())
        usable = std::min(usable, *quota);
    // hardware_concurrency() may return 0 when it does not know, hence the lower bound.
    return std::max(1, usable);
}

} // namespace UsableProcessors

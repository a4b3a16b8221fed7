/*
 * Puts an Inhibit service on the given bus and, for each call that gets a pipe, sends the write
 * end to the caller and keeps the read end. The call and its read end are appended under one lock,
 * so the same index finds both; the destructor closes the read ends.
 */
#include "FakeLogin1.h"

#include <QMutexLocker>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace testsupport {

FakeLogin1::FakeLogin1(QDBusConnection connection) : connection_(std::move(connection))
{
    registered_ = connection_.isConnected()
        && connection_.registerObject(QStringLiteral("/org/freedesktop/login1"), this, QDBusConnection::ExportAllSlots)
        && connection_.registerService(QStringLiteral("org.freedesktop.login1"));
}

FakeLogin1::~FakeLogin1()
{
    if (registered_) {
        connection_.unregisterService(QStringLiteral("org.freedesktop.login1"));
        connection_.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    }
    for (int fd : std::as_const(readEnds_))
        ::close(fd);
}

QList<FakeLogin1::Call> FakeLogin1::calls() const
{
    QMutexLocker lock(&mutex_);
    return calls_;
}

bool FakeLogin1::isReleased(int index) const
{
    QMutexLocker lock(&mutex_);
    if (index < 0 || index >= readEnds_.size())
        return false;
    pollfd entry{readEnds_[index], POLLIN, 0};
    // With a zero timeout poll returns at once. An open, unwritten pipe gives 0, so false; POLLHUP
    // comes when the last write end closes.
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLHUP);
}

QDBusUnixFileDescriptor FakeLogin1::Inhibit(const QString &what, const QString &who, const QString &why,
                                            const QString &mode)
{
    int ends[2] = {-1, -1};
    // Without a pipe nothing is recorded, so the indexes stay aligned.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    // The descriptor object keeps its own copy until the reply is sent.
    QDBusUnixFileDescriptor handed(ends[1]);
    ::close(ends[1]);
    QMutexLocker lock(&mutex_);
    calls_.append({what, who, why, mode});
    readEnds_.append(ends[0]);
    return handed;
}

} // namespace testsupport

#include "media/TransportStreamSniffer.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first bytes of a regular file; nothing for anything else. Opened
// non-blocking so a FIFO under a media name cannot stall the caller.
QByteArray headOfRegularFile(const QString &path, qsizetype size)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray head;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        head.resize(size);
        qsizetype filled = 0;
        while (filled < size) {
            const ssize_t n = ::read(fd, head.data() + filled, static_cast<size_t>(size - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            filled += n;
        }
        head.truncate(filled);
    }
    ::close(fd);
    return head;
}

} // namespace

bool looksLikeMPEGTransportStream(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QByteArray head = headOfRegularFile(url.toLocalFile(), 1024);
    const qsizetype n = head.size();
    if (n < 565)
        return false;
    // The sync byte opens four consecutive 188-byte packets.
    const qsizetype m = std::min<qsizetype>(n, 752);
    const auto sync = [&head](qsizetype at) { return quint8(head[at]) == 0x47; };
    for (qsizetype k = 0; k < m - 564; ++k) {
        if (sync(k) && sync(k + 188) && sync(k + 376) && sync(k + 564))
            return true;
    }
    return false;
}

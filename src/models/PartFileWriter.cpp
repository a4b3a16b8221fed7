#include "models/PartFileWriter.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

PartFileWriter::~PartFileWriter() { close(); }

int PartFileWriter::open(const QString &path, qint64 position)
{
    close();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    if (::ftruncate(fd, position) != 0 || ::lseek(fd, position, SEEK_SET) != position) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

int PartFileWriter::write(const QByteArray &bytes)
{
    if (fd_ < 0)
        return EBADF;
    const char *data = bytes.constData();
    qsizetype remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t n = ::write(fd_, data, static_cast<size_t>(remaining));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        remaining -= n;
    }
    return 0;
}

void PartFileWriter::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

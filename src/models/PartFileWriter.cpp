/*
 * Cuts, positions and fills one partial file through a raw descriptor, handing errno values back
 * as return codes. open() has to succeed before write() can; fd_ is -1 whenever no file is held,
 * which makes close() repeatable.
 */
#include "models/PartFileWriter.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PartFileWriter::~PartFileWriter() { close(); }

int PartFileWriter::open(const QString &path, qint64 position)
{
    close();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    // A file with another name shares its data with it: writing would
    // change that file too. The next turn removes such a partial.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) {
        const int error = S_ISREG(status.st_mode) ? EMLINK : EEXIST;
        ::close(fd);
        return error;
    }
    // Bytes past position are dropped and a shorter file is extended with zeros, so with position
    // 100 the next byte lands at offset 100.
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
    // One call may take only part of the buffer: if 4 of 10 bytes went out, the loop goes on with
    // the last 6.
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

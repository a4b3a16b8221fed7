/*
 * Opens the file exclusively, writes in a loop, and unlinks the name again if not every byte went
 * in.
 */
#include "services/NewPrivateFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

bool writeNewPrivateFile(const QString &path, const QByteArray &contents)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.constData() + written, size_t(contents.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // A write may take only part: with 10 bytes wanted and 4 taken, the next call starts at
        // offset 4 and asks for 6.
        written += n;
    }
    ::close(fd);
    if (written == contents.size())
        return true;
    ::unlink(name.constData());
    return false;
}

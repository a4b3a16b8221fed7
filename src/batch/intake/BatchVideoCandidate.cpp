#include "batch/intake/BatchVideoCandidate.h"

#include "batch/intake/BatchIntake.h"
#include "media/TransportStreamSniffer.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>

#include <sys/stat.h>

namespace BatchVideoCandidate {

namespace {

// Why a path cannot be looked at.
Verdict verdictOfError(int error)
{
    return error == EACCES ? Verdict::unreachable : Verdict::missing;
}

} // namespace

Verdict examine(const QString &path, BatchFileSystem &fileSystem)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(encoded.constData(), &entry) != 0)
        return verdictOfError(errno);
    struct stat target = entry;
    if (S_ISLNK(entry.st_mode) && ::stat(encoded.constData(), &target) != 0)
        return errno == EACCES ? Verdict::unreachable : Verdict::danglingLink;
    if (S_ISDIR(target.st_mode))
        return Verdict::folder;
    const QString extension = QFileInfo(path).suffix().toLower();
    if (!BatchIntake::mediaExtensions().contains(extension))
        return Verdict::notAVideo;
    if (!S_ISREG(target.st_mode))
        return Verdict::notRegularFile;
    if (!fileSystem.opensForReading(path))
        return Verdict::unreadable;
    if (extension == QStringLiteral("ts") && !looksLikeMPEGTransportStream(QUrl::fromLocalFile(path)))
        return Verdict::notAVideo;
    return Verdict::video;
}

} // namespace BatchVideoCandidate

/*
 * Judges a path by what the disk holds under it and gives one verdict, for a video or for a
 * subtitle. Both examinations start at the entry itself, go on to the target of a link and the
 * file type, and only then open the file. The first test that fails decides, so the order of the
 * tests sets which reason is told. No state is kept between calls.
 */
#include "batch/intake/BatchVideoCandidate.h"

#include "batch/common/BatchOutputMark.h"
#include "batch/intake/BatchIntake.h"
#include "media/TransportStreamSniffer.h"
#include "services/Localization.h"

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
    // EACCES means a folder of the path refused to be searched; other errors, such as ENOENT or
    // ELOOP, count as missing.
    return error == EACCES ? Verdict::unreachable : Verdict::missing;
}

} // namespace

Verdict examine(const QString &path, BatchFileSystem &fileSystem)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat entry {};
    // lstat() does not follow a link, so a link to nothing passes here and is told apart from an
    // absent name below.
    if (::lstat(encoded.constData(), &entry) != 0)
        return verdictOfError(errno);
    struct stat target = entry;
    if (S_ISLNK(entry.st_mode) && ::stat(encoded.constData(), &target) != 0)
        return errno == EACCES ? Verdict::unreachable : Verdict::danglingLink;
    if (S_ISDIR(target.st_mode))
        return Verdict::folder;
    // The extension is that of the path given, not of a link's target, and "Clip.TS" is looked up
    // as "ts".
    const QString extension = QFileInfo(path).suffix().toLower();
    if (!BatchIntake::mediaExtensions().contains(extension))
        return Verdict::notAVideo;
    if (!S_ISREG(target.st_mode))
        return Verdict::notRegularFile;
    if (!fileSystem.opensForReading(path))
        return Verdict::unreadable;
    if (extension == QStringLiteral("ts") && !looksLikeMPEGTransportStream(QUrl::fromLocalFile(path)))
        return Verdict::notAVideo;
    // Its own burned videos are no sources, wherever they lie and whatever
    // the output settings are now.
    if (BatchOutputMark::isOwn(path))
        return Verdict::batchOutput;
    return Verdict::video;
}

SubtitleVerdict examineSubtitle(const QString &path, BatchFileSystem &fileSystem)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(encoded.constData(), &entry) != 0)
        return errno == EACCES ? SubtitleVerdict::unreachable : SubtitleVerdict::absent;
    struct stat target = entry;
    if (S_ISLNK(entry.st_mode) && ::stat(encoded.constData(), &target) != 0)
        return errno == EACCES ? SubtitleVerdict::unreachable : SubtitleVerdict::danglingLink;
    if (S_ISDIR(target.st_mode))
        return SubtitleVerdict::folder;
    if (!S_ISREG(target.st_mode))
        return SubtitleVerdict::notRegularFile;
    if (!fileSystem.opensForReading(path))
        return SubtitleVerdict::unreadable;
    return SubtitleVerdict::subtitle;
}

LocalizedMessage subtitleProblem(SubtitleVerdict verdict)
{
    switch (verdict) {
    case SubtitleVerdict::subtitle:
    case SubtitleVerdict::absent:
        break;
    case SubtitleVerdict::unreachable:
        return localizedMessage("所在的文件夹进不去");
    case SubtitleVerdict::folder:
        return localizedMessage("它是文件夹");
    case SubtitleVerdict::notRegularFile:
        return localizedMessage("不是普通文件，而是管道、设备或套接字");
    case SubtitleVerdict::danglingLink:
        return localizedMessage("链接指向的文件不存在");
    case SubtitleVerdict::unreadable:
        return localizedMessage("没有读权限");
    }
    // Reached by subtitle and absent, which break out of the switch, and by a value outside the
    // enum.
    return localizedMessage("不能当作字幕读取");
}

} // namespace BatchVideoCandidate

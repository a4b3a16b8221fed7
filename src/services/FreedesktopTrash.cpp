#include "services/FreedesktopTrash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace FreedesktopTrash {

namespace {

constexpr const char *infoSuffix = ".trashinfo";
// Room for "-NNNN" and ".trashinfo" after a name in the Trash.
constexpr qsizetype reservedBytes = 5 + 10;
constexpr int maxAttempts = 10000;

std::optional<struct stat> statusOf(const QString &path, bool followLink)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLink ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status)) != 0)
        return std::nullopt;
    return status;
}

// A folder of ours at `path`, made when missing (0700): never a link.
bool ownFolder(const QString &path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    const auto status = statusOf(path, false);
    return status && S_ISDIR(status->st_mode) && status->st_uid == ::getuid();
}

// The device the folder at `path`, or its nearest existing parent, is on.
std::optional<dev_t> deviceOf(QString path)
{
    for (;;) {
        if (const auto status = statusOf(path, true))
            return status->st_dev;
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return std::nullopt;
        path = parent;
    }
}

struct TrashFolder {
    QString path;
    QString topDirectory; // empty for the home Trash
};

// The Trash for an item on `device`, made when missing; nothing when none
// can be used.
std::optional<TrashFolder> trashFor(dev_t device, const QString &itemPath)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dataHome.isEmpty() && deviceOf(dataHome) == device) {
        const QString trash = dataHome + QStringLiteral("/Trash");
        if (!QDir().mkpath(dataHome) || !ownFolder(trash))
            return std::nullopt;
        return TrashFolder{trash, {}};
    }
    const QString top = QStorageInfo(QFileInfo(itemPath).absolutePath()).rootPath();
    if (top.isEmpty())
        return std::nullopt;
    const QString uid = QString::number(::getuid());
    // An administrator's shared $topdir/.Trash counts only when it is a real
    // folder with the sticky bit.
    const QString shared = QDir(top).filePath(QStringLiteral(".Trash"));
    if (const auto status = statusOf(shared, false);
        status && S_ISDIR(status->st_mode) && (status->st_mode & S_ISVTX)) {
        const QString trash = shared + QLatin1Char('/') + uid;
        if (ownFolder(trash))
            return TrashFolder{trash, top};
    }
    const QString trash = QDir(top).filePath(QStringLiteral(".Trash-") + uid);
    if (ownFolder(trash))
        return TrashFolder{trash, top};
    return std::nullopt;
}

// `name` cut at a character boundary so that it and the Trash's additions
// fit a file name; the ending after the last dot is kept when it is short.
QString trashableName(const QString &name)
{
    const qsizetype room = NAME_MAX - reservedBytes;
    if (QFile::encodeName(name).size() <= room)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ending = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - ending.size());
    while (!stem.isEmpty() && QFile::encodeName(stem + ending).size() > room) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + ending;
}

} // namespace

std::variant<QString, int> moveToTrash(const QString &path)
{
    const QFileInfo item(path);
    const QString absolute = QDir::cleanPath(item.absoluteFilePath());
    const auto status = statusOf(absolute, false);
    if (!status)
        return errno;
    const std::optional<TrashFolder> trash = trashFor(status->st_dev, absolute);
    if (!trash)
        return EACCES;
    const QString files = trash->path + QStringLiteral("/files");
    const QString info = trash->path + QStringLiteral("/info");
    if (!ownFolder(files) || !ownFolder(info))
        return EACCES;

    // The information file is made first and exclusively: it reserves the
    // name against another program trashing a file of the same name.
    const QString base = trashableName(item.fileName());
    QString name;
    int infoFd = -1;
    for (int attempt = 0; attempt < maxAttempts && infoFd < 0; ++attempt) {
        name = attempt == 0 ? base : base + QString::asprintf("-%04d", attempt);
        if (statusOf(files + QLatin1Char('/') + name, false))
            continue;
        infoFd = ::open(QFile::encodeName(info + QLatin1Char('/') + name + QLatin1String(infoSuffix)).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (infoFd < 0 && errno != EEXIST)
            return errno;
    }
    if (infoFd < 0)
        return EEXIST;
    const QString infoPath = info + QLatin1Char('/') + name + QLatin1String(infoSuffix);
    const QString target = files + QLatin1Char('/') + name;
    if (::rename(QFile::encodeName(absolute).constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::close(infoFd);
        ::unlink(QFile::encodeName(infoPath).constData());
        return error;
    }
    // A Trash on another device names the item relative to its top folder.
    QString original = absolute;
    if (!trash->topDirectory.isEmpty())
        original = QDir(trash->topDirectory).relativeFilePath(absolute);
    const QByteArray text = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(original, "/")
                            + "\nDeletionDate="
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8()
                            + "\n";
    const bool written = ::write(infoFd, text.constData(), size_t(text.size())) == text.size();
    ::close(infoFd);
    if (!written) {
        // Without its information the item could not be put back: it goes
        // back where it was.
        const int error = errno ? errno : EIO;
        ::rename(QFile::encodeName(target).constData(), QFile::encodeName(absolute).constData());
        ::unlink(QFile::encodeName(infoPath).constData());
        return error;
    }
    return target;
}

} // namespace FreedesktopTrash

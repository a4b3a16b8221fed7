/*
 * Works out which directory a configured subfolder now is, which file names count as media, and
 * where a path lies relative to a root or to excluded trees; it also moves and creates files
 * without overwriting. The path tests share normalizedComponents(), so they compare resolved whole
 * components rather than text prefixes. The functions that write take open directory descriptors:
 * openDirectoryChain() yields one, which moveWithoutOverwriteAt() or createExclusivelyAt() can
 * then work in. Nothing is kept between calls except one constant set of extensions.
 */
#include "watch/WatchPathRules.h"

#include "transcode/common/OutputLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WatchPathRules {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// A NUL is refused because the system calls take C strings: a name with one inside would be cut
// there and reach a different item.
bool isPlainComponent(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// "base.ext", "base 2.ext", …: a name that was at the limit gives up
// characters of its base for the number.
QString nameWithNumber(const QString &base, const QString &extension, int n)
{
    // The first try carries no number: "clip" with "mov" gives "clip.mov" for 1 and "clip 2.mov"
    // for 2.
    QString tail = n == 1 ? QString() : QLatin1Char(' ') + QString::number(n);
    if (!extension.isEmpty())
        tail += QLatin1Char('.') + extension;
    return OutputLocations::fittedFileName(base, tail).value_or(base + tail);
}

} // namespace

// A negative value means that nothing is owned, as after a failed open.
FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// stat() follows links, so a link to a directory passes here, while inode() reports the link's own
// number.
bool isExistingDirectory(const QString &path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(native(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::uint64_t> inode(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(native(path).constData(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_ino);
}

// Tries the name with its inode, then scans for the inode, then falls back to the name alone. If
// "A" was recorded with inode 10 but now has 20 while "B" has 10, the result is renamed to "B"; if
// no entry has 10, "A" is still found by name.
SubdirectoryResolution resolveWatchSubdirectory(const QString &workspace, const WatchSubdirectory &folder,
                                                const std::optional<QString> &expectedVolumeUUID,
                                                const VolumeUUIDProvider &volumeUUID)
{
    const QString candidate = QDir(workspace).filePath(folder.name);
    const bool nameIsDirectory = isPlainComponent(folder.name) && isExistingDirectory(candidate);
    if (nameIsDirectory && (!folder.inode || inode(candidate) == folder.inode))
        return SubdirectoryResolution::found(candidate);
    // Without a recorded inode there is nothing to search by, so the result is absent; missing is
    // kept for a folder that was once identified.
    if (!folder.inode)
        return SubdirectoryResolution::absent();

    // Inodes mean nothing on another volume: the name decides there.
    const auto fallback = [&] {
        return nameIsDirectory ? SubdirectoryResolution::found(candidate) : SubdirectoryResolution::missing();
    };
    // A UUID that cannot be read counts as a different volume. Without an expected UUID the inode
    // search goes ahead unchecked.
    if (expectedVolumeUUID) {
        const std::optional<QString> actual = volumeUUID ? volumeUUID(workspace) : std::nullopt;
        if (!actual || *actual != *expectedVolumeUUID)
            return fallback();
    }
    const QDir directory(workspace);
    if (!directory.exists())
        return fallback();
    // Links are left out because inode() would compare the link's own number, not that of its
    // target.
    const QStringList names =
        directory.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : names) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = directory.filePath(name);
        // The entry is checked again because it may have changed since the listing. folder.inode
        // is set by now, so a failed lookup cannot pass as a match.
        if (isExistingDirectory(path) && inode(path) == folder.inode)
            return SubdirectoryResolution::renamed(path, name);
    }
    return fallback();
}

const QSet<QString> &partialDownloadExtensions()
{
    // Entries are lower case and without the dot, the form isWatchableMediaFile() looks up.
    static const QSet<QString> extensions = {
        QStringLiteral("part"),    QStringLiteral("crdownload"), QStringLiteral("download"),
        QStringLiteral("tmp"),     QStringLiteral("temp"),       QStringLiteral("partial"),
        QStringLiteral("!ut"),     QStringLiteral("opdownload"),
    };
    return extensions;
}

bool isWatchableMediaFile(const QString &path, const QSet<QString> &readableExtensions)
{
    const QString name = QFileInfo(path).fileName();
    // The last dot decides, so "movie.mp4.part" is judged as "part" and refused. Names without a
    // dot or ending in one have no extension to judge.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1)
        return false;
    // Only the file's side is lowered: readableExtensions must hold lower-case entries for
    // "Clip.MOV" to match "mov".
    const QString extension = name.mid(dot + 1).toLower();
    if (partialDownloadExtensions().contains(extension) || !readableExtensions.contains(extension))
        return false;
    // "._" starts the sidecar files macOS writes on foreign volumes; they repeat the media
    // extension but hold no media.
    return !name.startsWith(QLatin1String("._"));
}

QStringList normalizedComponents(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    const QString cleaned = QDir::cleanPath(path);
    QStringList rest;
    QString prefix = cleaned;
    // Resolve the longest prefix that exists; the rest is kept as cleaned.
    while (true) {
        // canonicalFilePath() is empty for a path that does not exist, which moves the search one
        // level up. If /m/link points to /data and "new" does not exist, /m/link/new/a gives "/",
        // "data", "new", "a".
        const QString resolved = QFileInfo(prefix).canonicalFilePath();
        if (!resolved.isEmpty()) {
            QString full = resolved;
            for (const QString &name : rest)
                full += (full.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name;
            full = QDir::cleanPath(full);
            QStringList components{QStringLiteral("/")};
            components += full.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            return components;
        }
        if (prefix == QLatin1String("/"))
            break;
        const qsizetype slash = prefix.lastIndexOf(QLatin1Char('/'));
        rest.prepend(prefix.mid(slash + 1));
        prefix = slash <= 0 ? QStringLiteral("/") : prefix.left(slash);
    }
    QStringList components{QStringLiteral("/")};
    components += cleaned.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return components;
}

bool isInExcludedSubtree(const QString &path, const QList<QStringList> &excluded)
{
    if (excluded.isEmpty())
        return false;
    QStringList components = normalizedComponents(path);
    // Both sides are brought to the composed form, since the same accented name can be stored as
    // one character or as a letter plus a combining mark.
    for (QString &component : components)
        component = component.normalized(QString::NormalizationForm_C);
    for (const QStringList &list : excluded) {
        if (list.size() > components.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < list.size() && same; ++i)
            same = list.at(i).normalized(QString::NormalizationForm_C) == components.at(i);
        if (same)
            return true;
    }
    return false;
}

std::optional<QStringList> relativeDirectoryComponents(const QString &filePath, const QString &root)
{
    const QStringList rootComponents = normalizedComponents(root);
    if (rootComponents.isEmpty())
        return std::nullopt;
    // The parent is resolved, not the file itself, so a file that is a link is placed by where the
    // link stands. For root /w, /w/a/b/c.mov gives "a", "b".
    const QString parent = QFileInfo(QDir::cleanPath(filePath)).path();
    const QStringList parentComponents = normalizedComponents(parent);
    if (parentComponents.isEmpty() || parentComponents.size() < rootComponents.size())
        return std::nullopt;
    for (qsizetype i = 0; i < rootComponents.size(); ++i) {
        if (parentComponents.at(i) != rootComponents.at(i))
            return std::nullopt;
    }
    const QStringList relative = parentComponents.mid(rootComponents.size());
    if (relative.contains(QStringLiteral("..")))
        return std::nullopt;
    return relative;
}

bool renameExclusively(int fromDirectory, const QString &fromName, int toDirectory, const QString &toName)
{
    const QByteArray from = native(fromName);
    const QByteArray to = native(toName);
    if (::renameat2(fromDirectory, from.constData(), toDirectory, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes mean that the file system or kernel does not know the flag. Other errors, an
    // existing target among them, are final and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // No RENAME_NOREPLACE here: a hard link fails on an existing name too.
    if (::linkat(fromDirectory, from.constData(), toDirectory, to.constData(), 0) != 0)
        return false;
    // If the old name cannot be removed, the new one is taken back, so that a failed move does not
    // leave the file under two names.
    if (::unlinkat(fromDirectory, from.constData(), 0) != 0) {
        ::unlinkat(toDirectory, to.constData(), 0);
        return false;
    }
    return true;
}

std::optional<QString> moveWithoutOverwriteAt(const QString &sourcePath, int destinationDirectory,
                                              const QString &folderPath)
{
    const QFileInfo source(sourcePath);
    const QString name = source.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place is part of the base, so ".hidden" is numbered as ".hidden 2".
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    const QString absoluteSource = source.absoluteFilePath();
    for (int n = 1; n <= 99; ++n) {
        const QString candidate = nameWithNumber(base, extension, n);
        // The rename itself tests whether the name is free; checking first would leave a gap in
        // which another process could take it. The absolute source path makes AT_FDCWD irrelevant.
        if (renameExclusively(AT_FDCWD, absoluteSource, destinationDirectory, candidate))
            return QDir(folderPath).filePath(candidate);
    }
    return std::nullopt;
}

int createExclusivelyAt(int directory, const QString &name)
{
    // errno is set because no system call has run yet, so a caller that reads it finds a matching
    // cause.
    if (!isPlainComponent(name)) {
        errno = EINVAL;
        return -1;
    }
    return ::openat(directory, native(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    0644);
}

int openDirectoryChain(const QString &base, const QStringList &components)
{
    // Links in the base itself are followed; only the components below it refuse them. The caller
    // owns the returned descriptor. Folders created before a later failure stay.
    int fd = ::open(native(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QString &component : components) {
        if (fd < 0)
            return -1;
        if (!isPlainComponent(component)) {
            ::close(fd);
            return -1;
        }
        const QByteArray name = native(component);
        // EEXIST is accepted for whatever holds the name; the openat() below then refuses it
        // unless it is a real directory.
        if (::mkdirat(fd, name.constData(), 0755) != 0 && errno != EEXIST) {
            ::close(fd);
            return -1;
        }
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

} // namespace WatchPathRules

/*
 * Identifies directories and volumes by the numbers stat() reports. make() stores a path with its
 * device and inode as JSON, and resolve() reads that back, checks the directory now at the path
 * and issues a new record when the numbers differ. systemVolumeUUID() stands apart: it matches a
 * path's device number against the block devices linked under their UUIDs.
 */
#include "watch/WorkspaceBookmark.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdint>

namespace WorkspaceBookmark {

namespace {

struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

std::optional<Identity> directoryIdentity(const QString &path)
{
    // stat() follows links, so a path that is a link is identified by the directory it points to.
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return Identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

QByteArray record(const QString &path, const Identity &identity)
{
    // Each inner pair becomes one member of a JSON object; resolve() looks up the same three keys,
    // so both must change together.
    const nlohmann::json object = {{"path", path.toStdString()}, {"dev", identity.device}, {"ino", identity.inode}};
    return QByteArray::fromStdString(object.dump());
}

} // namespace

std::optional<QByteArray> make(const QString &directoryPath)
{
    const QString path = QDir::cleanPath(directoryPath);
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    const auto identity = directoryIdentity(path);
    if (!identity)
        return std::nullopt;
    return record(path, *identity);
}

std::optional<Resolved> resolve(const QByteArray &bookmark)
{
    nlohmann::json object;
    try {
        // The explicit end pointer bounds the parse by size, and the catch turns malformed input
        // into an empty result.
        object = nlohmann::json::parse(bookmark.constData(), bookmark.constData() + bookmark.size());
    } catch (...) {
        return std::nullopt;
    }
    if (!object.is_object())
        return std::nullopt;
    const auto pathIt = object.find("path");
    const auto devIt = object.find("dev");
    const auto inoIt = object.find("ino");
    // The types are checked first because get() throws on a wrong one. A negative or fractional
    // number is not unsigned and is refused.
    if (pathIt == object.end() || !pathIt->is_string() || devIt == object.end() || !devIt->is_number_unsigned()
        || inoIt == object.end() || !inoIt->is_number_unsigned())
        return std::nullopt;
    const QString path = QString::fromStdString(pathIt->get<std::string>());
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    const auto identity = directoryIdentity(path);
    if (!identity)
        return std::nullopt;
    Resolved resolved{path, std::nullopt};
    // The path decides and the numbers only report a change: with inode 100 recorded and 200
    // found, the same path is returned along with a new record.
    if (identity->device != devIt->get<std::uint64_t>() || identity->inode != inoIt->get<std::uint64_t>())
        resolved.refreshed = record(path, *identity);
    return resolved;
}

} // namespace WorkspaceBookmark

std::optional<QString> systemVolumeUUID(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // File systems without a block device (tmpfs, overlay, FUSE) have a
    // device number with major 0 and no entry among the UUID links.
    if (major(info.st_dev) == 0)
        return std::nullopt;
    const QDir links(QStringLiteral("/dev/disk/by-uuid"));
    // QDir::System is needed because the links lead to device nodes, which are not regular files.
    const QStringList names = links.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        struct stat device {};
        // stat() follows the link to its node, whose st_rdev names the device itself; st_dev would
        // name the file system that holds the node.
        if (::stat(QFile::encodeName(links.filePath(name)).constData(), &device) == 0 && S_ISBLK(device.st_mode)
            && device.st_rdev == info.st_dev)
            return name;
    }
    return std::nullopt;
}

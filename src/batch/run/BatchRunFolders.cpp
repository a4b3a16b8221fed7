#include "batch/run/BatchRunFolders.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

void BatchRunFolders::note(const QString &folder)
{
    const QString key = QDir::cleanPath(folder);
    if (key.isEmpty() || folders_.contains(key))
        return;
    if (const std::optional<PinnedOutputFolders::Identity> found = PinnedOutputFolders::identityAt(key))
        folders_.insert(key, *found);
}

void BatchRunFolders::pin(const QString &folder, PinnedOutputFolders::Identity identity)
{
    const QString key = QDir::cleanPath(folder);
    if (!key.isEmpty())
        folders_.insert(key, identity);
}

bool BatchRunFolders::isReplaced(const QString &folder)
{
    const QString key = QDir::cleanPath(folder);
    const auto known = folders_.constFind(key);
    if (known == folders_.cend()) {
        note(key);
        return false;
    }
    return PinnedOutputFolders::identityAt(key) != *known;
}

std::optional<PinnedOutputFolders::Identity> BatchRunFolders::identity(const QString &folder) const
{
    const auto known = folders_.constFind(QDir::cleanPath(folder));
    if (known == folders_.cend())
        return std::nullopt;
    return *known;
}

std::optional<BatchPinnedFolder> BatchRunFolders::openForReading(const QString &folder)
{
    const QString key = QDir::cleanPath(folder);
    note(key);
    const int descriptor = ::open(QFile::encodeName(key).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const auto known = folders_.constFind(key);
    if (known == folders_.cend()) {
        // Neither there when the run started nor now: the reader finds
        // nothing at the plain path and says so.
        return BatchPinnedFolder(key, descriptor);
    }
    // The descriptor itself is compared, so a swap between a look at the
    // path and the open cannot slip through.
    if (descriptor < 0 || PinnedOutputFolders::identityOf(descriptor) != *known) {
        if (descriptor >= 0)
            ::close(descriptor);
        return std::nullopt;
    }
    return BatchPinnedFolder(key, descriptor);
}

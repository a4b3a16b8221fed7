/*
 * Remembers which directory each output path led to when first seen, and compares later lookups
 * with it. Paths are cleaned before use as keys, so different spellings of one folder share an
 * entry.
 */
#include "batch/BatchRunFolders.h"

#include <QDir>

void BatchRunFolders::note(const QString &folder)
{
    const QString key = QDir::cleanPath(folder);
    if (key.isEmpty() || folders_.contains(key))
        return;
    if (const std::optional<PinnedOutputFolders::Identity> found = PinnedOutputFolders::identityAt(key))
        folders_.insert(key, *found);
}

bool BatchRunFolders::isReplaced(const QString &folder)
{
    const QString key = QDir::cleanPath(folder);
    const auto known = folders_.constFind(key);
    if (known == folders_.cend()) {
        note(key);
        return false;
    }
    // A folder that is gone yields no identity, which also differs from the known one.
    return PinnedOutputFolders::identityAt(key) != *known;
}

std::optional<PinnedOutputFolders::Identity> BatchRunFolders::identity(const QString &folder) const
{
    const auto known = folders_.constFind(QDir::cleanPath(folder));
    if (known == folders_.cend())
        return std::nullopt;
    return *known;
}

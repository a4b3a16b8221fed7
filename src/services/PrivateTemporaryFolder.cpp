#include "services/PrivateTemporaryFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

namespace PrivateTemporaryFolder {

std::optional<QString> path()
{
    static std::mutex mutex;
    static std::unique_ptr<QTemporaryDir> folder;
    std::lock_guard lock(mutex);
    // Made again if something removed it while the process ran.
    if (!folder || !folder->isValid() || !QDir(folder->path()).exists())
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/klemvo-XXXXXX"));
    if (!folder->isValid())
        return std::nullopt;
    return folder->path();
}

} // namespace PrivateTemporaryFolder

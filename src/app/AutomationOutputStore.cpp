/*
 * Gives each action run a folder of its own under one root and later deletes the old ones.
 * makeOutputURL ensures the root exists, makes a folder named by a UUID and returns a RunFolder,
 * which marks that folder as in use for as long as the object lives. The marks sit in a registry
 * shared by the store and its run folders, so the caller must hold the RunFolder until writing is
 * done. Destroying it removes the mark but leaves the files for purgeExpired.
 */
#include "app/AutomationOutputStore.h"

#include "services/Localization.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <filesystem>
#include <unistd.h>
#include <system_error>

// The run folders of actions still running, by canonical path.
struct AutomationOutputStore::Registry {
    // Guards folders, which run folders change and a purge reads, possibly from different threads.
    std::mutex mutex;
    QSet<QString> folders;
};

namespace {

// canonicalFilePath is empty for a path that does not exist, hence the fallback to the cleaned
// text. Marking, unmarking and lookup all go through here so that their keys agree.
QString canonical(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

std::optional<AutomationOutputStore::StoreError> makeFolder(const QString &path)
{
    std::error_code code;
    // With an error code passed in, failure does not throw. A folder that already exists is no
    // error, so repeated calls succeed.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), code);
    if (code)
        return AutomationOutputStore::StoreError{QString::fromLocal8Bit(code.message())};
    if (!QFileInfo(path).isDir())
        return AutomationOutputStore::StoreError{localized("不是文件夹")};
    return std::nullopt;
}

bool isRunFolderName(const QString &name)
{
    // 32 hex digits and 4 hyphens make 36. The length test rules out the braced form of 38, which
    // fromString also accepts.
    return name.size() == 36 && !QUuid::fromString(name).isNull();
}

} // namespace

QString AutomationOutputStore::StoreError::description() const
{
    return localizedFormat("无法创建临时输出目录：%1$@", {message});
}

AutomationOutputStore::RunFolder::RunFolder(std::shared_ptr<Registry> registry, QString folder, QString file)
    : registry_(std::move(registry))
    , folder_(std::move(folder))
    , file_(std::move(file))
{
    std::lock_guard lock(registry_->mutex);
    registry_->folders.insert(canonical(folder_));
}

AutomationOutputStore::RunFolder::~RunFolder()
{
    std::lock_guard lock(registry_->mutex);
    registry_->folders.remove(canonical(folder_));
}

AutomationOutputStore &AutomationOutputStore::standard()
{
    static AutomationOutputStore store(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Klemvo"));
    return store;
}

AutomationOutputStore::AutomationOutputStore(QString parent)
    : parent_(std::move(parent))
    , registry_(std::make_shared<Registry>())
{
}

QString AutomationOutputStore::rootPath() const
{
    return parent_ + QLatin1Char('/') + rootFolderName;
}

std::optional<AutomationOutputStore::StoreError> AutomationOutputStore::rootDirectory() const
{
    const QString root = rootPath();
    if (auto error = makeFolder(root))
        return error;
    // Outputs of the user's videos: for the user's eyes only.
    if (QFileInfo(root).ownerId() == ::getuid())
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return std::nullopt;
}

std::unique_ptr<AutomationOutputStore::RunFolder> AutomationOutputStore::makeOutputURL(
    const QString &fileName, std::optional<StoreError> *error) const
{
    if (auto failure = rootDirectory()) {
        *error = failure;
        return nullptr;
    }
    const QString folder =
        rootPath() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (auto failure = makeFolder(folder)) {
        *error = failure;
        return nullptr;
    }
    *error = std::nullopt;
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<RunFolder>(
        new RunFolder(registry_, folder, folder + QLatin1Char('/') + fileName));
}

bool AutomationOutputStore::isInUse(const QString &folderPath) const
{
    std::lock_guard lock(registry_->mutex);
    return registry_->folders.contains(canonical(folderPath));
}

void AutomationOutputStore::purgeExpired(const QDateTime &now) const
{
    // An error here is a filled optional and ends the purge.
    if (rootDirectory())
        return;
    const QString root = QFileInfo(rootPath()).canonicalFilePath();
    const QStringList rootComponents = root.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (root.isEmpty() || rootComponents.isEmpty())
        return;

    // With now at 12:00 the cutoff is 11:00; a folder dated exactly 11:00 stays, as the test below
    // is strict.
    const QDateTime cutoff = now.addSecs(-expirySeconds);
    const QFileInfoList entries =
        QDir(root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!isRunFolderName(entry.fileName()))
            continue;
        // isDir follows links, so a link to a folder would pass without the first test.
        if (entry.isSymLink() || !entry.isDir())
            continue;
        const QString path = entry.canonicalFilePath();
        const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // Compares whole components: under /c/R, the path /c/R/X passes, while /c/R2/X fails at
        // the second component although its text begins the same.
        if (components.size() <= rootComponents.size() || components.mid(0, rootComponents.size()) != rootComponents)
            continue;
        QDateTime date = entry.lastModified();
        if (!date.isValid())
            date = entry.birthTime();
        // An entry with no usable date is kept.
        if (!date.isValid() || !(date < cutoff))
            continue;
        // A long compression may run for more than an hour in a folder
        // whose date never changes: never pull it out from under it.
        if (isInUse(path))
            continue;
        // The result is ignored, so a folder that cannot be fully deleted does not stop the loop.
        QDir(path).removeRecursively();
    }
}

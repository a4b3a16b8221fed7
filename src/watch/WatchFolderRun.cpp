// Starting and stopping a watch: the workspace and its three first-level
// folders found, followed or made, the directory watcher or the polling
// started, and the look that notices a workspace or folder gone away and
// waits for it to return.

#include "watch/WatchFolderManager.h"

#include "services/Localization.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/queue/TranscodeJob.h"
#include "watch/WatchFileState.h"
#include "watch/WatchPathRules.h"

#include <QDir>
#include <QPointer>
#include <QTimer>

using watchfile::lastComponent;

void WatchFolderManager::stop()
{
    watcher_.stop();
    stabilityTimer_->stop();
    setStabilityLoopRunning(false);
    scanTimer_->stop();
    setScanScheduled(false);
    pollingTimer_->stop();
    setPolling(false);
    presenceTimer_->stop();
    setWorkspaceMissing(false);
    setPending({});
    setActive(false);
}

void WatchFolderManager::start()
{
    stop();
    QString workspace;
    if (workspacePath_) {
        workspace = *workspacePath_;
    } else {
        if (!config_.workspaceBookmark) {
            setStatusProvider([] { return localized("未配置工作区"); });
            return;
        }
        const std::optional<QString> resolved = resolveWorkspaceBookmark(*config_.workspaceBookmark);
        if (!resolved) {
            setStatusProvider([] { return localized("工作区文件夹已不存在或无法访问，请重新选择工作区"); });
            return;
        }
        workspace = *resolved;
        setWorkspacePath(workspace);
    }

    std::optional<QString> folders[3];
    const SubfolderKind kinds[3] = {SubfolderKind::inbox, SubfolderKind::processed, SubfolderKind::output};
    for (int i = 0; i < 3; ++i) {
        folders[i] = prepareSubdirectory(kinds[i], workspace);
        if (!folders[i]) {
            setActive(false);
            return;
        }
    }
    setInboxPath(folders[0]);
    setProcessedPath(folders[1]);
    setOutputPath(folders[2]);

    QList<QStringList> excluded;
    for (const QString &path : {*folders[1], *folders[2]}) {
        const QStringList components = WatchPathRules::normalizedComponents(path);
        if (!components.isEmpty())
            excluded.append(components);
    }
    setExcludedComponents(excluded);

    QPointer<WatchFolderManager> self(this);
    queue_.setJobFinishedHandler([self](const std::shared_ptr<TranscodeJob> &job) {
        if (self)
            self->handleJobFinished(job);
    });

    // The reader thread only queues a request; stop() joins it before this
    // object can go away.
    const bool watching = watcher_.start(*inboxPath_, [this] {
        QMetaObject::invokeMethod(this, &WatchFolderManager::requestScan, Qt::QueuedConnection);
    });
    if (!watching) {
        setStatusProvider([] { return localized("系统文件事件不可用，已降级为每 5 秒轮询"); });
        pollingTimer_->start(services_.timing.pollingInterval);
        setPolling(true);
    }
    setActive(true);
    if (watching) {
        const QString inboxName = lastComponent(*inboxPath_);
        setStatusProvider([inboxName] { return localizedFormat("正在监控「%1$@」（含子文件夹）", {inboxName}); });
    }
    presenceTimer_->start(services_.timing.presenceCheck);
    requestScan();
}

bool WatchFolderManager::watchedFoldersPresent() const
{
    for (const std::optional<QString> *folder : {&workspacePath_, &inboxPath_, &processedPath_, &outputPath_}) {
        if (!*folder || !WatchPathRules::isExistingDirectory(**folder))
            return false;
    }
    return true;
}

void WatchFolderManager::onPresenceTick()
{
    if (workspaceMissing_) {
        if (!config_.workspaceBookmark || !resolveWorkspaceBookmark(*config_.workspaceBookmark))
            return;
        start();
        // Said only when the watch runs again: a start that finds a folder
        // of the workspace gone leaves processing paused, as its status says.
        if (isActive_)
            recordActivity(noFile, localizedMessage("工作区可以访问了，重新开始自动处理"), false);
        return;
    }
    if (isActive_ && !watchedFoldersPresent())
        suspendForMissingFolders();
}

// A folder of the run is gone (deleted, moved away, its disk unplugged).
// The jobs writing into it or reading from it stop; their files are
// recorded neither as done nor as failed, so they are converted once the
// folder is back. The watch then waits for the workspace: each look that
// finds it starts again (which makes a missing first-level folder anew or
// says which one is gone).
void WatchFolderManager::suspendForMissingFolders()
{
    const QList<QUuid> jobs = inFlight_.keys();
    const QString workspaceName =
        lastComponent(workspacePath_ ? *workspacePath_ : config_.workspaceDisplayPath.value_or(QString()));
    // Their empty output files go now, wherever their folder went: the
    // folders held open for them must not keep a removed disk busy.
    for (const QUuid &id : jobs) {
        if (const std::shared_ptr<TranscodeJob> job = queue_.job(id))
            removeUntouchedReservation(job->destinationURL().toLocalFile());
    }
    teardown();
    for (const QUuid &id : jobs)
        queue_.cancel(id);
    const QString stopped = QString::number(jobs.size());
    recordActivity(noFile,
                   jobs.isEmpty() ? localizedMessage("监控的文件夹已不存在或无法访问，自动处理已暂停")
                                  : localizedMessageFormat("监控的文件夹已不存在或无法访问，已停止 %1$@ 个进行中的任务",
                                                           {verbatimMessage(stopped)}),
                   true);
    const bool workspaceGone = !config_.workspaceBookmark || !WorkspaceBookmark::resolve(*config_.workspaceBookmark);
    if (workspaceGone) {
        setStatusProvider([workspaceName] {
            return localizedFormat("工作区「%1$@」已不存在或无法访问，自动处理已暂停；文件夹回来后会自动继续", {workspaceName});
        });
    } else {
        setStatusProvider([] { return localized("监控的文件夹不见了，正在重新检查工作区"); });
    }
    setWorkspaceMissing(true);
    presenceTimer_->start(services_.timing.presenceCheck);
}

std::optional<QString> WatchFolderManager::resolveWorkspaceBookmark(const QByteArray &bookmark)
{
    const std::optional<WorkspaceBookmark::Resolved> resolved = WorkspaceBookmark::resolve(bookmark);
    if (!resolved)
        return std::nullopt;
    if (resolved->refreshed) {
        WatchFolderConfig config = config_;
        config.workspaceBookmark = *resolved->refreshed;
        setConfig(config);
        saveConfig();
    }
    return resolved->path;
}

WatchSubdirectory WatchFolderManager::subdirectory(SubfolderKind kind) const
{
    switch (kind) {
    case SubfolderKind::inbox:
        return config_.inbox;
    case SubfolderKind::processed:
        return config_.processed;
    case SubfolderKind::output:
        break;
    }
    return config_.output;
}

void WatchFolderManager::setSubdirectory(SubfolderKind kind, const WatchSubdirectory &folder)
{
    WatchFolderConfig config = config_;
    switch (kind) {
    case SubfolderKind::inbox:
        config.inbox = folder;
        break;
    case SubfolderKind::processed:
        config.processed = folder;
        break;
    case SubfolderKind::output:
        config.output = folder;
        break;
    }
    setConfig(config);
    saveConfig();
}

std::optional<QString> WatchFolderManager::prepareSubdirectory(SubfolderKind kind, const QString &workspace)
{
    WatchSubdirectory folder = subdirectory(kind);
    const WatchPathRules::SubdirectoryResolution resolution = WatchPathRules::resolveWatchSubdirectory(
        workspace, folder, config_.workspaceVolumeUUID, services_.volumeUUID);
    using Kind = WatchPathRules::SubdirectoryResolution::Kind;
    switch (resolution.kind) {
    case Kind::found:
        if (!folder.inode) {
            folder.inode = WatchPathRules::inode(resolution.path);
            setSubdirectory(kind, folder);
        }
        return resolution.path;
    case Kind::renamed: {
        const QString oldName = folder.name;
        folder.name = resolution.newName;
        setSubdirectory(kind, folder);
        recordActivity(resolution.newName,
                       localizedMessageFormat("「%1$@」已被改名为「%2$@」，已自动跟随",
                                              {verbatimMessage(oldName), verbatimMessage(resolution.newName)}),
                       false);
        return resolution.path;
    }
    case Kind::absent: {
        const QString candidate = QDir(workspace).filePath(folder.name);
        if (!folder.name.isEmpty() && !folder.name.contains(QLatin1Char('/')) && ensureDirectory(candidate)) {
            folder.inode = WatchPathRules::inode(candidate);
            setSubdirectory(kind, folder);
            return candidate;
        }
        const QString name = folder.name;
        setStatusProvider([name] {
            return localizedFormat("无法在工作区创建「%1$@」文件夹（可能是没有写权限），自动处理未启动", {name});
        });
        return std::nullopt;
    }
    case Kind::missing:
        break;
    }
    const QString name = folder.name;
    setStatusProvider([name] {
        return localizedFormat("找不到「%1$@」文件夹（可能被移出工作区、移到了更深的层级或已删除），自动处理已暂停。请把它放回工作区第一层，或重新选择工作区。",
                               {name});
    });
    return std::nullopt;
}

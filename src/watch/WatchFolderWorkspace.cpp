// The workspace and the settings: choosing and forgetting the workspace,
// the switches and the preset, clearing failures, and the restarts these ask
// for.

#include "watch/WatchFolderManager.h"

#include "services/Localization.h"
#include "transcode/queue/QueueManager.h"
#include "watch/WatchFileState.h"

#include <QDir>

using watchfile::lastComponent;

// Applies the user's choices: each setter edits a copy of config_, puts it in place with
// setConfig() and saves it, and restarts the watch where the run depends on the change. A changed
// preset or enable switch goes through stop() and start(), which keep the jobs in flight and the
// resolved workspace. A new or cleared workspace goes through teardown(), which forgets both.
void WatchFolderManager::startIfEnabled()
{
    if (config_.isEnabled && config_.workspaceBookmark) {
        start();
        return;
    }
    if (config_.workspaceBookmark)
        setStatusProvider([] { return localized("自动处理已关闭"); });
    else
        setStatusProvider([] { return localized("未配置工作区"); });
}

void WatchFolderManager::chooseWorkspace()
{
    const QString message = localizedFormat(
        "选择一个工作区文件夹。Klemvo 会在里面建立「%1$@」「%2$@」「%3$@」三个子文件夹。",
        {localized("待处理"), localized("已处理"), localized("已压缩")});
    if (!services_.chooseFolder)
        return;
    const std::optional<QString> chosen = services_.chooseFolder(message);
    if (!chosen || chosen->isEmpty())
        return;
    const QString folder = QDir::cleanPath(*chosen);
    // Made before anything is changed, so a folder that cannot be remembered leaves the current
    // workspace and its run as they were.
    const std::optional<QByteArray> bookmark = WorkspaceBookmark::make(folder);
    if (!bookmark) {
        recordActivity(lastComponent(folder), localizedMessage("无法记住该文件夹"), true);
        return;
    }
    WatchFolderConfig config = config_;
    config.workspaceBookmark = *bookmark;
    config.workspaceDisplayPath = folder;
    config.workspaceVolumeUUID = services_.volumeUUID(folder);
    // The names are stored in the interface language of this moment. The inode stays empty until
    // start() finds or makes each folder and records it, which later lets a renamed folder be
    // followed.
    config.inbox = {localized("待处理"), std::nullopt};
    config.processed = {localized("已处理"), std::nullopt};
    config.output = {localized("已压缩"), std::nullopt};
    config.processedKeys.clear();
    config.failedKeys.clear();
    setConfig(config);
    setProcessedKeys({});
    setFailedKeys({});
    setLastFailure(std::nullopt);
    restartAfterWorkspaceChange();
}

void WatchFolderManager::restartAfterWorkspaceChange()
{
    // Has to come before start(), which reuses workspacePath_ when it is set and would otherwise
    // go on with the old workspace.
    teardown();
    saveConfig();
    if (config_.isEnabled)
        start();
    else
        setStatusProvider([] { return localized("自动处理已关闭"); });
}

void WatchFolderManager::teardown()
{
    stop();
    ++runGeneration_;
    setInFlight({});
    setInFlightKeys({});
    endedJobs_.clear();
    // Jobs of this run still in the queue keep their names; nothing here
    // follows them any more, and quitting removes the ones never written.
    reservations_.clear();
    // Jobs still in the queue no longer report here; the next start() installs the handler again.
    queue_.setJobFinishedHandler({});
    setWorkspacePath(std::nullopt);
    setInboxPath(std::nullopt);
    setProcessedPath(std::nullopt);
    setOutputPath(std::nullopt);
    setExcludedComponents({});
}

void WatchFolderManager::clearWorkspace()
{
    teardown();
    setConfig(WatchFolderConfig::defaultConfig());
    setProcessedKeys({});
    setFailedKeys({});
    setLastFailure(std::nullopt);
    saveConfig();
    setStatusProvider([] { return localized("未配置工作区"); });
}

// Saved without a restart, since neither start() nor the scan reads this switch.
void WatchFolderManager::setMoveSourceAfterSuccess(bool move)
{
    WatchFolderConfig config = config_;
    config.moveSourceAfterSuccess = move;
    setConfig(config);
    saveConfig();
}

void WatchFolderManager::clearFailures()
{
    WatchFolderConfig config = config_;
    config.failedKeys.clear();
    setConfig(config);
    setFailedKeys({});
    endedJobs_.clear();
    setLastFailure(std::nullopt);
    saveConfig();
    recordActivity(noFile, localizedMessage("已清空失败记录，将重新尝试这些文件"), false);
    // Failed files still lying in the inbox may cause no new event, so the scan is asked for here;
    // with their keys gone it no longer skips them.
    requestScan();
}

void WatchFolderManager::setPreset(const WatchAction &preset)
{
    WatchFolderConfig config = config_;
    config.preset = preset;
    setConfig(config);
    saveAndRestart();
}

void WatchFolderManager::setEnabled(bool enabled)
{
    WatchFolderConfig config = config_;
    config.isEnabled = enabled;
    setConfig(config);
    saveAndRestart();
}

void WatchFolderManager::saveAndRestart()
{
    saveConfig();
    // Pending files are dropped and found again by the scan that start() requests, so their wait
    // begins anew. The finished handler and inFlight_ stay, so jobs already running are still
    // followed to their end, even when the watch is switched off.
    stop();
    if (config_.isEnabled)
        start();
    else
        setStatusProvider([] { return localized("自动处理已关闭"); });
}

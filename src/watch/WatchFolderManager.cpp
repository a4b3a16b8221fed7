#include "watch/WatchFolderManager.h"

#include "media/MediaProbe.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"
#include "transcode/QueueManager.h"
#include "transcode/StreamingSetting.h"
#include "transcode/TranscodeEngine.h"
#include "transcode/TranscodeJob.h"
#include "watch/WatchFileState.h"
#include "watch/WatchPathRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <utility>


using watchfile::lastComponent;

namespace {

const QString noFile = QStringLiteral("—");

} // namespace

WatchFolderManager::WatchFolderManager(TranscodeEngine &engine, QueueManager &queue, QObject *parent)
    : WatchFolderManager(engine, queue, Services{}, parent)
{
}

WatchFolderManager::WatchFolderManager(TranscodeEngine &engine, QueueManager &queue, Services services,
                                       QObject *parent)
    : QObject(parent),
      engine_(engine),
      queue_(queue),
      services_(std::move(services)),
      watcher_(services_.fileSystemType ? services_.fileSystemType : DirectoryWatcher::systemFileSystemType),
      scanTimer_(new QTimer(this)),
      stabilityTimer_(new QTimer(this)),
      pollingTimer_(new QTimer(this)),
      presenceTimer_(new QTimer(this))
{
    if (!services_.defaults)
        services_.defaults = &SettingsStore::standard();
    if (!services_.volumeUUID)
        services_.volumeUUID = systemVolumeUUID;
    if (!services_.probe)
        services_.probe = [](const QUrl &url) { return MediaProbe::probe(url); };
    if (!services_.probeFallback)
        services_.probeFallback = [](const QUrl &url) { return MediaProbe::probeWithLibav(url); };
    if (!services_.optimizeForStreaming) {
        SettingsStore *defaults = services_.defaults;
        services_.optimizeForStreaming = [defaults] { return optimizeForStreamingSetting(*defaults); };
    }

    scanTimer_->setSingleShot(true);
    scanTimer_->setTimerType(Qt::PreciseTimer);
    connect(scanTimer_, &QTimer::timeout, this, &WatchFolderManager::onScanTimer);
    stabilityTimer_->setTimerType(Qt::PreciseTimer);
    connect(stabilityTimer_, &QTimer::timeout, this, &WatchFolderManager::onStabilityTick);
    connect(pollingTimer_, &QTimer::timeout, this, &WatchFolderManager::onPollingTick);
    connect(presenceTimer_, &QTimer::timeout, this, &WatchFolderManager::onPresenceTick);

    statusProvider_ = [] { return localized("未配置工作区"); };
    config_ = WatchFolderConfig::load(*services_.defaults);
    processedKeys_ = QSet<QString>(config_.processedKeys.begin(), config_.processedKeys.end());
    failedKeys_ = QSet<QString>(config_.failedKeys.begin(), config_.failedKeys.end());
}

WatchFolderManager::~WatchFolderManager()
{
    watcher_.stop();
    if (queue_.jobFinishedHandler())
        queue_.setJobFinishedHandler({});
}

void WatchFolderManager::setFolderChooser(FolderChooser chooser)
{
    services_.chooseFolder = std::move(chooser);
}

// --- setters -----------------------------------------------------------------------

void WatchFolderManager::setConfig(const WatchFolderConfig &config)
{
    if (config_ == config)
        return;
    config_ = config;
    Q_EMIT configChanged();
}

void WatchFolderManager::setRecentActivity(QList<Activity> activity)
{
    if (recentActivity_ == activity)
        return;
    recentActivity_ = std::move(activity);
    Q_EMIT recentActivityChanged();
}

void WatchFolderManager::setLastFailure(const std::optional<Activity> &activity)
{
    if (lastFailure_ == activity)
        return;
    lastFailure_ = activity;
    Q_EMIT lastFailureChanged();
}

void WatchFolderManager::setActive(bool active)
{
    if (isActive_ == active)
        return;
    isActive_ = active;
    Q_EMIT isActiveChanged();
}

void WatchFolderManager::setStatusProvider(StatusProvider provider)
{
    statusProvider_ = std::move(provider);
    Q_EMIT statusProviderChanged();
}

#define COMMA ,
#define KLEMVO_WATCH_SETTER(Name, member, Type, signal)                                                           \
    void WatchFolderManager::Name(Type value)                                                                      \
    {                                                                                                              \
        if (member == value)                                                                                       \
            return;                                                                                                \
        member = std::move(value);                                                                                 \
        Q_EMIT signal();                                                                                           \
    }

KLEMVO_WATCH_SETTER(setWorkspacePath, workspacePath_, const std::optional<QString> &, workspacePathChanged)
KLEMVO_WATCH_SETTER(setInboxPath, inboxPath_, const std::optional<QString> &, inboxPathChanged)
KLEMVO_WATCH_SETTER(setProcessedPath, processedPath_, const std::optional<QString> &, processedPathChanged)
KLEMVO_WATCH_SETTER(setOutputPath, outputPath_, const std::optional<QString> &, outputPathChanged)
KLEMVO_WATCH_SETTER(setExcludedComponents, excludedComponents_, const QList<QStringList> &, excludedComponentsChanged)
KLEMVO_WATCH_SETTER(setPending, pending_, QHash<QString COMMA PendingFile>, pendingChanged)
KLEMVO_WATCH_SETTER(setInFlight, inFlight_, QHash<QUuid COMMA InFlightJob>, inFlightChanged)
KLEMVO_WATCH_SETTER(setInFlightKeys, inFlightKeys_, QSet<QString>, inFlightKeysChanged)
KLEMVO_WATCH_SETTER(setProcessedKeys, processedKeys_, QSet<QString>, processedKeysChanged)
KLEMVO_WATCH_SETTER(setFailedKeys, failedKeys_, QSet<QString>, failedKeysChanged)
KLEMVO_WATCH_SETTER(setScanScheduled, scanScheduled_, bool, scanScheduledChanged)
KLEMVO_WATCH_SETTER(setStabilityLoopRunning, stabilityLoopRunning_, bool, stabilityLoopRunningChanged)
KLEMVO_WATCH_SETTER(setPolling, polling_, bool, pollingChanged)
KLEMVO_WATCH_SETTER(setWorkspaceMissing, workspaceMissing_, bool, workspaceMissingChanged)

#undef KLEMVO_WATCH_SETTER
#undef COMMA

void WatchFolderManager::saveConfig()
{
    config_.save(*services_.defaults);
}

void WatchFolderManager::log(KlemvoLogger::Level level, const QString &message) const
{
    if (services_.log)
        services_.log(level, message);
    else
        KlemvoLogger::watchFolder().log(level, message);
}

// --- helpers ---------------------------------------------------------------------------

QString WatchFolderManager::watchFileKey(const QString &path, qint64 size, const FileTime &modified)
{
    // stat splits a time before 1970 into a lower whole second plus a
    // positive fraction; truncation goes toward zero.
    qint64 seconds = modified.seconds;
    if (seconds < 0 && modified.nanoseconds > 0)
        seconds += 1;
    return path + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') + QString::number(seconds);
}

QStringList WatchFolderManager::trimRememberedKeys(QStringList &list, int limit, QSet<QString> &set)
{
    QStringList removed;
    while (list.size() > limit) {
        const QString key = list.takeFirst();
        set.remove(key);
        removed.append(key);
    }
    return removed;
}

bool WatchFolderManager::ensureDirectory(const QString &path)
{
    return QDir().mkpath(path) && WatchPathRules::isExistingDirectory(path);
}

std::optional<QString> WatchFolderManager::watchFailureSummary(qsizetype failedCount,
                                                               const std::optional<Activity> &lastFailure)
{
    if (failedCount < 1)
        return std::nullopt;
    QString text = localizedFormat("有 %1$@ 个文件处理失败，已跳过不再重试", {QString::number(failedCount)});
    if (lastFailure)
        text += localizedFormat(" · 最近：%1$@ —— %2$@", {lastFailure->filename, lastFailure->message});
    return text;
}

// --- workspace and settings --------------------------------------------------------------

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
    const std::optional<QByteArray> bookmark = WorkspaceBookmark::make(folder);
    if (!bookmark) {
        recordActivity(lastComponent(folder), localized("无法记住该文件夹"), true);
        return;
    }
    WatchFolderConfig config = config_;
    config.workspaceBookmark = *bookmark;
    config.workspaceDisplayPath = folder;
    config.workspaceVolumeUUID = services_.volumeUUID(folder);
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
    // follows them any more.
    reservations_.clear();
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
    recordActivity(noFile, localized("已清空失败记录，将重新尝试这些文件"), false);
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
    stop();
    if (config_.isEnabled)
        start();
    else
        setStatusProvider([] { return localized("自动处理已关闭"); });
}

// --- the run -------------------------------------------------------------------------------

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
            recordActivity(noFile, localized("工作区可以访问了，重新开始自动处理"), false);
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
                   jobs.isEmpty() ? localized("监控的文件夹已不存在或无法访问，自动处理已暂停")
                                  : localizedFormat("监控的文件夹已不存在或无法访问，已停止 %1$@ 个进行中的任务", {stopped}),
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
                       localizedFormat("「%1$@」已被改名为「%2$@」，已自动跟随", {oldName, resolution.newName}),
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

void WatchFolderManager::requestScan()
{
    if (scanScheduled_)
        return;
    setScanScheduled(true);
    scanTimer_->start(services_.timing.scanDelay);
}

void WatchFolderManager::onScanTimer()
{
    scanInbox();
    setScanScheduled(false);
}

void WatchFolderManager::onPollingTick()
{
    if (!scanScheduled_)
        requestScan();
}

void WatchFolderManager::scanInbox()
{
    if (!isActive_ || !inboxPath_)
        return;
    // A deleted inbox reports its end as a change.
    if (!watchedFoldersPresent()) {
        suspendForMissingFolders();
        return;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(fs::path(QFile::encodeName(*inboxPath_).toStdString()),
                                        fs::directory_options::skip_permission_denied, error);
    if (error)
        return;
    const auto now = std::chrono::steady_clock::now();
    QHash<QString, PendingFile> pending = pending_;
    bool added = false;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        const QString path = QFile::decodeName(it->path().c_str());
        const QString name = QFile::decodeName(it->path().filename().c_str());
        const std::optional<watchfile::FileState> state = watchfile::read(path);
        if (name.startsWith(QLatin1Char('.')) || !state) {
            if (state && state->isDirectory)
                it.disable_recursion_pending();
            continue;
        }
        if (state->isDirectory) {
            if (WatchPathRules::isInExcludedSubtree(path, excludedComponents_))
                it.disable_recursion_pending();
            continue;
        }
        if (state->isLink || !state->isRegular)
            continue;
        if (!WatchPathRules::isWatchableMediaFile(path, engine_.readableExtensions()))
            continue;
        if (state->size < 1)
            continue;
        const QString key = watchFileKey(path, state->size, state->modified);
        if (processedKeys_.contains(key) || failedKeys_.contains(key) || inFlightKeys_.contains(key))
            continue;
        if (pending.contains(path))
            continue;
        pending.insert(path, PendingFile{state->size, state->modified, 0, now});
        added = true;
    }
    setPending(std::move(pending));
    if (added && !stabilityLoopRunning_) {
        setStabilityLoopRunning(true);
        stabilityTimer_->start(services_.timing.stabilityTick);
    }
}

void WatchFolderManager::onStabilityTick()
{
    if (checkPendingStability()) {
        stabilityTimer_->stop();
        setStabilityLoopRunning(false);
    }
}

bool WatchFolderManager::checkPendingStability()
{
    if (pending_.isEmpty())
        return true;
    const auto now = std::chrono::steady_clock::now();
    QHash<QString, PendingFile> pending = pending_;
    struct Ready {
        QString path;
        qint64 size;
        FileTime modified;
    };
    QList<Ready> ready;
    QStringList givenUp;
    for (auto it = pending.begin(); it != pending.end();) {
        const std::optional<watchfile::FileState> state = watchfile::read(it.key());
        if (!state || !state->isRegular) {
            it = pending.erase(it);
            continue;
        }
        PendingFile &file = it.value();
        if (state->size == file.size && state->modified == file.modified) {
            file.stableTicks += 1;
            if (file.stableTicks >= services_.timing.ticksToReady) {
                ready.append({it.key(), state->size, state->modified});
                it = pending.erase(it);
                continue;
            }
        } else {
            file = PendingFile{state->size, state->modified, 0, file.firstSeen};
        }
        if (now - file.firstSeen > services_.timing.giveUpAfter) {
            givenUp.append(it.key());
            it = pending.erase(it);
            continue;
        }
        ++it;
    }
    setPending(std::move(pending));
    for (const QString &path : givenUp)
        recordActivity(lastComponent(path), localized("文件持续在写入超过 30 分钟，已放弃自动处理"), true);
    for (const Ready &file : ready)
        beginProcessing(file.path, file.size, file.modified);
    return pending_.isEmpty();
}

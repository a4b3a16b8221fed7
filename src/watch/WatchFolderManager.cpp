// The manager itself: its construction, its observed state and the small
// rules the other files share (file keys, remembered keys, folders made).

#include "watch/WatchFolderManager.h"

#include "media/MediaProbe.h"
#include "services/Localization.h"
#include "services/SettingsStore.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/common/StreamingSetting.h"
#include "watch/WatchPathRules.h"

#include <QDir>
#include <QTimer>

#include <utility>

const QString WatchFolderManager::noFile = QStringLiteral("—");

// Passes empty services on, so the other constructor fills in the default for each of them.
WatchFolderManager::WatchFolderManager(TranscodeEngine &engine, QueueManager &queue, QObject *parent)
    : WatchFolderManager(engine, queue, Services{}, parent)
{
}

// The watcher needs its file-system lookup while the members are being initialised, so that
// default is chosen in the initialiser list and not in the body. It reads services_, which
// therefore has to be declared before watcher_.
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
    // Settled first, because the streaming lookup and the loading of the configuration below both
    // use this store.
    if (!services_.defaults)
        services_.defaults = &SettingsStore::standard();
    if (!services_.volumeUUID)
        services_.volumeUUID = systemVolumeUUID;
    // beginProcessing calls both probes on a pool thread, so a replacement passed in has to work
    // away from the manager's thread.
    if (!services_.probe)
        services_.probe = [](const QUrl &url) { return MediaProbe::probe(url); };
    if (!services_.probeFallback)
        services_.probeFallback = [](const QUrl &url) { return MediaProbe::probeWithLibav(url); };
    if (!services_.optimizeForStreaming) {
        // The lambda keeps the store's pointer and not the manager. The setting is read on each
        // call, so a change applies to the next file queued.
        SettingsStore *defaults = services_.defaults;
        services_.optimizeForStreaming = [defaults] { return optimizeForStreamingSetting(*defaults); };
    }

    // The scan fires once per start, while the other three timers repeat until stopped. None of
    // them is started here.
    scanTimer_->setSingleShot(true);
    scanTimer_->setTimerType(Qt::PreciseTimer);
    connect(scanTimer_, &QTimer::timeout, this, &WatchFolderManager::onScanTimer);
    stabilityTimer_->setTimerType(Qt::PreciseTimer);
    connect(stabilityTimer_, &QTimer::timeout, this, &WatchFolderManager::onStabilityTick);
    connect(pollingTimer_, &QTimer::timeout, this, &WatchFolderManager::onPollingTick);
    connect(presenceTimer_, &QTimer::timeout, this, &WatchFolderManager::onPresenceTick);

    // A function rather than a finished text, so the wording is looked up anew each time it is
    // asked for.
    statusProvider_ = [] { return localized("未配置工作区"); };
    // Assigned directly instead of through the setters, since nothing can be connected to the
    // signals yet. Both sets are built from the loaded lists, so files handled in an earlier run
    // are still known.
    config_ = WatchFolderConfig::load(*services_.defaults);
    processedKeys_ = QSet<QString>(config_.processedKeys.begin(), config_.processedKeys.end());
    failedKeys_ = QSet<QString>(config_.failedKeys.begin(), config_.failedKeys.end());
}

WatchFolderManager::~WatchFolderManager()
{
    // The queue is only referenced and may outlive the manager, so a handler left in place could
    // call into a destroyed object.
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
    // Only publishes the value; callers follow with saveConfig to store it. A cap of NaN equals
    // nothing, itself included, so such a configuration would count as changed each time.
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
    // Signals on every call, because two std::function values cannot be compared for equality.
    statusProvider_ = std::move(provider);
    Q_EMIT statusProviderChanged();
}

// The preprocessor splits macro arguments at commas and does not treat angle brackets as grouping,
// so a type such as QHash<QString, PendingFile> needs its comma spelled this way.
#define COMMA ,
// Each generated setter returns early on an equal value, which keeps repeated calls from waking
// observers. The member is updated before the signal, so a slot reads the new value. With a const
// reference as Type, the move is a plain copy.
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
    // Writes the live copy, so setConfig has to come first.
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
    // A time of -1.5 s arrives as -2 s plus 500000000 ns and becomes -1. Exactly -2 s has no
    // fraction and stays -2.
    if (seconds < 0 && modified.nanoseconds > 0)
        seconds += 1;
    // These texts are saved in the configuration and compared as a whole, so another format would
    // no longer match the keys already remembered.
    return path + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') + QString::number(seconds);
}

// Drops from the front, where the oldest keys are, and returns what was dropped so the caller can
// clean up after it. With a limit of 2, the list a, b, c loses a, the set loses it too, and a is
// returned.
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
    // mkpath also succeeds when the folder is already there, so calling this again does no harm;
    // the second test then looks at what is really at the path.
    return QDir().mkpath(path) && WatchPathRules::isExistingDirectory(path);
}

std::optional<QString> WatchFolderManager::watchFailureSummary(qsizetype failedCount,
                                                               const std::optional<Activity> &lastFailure)
{
    if (failedCount < 1)
        return std::nullopt;
    QString text = localizedFormat("有 %1$@ 个文件处理失败，已跳过不再重试", {QString::number(failedCount)});
    // The last failure can be absent although the count is not zero: failed keys are loaded from
    // the settings at start, the last failure is not. The summary then ends after the count.
    if (lastFailure)
        text += localizedFormat(" · 最近：%1$@ —— %2$@", {lastFailure->filename, lastFailure->message.text()});
    return text;
}

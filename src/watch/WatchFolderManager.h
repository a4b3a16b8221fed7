#pragma once

#include "media/MediaMetadata.h"
#include "services/KlemvoLogger.h"
#include "transcode/queue/TranscodeJobStatus.h"
#include "watch/DirectoryWatcher.h"
#include "watch/OutputReservations.h"
#include "watch/WatchFolderConfig.h"
#include "watch/WorkspaceBookmark.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QueueManager;
class TranscodeEngine;
class TranscodeJob;
class SettingsStore;

// The timing of a watch. The defaults are the product's; tests scale them.
struct WatchTiming {
    std::chrono::milliseconds scanDelay{300};
    std::chrono::milliseconds pollingInterval{5000};
    std::chrono::milliseconds stabilityTick{1000};
    int ticksToReady = 8;
    std::chrono::milliseconds giveUpAfter{1800 * 1000};
    // How often a running watch looks that its folders are still there (a
    // workspace moved away sends no event), and a missing one whether it
    // has come back.
    std::chrono::milliseconds presenceCheck{2000};
};

// A modification time as stat reports it.
struct FileTime {
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    bool operator==(const FileTime &) const = default;
};

// Runs the watch folders: the live configuration, the resolved workspace
// and its three first-level folders, the files seen, converting, converted
// and failed, the activity list and the status line.
//
// Main thread only. Every field has a getter and a change signal; a setter
// compares first, except the status provider, which notifies on every
// assignment. The run is driven by main-thread timers; the directory
// watcher's reader thread only queues a scan request here, and the probes
// run on the thread pool and come back through a continuation.
class WatchFolderManager : public QObject {
    Q_OBJECT
public:
    struct Activity {
        QUuid id;
        QString filename; // "—" when no file is concerned
        LocalizedMessage message; // written in the interface language when shown
        bool isFailure = false;
        QDateTime date;
        bool operator==(const Activity &) const = default;
    };

    struct PendingFile {
        qint64 size = 0;
        FileTime modified;
        int stableTicks = 0;
        std::chrono::steady_clock::time_point firstSeen; // a clock jump gives nothing up
        bool operator==(const PendingFile &) const = default;
    };

    struct InFlightJob {
        QString sourcePath;
        QString key;
        QString inboxPath;
        QString processedPath;
        bool operator==(const InFlightJob &) const = default;
    };

    using StatusProvider = std::function<QString()>;
    // Shows the folder chooser with the message; the chosen folder or nothing.
    using FolderChooser = std::function<std::optional<QString>(const QString &message)>;
    // Blocking and throwing; runs on a worker thread.
    using ProbeFunction = std::function<MediaMetadata(const QUrl &)>;
    using LogFunction = std::function<void(KlemvoLogger::Level, const QString &)>;

    // Empty members take the standard service.
    struct Services {
        SettingsStore *defaults = nullptr;                   // SettingsStore::standard()
        FolderChooser chooseFolder;                          // none: nothing is ever chosen
        VolumeUUIDProvider volumeUUID;                       // systemVolumeUUID
        DirectoryWatcher::FileSystemTypeProbe fileSystemType; // statfs
        ProbeFunction probe;                                 // ffprobe
        ProbeFunction probeFallback;                         // the in-process libav probe
        std::function<bool()> optimizeForStreaming;          // the stored setting
        LogFunction log;                                     // the "watch-folder" logger
        WatchTiming timing;
    };

    static constexpr int activityLimit = 30;
    static constexpr int processedKeyLimit = 4000;
    static constexpr int failedKeyLimit = 1000;

    WatchFolderManager(TranscodeEngine &engine, QueueManager &queue, QObject *parent = nullptr);
    WatchFolderManager(TranscodeEngine &engine, QueueManager &queue, Services services, QObject *parent = nullptr);
    ~WatchFolderManager() override;

    // The real folder chooser arrives with the window system.
    void setFolderChooser(FolderChooser chooser);

    // --- observed state -------------------------------------------------------
    const WatchFolderConfig &config() const { return config_; }
    const QList<Activity> &recentActivity() const { return recentActivity_; }
    const std::optional<Activity> &lastFailure() const { return lastFailure_; }
    bool isActive() const { return isActive_; }
    QString statusText() const { return statusProvider_ ? statusProvider_() : QString(); }
    const std::optional<QString> &workspacePath() const { return workspacePath_; }
    const std::optional<QString> &inboxPath() const { return inboxPath_; }
    const std::optional<QString> &processedPath() const { return processedPath_; }
    const std::optional<QString> &outputPath() const { return outputPath_; }
    const QList<QStringList> &excludedComponents() const { return excludedComponents_; }
    const QHash<QString, PendingFile> &pending() const { return pending_; }
    const QHash<QUuid, InFlightJob> &inFlight() const { return inFlight_; }
    const QSet<QString> &inFlightKeys() const { return inFlightKeys_; }
    const QSet<QString> &processedKeys() const { return processedKeys_; }
    const QSet<QString> &failedKeys() const { return failedKeys_; }
    bool isScanScheduled() const { return scanScheduled_; }
    bool isPolling() const { return polling_; }
    // The workspace vanished during a run: the watch waits for it to return.
    bool isWorkspaceMissing() const { return workspaceMissing_; }
    const WatchTiming &timing() const { return services_.timing; }

    // --- workspace and settings -------------------------------------------------
    void startIfEnabled();
    void chooseWorkspace();
    void clearWorkspace();
    void setMoveSourceAfterSuccess(bool move);
    void clearFailures();
    void setPreset(const WatchAction &preset);
    // The enable switches: store the choice, then save and restart.
    void setEnabled(bool enabled);
    void saveAndRestart();

    // --- the run ------------------------------------------------------------------
    void start();
    void stop();
    void requestScan();
    void scanInbox();
    // True when nothing is pending afterwards.
    bool checkPendingStability();

    // "有 N 个文件处理失败，已跳过不再重试" plus the last failure; nothing below 1.
    static std::optional<QString> watchFailureSummary(qsizetype failedCount, const std::optional<Activity> &lastFailure);
    // path|size|seconds, the seconds truncated toward zero.
    static QString watchFileKey(const QString &path, qint64 size, const FileTime &modified);
    // Cuts the oldest entries beyond the limit from the list and the set.
    static QStringList trimRememberedKeys(QStringList &list, int limit, QSet<QString> &set);
    static bool ensureDirectory(const QString &path);

    void recordActivity(const QString &filename, const LocalizedMessage &message, bool isFailure);

Q_SIGNALS:
    void configChanged();
    void recentActivityChanged();
    void lastFailureChanged();
    void isActiveChanged();
    void statusProviderChanged();
    void workspacePathChanged();
    void inboxPathChanged();
    void processedPathChanged();
    void outputPathChanged();
    void excludedComponentsChanged();
    void pendingChanged();
    void inFlightChanged();
    void inFlightKeysChanged();
    void processedKeysChanged();
    void failedKeysChanged();
    void scanScheduledChanged();
    void stabilityLoopRunningChanged();
    void pollingChanged();
    void workspaceMissingChanged();

private:
    // The file name of an activity that concerns no file.
    static const QString noFile;

    enum class SubfolderKind { inbox, processed, output };
    struct ProbeOutcome {
        std::optional<MediaMetadata> metadata;
        LocalizedMessage error; // the fallback probe's description when both failed
    };

    void setConfig(const WatchFolderConfig &config);
    void setRecentActivity(QList<Activity> activity);
    void setLastFailure(const std::optional<Activity> &activity);
    void setActive(bool active);
    void setStatusProvider(StatusProvider provider);
    void setWorkspacePath(const std::optional<QString> &path);
    void setInboxPath(const std::optional<QString> &path);
    void setProcessedPath(const std::optional<QString> &path);
    void setOutputPath(const std::optional<QString> &path);
    void setExcludedComponents(const QList<QStringList> &components);
    void setPending(QHash<QString, PendingFile> pending);
    void setInFlight(QHash<QUuid, InFlightJob> inFlight);
    void setInFlightKeys(QSet<QString> keys);
    void setProcessedKeys(QSet<QString> keys);
    void setFailedKeys(QSet<QString> keys);
    void setScanScheduled(bool scheduled);
    void setStabilityLoopRunning(bool running);
    void setPolling(bool polling);
    void setWorkspaceMissing(bool missing);

    void saveConfig();
    void log(KlemvoLogger::Level level, const QString &message) const;
    void teardown();
    void restartAfterWorkspaceChange();
    std::optional<QString> resolveWorkspaceBookmark(const QByteArray &bookmark);
    std::optional<QString> prepareSubdirectory(SubfolderKind kind, const QString &workspace);
    WatchSubdirectory subdirectory(SubfolderKind kind) const;
    void setSubdirectory(SubfolderKind kind, const WatchSubdirectory &folder);
    void onScanTimer();
    void onStabilityTick();
    void onPollingTick();
    void onPresenceTick();
    bool watchedFoldersPresent() const;
    void suspendForMissingFolders();

    void beginProcessing(const QString &path, qint64 size, const FileTime &modified);
    void enqueueStableFile(const QString &path, const QString &key, const ProbeOutcome &outcome);
    // The reserved output; nothing when it cannot be made, with the
    // system's reason in `failure` where one is known.
    std::optional<QString> makeOutputPath(const QString &sourcePath, const WatchAction &action,
                                          std::optional<LocalizedMessage> *failure);
    void failProcessing(const QString &key, const QString &filename, const LocalizedMessage &message);
    void handleJobFinished(const std::shared_ptr<TranscodeJob> &job);
    void handleRetriedJobFinished(const std::shared_ptr<TranscodeJob> &job);
    void recordSuccess(const InFlightJob &entry, const TranscodeJobStatus::Succeeded &succeeded);
    void moveSourceToProcessed(const InFlightJob &entry);
    void recordProcessedKey(const QString &key);
    void recordFailedKey(const QString &key);
    void forgetFailedKey(const QString &key);
    void recordFailure(const QString &filename, const LocalizedMessage &message);
    void removeUntouchedReservation(const QString &path);
    void forgetEndedJobs(const QStringList &keys);

    TranscodeEngine &engine_;
    QueueManager &queue_;
    Services services_;
    DirectoryWatcher watcher_;

    WatchFolderConfig config_;
    QList<Activity> recentActivity_;
    std::optional<Activity> lastFailure_;
    bool isActive_ = false;
    StatusProvider statusProvider_;
    std::optional<QString> workspacePath_;
    std::optional<QString> inboxPath_;
    std::optional<QString> processedPath_;
    std::optional<QString> outputPath_;
    QList<QStringList> excludedComponents_;
    QHash<QString, PendingFile> pending_;
    QHash<QUuid, InFlightJob> inFlight_;
    QSet<QString> inFlightKeys_;
    QSet<QString> processedKeys_;
    QSet<QString> failedKeys_;
    bool scanScheduled_ = false;
    bool stabilityLoopRunning_ = false;
    bool polling_ = false;
    bool workspaceMissing_ = false;

    QTimer *scanTimer_;
    QTimer *stabilityTimer_;
    QTimer *pollingTimer_;
    QTimer *presenceTimer_;

    // Raised by every teardown, so a probe that returns into another
    // workspace is dropped.
    quint64 runGeneration_ = 0;
    // Jobs that failed or were cancelled, kept while their key is failed,
    // so a retry from the queue that succeeds is still recorded.
    QHash<QUuid, InFlightJob> endedJobs_;
    // The output names reserved by this run's jobs; only those are ever
    // removed again.
    OutputReservations reservations_;
};

// Finding new files: the debounced scan of the inbox tree and the stability
// loop that holds each file until it has stopped changing.

#include "watch/WatchFolderManager.h"

#include "services/Localization.h"
#include "transcode/engine/TranscodeEngine.h"
#include "watch/WatchFileState.h"
#include "watch/WatchPathRules.h"

#include <QFile>
#include <QTimer>

#include <filesystem>

using watchfile::lastComponent;

// Takes a new file from the inbox to conversion in two stages. A delayed walk of the inbox tree
// puts unknown media files into pending_, and a repeating tick then compares their size and
// modification time until they have held still long enough for beginProcessing. Requests made
// while scanScheduled_ is set are dropped, so a burst of events costs one walk, and
// stabilityLoopRunning_ keeps a second tick loop from starting.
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
    // Lowered only after the walk. A request the watcher's thread queues during the walk is
    // delivered once this returns, finds the flag down and schedules another scan.
    setScanScheduled(false);
}

void WatchFolderManager::onPollingTick()
{
    if (!scanScheduled_)
        requestScan();
}

void WatchFolderManager::scanInbox()
{
    // clearFailures() asks for a scan even when the watch is off; that request ends here.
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
        // Dot names are skipped, and a dot folder is not descended into, so nothing below it is
        // looked at.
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
        // Size and time are part of the key, so a file replaced under the same name counts as new:
        // a.mov|1000|50 becomes a.mov|1200|90.
        const QString key = watchFileKey(path, state->size, state->modified);
        if (processedKeys_.contains(key) || failedKeys_.contains(key) || inFlightKeys_.contains(key))
            continue;
        // Inserting again would reset stableTicks and firstSeen at each scan, and a busy inbox
        // would never let a file become ready.
        if (pending.contains(path))
            continue;
        pending.insert(path, PendingFile{state->size, state->modified, 0, now});
        added = true;
    }
    setPending(std::move(pending));
    // Starting a running timer begins its interval anew, so a loop already ticking is left alone
    // and takes in the added files.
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
        // With the defaults, eight equal looks one second apart make a file ready. A change after
        // seven sets the count back to 0, but firstSeen is kept, so the time limit still runs from
        // the first sighting.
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
    // Stored before the calls below, so they and whatever they trigger find these files already
    // gone from pending_.
    setPending(std::move(pending));
    for (const QString &path : givenUp)
        recordActivity(lastComponent(path), localizedMessage("文件持续在写入超过 30 分钟，已放弃自动处理"), true);
    for (const Ready &file : ready)
        beginProcessing(file.path, file.size, file.modified);
    return pending_.isEmpty();
}

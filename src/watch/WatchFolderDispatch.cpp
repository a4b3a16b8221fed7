// What happens to a file once it has settled: probe, output name, the
// queued job, and what its end records.

#include "watch/WatchFolderManager.h"

#include "media/MediaItem.h"
#include "media/MediaProbe.h"
#include "media/ProbeErrorText.h"
#include "services/Localization.h"
#include "transcode/engine/CompressionEstimator.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/common/PinnedOutputFolders.h"
#include "transcode/queue/QueueManager.h"
#include "transcode/engine/StreamCopyCheck.h"
#include "transcode/engine/TranscodeEngine.h"
#include "transcode/queue/TranscodeJob.h"
#include "watch/WatchFileState.h"
#include "watch/WatchPathRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using watchfile::baseName;
using watchfile::lastComponent;

namespace {
// A watch preset compresses into H.264.
constexpr VideoEncoder watchEncoder = VideoEncoder::h264;
} // namespace

// --- dispatch and completion --------------------------------------------------------------

void WatchFolderManager::beginProcessing(const QString &path, qint64 size, const FileTime &modified)
{
    // The key ties the file to its path, size and whole-second change time, for example
    // "/in/a.mov|1000|5", so a later file of another size or time under the same path gets a key
    // of its own.
    const QString key = watchFileKey(path, size, modified);
    // The set is copied, changed and handed to the setter, as with the other observed containers
    // here: the setter compares old with new and signals only a difference, so an edit made in
    // place would reach no observer.
    QSet<QString> keys = inFlightKeys_;
    keys.insert(key);
    setInFlightKeys(std::move(keys));

    // Taken before the probe starts and compared in the continuation, which may run much later.
    const quint64 generation = runGeneration_;
    // Local copies let the worker lambda run without touching the manager, which belongs to
    // another thread and may be destroyed before the probe ends.
    const ProbeFunction probe = services_.probe;
    const ProbeFunction fallback = services_.probeFallback;
    const QUrl url = QUrl::fromLocalFile(path);
    // The probe may block, so it runs on a pool thread. The continuation is bound to this object:
    // it runs in the manager's thread, where members can be used without a lock, and it does not
    // run once the manager is destroyed.
    QtConcurrent::run([probe, fallback, url] {
        ProbeOutcome outcome;
        std::exception_ptr failure;
        try {
            outcome.metadata = probe(url);
            return outcome;
        } catch (...) {
            // The first probe's reason is shown only when no fallback may
            // follow it; otherwise the fallback decides.
            failure = std::current_exception();
        }
        if (MediaProbe::fallbackMayFollow(failure)) {
            try {
                outcome.metadata = fallback(url);
                return outcome;
            } catch (...) {
                // From here on the fallback's reason replaces the first one, so the message names
                // the last probe that was tried.
                failure = std::current_exception();
            }
        }
        // Reached only when no probe returned. The metadata stays empty, and that is how
        // enqueueStableFile recognises a failure.
        outcome.error = probeErrorMessage(failure);
        return outcome;
    }).then(this, [this, path, key, generation](const ProbeOutcome &outcome) {
        // The workspace changed while the probe ran: the file belongs to
        // a folder no longer watched, so it is dropped without a trace.
        if (generation != runGeneration_)
            return;
        enqueueStableFile(path, key, outcome);
    });
}

// Decides the fate of one probed file. Each refusal goes through failProcessing, which moves the
// key from in flight to failed. The checks on metadata and preset come before makeOutputPath,
// because that call already creates a file on disk.
void WatchFolderManager::enqueueStableFile(const QString &path, const QString &key, const ProbeOutcome &outcome)
{
    const QString filename = lastComponent(path);
    if (!outcome.metadata) {
        failProcessing(key, filename, localizedMessageFormat("读取媒体信息失败：%1$@", {outcome.error}));
        return;
    }
    const MediaMetadata &metadata = *outcome.metadata;
    // One copy serves the whole method, so the checks, the output name, the operation and the
    // message agree even if config_ is replaced meanwhile. The pointers taken with get_if below
    // point into this copy.
    const WatchAction preset = config_.preset;

    if (const auto *remux = std::get_if<WatchAction::Remux>(&preset.value)) {
        // Checked before a name is made: streams the container cannot take are reported with the
        // reason found here instead of becoming a job.
        const RemuxCapability capability = streamCopyCapability(engine_, metadata, remux->container);
        if (!capability.isCompatible()) {
            failProcessing(key, filename, capability.reason);
            return;
        }
    }

    // Stays empty for a remux preset. The estimate below is then skipped, and the choice of
    // operation reads the empty target as a plain stream copy.
    std::optional<CompressionEstimator::Target> target;
    std::optional<int> targetHeight;
    if (const auto *ratio = std::get_if<WatchAction::CompressRatio>(&preset.value)) {
        target = CompressionEstimator::Target::ratio(ratio->percent);
        targetHeight = ratio->targetHeight;
    } else if (const auto *cap = std::get_if<WatchAction::CompressCap>(&preset.value)) {
        target = CompressionEstimator::Target::cap(cap->limitMB);
        targetHeight = cap->targetHeight;
    }
    int bitrate = 0;
    // A file already within its cap is copied as it is only where its
    // streams already are what the compression writes (H.264, AAC) and the
    // container takes them; otherwise it is re-encoded at its own bitrate,
    // held to the cap rather than below its own size.
    std::optional<QList<int>> keptAsItIs;
    std::optional<qint64> largestOutputBytes;
    if (target) {
        // Worked out before the duration is checked, but none of its values is used until that
        // check has passed.
        const CompressionEstimator::Estimate estimate = CompressionEstimator::estimate(
            metadata.fileSize, *target, targetHeight, static_cast<int>(metadata.height), metadata.duration,
            int(metadata.audioTracks.size()));
        // Without a duration there is no bitrate to aim at; a 0 kbps job
        // would only fail later, or worse, run.
        if (!(metadata.duration > 0)) {
            // The negated comparison catches zero and negative durations and also a floating-point
            // NaN, which a test for "<= 0" would let through.
            failProcessing(key, filename, localizedMessage("时长未知，无法估算"));
            return;
        }
        bitrate = estimate.targetVideoBitrateKbps;
        if (estimate.keepsSourceSize) {
            // An empty result means that the streams cannot stay as they are, which leads to the
            // re-encode prepared below.
            keptAsItIs =
                streamsKeptAsTheyAre(engine_, metadata, watchEncoder, targetHeight, preset.container());
            if (!keptAsItIs) {
                // The byte limit is set only for this re-encode of a file already within its
                // target; other compressions are queued without one.
                largestOutputBytes = CompressionEstimator::targetBytes(metadata.fileSize, *target);
                // An unknown or zero source bitrate gives nothing to hold on to, so the estimate
                // stands. With an estimate of 8000 kbps, a source at 5000 lowers the job to 5000,
                // while a source at 9000 leaves it at 8000.
                if (metadata.videoBitrateKbps && *metadata.videoBitrateKbps > 0)
                    bitrate = int(std::min<qint64>(bitrate, *metadata.videoBitrateKbps));
            }
        }
    }

    // Filled only when the file system gave a reason; if it stays empty, the message falls back to
    // a general hint about write permission.
    std::optional<LocalizedMessage> outputFailure;
    const std::optional<QString> output = makeOutputPath(path, preset, &outputFailure);
    if (!output) {
        const LocalizedMessage folderName = verbatimMessage(config_.output.name);
        failProcessing(key, filename,
                       outputFailure ? localizedMessageFormat("无法在「%1$@」里创建文件：%2$@", {folderName, *outputFailure})
                                     : localizedMessageFormat("无法在「%1$@」里创建文件（可能是没有写权限）", {folderName}));
        return;
    }
    // Cleaned paths are compared as text, so "/w/./a.mp4" and "/w/a.mp4" count as the same file.
    // Links are not resolved by this.
    if (QDir::cleanPath(*output) == QDir::cleanPath(path)) {
        failProcessing(key, filename, localizedMessage("输出路径与源文件相同，已拒绝执行"));
        return;
    }

    MediaItem item = MediaItem::make(QUrl::fromLocalFile(path));
    item.metadata = metadata;
    // The kept streams are tested first because target is set in that case too; the other way
    // round, a file that could be copied would be re-encoded. The plain remux passes an empty list
    // instead of chosen tracks.
    const TranscodeOperation operation =
        keptAsItIs ? TranscodeOperation::remux(preset.container(), *keptAsItIs, std::nullopt)
        : target   ? TranscodeOperation::compress(preset.container(), bitrate, targetHeight, watchEncoder,
                                                  largestOutputBytes)
                   : TranscodeOperation::remux(preset.container(), {}, std::nullopt);
    // The empty file that holds the name is the one thing its output may
    // replace; anything written there meanwhile stays.
    auto job = std::make_shared<TranscodeJob>(item, QUrl::fromLocalFile(*output), operation,
                                              services_.optimizeForStreaming(), reservations_.replaceable(*output));
    const QUuid jobID = job->id();
    // The in-flight entry is added further down, so this order relies on the queue reporting the
    // end of a job after enqueue has returned.
    queue_.enqueue(job);

    const QString outputName = lastComponent(*output);
    // The last branch can use std::get without a check, since remux and ratio are ruled out by
    // then. A limit of 200.9 is shown as 200.
    LocalizedMessage message;
    if (preset.isRemux())
        message = localizedMessageFormat("已自动入队：无损直通 → %1$@", {verbatimMessage(outputName)});
    else if (const auto *ratio = std::get_if<WatchAction::CompressRatio>(&preset.value))
        message = localizedMessageFormat("已自动入队：压缩到 %1$@%% → %2$@",
                                         {verbatimMessage(QString::number(ratio->percent)), verbatimMessage(outputName)});
    else
        message = localizedMessageFormat(
            "已自动入队：压缩到 ≤%1$@ MB → %2$@",
            {verbatimMessage(WatchAction::wholeMegabytesText(std::get<WatchAction::CompressCap>(preset.value).limitMB)),
             verbatimMessage(outputName)});
    recordActivity(filename, message, false);

    if (inboxPath_ && processedPath_) {
        QHash<QUuid, InFlightJob> inFlight = inFlight_;
        // The inbox and processed paths are stored as they are now, so a workspace chosen while
        // the job runs does not change where this original is moved. The job's id is what
        // handleJobFinished looks it up by.
        inFlight.insert(jobID, InFlightJob{path, key, *inboxPath_, *processedPath_});
        setInFlight(std::move(inFlight));
    }
}

// Picks a free name below the output folder and claims it with an empty file, repeating the
// source's subfolders: "trip/a.mov" in the inbox becomes "trip/a-compressed.mp4", then
// "trip/a-compressed 2.mp4" if that is taken. On failure it returns nothing and writes a reason
// only when the file system gave one for a name.
std::optional<QString> WatchFolderManager::makeOutputPath(const QString &sourcePath, const WatchAction &action,
                                                          std::optional<LocalizedMessage> *failure)
{
    if (!outputPath_ || !inboxPath_)
        return std::nullopt;
    // An empty list and no list differ: the first is a file directly in the inbox, the second a
    // path that could not be related to it. Both end in the output root, but only the second is
    // worth a note.
    std::optional<QStringList> relative = WatchPathRules::relativeDirectoryComponents(sourcePath, *inboxPath_);
    if (!relative) {
        recordActivity(lastComponent(sourcePath),
                       localizedMessageFormat("无法计算相对路径，输出放到「%1$@」根目录", {verbatimMessage(config_.output.name)}),
                       false);
        relative = QStringList();
    }
    // Made folder by folder below the output folder, never through a link,
    // so the output cannot land outside the workspace.
    const WatchPathRules::FileDescriptor folder(WatchPathRules::openDirectoryChain(*outputPath_, *relative));
    if (!folder.isValid())
        return std::nullopt;
    // The same folder as text. The file is created through the descriptor, while the job and the
    // reservation need a path.
    QString folderPath = *outputPath_;
    for (const QString &component : *relative)
        folderPath = QDir(folderPath).filePath(component);

    const QString suffix = action.isRemux() ? QStringLiteral("-tessel") : QStringLiteral("-compressed");
    const QString extension = action.container();
    int error = 0;
    // The first try carries no number and the later ones " 2" to " 99", so the search ends even in
    // a folder full of earlier outputs.
    for (int n = 1; n <= 99; ++n) {
        // The suffix, number and extension can take a name that fit as
        // the source's past the limit: the source's part gives way.
        const std::optional<QString> name = OutputLocations::fittedFileName(
            baseName(sourcePath),
            suffix + (n == 1 ? QString() : QLatin1Char(' ') + QString::number(n)) + QLatin1Char('.') + extension);
        if (!name) {
            error = ENAMETOOLONG;
            break;
        }
        // Creating exclusively tests and claims the name in one step, so two sources with the same
        // base name, such as a.mov and a.avi, cannot be given the same output.
        const int fd = WatchPathRules::createExclusivelyAt(folder.get(), *name);
        if (fd < 0) {
            error = errno;
            // Only a taken name is worth another number; a missing permission or a full disk would
            // meet the next one just the same.
            if (error != EEXIST)
                break;
            continue;
        }
        struct stat info {};
        // The inode identifies the empty file just made. If it cannot be read, the path is still
        // returned, but no reservation is noted for it.
        const bool known = ::fstat(fd, &info) == 0;
        ::close(fd);
        const QString path = QDir(folderPath).filePath(*name);
        if (known)
            reservations_.add(path, folder.get(), *name, static_cast<std::uint64_t>(info.st_ino));
        // The job writes by path: it commits only while the path still
        // leads to this folder, never through a link swapped in later.
        if (const std::optional<PinnedOutputFolders::Identity> pinned = PinnedOutputFolders::identityOf(folder.get()))
            PinnedOutputFolders::pin(path, *pinned);
        return path;
    }
    // With all 99 names taken the error is still EEXIST and is not passed on, so the caller shows
    // its general message. A name that cannot be fitted does arrive here with a reason, as
    // ENAMETOOLONG.
    if (failure && error != 0 && error != EEXIST)
        *failure = OutputLocations::fileSystemReason(error);
    return std::nullopt;
}

// Used for a job that ended without success. After a success the reservation is released instead,
// because the file at that path is then the result.
void WatchFolderManager::removeUntouchedReservation(const QString &path)
{
    PinnedOutputFolders::unpin(path);
    // In the folder it was made in, even when its path now leads elsewhere.
    reservations_.removeIfUntouched(path);
}

// For files refused before a job exists. The key leaves the in-flight set and joins the failed
// ones, which are saved.
void WatchFolderManager::failProcessing(const QString &key, const QString &filename, const LocalizedMessage &message)
{
    QSet<QString> keys = inFlightKeys_;
    keys.remove(key);
    setInFlightKeys(std::move(keys));
    recordFailedKey(key);
    recordFailure(filename, message);
}

// Closes the books on a job this manager queued. A job not in flight is either one that ended
// before and was retried or none of the manager's, and handleRetriedJobFinished tells these apart.
void WatchFolderManager::handleJobFinished(const std::shared_ptr<TranscodeJob> &job)
{
    if (!job)
        return;
    const auto it = inFlight_.constFind(job->id());
    if (it == inFlight_.constEnd()) {
        handleRetriedJobFinished(job);
        return;
    }
    // Copied because setInFlight replaces the hash, after which the iterator no longer points to
    // anything valid.
    const InFlightJob entry = it.value();
    QHash<QUuid, InFlightJob> inFlight = inFlight_;
    inFlight.remove(job->id());
    setInFlight(std::move(inFlight));
    QSet<QString> keys = inFlightKeys_;
    keys.remove(entry.key);
    setInFlightKeys(std::move(keys));

    const QString filename = lastComponent(entry.sourcePath);
    const TranscodeJobStatus &status = job->status();
    if (const auto *succeeded = status.as<TranscodeJobStatus::Succeeded>()) {
        reservations_.release(job->destinationURL().toLocalFile());
        PinnedOutputFolders::unpin(job->destinationURL().toLocalFile());
        recordSuccess(entry, *succeeded);
        return;
    }
    LocalizedMessage message;
    if (const auto *failed = status.as<TranscodeJobStatus::Failed>())
        message = failed->message;
    else if (status.is<TranscodeJobStatus::Cancelled>())
        message = localizedMessage("已取消，不会自动重试");
    else
        return;
    removeUntouchedReservation(job->destinationURL().toLocalFile());
    // Kept so that a retry under the same job id can be matched to its source. The entry lasts
    // while its key is remembered as failed: recordFailedKey drops the entries of keys that it
    // pushes out.
    endedJobs_.insert(job->id(), entry);
    recordFailedKey(entry.key);
    recordFailure(filename, message);
}

// A job the user retried from the queue ends a second time. A success now
// counts: the key moves from failed to processed and the original moves.
void WatchFolderManager::handleRetriedJobFinished(const std::shared_ptr<TranscodeJob> &job)
{
    const auto it = endedJobs_.constFind(job->id());
    if (it == endedJobs_.constEnd())
        return;
    // Copied before the entry is erased below, since recordSuccess still needs its paths and key.
    const InFlightJob entry = it.value();
    const TranscodeJobStatus &status = job->status();
    // Another failure leaves the entry and the failed key in place, so a further retry can still
    // succeed, and no second failure is listed.
    if (!status.is<TranscodeJobStatus::Succeeded>()) {
        removeUntouchedReservation(job->destinationURL().toLocalFile());
        return;
    }
    endedJobs_.remove(job->id());
    reservations_.release(job->destinationURL().toLocalFile());
    PinnedOutputFolders::unpin(job->destinationURL().toLocalFile());
    // Comes before recordSuccess, so the key is not remembered as failed and processed at once.
    forgetFailedKey(entry.key);
    recordSuccess(entry, *status.as<TranscodeJobStatus::Succeeded>());
}

// The key is recorded before the move, so an original that cannot be
// moved stays in the inbox and is not converted again.
void WatchFolderManager::recordSuccess(const InFlightJob &entry, const TranscodeJobStatus::Succeeded &succeeded)
{
    recordProcessedKey(entry.key);
    // A notice is listed like a failure, yet the key counts as processed and the last failure
    // stays as it was, because recordActivity is called rather than recordFailure.
    if (!succeeded.notice.isEmpty())
        recordActivity(lastComponent(entry.sourcePath), succeeded.notice, true);
    if (!config_.moveSourceAfterSuccess)
        return;
    // The original leaves the inbox only when the output has a known size above zero and is still
    // on disk.
    if (!succeeded.fileSize || *succeeded.fileSize <= 0 || !QFileInfo::exists(succeeded.destination.toLocalFile()))
        recordActivity(lastComponent(entry.sourcePath), localizedMessage("输出文件不存在或为空，已保留原始文件不移动"), true);
    else
        moveSourceToProcessed(entry);
}

void WatchFolderManager::moveSourceToProcessed(const InFlightJob &entry)
{
    const QString filename = lastComponent(entry.sourcePath);
    // Measured against the inbox stored with the job, not the current one, which may belong to
    // another workspace by now.
    std::optional<QStringList> relative =
        WatchPathRules::relativeDirectoryComponents(entry.sourcePath, entry.inboxPath);
    if (!relative) {
        recordActivity(filename,
                       localizedMessageFormat("无法计算相对路径，原始文件移到「%1$@」根目录",
                                              {verbatimMessage(config_.processed.name)}),
                       false);
        relative = QStringList();
    }
    const WatchPathRules::FileDescriptor folder(WatchPathRules::openDirectoryChain(entry.processedPath, *relative));
    if (!folder.isValid()) {
        recordActivity(filename,
                       localizedMessageFormat("无法在「%1$@」创建子目录，原始文件保留原地",
                                              {verbatimMessage(config_.processed.name)}),
                       true);
        return;
    }
    QString folderPath = entry.processedPath;
    for (const QString &component : *relative)
        folderPath = QDir(folderPath).filePath(component);
    // Compared as normalized components, so two spellings of one folder match. A move into the
    // folder the file is already in is refused.
    const QStringList target = WatchPathRules::normalizedComponents(folderPath);
    const QStringList parent = WatchPathRules::normalizedComponents(QFileInfo(entry.sourcePath).path());
    if (target == parent) {
        recordActivity(filename, localizedMessage("移动目标与源目录相同，已拒绝移动"), true);
        return;
    }
    // The folder goes in both as a descriptor and as text, and the result is the path the file
    // ended up at. Messages take the name from that result, not from the source.
    const std::optional<QString> moved =
        WatchPathRules::moveWithoutOverwriteAt(entry.sourcePath, folder.get(), folderPath);
    if (!moved) {
        recordActivity(filename,
                       localizedMessageFormat("移动原始文件失败，文件保留在「%1$@」原地", {verbatimMessage(config_.inbox.name)}),
                       true);
        return;
    }
    // Named by where it really went: the folders below the inbox come along.
    QStringList movedTo = *relative;
    // With the folder "trip" and a result ending in "a.mov", the text names "trip/a.mov" below the
    // processed folder.
    movedTo.append(lastComponent(*moved));
    recordActivity(filename,
                   localizedMessageFormat("原始文件已移到「%1$@/%2$@」",
                                          {verbatimMessage(lastComponent(entry.processedPath)),
                                           verbatimMessage(movedTo.join(QLatin1Char('/')))}),
                   false);
}

// The list in the configuration holds the order needed to drop the oldest key, and the set answers
// lookups. Both must hold the same keys, so they are changed together here and saved at once.
void WatchFolderManager::recordProcessedKey(const QString &key)
{
    if (processedKeys_.contains(key))
        return;
    QSet<QString> keys = processedKeys_;
    keys.insert(key);
    WatchFolderConfig config = config_;
    config.processedKeys.append(key);
    // Trims the copied list and the copied set in one call, before either is published.
    trimRememberedKeys(config.processedKeys, processedKeyLimit, keys);
    setProcessedKeys(std::move(keys));
    setConfig(config);
    saveConfig();
}

void WatchFolderManager::recordFailedKey(const QString &key)
{
    if (failedKeys_.contains(key))
        return;
    QSet<QString> keys = failedKeys_;
    keys.insert(key);
    WatchFolderConfig config = config_;
    config.failedKeys.append(key);
    // A key pushed out of the failed list takes its ended job along; a later success of that job
    // is then ignored by handleRetriedJobFinished.
    forgetEndedJobs(trimRememberedKeys(config.failedKeys, failedKeyLimit, keys));
    setFailedKeys(std::move(keys));
    setConfig(config);
    saveConfig();
}

void WatchFolderManager::forgetFailedKey(const QString &key)
{
    if (!failedKeys_.contains(key))
        return;
    QSet<QString> keys = failedKeys_;
    keys.remove(key);
    WatchFolderConfig config = config_;
    config.failedKeys.removeAll(key);
    setFailedKeys(std::move(keys));
    setConfig(config);
    saveConfig();
}

void WatchFolderManager::forgetEndedJobs(const QStringList &keys)
{
    // erase returns the next valid position, so the iterator advances by hand only when nothing
    // was erased. An empty key list, the result when nothing was trimmed, removes nothing.
    for (auto it = endedJobs_.begin(); it != endedJobs_.end();) {
        if (keys.contains(it.value().key))
            it = endedJobs_.erase(it);
        else
            ++it;
    }
}

void WatchFolderManager::recordFailure(const QString &filename, const LocalizedMessage &message)
{
    recordActivity(filename, message, true);
    // recordActivity puts the new entry in front, so the first one is the failure just recorded.
    // This needs an activity limit of at least one.
    setLastFailure(recentActivity_.first());
}

void WatchFolderManager::recordActivity(const QString &filename, const LocalizedMessage &message, bool isFailure)
{
    if (isFailure)
        log(KlemvoLogger::Level::error, QStringLiteral("自动处理失败 ") + filename + QStringLiteral("：") + message.text());
    else
        log(KlemvoLogger::Level::note, QStringLiteral("自动处理 ") + filename + QStringLiteral("：") + message.text());
    QList<Activity> activity = recentActivity_;
    // Newest first, so the trimming below takes the oldest. The fresh id keeps two entries with
    // the same file and text apart.
    activity.prepend(Activity{QUuid::createUuid(), filename, message, isFailure, QDateTime::currentDateTime()});
    while (activity.size() > activityLimit)
        activity.removeLast();
    setRecentActivity(std::move(activity));
}

/*
 * Remuxes source files with ffmpeg into a per-instance cache folder and hands out the results for
 * preview or export. proxy() moves each request to a pool thread, where proxyBlocking() returns a
 * cached file, joins a run for the same output or starts one with runRemux(). registerProxy() then
 * protects the file, by lease for an export or as the current preview, and evictIfNeeded() trims
 * the rest. mutex_ guards the run tables, leases and folder lock, and is not held while ffmpeg
 * runs. A lock held on the instance folder tells other instances that its owner is alive.
 */
#include "playback/PreviewProxyCache.h"

#include "playback/PreviewProxyError.h"
#include "playback/PreviewProxyRemux.h"
#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "transcode/engine/FFmpegProgressLineParser.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/common/StrictUtf8.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

bool isRegularFile(const QString &path)
{
    struct stat info {};
    return ::lstat(encoded(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

void removeFile(const QString &path) { ::unlink(encoded(path).constData()); }

// A folder we may work in: a real directory (not a link) that this user owns.
bool isOwnFolder(const QString &path)
{
    struct stat info {};
    return ::lstat(encoded(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

int removeEntry(const char *path, const struct stat *, int type, struct FTW *)
{
    // The walk is depth first, so a folder is reported after its contents and can be empty by the
    // time rmdir runs. Returning 0 keeps the walk going past an entry that could not be deleted.
    if (type == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path); // links go, their targets stay
    return 0;
}

// Deletes the folder and everything below it, following no link. A folder
// that is a link or someone else's is left alone.
void wipeFolder(const QString &folder)
{
    if (!isOwnFolder(folder))
        return;
    ::nftw(encoded(folder).constData(), removeEntry, 16, FTW_PHYS | FTW_DEPTH);
}

// The folders of instances that ended without quitting go: a folder whose
// lock can be taken has no owner any more. One still locked belongs to a
// running instance and is left as it is, proxies in flight and leased
// ones included. Loose entries belong to no instance (versions that kept
// their proxies at the top level left them) and go too.
void removeAbandonedFolders(const QString &shared, const QString &own)
{
    if (!isOwnFolder(shared))
        return;
    QStringList names;
    if (DIR *directory = ::opendir(encoded(shared).constData())) {
        while (const dirent *item = ::readdir(directory)) {
            if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0)
                names << QFile::decodeName(item->d_name);
        }
        ::closedir(directory);
    }
    for (const QString &name : names) {
        const QString path = QDir(shared).filePath(name);
        if (path == own)
            continue;
        struct stat named {};
        if (::lstat(encoded(path).constData(), &named) != 0)
            continue;
        if (!S_ISDIR(named.st_mode)) {
            removeFile(path);
            continue;
        }
        // The flags make the open fail if the entry has become a link or a file since the look
        // above. LOCK_NB gives up at once on a folder whose instance is running, and a lock that
        // is won is kept until the wipe is done.
        const int fd = ::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        // Still the folder that was locked: its instance may not have
        // taken it between our look and our lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0
            && ::lstat(encoded(path).constData(), &named) == 0 && named.st_ino == opened.st_ino
            && named.st_dev == opened.st_dev)
            wipeFolder(path);
        ::close(fd);
    }
}

// A name no other instance, here or in another session, will pick.
QString instanceFolderName()
{
    return QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-')
           + QString::number(QRandomGenerator::global()->generate64(), 16);
}

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

} // namespace

std::shared_ptr<PreviewProxyCache> PreviewProxyCache::shared()
{
    static const std::shared_ptr<PreviewProxyCache> cache = std::make_shared<PreviewProxyCache>();
    return cache;
}

PreviewProxyCache::PreviewProxyCache(Environment environment)
    : env_(std::move(environment))
{
    // Only the paths are settled here; the folders are made by ensureFolder() when the first remux
    // needs them. The shared folder holds one subfolder per instance.
    sharedFolder_ = env_.folder.isEmpty() ? standardFolder() : QDir::cleanPath(env_.folder);
    folder_ = QDir(sharedFolder_).filePath(instanceFolderName());
    if (!env_.ffmpegPath)
        env_.ffmpegPath = [] { return ProcessRunner::ffmpegPath(); };
    if (!env_.availableBytes) {
        env_.availableBytes = [](const QString &folder) -> std::optional<qint64> {
            const QStorageInfo storage(folder);
            if (!storage.isValid())
                return std::nullopt;
            return storage.bytesAvailable();
        };
    }
    if (!env_.runStreaming)
        env_.runStreaming = &ProcessRunner::runStreaming;
    // Joiners block their own thread while the run goes on, so the pool
    // must never make a run wait for a free thread.
    pool_.setMaxThreadCount(64);
    quitContext_ = std::make_unique<QObject>();
}

PreviewProxyCache::~PreviewProxyCache()
{
    // Jobs on the pool use this object, so it has to wait for them; cancelling first lets their
    // ffmpeg runs end early.
    cancelAllRuns();
    pool_.waitForDone();
    // The folder stays until the next instance finds its lock free.
    if (folderLock_ >= 0)
        ::close(folderLock_);
}

void PreviewProxyCache::cancelAllRuns()
{
    // Copied under the lock and cancelled outside it, so that mutex_ is not held while a handle
    // does its work. Handles that are already gone are expired pointers and are skipped.
    QList<std::weak_ptr<TranscodeControlHandle>> runs;
    {
        std::lock_guard lock(mutex_);
        runs = activeRuns_;
    }
    for (const std::weak_ptr<TranscodeControlHandle> &run : runs) {
        if (const std::shared_ptr<TranscodeControlHandle> handle = run.lock())
            handle->cancel();
    }
}

QString PreviewProxyCache::standardFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("Klemvo/PreviewProxy"));
}

QString PreviewProxyCache::cacheKey(const QString &sourcePath)
{
    // The key is path, modification time and size, so an edited source gets a new proxy. A file of
    // 300 bytes modified at second 12 gives /v/a.mkv|12.0|300, where the .0 is added below because
    // to_chars writes a whole number without one. If stat fails, time and size stay 0 and a key is
    // still formed.
    const QString path = OutputLocations::standardizedPath(QUrl::fromLocalFile(sourcePath));
    double modified = 0;
    qint64 size = 0;
    struct stat info {};
    if (::stat(encoded(path).constData(), &info) == 0) {
        modified = static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
        size = info.st_size;
    }
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, modified, std::chars_format::fixed).ptr;
    QString time = QString::fromLatin1(buffer, end - buffer);
    if (!time.contains(QLatin1Char('.')))
        time += QStringLiteral(".0");
    return path + QLatin1Char('|') + time + QLatin1Char('|') + QString::number(size);
}

QString PreviewProxyCache::cacheFileName(const QString &sourcePath)
{
    // This is 64-bit FNV-1a over the UTF-8 key and relies on unsigned multiplication wrapping. The
    // cast keeps bytes from 0x80 up from being sign-extended, which would flip the upper bits of
    // the hash.
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char byte : cacheKey(sourcePath).toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return QString::number(hash, 16) + QStringLiteral(".mp4");
}

void PreviewProxyCache::log(const QString &message) const
{
    if (env_.log)
        env_.log(message);
    else
        KlemvoLogger::previewProxy().log(KlemvoLogger::Level::note, message);
}

void PreviewProxyCache::startOnce()
{
    // The first request sweeps on its pool thread, and requests that arrive meanwhile wait in
    // call_once until the sweep is over.
    std::call_once(started_, [this] {
        // Proxies never outlive a run of the application: whatever a run
        // that ended without quitting left behind goes now.
        removeAbandonedFolders(sharedFolder_, folder_);
        if (QCoreApplication *application = QCoreApplication::instance()) {
            // Quitting stops the runs, so none holds the quit up, then wipes.
            QObject::connect(application, &QCoreApplication::aboutToQuit, quitContext_.get(), [this] {
                cancelAllRuns();
                wipe();
            });
        }
    });
}

void PreviewProxyCache::wipe()
{
    // A negative descriptor means that no folder was locked yet or that it is already wiped. The
    // lock is closed only after the deletion, so no other instance can take the folder half
    // deleted, and -1 lets ensureFolder() build a new one.
    std::lock_guard lock(mutex_);
    if (folderLock_ < 0)
        return;
    if (isOwnFolder(sharedFolder_))
        wipeFolder(folder_);
    ::close(folderLock_);
    folderLock_ = -1;
}

void PreviewProxyCache::ensureFolder()
{
    const QString parent = QFileInfo(sharedFolder_).absolutePath();
    if (!QDir().mkpath(parent))
        throw PreviewProxyError::fileSystem(localizedMessageFormat("无法创建预览缓存文件夹：%1$@", {verbatimMessage(parent)}));
    if (::mkdir(encoded(sharedFolder_).constData(), 0700) != 0 && errno != EEXIST)
        throw PreviewProxyError::fileSystem(localizedMessageFormat("无法创建预览缓存文件夹：%1$@", {verbatimMessage(sharedFolder_)}));
    // A planted link or someone else's folder would let them read our
    // proxies or point our deletions elsewhere.
    const auto refuse = [this] {
        return PreviewProxyError::fileSystem(localizedMessageFormat(
            "预览缓存文件夹不是本用户自己的普通文件夹，已拒绝使用：%1$@", {verbatimMessage(sharedFolder_)}));
    };
    if (!isOwnFolder(sharedFolder_) || !isOwnFolder(parent))
        throw refuse();
    ::chmod(encoded(sharedFolder_).constData(), 0700);

    std::lock_guard lock(mutex_);
    if (folderLock_ >= 0)
        return;
    // Another instance clearing abandoned folders may take the new folder's
    // lock first and remove it: then it is made again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (::mkdir(encoded(folder_).constData(), 0700) != 0 && errno != EEXIST)
            throw PreviewProxyError::fileSystem(localizedMessageFormat("无法创建预览缓存文件夹：%1$@", {verbatimMessage(folder_)}));
        // Close-on-exec matters here: an flock belongs to the open file, so a child process that
        // inherited it would keep the folder locked after this instance has ended.
        const int fd = ::open(encoded(folder_).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        int locked;
        // The lock call waits, for instance while a sweep in another instance holds the folder. A
        // signal can interrupt the wait, and only that case repeats the call.
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat opened {};
        struct stat named {};
        // While we waited the folder may have been removed, and maybe made again under the same
        // name. The link count and the matching inode and device show that the lock is on the
        // folder the path now names; otherwise the next attempt starts over.
        if (locked == 0 && ::fstat(fd, &opened) == 0 && opened.st_nlink > 0
            && ::lstat(encoded(folder_).constData(), &named) == 0 && named.st_ino == opened.st_ino
            && named.st_dev == opened.st_dev) {
            if (opened.st_uid != ::getuid()) {
                ::close(fd);
                throw refuse();
            }
            ::fchmod(fd, 0700);
            // The descriptor stays open, since closing it gives up the lock; wipe() or the
            // destructor does that.
            folderLock_ = fd;
            return;
        }
        ::close(fd);
    }
    throw PreviewProxyError::fileSystem(localizedMessageFormat("无法创建预览缓存文件夹：%1$@", {verbatimMessage(folder_)}));
}

void PreviewProxyCache::ensureDiskSpace(qint64 bytes) const
{
    const std::optional<qint64> available = env_.availableBytes(QFileInfo(sharedFolder_).absolutePath());
    if (!available)
        return;
    if (*available < bytes + spaceReserve)
        throw PreviewProxyError::notEnoughDiskSpace();
}

QFuture<QUrl> PreviewProxyCache::proxy(const QUrl &source, const MediaMetadata &metadata, ProxyPurpose purpose,
                                       HandleCallback onHandle, ProgressCallback onProgress,
                                       std::shared_ptr<ProxyCancellation> cancellation)
{
    if (!cancellation)
        cancellation = std::make_shared<ProxyCancellation>();
    return QtConcurrent::run(&pool_, [this, source, metadata, purpose, onHandle = std::move(onHandle),
                                      onProgress = std::move(onProgress), cancellation](QPromise<QUrl> &promise) {
        try {
            promise.addResult(proxyBlocking(source, metadata, purpose, onHandle, onProgress, cancellation));
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
}

QFuture<QUrl> PreviewProxyCache::proxyForExport(const QUrl &source, const MediaMetadata &metadata,
                                                TranscodeEngine::HandleCallback onHandle)
{
    // No progress is reported, and the caller can stop the run only through the handle. A
    // successful result carries a lease that is given back with releaseExport().
    return proxy(source, metadata, ProxyPurpose::export_, std::move(onHandle), {},
                 std::make_shared<ProxyCancellation>());
}

QUrl PreviewProxyCache::proxyBlocking(const QUrl &source, const MediaMetadata &metadata, ProxyPurpose purpose,
                                      const HandleCallback &onHandle, const ProgressCallback &onProgress,
                                      const std::shared_ptr<ProxyCancellation> &cancellation)
{
    startOnce();
    const QString sourcePath = OutputLocations::standardizedPath(source);
    const QString sourceName = fileName(sourcePath);
    // The stand-in's container follows what it holds (a VP8 picture cannot
    // go into an MP4), and so does its name.
    QString location = QDir(folder_).filePath(cacheFileName(sourcePath));
    if (const QString container = PreviewProxyRemux::container(metadata); container != QLatin1String("mp4"))
        location = location.chopped(3) + container;
    int attempt = 1;
    for (;;) {
        // The lock is held from the lookup of the file to the insertion into inFlight_, so two
        // requests for one output cannot both start a run.
        std::unique_lock lock(mutex_);
        if (isRegularFile(location)) {
            lock.unlock();
            // A fresh date keeps the proxy in use at the end eviction spares.
            ::utimensat(AT_FDCWD, encoded(location).constData(), nullptr, AT_SYMLINK_NOFOLLOW);
            log(QStringLiteral("remux cache hit %1 purpose=%2").arg(sourceName, proxyPurposeName(purpose)));
            return registerProxy(QUrl::fromLocalFile(location), purpose);
        }
        if (const auto found = inFlight_.constFind(location); found != inFlight_.cend()) {
            // We keep our own reference, because the starter removes the run from the table when
            // it ends. While joined, a request gets no handle and no progress, and its own
            // cancellation is looked at only after the run has ended.
            const std::shared_ptr<Run> run = *found;
            lock.unlock();
            log(QStringLiteral("remux join in-flight %1 purpose=%2").arg(sourceName, proxyPurposeName(purpose)));
            std::exception_ptr error;
            {
                std::unique_lock runLock(run->mutex);
                run->done.wait(runLock, [&] { return run->finished; });
                error = run->error;
            }
            if (error) {
                // Up to two cancelled runs are forgiven: attempt goes from 1 to 2 to 3, and a
                // third cancelled run is rethrown. Any other error goes to the joiner as it is.
                bool joinedWasCancelled = false;
                try {
                    std::rethrow_exception(error);
                } catch (const PreviewProxyError &failure) {
                    joinedWasCancelled = failure.kind() == PreviewProxyError::Kind::cancelled;
                } catch (...) {
                }
                // The starter gave up on its run; whoever still wants the
                // proxy tries again itself.
                if (joinedWasCancelled && !cancellation->isCancelled() && attempt <= 2) {
                    ++attempt;
                    continue;
                }
                std::rethrow_exception(error);
            }
            if (cancellation->isCancelled())
                throw PreviewProxyError::cancelled();
            ++attempt;
            continue;
        }
        const auto run = std::make_shared<Run>();
        inFlight_.insert(location, run);
        lock.unlock();

        std::optional<QUrl> result;
        std::exception_ptr error;
        try {
            result = runRemux(source, metadata, location, onHandle, onProgress, cancellation);
        } catch (...) {
            error = std::current_exception();
        }
        // After a success the file is in place and the run is out of the table before joiners
        // wake, so their next pass finds the file rather than this ended run. After a cancelled
        // run they find neither and can start one themselves.
        lock.lock();
        inFlight_.remove(location);
        lock.unlock();
        {
            std::lock_guard runLock(run->mutex);
            run->finished = true;
            run->result = result;
            run->error = error;
        }
        run->done.notify_all();
        if (error)
            std::rethrow_exception(error);
        // This catches a cancellation that came after the remux completed: the file stays in the
        // cache, but this caller gets no proxy and nothing is registered.
        if (cancellation->isCancelled())
            throw PreviewProxyError::cancelled();
        return registerProxy(*result, purpose);
    }
}

QUrl PreviewProxyCache::runRemux(const QUrl &source, const MediaMetadata &metadata, const QString &output,
                                 const HandleCallback &onHandle, const ProgressCallback &onProgress,
                                 const std::shared_ptr<ProxyCancellation> &cancellation)
{
    const std::optional<QString> ffmpeg = env_.ffmpegPath();
    if (!ffmpeg)
        throw PreviewProxyError::binaryMissing();
    ensureFolder();
    ensureDiskSpace(metadata.fileSize);
    // ffmpeg writes to a separate name and the file is renamed when complete, because any regular
    // file at the output path counts as a cache hit. A leftover from an earlier run is removed
    // first.
    const QString partial = PreviewProxyRemux::partialPath(output);
    removeFile(partial);

    const QString sourcePath = OutputLocations::standardizedPath(source);
    const QString sourceName = fileName(sourcePath);
    const QStringList arguments = PreviewProxyRemux::ffmpegArguments(sourcePath, metadata, partial);
    log(QStringLiteral("remux start %1 -> %2").arg(sourceName, fileName(partial)));

    QElapsedTimer clock;
    clock.start();
    FFmpegProgressLineParser parser;
    PreviewProxyRemux::ProgressReporter reporter(metadata.duration, sourceName, onProgress,
                                                 [this](const QString &line) { log(line); });
    // The box exists before the process does, so a cancellation can be connected right away and
    // the real handle attached later. The caller and activeRuns_ get the same box.
    const auto box = std::make_shared<DeferredControlHandle>();
    cancellation->onCancel([box] { box->cancel(); });
    {
        std::lock_guard lock(mutex_);
        activeRuns_.removeIf([](const std::weak_ptr<TranscodeControlHandle> &run) { return run.expired(); });
        activeRuns_ << box;
    }

    // Blocks this pool thread until ffmpeg ends. The callbacks use locals by reference, so they
    // must not be called after it returns.
    const ProcessResult result = env_.runStreaming(
        *ffmpeg, arguments,
        [&](std::shared_ptr<TranscodeControlHandle> handle) {
            box->attach(std::move(handle));
            if (onHandle)
                onHandle(box);
        },
        [&](const QString &line) {
            if (const auto snapshot = parser.parseProgressLine(line))
                reporter.report(snapshot->seconds);
        });

    // Checked before the exit code, so a run cancelled just as it succeeded is still dropped. The
    // first test covers the requester's cancellation, the second a cancel through the handle, as
    // cancelAllRuns() does.
    if (cancellation->isCancelled() || box->isCancelled()) {
        log(QStringLiteral("remux cancelled %1 exit=%2").arg(sourceName).arg(result.exitCode));
        removeFile(partial);
        throw PreviewProxyError::cancelled();
    }
    if (result.exitCode == 0 && !result.endedBySignal && isRegularFile(partial)) {
        if (::rename(encoded(partial).constData(), encoded(output).constData()) != 0)
            throw PreviewProxyError::fileSystem(localizedMessageFormat("无法把预览文件移到缓存文件夹：%1$@", {verbatimMessage(output)}));
        log(QStringLiteral("remux done %1 in %2s")
                .arg(sourceName, QString::asprintf("%.1f", static_cast<double>(clock.elapsed()) / 1000.0)));
        return QUrl::fromLocalFile(output);
    }
    removeFile(partial);
    const QString standardError = decodeStrictUtf8(result.standardError);
    log(QStringLiteral("remux failed %1 exit=%2: %3").arg(sourceName).arg(result.exitCode).arg(standardError.trimmed()));
    throw PreviewProxyError::ffmpegFailed(standardError);
}

QUrl PreviewProxyCache::registerProxy(const QUrl &proxy, ProxyPurpose purpose)
{
    {
        // Registering comes before evicting, so the new file is among the spared. There is one
        // preview slot, so a new preview takes over the previous one's protection. evictIfNeeded()
        // locks mutex_ itself and is therefore called after this block.
        std::lock_guard lock(mutex_);
        if (purpose == ProxyPurpose::export_)
            exportLeases_[proxy.toLocalFile()] += 1;
        else
            currentPreviewOutput_ = proxy.toLocalFile();
    }
    evictIfNeeded();
    return proxy;
}

int PreviewProxyCache::exportLeaseCount(const QUrl &proxy) const
{
    std::lock_guard lock(mutex_);
    return exportLeases_.value(proxy.toLocalFile(), 0);
}

void PreviewProxyCache::releaseExport(const QUrl &proxy)
{
    const QString path = proxy.toLocalFile();
    std::lock_guard lock(mutex_);
    // Two exports of one proxy hold a count of 2: the first release stores 1 and keeps the file,
    // the second reaches 0 and goes on to delete it.
    const int remaining = exportLeases_.value(path, 1) - 1;
    if (remaining >= 1) {
        exportLeases_.insert(path, remaining);
        return;
    }
    exportLeases_.remove(path);
    // The preview may still be playing this file, so it is left for eviction or the final wipe.
    if (currentPreviewOutput_ == path)
        return;
    removeFile(path);
    log(QStringLiteral("remux released+deleted %1").arg(fileName(path)));
}

void PreviewProxyCache::evictIfNeeded()
{
    std::lock_guard lock(mutex_);
    DIR *directory = ::opendir(encoded(folder_).constData());
    if (!directory)
        return;
    struct Entry {
        QString name;
        qint64 size;
        struct timespec modified;
    };
    std::vector<Entry> entries;
    qint64 total = 0;
    while (const dirent *item = ::readdir(directory)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(directory), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        entries.push_back({QFile::decodeName(item->d_name), static_cast<qint64>(info.st_size), info.st_mtim});
        total += info.st_size;
    }
    ::closedir(directory);
    if (total <= sizeLimit)
        return;
    // Oldest first. Cache hits renew the date, so this is the order of last use.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.modified.tv_sec != b.modified.tv_sec ? a.modified.tv_sec < b.modified.tv_sec
                                                      : a.modified.tv_nsec < b.modified.tv_nsec;
    });
    // Spared files still count in the total, so it can stay above the limit when nothing else is
    // left to delete.
    QStringList spared;
    for (auto it = exportLeases_.cbegin(); it != exportLeases_.cend(); ++it)
        spared << fileName(it.key());
    if (currentPreviewOutput_)
        spared << fileName(*currentPreviewOutput_);
    // Deleting stops as soon as the total fits: with a limit of 10 and files of 6, 5 and 4 from
    // oldest to newest, removing the 6 leaves 9 and ends the loop. Partial files are passed over
    // because a run may still be writing them.
    for (const Entry &entry : entries) {
        if (spared.contains(entry.name) || PreviewProxyRemux::isPartialName(entry.name))
            continue;
        // unlink, not a recursive delete: a planted link goes, its target stays.
        ::unlink(encoded(QDir(folder_).filePath(entry.name)).constData());
        total -= entry.size;
        if (total <= sizeLimit)
            break;
    }
}

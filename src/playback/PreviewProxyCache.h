#pragma once

#include "playback/PreviewProxyProviding.h"
#include "services/ProcessRunner.h"
#include "transcode/queue/ExportProxyProviding.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Stream-copied MP4 stand-ins for files the player cannot open but whose
// streams it decodes. One folder, one proxy per source identity, one ffmpeg
// run per proxy shared by every request for it, export leases, and a size
// limit that evicts the least recently used unheld proxies.
//
// Several instances may share the cache folder (one per desktop session):
// each works in a folder of its own inside it and holds an flock on that
// folder while it lives. The first request removes only the folders whose
// lock is free (their instance ended without quitting); quitting removes
// the instance's own folder.
//
// Thread-safe. Requests run on the cache's own threads; a request waiting on
// a run blocks only its own thread.
class PreviewProxyCache final : public PreviewProxyProviding, public ExportProxyProviding {
public:
    static constexpr qint64 sizeLimit = 8LL * 1024 * 1024 * 1024;
    static constexpr qint64 spaceReserve = 512LL * 1024 * 1024;

    // What a cache works with; empty members take the real thing.
    struct Environment {
        QString folder; // the shared folder, the standard one when empty
        std::function<std::optional<QString>()> ffmpegPath;
        // Free bytes on the volume holding `folder`'s parent; none when unknown.
        std::function<std::optional<qint64>(const QString &folder)> availableBytes;
        std::function<ProcessResult(const QString &, const QStringList &,
                                    const std::function<void(std::shared_ptr<TranscodeControlHandle>)> &,
                                    const std::function<void(const QString &)> &)>
            runStreaming;
        std::function<void(const QString &)> log; // the "preview-proxy" logger at NOTE when empty
    };

    // The application's one cache over the standard folder. Making it
    // touches nothing on disk: abandoned folders go on the first request.
    static std::shared_ptr<PreviewProxyCache> shared();

    explicit PreviewProxyCache(Environment environment = {});
    ~PreviewProxyCache() override;

    // The XDG cache folder + "Klemvo/PreviewProxy".
    static QString standardFolder();
    // This instance's own folder inside the shared one, where its proxies go.
    const QString &folder() const { return folder_; }

    // "<path>|<mtime as shortest round-trip double, with a point>|<size>".
    static QString cacheKey(const QString &sourcePath);
    // 64-bit FNV-1a of the key's UTF-8 bytes in lower-case hex, + ".mp4".
    static QString cacheFileName(const QString &sourcePath);

    QFuture<QUrl> proxy(const QUrl &source, const MediaMetadata &metadata, ProxyPurpose purpose,
                        HandleCallback onHandle, ProgressCallback onProgress,
                        std::shared_ptr<ProxyCancellation> cancellation) override;
    // The same on the calling thread; throws PreviewProxyError.
    QUrl proxyBlocking(const QUrl &source, const MediaMetadata &metadata, ProxyPurpose purpose,
                       const HandleCallback &onHandle, const ProgressCallback &onProgress,
                       const std::shared_ptr<ProxyCancellation> &cancellation);

    // ExportProxyProviding
    QFuture<QUrl> proxyForExport(const QUrl &source, const MediaMetadata &metadata,
                                 TranscodeEngine::HandleCallback onHandle) override;
    void releaseExport(const QUrl &proxy) override;

    QUrl registerProxy(const QUrl &proxy, ProxyPurpose purpose);
    // Throws notEnoughDiskSpace when `bytes` + 512 MiB do not fit.
    void ensureDiskSpace(qint64 bytes) const;
    void evictIfNeeded();
    // Deletes this instance's folder and everything in it, following no
    // link, and gives up its lock. Runs when the application quits (once the
    // cache has been used).
    void wipe();

    int exportLeaseCount(const QUrl &proxy) const;
    // Stops every remux run under way (quitting does this before the wipe).
    void cancelAllRuns();

private:
    struct Run {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<QUrl> result;
        std::exception_ptr error;
    };

    void startOnce();
    // Makes the shared folder and this instance's (0700), takes the lock on
    // its own, and refuses one that is a link or not ours.
    void ensureFolder();
    QUrl runRemux(const QUrl &source, const MediaMetadata &metadata, const QString &output,
                  const HandleCallback &onHandle, const ProgressCallback &onProgress,
                  const std::shared_ptr<ProxyCancellation> &cancellation);
    void log(const QString &message) const;

    Environment env_;
    QString sharedFolder_;
    QString folder_;
    QThreadPool pool_;
    std::once_flag started_;
    // Receives the quit notification on the main thread while the cache lives.
    std::unique_ptr<QObject> quitContext_;

    mutable std::mutex mutex_;
    int folderLock_ = -1; // the open descriptor of folder_, flock held
    QHash<QString, int> exportLeases_;
    std::optional<QString> currentPreviewOutput_;
    QHash<QString, std::shared_ptr<Run>> inFlight_;
    QList<std::weak_ptr<TranscodeControlHandle>> activeRuns_;
};

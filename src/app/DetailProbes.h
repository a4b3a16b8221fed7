#pragma once

#include "media/MediaMetadata.h"
#include "services/LocalizedMessage.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>

class QThreadPool;

// The blocking media services the import path runs off the main thread. The
// standard set calls the media probe and the folder scanner; tests swap in
// their own to observe or hold the work.
struct DetailProbes {
    // Each of these throws on failure.
    std::function<MediaMetadata(const QUrl &)> probe;
    std::function<MediaMetadata(const QUrl &)> probeFallback;
    std::function<QImage(const QUrl &, double position, double maxPixelSize)> thumbnail;
    // Never throws; nothing when no frame could be made.
    std::function<std::optional<QImage>(const QUrl &, double position, double maxPixelSize)> ffmpegThumbnail;
    // Nothing when the folder cannot be read.
    std::function<std::optional<QList<QUrl>>(const QUrl &folder, const QSet<QString> &allowedExtensions,
                                             bool includeSubfolders)>
        collectMediaFiles;

    static DetailProbes standard();
};

// The developer's text of a caught error for log lines: its type and its
// values (never its user-facing message alone).
QString errorDebugDescription(const std::exception_ptr &error);

// What one detail load found, handed from the worker back to the main thread.
struct DetailLoadResult {
    std::optional<MediaMetadata> metadata;
    std::optional<QImage> thumbnail;
    // Set when the matching result is missing: the last probe's error text
    // for the log, and for the metadata also in the user's words.
    QString metadataError;
    LocalizedMessage metadataErrorText;
    QString thumbnailError;
};

// Runs the two children of one detail load — probe then fallback, platform
// thumbnail then ffmpeg's — concurrently (the thumbnail on `pool`), and waits
// for both. Blocking. A failed first choice hands over silently; only the
// fallback's error is kept, except where no fallback may follow (a probe
// helper that died on the file): then the first error is the one.
DetailLoadResult runDetailLoad(const DetailProbes &probes, const QUrl &url, QThreadPool *pool);

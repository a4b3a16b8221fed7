#pragma once

#include "media/MediaMetadata.h"
#include "transcode/engine/TranscodeEngine.h"

#include <QFuture>
#include <QUrl>

// What a cut export needs of the preview proxy cache: a stream-copied MP4
// stand-in for a source the system's decoders cannot read as it is.
class ExportProxyProviding {
public:
    virtual ~ExportProxyProviding() = default;

    // A proxy of `source` that carries one export lease, so it is neither
    // evicted nor deleted until released. The remux's control handle reaches
    // `onHandle` (from any thread) once it runs. The future fails with the
    // cache's error (a QException whose what() is the user-facing text, or a
    // TranscodeError).
    virtual QFuture<QUrl> proxyForExport(const QUrl &source, const MediaMetadata &metadata,
                                         TranscodeEngine::HandleCallback onHandle) = 0;
    // Drops one export lease of a proxy. Never fails.
    virtual void releaseExport(const QUrl &proxy) = 0;
};

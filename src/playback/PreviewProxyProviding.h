#pragma once

#include "media/MediaMetadata.h"
#include "services/TranscodeControlHandle.h"

#include <QFuture>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>

// Who a proxy is for: the player, or an export that holds a lease on it.
enum class ProxyPurpose { preview, export_ };

// The case name log lines write.
QString proxyPurposeName(ProxyPurpose purpose);

// Cancels one proxy request from any thread. The request hooks its own
// remux run in, so cancelling also stops that ffmpeg process.
class ProxyCancellation {
public:
    void cancel();
    bool isCancelled() const;
    // Runs `action` now when already cancelled, else on cancel().
    void onCancel(std::function<void()> action);

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::function<void()> action_;
};

// What the playback controller asks of the proxy cache.
class PreviewProxyProviding {
public:
    using HandleCallback = std::function<void(std::shared_ptr<TranscodeControlHandle>)>;
    using ProgressCallback = std::function<void(double fraction)>;

    virtual ~PreviewProxyProviding() = default;

    // The proxy's location once it exists; fails with PreviewProxyError (or
    // another QException). The callbacks come from any thread, and only for
    // a run this request starts itself.
    virtual QFuture<QUrl> proxy(const QUrl &source, const MediaMetadata &metadata, ProxyPurpose purpose,
                                HandleCallback onHandle, ProgressCallback onProgress,
                                std::shared_ptr<ProxyCancellation> cancellation) = 0;
};

#pragma once

#include "media/MediaItem.h"
#include "playback/MediaPlayer.h"
#include "playback/PlaybackControlling.h"
#include "playback/PreviewProxyProviding.h"
#include "playback/ProxyPhase.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <utility>
#include <optional>

// The cut editor's kept ranges of one file, played as one piece, with the
// cut's gain (up to 1.5, as the export applies it) and mute.
struct CompositionPreview {
    QUrl source;
    QList<PlayerTimeRange> keptRanges;
    double volume = 1.0;
    bool isMuted = false;
};

// Decides, file by file, what the application's one player shows: the file,
// its preview proxy, the cut editor's composition, or nothing; and publishes
// the proxy work so the views can show progress, errors and a retry.
// Main thread only, except the two proxy callbacks, which hop over.
class PlaybackController final : public QObject, public PlaybackControlling {
    Q_OBJECT
public:
    PlaybackController(MediaPlayer &player, std::shared_ptr<PreviewProxyProviding> proxies,
                       QObject *parent = nullptr);
    ~PlaybackController() override;

    MediaPlayer &player() const { return player_; }
    const std::optional<QUrl> &currentURL() const { return currentURL_; }
    bool isShowingCompositionPreview() const { return isShowingCompositionPreview_; }
    const ProxyPhase &proxyPhase() const { return proxyPhase_; }
    const std::shared_ptr<TranscodeControlHandle> &proxyHandle() const { return proxyHandle_; }

    // True when the item needs a proxy (probed, and only a remux lets the
    // player read it).
    static bool needsProxy(const MediaItem &item);

    void load(const std::optional<MediaItem> &item) override;
    bool canPreview(const MediaItem &item) const;
    void showCompositionPreview(const CompositionPreview &composition);
    void endCompositionPreview() override;
    void retryProxy(const MediaItem &item);
    // The proxy while it is ready for the current file, else the file.
    std::optional<QUrl> effectivePlaybackURL() const;

    // Any thread: queued to the main thread, where they check the current
    // file (a handle for a file left behind is cancelled at once).
    void storeProxyHandle(std::shared_ptr<TranscodeControlHandle> handle, const QUrl &source);
    void updateProxyProgress(double fraction, const QUrl &source);

Q_SIGNALS:
    void currentURLChanged();
    void compositionPreviewChanged();
    void proxyPhaseChanged();
    void proxyHandleChanged(); // also when set to the same handle

private:
    struct ProxyTask {
        std::shared_ptr<ProxyCancellation> cancellation;
        QFutureWatcher<QUrl> *watcher = nullptr;
    };

    void setCurrentURL(const std::optional<QUrl> &url);
    void setShowingCompositionPreview(bool value);
    void setProxyPhase(const ProxyPhase &phase);
    void setProxyHandle(std::shared_ptr<TranscodeControlHandle> handle);
    void setPlayerURL(const std::optional<QUrl> &url);
    void cancelProxy();
    void startProxy(const MediaItem &item);
    void finishProxy(ProxyTask *task, const QUrl &source);

    MediaPlayer &player_;
    std::shared_ptr<PreviewProxyProviding> proxies_;
    std::optional<QUrl> currentURL_;
    bool isShowingCompositionPreview_ = false;
    // The player's volume and mute before the current composition preview.
    std::pair<double, bool> soundBeforePreview_{1.0, false};
    ProxyPhase proxyPhase_;
    std::unique_ptr<ProxyTask> proxyTask_;
    std::shared_ptr<TranscodeControlHandle> proxyHandle_;
};

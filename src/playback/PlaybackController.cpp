/*
 * Chooses what one player shows for the current file: the file itself, a remuxed proxy of it, or a
 * cut composition. load() cancels earlier proxy work, records the file and either plays it or
 * empties the player and starts a proxy. The proxy result comes back through a future watcher to
 * finishProxy(), while handles and progress are queued to this object's thread. currentURL_,
 * proxyPhase_ and the composition flag are the shared state, and late results are checked against
 * them before they change anything.
 */
#include "playback/PlaybackController.h"

#include "media/MediaCompatibility.h"
#include "media/TranscodeError.h"
#include "playback/PreviewProxyError.h"

#include <QException>

PlaybackController::PlaybackController(MediaPlayer &player, std::shared_ptr<PreviewProxyProviding> proxies,
                                       QObject *parent)
    : QObject(parent), player_(player), proxies_(std::move(proxies))
{
}

// Releasing the controller cancels nothing: a run goes on to fill the cache.
PlaybackController::~PlaybackController()
{
    // The watcher is a child of this object and outlives this body, so its finished signal is cut
    // off before the members that finishProxy() uses are destroyed.
    if (proxyTask_ && proxyTask_->watcher)
        proxyTask_->watcher->disconnect(this);
}

bool PlaybackController::needsProxy(const MediaItem &item)
{
    return item.metadata && MediaCompatibility::access(*item.metadata) == MediaCompatibility::DecoderAccess::remux;
}

void PlaybackController::setCurrentURL(const std::optional<QUrl> &url)
{
    if (currentURL_ == url)
        return;
    currentURL_ = url;
    Q_EMIT currentURLChanged();
}

void PlaybackController::setShowingCompositionPreview(bool value)
{
    if (isShowingCompositionPreview_ == value)
        return;
    isShowingCompositionPreview_ = value;
    if (value) {
        // Saved only on the change from off to on: a second composition shown during the first
        // returns above, so the cut's own sound does not overwrite the saved one.
        soundBeforePreview_ = {player_.volume(), player_.isMuted()};
    } else {
        // The cut's gain and mute were the cut's; the file plays as before.
        player_.setVolume(soundBeforePreview_.first);
        player_.setMuted(soundBeforePreview_.second);
    }
    Q_EMIT compositionPreviewChanged();
}

void PlaybackController::setProxyPhase(const ProxyPhase &phase)
{
    if (proxyPhase_ == phase)
        return;
    proxyPhase_ = phase;
    Q_EMIT proxyPhaseChanged();
}

void PlaybackController::setProxyHandle(std::shared_ptr<TranscodeControlHandle> handle)
{
    proxyHandle_ = std::move(handle);
    Q_EMIT proxyHandleChanged();
}

void PlaybackController::setPlayerURL(const std::optional<QUrl> &url)
{
    if (url)
        player_.setItem(PlayerItem{*url, {}});
    else
        player_.setItem(std::nullopt);
}

void PlaybackController::load(const std::optional<MediaItem> &item)
{
    const std::optional<QUrl> location = item ? std::optional<QUrl>(item->url) : std::nullopt;
    const bool proxyNeeded = item && needsProxy(*item);

    // Two empty values also compare equal, so loading nothing twice ends here. During a
    // composition preview the same file takes the full path below, which ends the preview and asks
    // again for any proxy it needs.
    if (!isShowingCompositionPreview_ && location == currentURL_) {
        // The same file again keeps what plays and where; only metadata
        // that arrived since can call for a proxy now.
        if (!location || !proxyNeeded || proxyPhase_.isFor(location))
            return;
        setPlayerURL(std::nullopt);
        startProxy(*item);
        return;
    }

    // The old task is cut off before currentURL_ changes, so its result cannot reach the new file.
    // Leaving the preview restores the volume and mute before the next item is set.
    cancelProxy();
    setProxyPhase(ProxyPhase::idle());
    setCurrentURL(location);
    setShowingCompositionPreview(false);
    if (!location) {
        setPlayerURL(std::nullopt);
    } else if (proxyNeeded) {
        setPlayerURL(std::nullopt);
        startProxy(*item);
    } else {
        setPlayerURL(location);
    }
}

bool PlaybackController::canPreview(const MediaItem &item) const
{
    if (!item.metadata)
        return true;
    switch (MediaCompatibility::access(*item.metadata)) {
    case MediaCompatibility::DecoderAccess::direct:
        return true;
    case MediaCompatibility::DecoderAccess::unsupported:
        return false;
    case MediaCompatibility::DecoderAccess::remux:
        return proxyPhase_.kind == ProxyPhase::Kind::ready && proxyPhase_.source == item.url;
    }
    return false;
}

void PlaybackController::cancelProxy()
{
    // The watcher is disconnected before the task is freed, because its finished slot holds the
    // raw task pointer.
    if (proxyTask_) {
        proxyTask_->cancellation->cancel();
        if (proxyTask_->watcher) {
            proxyTask_->watcher->disconnect(this);
            proxyTask_->watcher->deleteLater();
        }
        proxyTask_.reset();
    }
    if (proxyHandle_) {
        proxyHandle_->cancel();
        setProxyHandle(nullptr);
    }
}

void PlaybackController::startProxy(const MediaItem &item)
{
    if (!item.metadata)
        return;
    const QUrl source = item.url;
    // updateProxyProgress() accepts fractions only while this source is preparing, so the phase is
    // set before the run can report any.
    setProxyPhase(ProxyPhase::preparing(source));

    auto task = std::make_unique<ProxyTask>();
    task->cancellation = std::make_shared<ProxyCancellation>();
    QPointer<PlaybackController> self(this);
    QFuture<QUrl> future = proxies_->proxy(
        source, *item.metadata, ProxyPurpose::preview,
        [self, source](std::shared_ptr<TranscodeControlHandle> handle) {
            // The controller may be gone by the time a run launches.
            if (self)
                self->storeProxyHandle(std::move(handle), source);
            else if (handle)
                handle->cancel();
        },
        [self, source](double fraction) {
            if (self)
                self->updateProxyProgress(fraction, source);
        },
        task->cancellation);
    task->watcher = new QFutureWatcher<QUrl>(this);
    // The bare pointer tells finishProxy() which task ended. The signal is connected before
    // setFuture(), so a future that is already finished is not missed.
    ProxyTask *raw = task.get();
    connect(task->watcher, &QFutureWatcherBase::finished, this, [this, raw, source] { finishProxy(raw, source); });
    task->watcher->setFuture(future);
    proxyTask_ = std::move(task);
}

void PlaybackController::finishProxy(ProxyTask *task, const QUrl &source)
{
    // The pointer is compared before it is dereferenced, so a task that is no longer the current
    // one is left untouched.
    if (!proxyTask_ || proxyTask_.get() != task || task->cancellation->isCancelled())
        return;
    const QFuture<QUrl> future = task->watcher->future();
    task->watcher->deleteLater();
    proxyTask_.reset();

    std::optional<QUrl> proxy;
    LocalizedMessage message;
    // result() rethrows what the run threw. The two known error types bring their own message,
    // while other standard exceptions show their what() text.
    try {
        proxy = future.result();
    } catch (const PreviewProxyError &error) {
        message = error.description();
    } catch (const TranscodeError &error) {
        message = error.description();
    } catch (const std::exception &error) {
        message = verbatimMessage(QString::fromUtf8(error.what()));
    }
    if (currentURL_ != source)
        return;
    setProxyHandle(nullptr);
    if (proxy) {
        // A cut being previewed keeps playing; leaving it plays the proxy.
        if (!isShowingCompositionPreview_)
            player_.setItem(PlayerItem{*proxy, {}});
        // With a composition showing, the player is left alone and the phase records the proxy;
        // endCompositionPreview() then finds it through effectivePlaybackURL().
        setProxyPhase(ProxyPhase::ready(source, *proxy));
    } else {
        setProxyPhase(ProxyPhase::failed(source, message));
    }
}

void PlaybackController::storeProxyHandle(std::shared_ptr<TranscodeControlHandle> handle, const QUrl &source)
{
    QMetaObject::invokeMethod(
        this,
        [this, handle = std::move(handle), source] {
            if (currentURL_ == source)
                setProxyHandle(handle);
            else if (handle)
                handle->cancel(); // a run for a file the user has left stops here
        },
        Qt::QueuedConnection);
}

void PlaybackController::updateProxyProgress(double fraction, const QUrl &source)
{
    QMetaObject::invokeMethod(
        this,
        [this, fraction, source] {
            // A fraction queued before the run ended can arrive after it; without the phase check
            // it would turn ready or failed back into preparing.
            if (proxyPhase_.kind == ProxyPhase::Kind::preparing && proxyPhase_.source == source)
                setProxyPhase(ProxyPhase::preparing(source, fraction));
        },
        Qt::QueuedConnection);
}

void PlaybackController::retryProxy(const MediaItem &item)
{
    if (!currentURL_ || item.url != *currentURL_)
        return;
    if (!needsProxy(item))
        return;
    cancelProxy();
    setProxyPhase(ProxyPhase::idle());
    startProxy(item);
}

void PlaybackController::showCompositionPreview(const CompositionPreview &composition)
{
    // Must come before the volume is changed, as it saves the file's sound. With the player at 0.8
    // and a cut at 1.5, leaving the preview brings back 0.8.
    setShowingCompositionPreview(true);
    player_.setVolume(composition.volume);
    player_.setMuted(composition.isMuted);
    player_.setItem(PlayerItem{composition.source, composition.keptRanges});
}

void PlaybackController::endCompositionPreview()
{
    if (!isShowingCompositionPreview_)
        return;
    setShowingCompositionPreview(false);
    setPlayerURL(effectivePlaybackURL());
}

std::optional<QUrl> PlaybackController::effectivePlaybackURL() const
{
    if (proxyPhase_.kind == ProxyPhase::Kind::ready && currentURL_ && proxyPhase_.source == *currentURL_)
        return proxyPhase_.proxy;
    return currentURL_;
}

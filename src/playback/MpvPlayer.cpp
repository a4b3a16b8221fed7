/*
 * Drives one libmpv core, turning its events into the player's signals and its pictures into
 * QImages. Two paths lead back from the core: the wakeup callback queues processEvents() on the
 * object's thread, which updates duration, pause state, tracks and size, while the render callback
 * wakes a separate thread that draws a frame and queues deliverFrame(). Setters keep a local copy
 * and send the change on asynchronously. The generation counted in setItem() travels with each
 * frame, so that frames of an earlier item can be dropped. renderMutex_ guards the pending and
 * stop flags and goes with the wait for the picture size.
 */
#include "playback/MpvPlayer.h"

#include "media/OutsideMedia.h"

#include <QFile>
#include <QLocale>
#include <QMetaObject>

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

// Six decimals with a dot whatever the locale, so 1.5 gives "1.500000"; negative values become
// zero.
QString numberText(double value) { return QString::number(std::max(0.0, value), 'f', 6); }

// A missing key, a value of another type and a node that is no map all give an empty string. The
// text is copied, so it outlives the release of the node.
QString nodeText(const mpv_node &map, const char *key)
{
    if (map.format != MPV_FORMAT_NODE_MAP)
        return {};
    for (int i = 0; i < map.u.list->num; ++i) {
        if (qstrcmp(map.u.list->keys[i], key) == 0 && map.u.list->values[i].format == MPV_FORMAT_STRING)
            return QString::fromUtf8(map.u.list->values[i].u.string);
    }
    return {};
}

// Reads the list without looking at the node's format, so the caller must already know that it is
// a map, as readTrackList() does.
std::optional<qint64> nodeInteger(const mpv_node &map, const char *key)
{
    for (int i = 0; i < map.u.list->num; ++i) {
        if (qstrcmp(map.u.list->keys[i], key) == 0 && map.u.list->values[i].format == MPV_FORMAT_INT64)
            return map.u.list->values[i].u.int64;
    }
    return std::nullopt;
}

bool nodeFlag(const mpv_node &map, const char *key)
{
    for (int i = 0; i < map.u.list->num; ++i) {
        if (qstrcmp(map.u.list->keys[i], key) == 0 && map.u.list->values[i].format == MPV_FORMAT_FLAG)
            return map.u.list->values[i].u.flag != 0;
    }
    return false;
}

// "eng" / "en" → "English"; unknown codes give nothing.
QString languageName(const QString &code)
{
    if (code.isEmpty())
        return {};
    const QLocale::Language language = QLocale::codeToLanguage(code, QLocale::AnyLanguageCode);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return {};
    return QLocale::languageToString(language);
}

// Each value is handed over as the reply_userdata of an observed property, and processEvents()
// picks its case by it. Asynchronous commands and property writes pass 0 instead.
enum Reply : quint64 { durationReply = 1, pauseReply, trackListReply, widthReply, heightReply };

} // namespace

MpvPlayer::MpvPlayer() : MpvPlayer(Options{}) {}

MpvPlayer::MpvPlayer(Options options, QObject *parent)
    : MediaPlayer(parent), options_(options)
{
    mpv_ = mpv_create();
    // Without a core the object can still be called: mpv_ stays null, and the methods that talk to
    // the core check for that.
    if (!mpv_)
        return;
    // Nothing of the user's own mpv setup (configuration, scripts, the
    // download helper) runs inside Klemvo.
    setText("config", "no");
    setText("load-scripts", "no");
    setText("ytdl", "no");
    setText("osc", "no");
    setText("input-default-bindings", "no");
    setText("input-vo-keyboard", "no");
    setText("terminal", "no");
    // Pictures go to the render context created below rather than to a window mpv opens itself.
    setText("vo", "libmpv");
    // Keeps the core alive with no file loaded, both before the first setItem() and after a
    // "stop".
    setText("idle", "yes");
    // At the end of a file the core pauses instead of unloading it; the pause observer then turns
    // playing_ off.
    setText("keep-open", "yes");
    setText("hr-seek", "yes");
    // Agrees with playing_, which starts as false: a loaded file waits for play().
    setText("pause", "yes");
    // An outside file must not make the player read other files or URLs.
    // References are refused (playlists, mpv edit lists, archives), and
    // FFmpeg's demuxers may open no further file or URL (concat and HLS
    // lists): the file itself comes through mpv's own stream.
    setText("load-unsafe-playlists", "no");
    setText("access-references", "no");
    setText("demuxer-lavf-o", "protocol_whitelist=none");
    if (!options_.audioOutput)
        setText("ao", "null");
    // A cut's preview plays its gain above 100 %, as its export will.
    setText("volume-max", "150");
    // Leaves the same state as a failed mpv_create(), before any observer, callback or thread
    // exists.
    if (mpv_initialize(mpv_) < 0) {
        mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        return;
    }
    mpv_observe_property(mpv_, durationReply, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, pauseReply, "pause", MPV_FORMAT_FLAG);
    // Observed without data: the event only tells that the list changed, and readTrackList()
    // fetches it.
    mpv_observe_property(mpv_, trackListReply, "track-list", MPV_FORMAT_NONE);
    mpv_observe_property(mpv_, widthReply, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(mpv_, heightReply, "dheight", MPV_FORMAT_INT64);
    mpv_set_wakeup_callback(
        mpv_,
        [](void *context) {
            // The callback may come on any thread and must not call into mpv, so it does no more
            // than queue the work for this object's thread.
            QMetaObject::invokeMethod(static_cast<MpvPlayer *>(context), &MpvPlayer::processEvents,
                                      Qt::QueuedConnection);
        },
        this);

    // The parameter takes a non-const pointer, so the string literal is copied into a local array.
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&render_, mpv_, parameters) >= 0) {
        mpv_render_context_set_update_callback(
            render_,
            [](void *context) {
                auto *player = static_cast<MpvPlayer *>(context);
                {
                    // Setting the flag under the lock keeps the wakeup from falling between the
                    // render thread's check of it and the start of its wait, where it would be
                    // lost.
                    std::lock_guard lock(player->renderMutex_);
                    player->renderPending_ = true;
                }
                player->renderWake_.notify_one();
            },
            this);
        // Started last, because renderLoop() uses render_ without checking it.
        renderThread_ = std::thread([this] { renderLoop(); });
    } else {
        // Null means that no render thread was started, and the destructor then skips that part;
        // the core itself stays in use.
        render_ = nullptr;
    }
}

MpvPlayer::~MpvPlayer()
{
    // The order matters: first no new callbacks, then the stop flag, then the join, so nothing
    // uses the render context when it is freed. libmpv also wants it freed before the core is
    // destroyed.
    if (render_) {
        mpv_render_context_set_update_callback(render_, nullptr, nullptr);
        {
            std::lock_guard lock(renderMutex_);
            stopRendering_ = true;
        }
        renderWake_.notify_one();
        if (renderThread_.joinable())
            renderThread_.join();
        mpv_render_context_free(render_);
    }
    if (mpv_) {
        // No further processEvents() call is queued from here on; those already queued are
        // discarded by Qt together with the object.
        mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
        mpv_terminate_destroy(mpv_);
    }
}

QString MpvPlayer::editListURL(const QString &path, const QList<PlayerTimeRange> &ranges)
{
    QString text = QStringLiteral("edl://");
    // The length prefix counts encoded bytes, not characters, so a letter that takes two bytes
    // counts as two.
    const QByteArray bytes = QFile::encodeName(path);
    for (const PlayerTimeRange &range : ranges) {
        text += QStringLiteral("%%1%").arg(bytes.size()) + QFile::decodeName(bytes) + QStringLiteral(",start=")
                + numberText(range.start) + QStringLiteral(",length=") + numberText(range.end - range.start)
                + QLatin1Char(';');
    }
    return text;
}

void MpvPlayer::setText(const char *name, const char *value)
{
    if (mpv_)
        mpv_set_option_string(mpv_, name, value);
}

void MpvPlayer::setFlag(const char *name, bool value)
{
    if (!mpv_)
        return;
    // mpv reads a flag as an int, not a bool. It copies the value during the call, so a local
    // variable is enough for an asynchronous write.
    int flag = value ? 1 : 0;
    mpv_set_property_async(mpv_, 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::command(std::initializer_list<const char *> arguments)
{
    if (!mpv_)
        return;
    // libmpv finds the end of the arguments by the null pointer. It copies the strings before
    // returning, so callers may pass pointers into their local byte arrays.
    std::vector<const char *> list(arguments);
    list.push_back(nullptr);
    mpv_command_async(mpv_, 0, list.data());
}

// Clears what belongs to the old item before asking the core for the new one, and emits last, so
// listeners read the new state. The duration and track signals come only if there was something to
// clear. Rate, volume, mute and pause state carry over to the new item.
void MpvPlayer::setItem(const std::optional<PlayerItem> &item)
{
    item_ = item;
    ++generation_;
    // Zero tells the render thread that there is no item; real generations start at 1 because of
    // the increment above.
    renderGeneration_ = item ? generation_ : 0;
    lastPosition_ = 0;
    const bool hadDuration = duration_.has_value();
    duration_.reset();
    const bool hadTracks = !audioTracks_.isEmpty();
    audioTracks_.clear();
    frame_ = QImage();
    {
        // The size is the new file's only once it reports one: until then
        // the old picture, which the core may still draw while it changes
        // files, is not shown, and a file without video shows none.
        std::lock_guard lock(renderMutex_);
        videoWidth_ = 0;
        videoHeight_ = 0;
    }
    if (!item) {
        command({"stop"});
    } else if (item->isComposition()) {
        // Our own edit list names the source by itself; the source is
        // still opened with references refused.
        // Our own edit list may name the source; an outside one never
        // gets here, since outside files load with references refused.
        const QByteArray url = editListURL(item->url.toLocalFile(), item->keptRanges).toUtf8();
        // Written synchronously, before loadfile is queued, so that the load already sees the new
        // value.
        if (mpv_)
            mpv_set_property_string(mpv_, "access-references", "yes");
        command({"loadfile", url.constData(), "replace"});
    } else if (OutsideMedia::refusal(item->url.toLocalFile())) {
        // A FIFO would stall the player's demuxer; a playlist or concat
        // list disguised as a video would play other files.
        command({"stop"});
        // Queued, so listeners hear of the failure after itemChanged and once setItem() has
        // returned.
        QMetaObject::invokeMethod(this, &MpvPlayer::loadFailed, Qt::QueuedConnection);
    } else {
        // An absolute path never reads as a protocol or an option.
        const QByteArray path = QFile::encodeName(item->url.toLocalFile());
        // Takes back the permission that an earlier composition may have given.
        if (mpv_)
            mpv_set_property_string(mpv_, "access-references", "no");
        command({"loadfile", path.constData(), "replace"});
    }
    Q_EMIT itemChanged();
    Q_EMIT frameChanged();
    if (hadDuration)
        Q_EMIT durationChanged();
    if (hadTracks)
        Q_EMIT audioTracksChanged();
}

void MpvPlayer::play()
{
    if (playing_)
        return;
    // Changes at once rather than when the core answers; the pause event that follows normally
    // finds the same value and emits nothing more.
    playing_ = true;
    setFlag("pause", false);
    Q_EMIT playingChanged();
}

void MpvPlayer::pause()
{
    if (!playing_)
        return;
    playing_ = false;
    setFlag("pause", true);
    Q_EMIT playingChanged();
}

void MpvPlayer::setRate(double rate)
{
    // NaN, infinite, zero and negative speeds are ignored and the old rate stays.
    if (!std::isfinite(rate) || rate <= 0 || rate == rate_)
        return;
    rate_ = rate;
    if (mpv_)
        mpv_set_property_async(mpv_, 0, "speed", MPV_FORMAT_DOUBLE, &rate);
}

double MpvPlayer::position() const
{
    if (!mpv_ || !item_)
        return 0;
    double value = 0;
    // A synchronous question to the core. While it has no time to give, as during loading, the
    // last known value stands in: 0 after setItem(), or the target of the latest seek.
    if (mpv_get_property(mpv_, "time-pos", MPV_FORMAT_DOUBLE, &value) >= 0 && std::isfinite(value))
        lastPosition_ = value;
    return lastPosition_;
}

void MpvPlayer::seekExact(double seconds)
{
    if (!item_ || !std::isfinite(seconds))
        return;
    lastPosition_ = std::max(0.0, seconds);
    const QByteArray target = QByteArray::number(lastPosition_, 'f', 6);
    command({"seek", target.constData(), "absolute+exact"});
}

void MpvPlayer::selectAudioTrack(qint64 id)
{
    if (!mpv_)
        return;
    int64_t value = id;
    mpv_set_property_async(mpv_, 0, "aid", MPV_FORMAT_INT64, &value);
    bool changed = false;
    // Marks the local list without waiting for the track-list event; if the core agrees,
    // readTrackList() later finds no difference and emits nothing. An id that matches no track
    // leaves every entry unselected.
    for (PlayerAudioTrack &track : audioTracks_) {
        const bool selected = track.id == id;
        changed = changed || track.isSelected != selected;
        track.isSelected = selected;
    }
    if (changed)
        Q_EMIT audioTracksChanged();
}

void MpvPlayer::setVolume(double volume)
{
    // A request for 1.7 becomes 1.5 and is sent as 150 percent, the volume-max given in the
    // constructor. The two limits have to change together.
    volume = std::clamp(volume, 0.0, maximumVolume);
    if (volume == volume_)
        return;
    volume_ = volume;
    double percent = volume * 100;
    if (mpv_)
        mpv_set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void MpvPlayer::setMuted(bool muted)
{
    if (muted == muted_)
        return;
    muted_ = muted;
    setFlag("mute", muted);
}

// One wakeup can stand for several events, so the queue is drained until it is empty, with a zero
// timeout that never blocks the event loop. An event's data is valid only until the next
// mpv_wait_event() call, so values are copied out at once.
void MpvPlayer::processEvents()
{
    while (mpv_) {
        mpv_event *event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id == MPV_EVENT_END_FILE) {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            // The event also comes when a file is stopped, replaced or played to its end; only the
            // error reason counts as a failed load.
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                Q_EMIT loadFailed();
            continue;
        }
        if (event->event_id == MPV_EVENT_VIDEO_RECONFIG) {
            // A file's picture is set up (or gone): its size is read here too,
            // since a new file of the old size reports no change of it.
            int64_t width = 0;
            int64_t height = 0;
            // If either read fails both become 0, which tells renderLoop() that there is no
            // picture to deliver.
            if (mpv_get_property(mpv_, "dwidth", MPV_FORMAT_INT64, &width) < 0
                || mpv_get_property(mpv_, "dheight", MPV_FORMAT_INT64, &height) < 0)
                width = height = 0;
            {
                std::lock_guard lock(renderMutex_);
                videoWidth_ = int(width);
                videoHeight_ = int(height);
            }
            renderWake_.notify_one();
            continue;
        }
        if (event->event_id != MPV_EVENT_PROPERTY_CHANGE)
            continue;
        const auto *property = static_cast<mpv_event_property *>(event->data);
        switch (event->reply_userdata) {
        case durationReply: {
            std::optional<double> value;
            // An unavailable duration arrives in another format and so becomes unknown. The check
            // of item_ keeps a late event from bringing a duration back after the player was
            // emptied.
            if (property->format == MPV_FORMAT_DOUBLE && item_) {
                const double seconds = *static_cast<double *>(property->data);
                if (std::isfinite(seconds) && seconds >= 0)
                    value = seconds;
            }
            if (value != duration_) {
                duration_ = value;
                Q_EMIT durationChanged();
            }
            break;
        }
        case pauseReply:
            if (property->format == MPV_FORMAT_FLAG) {
                const bool playing = *static_cast<int *>(property->data) == 0;
                if (playing != playing_) {
                    playing_ = playing;
                    Q_EMIT playingChanged();
                }
            }
            break;
        case trackListReply:
            readTrackList();
            break;
        case widthReply:
        case heightReply: {
            const int value = property->format == MPV_FORMAT_INT64 ? int(*static_cast<int64_t *>(property->data)) : 0;
            {
                std::lock_guard lock(renderMutex_);
                (event->reply_userdata == widthReply ? videoWidth_ : videoHeight_) = value;
            }
            // The render thread may be holding a file's first frame until both dimensions are
            // known.
            renderWake_.notify_one();
            break;
        }
        default:
            break;
        }
    }
}

void MpvPlayer::readTrackList()
{
    // Built anew and then compared, so a change that concerns only video or subtitle tracks emits
    // nothing. Without an item the list stays empty.
    QList<PlayerAudioTrack> tracks;
    mpv_node list{};
    if (item_ && mpv_get_property(mpv_, "track-list", MPV_FORMAT_NODE, &list) >= 0) {
        if (list.format == MPV_FORMAT_NODE_ARRAY) {
            for (int i = 0; i < list.u.list->num; ++i) {
                const mpv_node &entry = list.u.list->values[i];
                if (entry.format != MPV_FORMAT_NODE_MAP || nodeText(entry, "type") != QStringLiteral("audio"))
                    continue;
                PlayerAudioTrack track;
                track.id = nodeInteger(entry, "id").value_or(0);
                track.name = nodeText(entry, "title");
                // The title wins over the language; a track with neither keeps an empty name.
                if (track.name.isEmpty())
                    track.name = languageName(nodeText(entry, "lang"));
                track.isSelected = nodeFlag(entry, "selected");
                track.isDefault = nodeFlag(entry, "default");
                tracks << track;
            }
        }
        // Only a successful read fills the node with memory to release, hence the place inside
        // this branch.
        mpv_free_node_contents(&list);
    }
    if (tracks != audioTracks_) {
        audioTracks_ = tracks;
        Q_EMIT audioTracksChanged();
    }
}

void MpvPlayer::renderLoop()
{
    for (;;) {
        {
            std::unique_lock lock(renderMutex_);
            renderWake_.wait(lock, [this] { return renderPending_ || stopRendering_; });
            if (stopRendering_)
                return;
            // Cleared before the context is asked: a callback that comes later sets it again and
            // causes another round, whereas clearing it afterwards could lose that frame.
            renderPending_ = false;
        }
        if (!(mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME))
            continue;
        // The first frame of a file can come before its size reaches us;
        // it must still be rendered, or the core waits for it.
        {
            std::unique_lock lock(renderMutex_);
            // The time limit keeps a file that reports no size from holding the core up for longer
            // than this at each frame; the stop flag ends the wait early on destruction.
            renderWake_.wait_for(lock, std::chrono::milliseconds(500), [this] {
                return stopRendering_ || (videoWidth_ > 0 && videoHeight_ > 0);
            });
            if (stopRendering_)
                return;
        }
        // Read before drawing, so a frame that overlaps a setItem() call carries the older number
        // and is dropped on delivery.
        const quint64 generation = renderGeneration_;
        const QSize video(videoWidth_, videoHeight_);
        const bool deliver = !video.isEmpty() && generation != 0;
        // With the default limit, 3840 by 2160 becomes 1920 by 1080, while 640 by 360 stays as it
        // is, since the box never exceeds the video. A frame that will not be delivered is still
        // drawn, into a small scratch image.
        const QSize size = deliver ? video.scaled(options_.maximumFrameSize.boundedTo(video), Qt::KeepAspectRatio)
                                   : QSize(16, 16);
        // A new image each frame: surfaces may still hold the previous one.
        QImage image(size, QImage::Format_RGBX8888);
        int surfaceSize[2] = {image.width(), image.height()};
        size_t stride = size_t(image.bytesPerLine());
        // Red, green, blue and an unused byte in memory order, the layout of Format_RGBX8888; the
        // two have to change together.
        char format[] = "rgb0";
        mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SW_SIZE, surfaceSize},
                                         {MPV_RENDER_PARAM_SW_FORMAT, format},
                                         {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                         {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                         {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_render(render_, parameters) < 0 || !deliver)
            continue;
        // The image is captured by value, which shares its pixels instead of copying them and
        // keeps them alive after this round ends.
        QMetaObject::invokeMethod(
            this, [this, image, generation] { deliverFrame(image, generation); }, Qt::QueuedConnection);
    }
}

// Runs on the object's thread through the queued call, so frame_, item_ and generation_ need no
// lock. If setItem() ran in between, a frame of generation 4 meets generation_ 5 and goes no
// further.
void MpvPlayer::deliverFrame(const QImage &image, quint64 generation)
{
    // A frame of an item the player has already left is not shown.
    if (generation != generation_ || !item_)
        return;
    frame_ = image;
    Q_EMIT frameChanged();
}

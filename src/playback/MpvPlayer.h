#pragma once

#include "playback/MediaPlayer.h"

#include <QImage>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct mpv_handle;
struct mpv_render_context;

// The application's player over one libmpv core. No user mpv configuration,
// script or download helper runs; seeks are exact; the last frame stays at
// the end. Frames are rendered once, in software on a thread of their own,
// into `currentFrame`.
//
// Outside files are opened with their references refused (no playlist,
// concat list or other file read through them); only the edit lists this
// class writes itself may name other files.
class MpvPlayer final : public MediaPlayer {
    Q_OBJECT
public:
    struct Options {
        bool audioOutput = true; // false: "ao=null" (tests, benchmarks)
        // The largest picture rendered; larger videos are scaled down to fit.
        QSize maximumFrameSize{1920, 1920};
    };

    MpvPlayer();
    explicit MpvPlayer(Options options, QObject *parent = nullptr);
    ~MpvPlayer() override;

    // mpv's edit list of kept ranges ("edl://…"): each path written in the
    // length-prefixed form, so no character of a file name can change it.
    static QString editListURL(const QString &path, const QList<PlayerTimeRange> &ranges);

    void setItem(const std::optional<PlayerItem> &item) override;
    const std::optional<PlayerItem> &item() const override { return item_; }
    quint64 itemGeneration() const override { return generation_; }
    void play() override;
    void pause() override;
    bool isPlaying() const override { return playing_; }
    double rate() const override { return rate_; }
    void setRate(double rate) override;
    double position() const override;
    std::optional<double> duration() const override { return duration_; }
    void seekExact(double seconds) override;
    QList<PlayerAudioTrack> audioTracks() const override { return audioTracks_; }
    void selectAudioTrack(qint64 id) override;
    double volume() const override { return volume_; }
    void setVolume(double volume) override;
    bool isMuted() const override { return muted_; }
    void setMuted(bool muted) override;
    QImage currentFrame() const override { return frame_; }

Q_SIGNALS:
    // The item could not be opened (or was refused).
    void loadFailed();

private:
    void processEvents();
    // The render thread: renders each new frame into an image, calling no
    // other libmpv function, so it never waits for the core.
    void renderLoop();
    void deliverFrame(const QImage &image, quint64 generation);
    void readTrackList();
    void setFlag(const char *name, bool value);
    void setText(const char *name, const char *value);
    void command(std::initializer_list<const char *> arguments);

    Options options_;
    mpv_handle *mpv_ = nullptr;
    mpv_render_context *render_ = nullptr;
    std::optional<PlayerItem> item_;
    quint64 generation_ = 0;
    bool playing_ = false;
    double rate_ = 1.0;
    double volume_ = 1.0;
    bool muted_ = false;
    mutable double lastPosition_ = 0;
    std::optional<double> duration_;
    QList<PlayerAudioTrack> audioTracks_;
    QImage frame_;

    std::thread renderThread_;
    std::mutex renderMutex_;
    std::condition_variable renderWake_;
    bool renderPending_ = false;
    bool stopRendering_ = false;
    std::atomic<int> videoWidth_{0};
    std::atomic<int> videoHeight_{0};
    std::atomic<quint64> renderGeneration_{0};
};

#pragma once

#include "playback/PlayerItem.h"

#include <QImage>
#include <QList>
#include <QObject>

#include <optional>

// The one player every preview of the application shows. Main thread only.
//
// Each setItem call starts a new item generation, so an answer computed for
// an older item (its audio tracks, say) can be recognised and dropped.
// `currentFrame` is the most recent picture, rendered once; every surface
// paints that same image.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // None empties the player.
    virtual void setItem(const std::optional<PlayerItem> &item) = 0;
    virtual const std::optional<PlayerItem> &item() const = 0;
    virtual quint64 itemGeneration() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    // Playback speed while playing (1 = normal).
    virtual double rate() const = 0;
    virtual void setRate(double rate) = 0;

    virtual double position() const = 0;
    // Nothing while the duration is not known (no item, not loaded yet, or an
    // indefinite stream); 0 is a real, zero duration.
    virtual std::optional<double> duration() const = 0;
    // Lands on the exact time, not the nearest key frame.
    virtual void seekExact(double seconds) = 0;

    virtual QList<PlayerAudioTrack> audioTracks() const = 0;
    virtual void selectAudioTrack(qint64 id) = 0;

    // 0…1 for a file as it is; a cut's composition preview plays its gain up
    // to maximumVolume, as its export will.
    static constexpr double maximumVolume = 1.5;
    virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;
    virtual bool isMuted() const = 0;
    virtual void setMuted(bool muted) = 0;

    virtual QImage currentFrame() const = 0;

Q_SIGNALS:
    void itemChanged();
    void playingChanged();
    void durationChanged();
    void audioTracksChanged();
    void frameChanged();
};

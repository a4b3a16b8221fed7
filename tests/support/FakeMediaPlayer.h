/*
 * Holds a player's state in plain fields and logs what it is told in public members that a test
 * reads afterwards. Nothing moves by itself: playing does not advance the position, which changes
 * only through a seek or setPosition. Changes of item, playing state, tracks, duration and frame
 * emit their signals synchronously, before the call returns.
 */
#pragma once

#include "playback/MediaPlayer.h"

#include <QImage>
#include <QList>

#include <optional>
#include <vector>

// A player that plays nothing: it records what it is told and lets a test
// script what it reports (duration, position, tracks, frames).
class FakeMediaPlayer final : public MediaPlayer {
public:
    // --- MediaPlayer ---
    void setItem(const std::optional<PlayerItem> &item) override
    {
        item_ = item;
        // Goes up even when the same item, or none, is set again, and before the signal, so a slot
        // already sees the new number. Position, duration, tracks and frame keep their values
        // until a test changes them.
        ++generation_;
        items.push_back(item);
        Q_EMIT itemChanged();
    }
    const std::optional<PlayerItem> &item() const override { return item_; }
    quint64 itemGeneration() const override { return generation_; }
    void play() override
    {
        // Counts repeated calls too, while the signal below fires only on a real change from
        // paused to playing.
        ++playCalls;
        // Kept apart from the current rate so that a test can tell whether the rate was set before
        // or after play.
        rateWhenPlayed = rate_;
        if (!playing_) {
            playing_ = true;
            Q_EMIT playingChanged();
        }
    }
    void pause() override
    {
        if (playing_) {
            playing_ = false;
            Q_EMIT playingChanged();
        }
    }
    bool isPlaying() const override { return playing_; }
    double rate() const override { return rate_; }
    void setRate(double rate) override
    {
        rate_ = rate;
        rateCalls.push_back(rate);
    }
    double position() const override { return position_; }
    std::optional<double> duration() const override { return duration_; }
    void seekExact(double seconds) override
    {
        seeks.push_back(seconds);
        // The exact value is taken without clamping to the duration, and no signal is emitted.
        position_ = seconds;
    }
    QList<PlayerAudioTrack> audioTracks() const override { return tracks_; }
    void selectAudioTrack(qint64 id) override
    {
        selectedTrackCalls.push_back(id);
        // An id that matches no track leaves every track unselected; the call is logged and
        // signalled all the same.
        for (PlayerAudioTrack &track : tracks_)
            track.isSelected = track.id == id;
        Q_EMIT audioTracksChanged();
    }
    double volume() const override { return volume_; }
    void setVolume(double volume) override { volume_ = volume; }
    bool isMuted() const override { return muted_; }
    void setMuted(bool muted) override { muted_ = muted; }
    QImage currentFrame() const override { return frame_; }

    // --- scripting ---
    void setPosition(double seconds) { position_ = seconds; }
    void setDuration(std::optional<double> seconds)
    {
        duration_ = seconds;
        Q_EMIT durationChanged();
    }
    void setAudioTracks(const QList<PlayerAudioTrack> &tracks)
    {
        tracks_ = tracks;
        Q_EMIT audioTracksChanged();
    }
    void setFrame(const QImage &frame)
    {
        frame_ = frame;
        Q_EMIT frameChanged();
    }

    std::vector<std::optional<PlayerItem>> items;
    std::vector<double> seeks;
    std::vector<double> rateCalls;
    std::vector<qint64> selectedTrackCalls;
    int playCalls = 0;
    double rateWhenPlayed = 0;

private:
    std::optional<PlayerItem> item_;
    quint64 generation_ = 0;
    bool playing_ = false;
    double rate_ = 1.0;
    double position_ = 0;
    std::optional<double> duration_;
    QList<PlayerAudioTrack> tracks_;
    double volume_ = 1.0;
    bool muted_ = false;
    QImage frame_;
};

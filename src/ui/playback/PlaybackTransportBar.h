#pragma once

#include "playback/PlayerItem.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class MediaPlayer;
class QFrame;
class QTimer;
class QToolButton;
class SubtitleState;

// The small controls under the subtitle workspace's preview: pause, play at
// the chosen rate, exact steps of 1 and 3 seconds, the live-subtitle switch
// and a popup with rotation, rate and audio track. It drives the shared
// player directly and changes nothing that is exported.
class PlaybackTransportBar : public QWidget {
    Q_OBJECT
public:
    // The host's own values the bar edits.
    struct Bindings {
        std::function<double()> rotationDegrees;
        std::function<void(double)> setRotationDegrees;
        std::function<double()> playbackRate;
        std::function<void(double)> setPlaybackRate;
    };

    static const QList<double> &rotationChoices();
    static const QList<double> &rateChoices();
    // "1x", "0.75x", "1.2x" (1.25 printed with two significant digits).
    static QString rateLabel(double rate);

    PlaybackTransportBar(MediaPlayer &player, SubtitleState &subtitleState, Bindings bindings,
                         QWidget *parent = nullptr);
    ~PlaybackTransportBar() override;

    void seekBy(double delta);
    void setPlaybackRate(double rate);
    void togglePlaybackSettings();
    void loadAudioOptions();
    void selectAudioOption(std::optional<qint64> id);
    // The option's name, or "音轨 N" by its place in the list.
    QString audioOptionLabel(const PlayerAudioTrack &option) const;

    bool isPlaying() const { return isPlaying_; }
    bool hasTimeObserver() const { return timer_ != nullptr; }
    const QList<PlayerAudioTrack> &audioOptions() const { return audioOptions_; }
    QToolButton *button(int number) const; // 1…8, left to right
    QFrame *settingsPopup() const { return popup_; }

    void attachTimeObserver();
    void detachTimeObserver();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();
    void refreshSubtitleButton();
    void buildPopup();

    QPointer<MediaPlayer> player_;
    QPointer<SubtitleState> subtitleState_;
    Bindings bindings_;
    bool isPlaying_ = false;
    QTimer *timer_ = nullptr;
    bool showPlaybackSettings_ = false;
    bool audioGroupLoaded_ = false;
    QList<PlayerAudioTrack> audioOptions_;
    std::optional<PlayerAudioTrack> selectedAudioOption_;
    std::optional<quint64> loadedForGeneration_;
    QList<QToolButton *> buttons_;
    QFrame *popup_ = nullptr;
};

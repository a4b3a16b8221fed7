#pragma once

#include "ui/playback/PictureOverlay.h"
#include "ui/playback/SubtitleOverlayFactory.h"

#include <QPointer>
#include <QTimer>

#include <optional>

class MediaPlayer;
class SubtitleBurnStyle;
class SubtitleState;

// The document's subtitle at the player's time, drawn over the picture by
// the burn-in renderer itself, so the preview shows what a burn will. It
// lies on the picture rectangle of its host, above the player surface, or
// is drawn by a turned picture inside its turn. Cues are timed in the
// source: while the player plays a cut, its time is read through the cut.
//
// It takes no pointer input, so clicks and double clicks reach the surface
// below; only while `adjustable` (the floating preview's adjust mode) a
// vertical drag anywhere on it moves the subtitle's height.
class SubtitleLivePreviewOverlay : public PictureOverlay {
    Q_OBJECT
public:
    // A small preview keeps its text legible; burns draw smaller.
    static constexpr double minimumPointSize = 8;
    // The player's clock is polled rather than observed.
    static constexpr int refreshInterval = 150;
    // The range of "字幕位置".
    static constexpr double lowestPosition = 0.02;
    static constexpr double highestPosition = 0.5;

    // The cues and which lines show are the document's; how they are drawn,
    // and the height the drag moves, are `style`'s.
    SubtitleLivePreviewOverlay(SubtitleState &state, SubtitleBurnStyle &style, MediaPlayer &player, bool adjustable,
                               QWidget *parent = nullptr);

    // The overlay of an item's document for the application's player
    // views: none while the document holds no cue or the application has no
    // documents or player.
    static SubtitleOverlayFactory factory();

    // The text drawn now; nothing while no cue covers the player's time.
    const std::optional<QString> &shownText() const { return shownText_; }
    // Reads the player's time now, as each tick does.
    void refresh();
    QTimer &refreshTimer() { return timer_; }
    // The source time looked up at the last look.
    double shownTime() const { return shownTime_; }

    void paintOverlay(QPainter &painter, const QSizeF &pictureSize) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void restyle();
    void display(std::optional<qsizetype> index);
    // One cue edited where it stands: only it can change what is shown, so
    // typing into a long document does not look the time up again.
    void cueEdited(qsizetype index);

    QPointer<SubtitleState> state_;
    QPointer<SubtitleBurnStyle> style_;
    QPointer<MediaPlayer> player_;
    bool adjustable_;
    std::optional<QString> shownText_;
    // The player's time at the last look, and the cue found for it.
    double shownTime_ = 0;
    std::optional<qsizetype> shownIndex_;
    QTimer timer_;
    // The position and the pointer's height when a drag began.
    std::optional<double> dragAnchor_;
    double dragStartY_ = 0;
};

/*
 * Shows the subtitle cue at the player's current time over the picture and lets a vertical drag
 * move it. A timer that runs only while the widget is visible calls refresh, which reads the time,
 * finds the cue index and passes it to display; display repaints only when the resulting text
 * differs. Edits to a single cue take the shorter path through cueEdited, and style changes
 * repaint the text already held. The last looked-up time and index are shared by these paths, so
 * they must stay in step with the text.
 */
#include "ui/subtitles/overlay/SubtitleLivePreviewOverlay.h"

#include "app/AppState.h"
#include "playback/MediaPlayer.h"
#include "playback/PlaybackController.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleState.h"
#include "transcode/burn/SubtitleBurnRenderer.h"
#include "ui/subtitles/state/SubtitleDocumentParts.h"
#include "workspace/PlayingCut.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

SubtitleLivePreviewOverlay::SubtitleLivePreviewOverlay(SubtitleState &state, SubtitleBurnStyle &style,
                                                       MediaPlayer &player, bool adjustable, QWidget *parent)
    : PictureOverlay(parent), state_(&state), style_(&style), player_(&player), adjustable_(adjustable)
{
    setObjectName(QStringLiteral("subtitleLivePreview"));
    setAttribute(Qt::WA_TransparentForMouseEvents, !adjustable);
    setAttribute(Qt::WA_NoSystemBackground);
    if (adjustable)
        setCursor(Qt::SizeVerCursor);
    // The interval is set here but the timer starts in showEvent, so a hidden overlay does not
    // poll the player.
    timer_.setInterval(refreshInterval);
    connect(&timer_, &QTimer::timeout, this, &SubtitleLivePreviewOverlay::refresh);
    // What the text is made of changes: look it up again at once.
    for (auto signal : {&SubtitleState::cuesChanged, &SubtitleState::bilingualDisplayModeChanged})
        connect(&state, signal, this, &SubtitleLivePreviewOverlay::refresh);
    for (auto signal :
         {&SubtitleBurnStyle::hideTrailingPunctuationChanged, &SubtitleBurnStyle::hideAllPunctuationChanged})
        connect(&style, signal, this, &SubtitleLivePreviewOverlay::refresh);
    connect(&state, &SubtitleState::cueChanged, this, &SubtitleLivePreviewOverlay::cueEdited);
    for (auto signal : {&SubtitleBurnStyle::fontSizeChanged, &SubtitleBurnStyle::fontChoiceChanged,
                        &SubtitleBurnStyle::emphasisChanged, &SubtitleBurnStyle::verticalPositionChanged})
        connect(&style, signal, this, &SubtitleLivePreviewOverlay::restyle);
    refresh();
}

SubtitleOverlayFactory SubtitleLivePreviewOverlay::factory()
{
    return [](AppState &app, const MediaItem &item, bool adjustable) -> QWidget * {
        // Returns null when there is nothing to draw, so callers must expect a null widget.
        SubtitleState *state = app.subtitleState(item.id);
        PlaybackController *controller = app.playbackController();
        if (!state || !controller || state->cues().isEmpty())
            return nullptr;
        const SubtitleDocumentParts parts = SubtitleDocumentParts::of(*state);
        return new SubtitleLivePreviewOverlay(parts.document, parts.burnStyle, controller->player(), adjustable);
    };
}

void SubtitleLivePreviewOverlay::refresh()
{
    if (!state_ || !player_) {
        display(std::nullopt);
        return;
    }
    shownTime_ = playerSourceTime(*player_);
    display(state_->cueIndex(shownTime_));
}

void SubtitleLivePreviewOverlay::display(std::optional<qsizetype> index)
{
    // Stored before the text comparison below: two neighbouring cues can carry the same text, and
    // cueEdited still needs the index of the current one.
    shownIndex_ = index;
    std::optional<QString> text;
    if (index && state_ && style_)
        text = style_->displayText(state_->cues().at(*index), state_->bilingualDisplayMode());
    if (text == shownText_)
        return;
    shownText_ = std::move(text);
    redraw();
}

void SubtitleLivePreviewOverlay::cueEdited(qsizetype index)
{
    if (!state_ || index < 0 || index >= state_->cues().size())
        return;
    // The first cue covering the time is shown; a later one cannot take its place.
    if (shownIndex_ && index > *shownIndex_)
        return;
    const SubtitleCue &cue = state_->cues().at(index);
    // The start is included and the end is not: a cue from 1.0 to 2.0 covers 1.0 but not 2.0, so
    // touching cues never both match.
    const bool covers = cue.start <= shownTime_ && shownTime_ < cue.end;
    // The shown cue no longer covers the time, and a later one might, so only a full lookup can
    // tell what replaces it.
    if (shownIndex_ && index == *shownIndex_ && !covers) {
        refresh();
        return;
    }
    // Before the shown cue (or with none shown) it did not cover the time;
    // if it does now, it comes first.
    if (covers)
        display(index);
}

// The cue and its text are unaffected by style, so this skips the lookup and display's equality
// check, which would suppress the repaint.
void SubtitleLivePreviewOverlay::restyle() { redraw(); }

void SubtitleLivePreviewOverlay::paintOverlay(QPainter &painter, const QSizeF &pictureSize)
{
    if (!shownText_ || !style_)
        return;
    SubtitleBurnRenderer::paintCues(painter, pictureSize, {*shownText_}, style_->fontChoice(), style_->emphasis(),
                                    style_->fontSize(), style_->verticalPosition(), minimumPointSize);
}

void SubtitleLivePreviewOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
    timer_.start();
}

void SubtitleLivePreviewOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    timer_.stop();
}

void SubtitleLivePreviewOverlay::mousePressEvent(QMouseEvent *event)
{
    if (!adjustable_ || !style_ || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A set anchor is what marks a drag in progress; the move and release handlers test it and
    // otherwise pass the event on.
    dragAnchor_ = style_->verticalPosition();
    dragStartY_ = event->position().y();
    event->accept();
}

void SubtitleLivePreviewOverlay::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragAnchor_ || !style_ || height() <= 0) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Up raises the subtitle: the position counts from the bottom edge.
    const double moved = (dragStartY_ - event->position().y()) / height();
    // The offset is measured from the press, not from the last move, so clamping loses nothing
    // when the pointer comes back. With a height of 400, an anchor of 0.04 and a move from y 300
    // to y 280, the position becomes 0.04 + 20/400 = 0.09.
    style_->setVerticalPosition(std::clamp(*dragAnchor_ + moved, lowestPosition, highestPosition));
    event->accept();
}

void SubtitleLivePreviewOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragAnchor_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    dragAnchor_.reset();
    event->accept();
}

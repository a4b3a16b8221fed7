/*
 * Lays a play button, two time labels and a scrub strip over a darkening gradient, and keeps them
 * in step with a player. Showing the overlay starts a 100 ms timer whose handleTick() copies the
 * player's state into fields, and refresh() redraws from those fields. The strip holds no state of
 * its own: it passes the mouse to the overlay and paints what the overlay reports. During a scrub
 * the ticks leave the current time alone, so the player's position does not fight the drag.
 */
#include "ui/playback/PlayerControlsOverlay.h"

#include "app/ThemePalette.h"
#include "playback/MediaPlayer.h"
#include "services/TimeFormatting.h"
#include "ui/widgets/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The scrub strip: a track, the progress and (on hover or drag) a knob.
class ScrubStrip final : public QWidget {
public:
    // The overlay is kept by reference; the strip sits below it in the widget tree and so does not
    // outlive it.
    explicit ScrubStrip(PlayerControlsOverlay &overlay) : QWidget(&overlay), overlay_(overlay)
    {
        setFixedHeight(12);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void enterEvent(QEnterEvent *) override { overlay_.setHoveringBar(true); }
    void leaveEvent(QEvent *) override { overlay_.setHoveringBar(false); }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            overlay_.scrubChanged(event->position().x(), width());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Mouse tracking also delivers moves with no button down, and those must not seek.
        if (event->buttons() & Qt::LeftButton)
            overlay_.scrubChanged(event->position().x(), width());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press made while the duration was 0 starts no scrub; ending one anyway would put an
        // old scrub time into the current time.
        if (event->button() == Qt::LeftButton && overlay_.isScrubbing())
            overlay_.scrubEnded();
    }
    void paintEvent(QPaintEvent *) override
    {
        const double w = std::max(1, width());
        const double duration = overlay_.duration();
        // Without a duration the division is skipped and the strip reads as empty; a position past
        // the end is held at the full width.
        const double fraction = duration > 0 ? std::clamp(overlay_.displayedTime() / duration, 0.0, 1.0) : 0.0;
        const bool active = overlay_.isHoveringBar() || overlay_.isScrubbing();
        const double thickness = active ? 5 : 3;
        // Centres the track: in a strip 12 high it starts at 4.5 when 3 thick and at 3.5 when 5
        // thick.
        const double top = (height() - thickness) / 2;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 71));
        painter.drawRoundedRect(QRectF(0, top, w, thickness), thickness / 2, thickness / 2);
        const QColor danger = ThemePalette::current().danger;
        painter.setBrush(danger);
        if (fraction > 0)
            painter.drawRoundedRect(QRectF(0, top, w * fraction, thickness), thickness / 2, thickness / 2);
        if (active)
            painter.drawEllipse(QRectF(w * fraction - 6, (height() - 12) / 2.0, 12, 12));
    }

private:
    PlayerControlsOverlay &overlay_;
};

// alpha runs from 0 to 255, so 217 is about 85 % opaque and 153 is 60 %.
QLabel *timeText(QWidget *parent, int alpha)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSizeF(11);
    font.setWeight(QFont::Medium);
    font.setStyleHint(QFont::Monospace);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,%1);").arg(alpha));
    // The label stays as wide as its text, which leaves the remaining width to the scrub strip.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

} // namespace

PlayerControlsOverlay::PlayerControlsOverlay(MediaPlayer &player, QWidget *parent)
    : QWidget(parent), player_(&player)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    barArea_ = new QWidget(this);
    auto *row = new QHBoxLayout(barArea_);
    row->setContentsMargins(12, 20, 12, 10);
    row->setSpacing(10);
    playButton_ = new QToolButton(barArea_);
    playButton_->setAutoRaise(true);
    playButton_->setFixedSize(22, 22);
    playButton_->setIconSize(QSize(13, 13));
    playButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(playButton_, &QToolButton::clicked, this, &PlayerControlsOverlay::togglePlayPause);
    timeLabel_ = timeText(barArea_, 217);
    bar_ = new ScrubStrip(*this);
    durationLabel_ = timeText(barArea_, 153);
    row->addWidget(playButton_);
    row->addWidget(timeLabel_);
    row->addWidget(bar_, 1);
    row->addWidget(durationLabel_);
    column->addWidget(barArea_);
    // Comes last because it touches the button, both labels and the strip.
    refresh();
}

// The existing timer is the guard against a second one; detachTimeObserver() nulls it so that the
// next show can start afresh.
void PlayerControlsOverlay::attachTimeObserver()
{
    if (timer_)
        return;
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &PlayerControlsOverlay::handleTick);
    timer_->start();
}

void PlayerControlsOverlay::detachTimeObserver()
{
    delete timer_;
    timer_ = nullptr;
}

void PlayerControlsOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    attachTimeObserver();
}

void PlayerControlsOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    detachTimeObserver();
}

void PlayerControlsOverlay::togglePlayPause()
{
    if (!player_)
        return;
    // Acts on the state of the last tick, the same one the icon shows; the icon follows at the
    // next tick.
    if (isPlaying_)
        player_->pause();
    else
        player_->play();
}

// Samples the player, settles the duration and redraws. With a known duration of 120, a reported
// 118.5 is used, while a reported 0 gives way to 120. The known value also stands in when the
// player has no item.
void PlayerControlsOverlay::handleTick()
{
    if (!player_)
        return;
    isPlaying_ = player_->isPlaying();
    // An item-less player counts as 0; an item whose length is not known
    // (yet, or at all) keeps the last duration.
    if (const std::optional<double> length = player_->duration();
        player_->item() && length && std::isfinite(*length) && (*length > 0 || !(knownDuration_ > 0)))
        duration_ = *length;
    else if (knownDuration_ > 0)
        duration_ = knownDuration_;
    else if (!player_->item())
        duration_ = 0;
    if (!isScrubbing_)
        currentTime_ = player_->position();
    refresh();
}

void PlayerControlsOverlay::setKnownDuration(double seconds)
{
    // 0 stands for "not known", so negative, infinite and NaN values all end up there.
    knownDuration_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    // Applies the value now, also while the timer is stopped.
    handleTick();
}

// Maps the pointer to a time and seeks there on every press and drag move: x = 150 in a width of
// 300 with a duration of 80 gives 40 s. A drag beyond either end stays at the start or the end.
// Nothing happens until a duration is known.
void PlayerControlsOverlay::scrubChanged(double x, double width)
{
    if (!(duration_ > 0) || !player_)
        return;
    isScrubbing_ = true;
    const double fraction = std::clamp(x / std::max(1.0, width), 0.0, 1.0);
    scrubTime_ = fraction * duration_;
    player_->seekExact(scrubTime_);
    refresh();
}

void PlayerControlsOverlay::scrubEnded()
{
    // Carried over before the redraw, or the current time would still be the one from before the
    // drag until the next tick.
    currentTime_ = scrubTime_;
    isScrubbing_ = false;
    refresh();
}

void PlayerControlsOverlay::setHoveringBar(bool hovering)
{
    // Only a real change is worth a redraw.
    if (isHoveringBar_ == hovering)
        return;
    isHoveringBar_ = hovering;
    refresh();
}

void PlayerControlsOverlay::refresh()
{
    playButton_->setIcon(SymbolIcon::icon(isPlaying_ ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                                          Qt::white, 13));
    timeLabel_->setText(formatDuration(displayedTime()));
    durationLabel_->setText(formatDuration(duration_));
    bar_->update();
    update();
}

void PlayerControlsOverlay::paintEvent(QPaintEvent *)
{
    // The whole width, also where a host keeps the controls clear of
    // something at its edge.
    const QRect area = rect();
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, QColor(0, 0, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 0, 153));
    QPainter painter(this);
    painter.fillRect(area, gradient);
}

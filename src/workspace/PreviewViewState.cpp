/*
 * Holds the preview's settings and announces each change after storing it, so a slot reading the
 * getter sees the new value.
 */
#include "workspace/PreviewViewState.h"

#include <algorithm>

QSizeF PreviewViewState::clampedBoxSize(const QSizeF &size)
{
    return QSizeF(std::clamp(size.width(), minimumBoxWidth, maximumBoxWidth),
                  std::clamp(size.height(), minimumBoxHeight, maximumBoxHeight));
}

void PreviewViewState::setBoxSize(const QSizeF &size)
{
    // Clamped before comparing, so dragging on past a limit stays silent: at the maximum width of
    // 520, asking for 600 changes nothing.
    const QSizeF clamped = clampedBoxSize(size);
    if (clamped == boxSize_)
        return;
    boxSize_ = clamped;
    Q_EMIT boxSizeChanged();
}

void PreviewViewState::setRotationDegrees(double degrees)
{
    if (degrees == rotationDegrees_)
        return;
    rotationDegrees_ = degrees;
    Q_EMIT rotationDegreesChanged();
}

void PreviewViewState::setPlaybackRate(float rate)
{
    if (rate == playbackRate_)
        return;
    playbackRate_ = rate;
    Q_EMIT playbackRateChanged();
}

void PreviewViewState::reset()
{
    // Going through the setters notifies only for values that were off their defaults.
    setBoxSize(defaultBoxSize);
    setRotationDegrees(0);
    setPlaybackRate(1.0f);
}

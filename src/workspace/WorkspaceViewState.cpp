/*
 * Stores each value exactly as given, with no range check, and signals after the store so that
 * slots read the new value. Setting an equal value stops early, which keeps views bound in both
 * directions from looping.
 */
#include "workspace/WorkspaceViewState.h"

void WorkspaceViewState::setSubtitlePreviewSize(const QSizeF &size)
{
    if (size == subtitlePreviewSize_)
        return;
    subtitlePreviewSize_ = size;
    Q_EMIT subtitlePreviewSizeChanged();
}

void WorkspaceViewState::setPreviewRotationDegrees(double degrees)
{
    if (degrees == previewRotationDegrees_)
        return;
    previewRotationDegrees_ = degrees;
    Q_EMIT previewRotationDegreesChanged();
}

void WorkspaceViewState::setPreviewPlaybackRate(double rate)
{
    if (rate == previewPlaybackRate_)
        return;
    previewPlaybackRate_ = rate;
    Q_EMIT previewPlaybackRateChanged();
}

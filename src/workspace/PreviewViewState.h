#pragma once

#include <QObject>
#include <QSizeF>

// What the single-file workspace keeps of its preview while its mode is
// shown: the subtitle preview box's size, the picture's turn and the
// playback speed chosen under it. Selecting another file keeps them, and so
// does a theme or language change that makes the views anew (the
// application model holds it); the next visit of a mode starts from the
// defaults. Main thread only; each setter notifies only on a real change.
class PreviewViewState final : public QObject {
    Q_OBJECT
public:
    static constexpr QSizeF defaultBoxSize{320, 200};
    static constexpr double minimumBoxWidth = 240;
    static constexpr double maximumBoxWidth = 520;
    static constexpr double minimumBoxHeight = 120;
    static constexpr double maximumBoxHeight = 360;

    using QObject::QObject;

    // Also the width of the subtitle mode's left column.
    QSizeF boxSize() const { return boxSize_; }
    // Kept within the box's range.
    void setBoxSize(const QSizeF &size);
    static QSizeF clampedBoxSize(const QSizeF &size);

    double rotationDegrees() const { return rotationDegrees_; }
    void setRotationDegrees(double degrees);

    float playbackRate() const { return playbackRate_; }
    void setPlaybackRate(float rate);

    // Back to the box's default size, no turn and normal speed.
    void reset();

Q_SIGNALS:
    void boxSizeChanged();
    void rotationDegreesChanged();
    void playbackRateChanged();

private:
    QSizeF boxSize_ = defaultBoxSize;
    double rotationDegrees_ = 0;
    float playbackRate_ = 1.0f;
};

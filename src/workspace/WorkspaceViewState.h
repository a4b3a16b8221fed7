#pragma once

#include <QObject>
#include <QSizeF>

#include <optional>

// What the single-file workspace of one mode remembers while it is on
// screen: the subtitle preview box's size (also the width of the column
// under it), the size a resize drag started from, the preview's rotation and
// its playback speed. Selecting another file keeps them; a new visit to the
// mode makes a new workspace and starts from the defaults. Main thread only.
class WorkspaceViewState : public QObject {
    Q_OBJECT
public:
    static constexpr QSizeF defaultPreviewSize{320, 200};

    explicit WorkspaceViewState(QObject *parent = nullptr) : QObject(parent) {}

    QSizeF subtitlePreviewSize() const { return subtitlePreviewSize_; }
    void setSubtitlePreviewSize(const QSizeF &size);
    const std::optional<QSizeF> &subtitlePreviewResizeStart() const { return subtitlePreviewResizeStart_; }
    void setSubtitlePreviewResizeStart(const std::optional<QSizeF> &size) { subtitlePreviewResizeStart_ = size; }
    double previewRotationDegrees() const { return previewRotationDegrees_; }
    void setPreviewRotationDegrees(double degrees);
    double previewPlaybackRate() const { return previewPlaybackRate_; }
    void setPreviewPlaybackRate(double rate);

Q_SIGNALS:
    void subtitlePreviewSizeChanged();
    void previewRotationDegreesChanged();
    void previewPlaybackRateChanged();

private:
    QSizeF subtitlePreviewSize_ = defaultPreviewSize;
    std::optional<QSizeF> subtitlePreviewResizeStart_;
    double previewRotationDegrees_ = 0;
    double previewPlaybackRate_ = 1.0;
};

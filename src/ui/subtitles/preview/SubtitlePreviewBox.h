#pragma once

#include "ui/playback/PreviewFrame.h"

#include <QPointer>

#include <optional>

class PreviewResizeHandle;
class PreviewViewState;

// The subtitle mode's picture: a box the user sizes by dragging its
// trailing edge, its bottom edge or its corner, within 240–520 × 120–360.
// Its size and the picture's turn are the workspace's (`PreviewViewState`),
// so they outlive the box across files; a double click on the playing
// picture opens the full-screen preview, the box staying where it is.
class SubtitlePreviewBox : public PreviewFrame {
    Q_OBJECT
public:
    static constexpr int handleThickness = 10;

    enum class Edge { width, height, corner };

    SubtitlePreviewBox(AppState &app, PreviewViewState &state, SubtitleOverlayFactory overlay,
                       QWidget *parent = nullptr);

    // A drag of one handle by `translation` (the pointer's whole movement
    // since the drag began), measured from the size at its first change.
    void dragResize(Edge edge, const QPointF &translation);
    void endResize();
    const std::optional<QSizeF> &resizeStart() const { return resizeStart_; }

    PreviewResizeHandle *handle(Edge edge) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void followState();
    void placeHandles();

    QPointer<PreviewViewState> state_;
    std::optional<QSizeF> resizeStart_;
    PreviewResizeHandle *widthHandle_ = nullptr;
    PreviewResizeHandle *heightHandle_ = nullptr;
    PreviewResizeHandle *cornerHandle_ = nullptr;
};

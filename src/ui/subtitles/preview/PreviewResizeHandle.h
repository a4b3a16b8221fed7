#pragma once

#include "ui/subtitles/preview/SubtitlePreviewBox.h"

#include <QWidget>

#include <optional>

// One of the preview box's three drag handles. It turns a press and its
// moves into the box's resize steps once the pointer has moved at least a
// point on the screen; the edge strips show the resize cursor of their
// axis, the corner keeps the arrow.
class PreviewResizeHandle : public QWidget {
    Q_OBJECT
public:
    PreviewResizeHandle(SubtitlePreviewBox &box, SubtitlePreviewBox::Edge edge);

    SubtitlePreviewBox::Edge edge() const { return edge_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SubtitlePreviewBox &box_;
    SubtitlePreviewBox::Edge edge_;
    std::optional<QPointF> pressedAt_; // global
    bool dragging_ = false;
};

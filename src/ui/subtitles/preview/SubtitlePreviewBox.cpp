/*
 * Sizes the subtitle preview box and turns handle drags into changes of the shared view state. A
 * drag does not resize the widget directly: dragResize() writes a proposed size to the state, the
 * state's boxSizeChanged signal brings followState() to apply it, and the resize event that
 * follows puts the three handles back on their edges. The start size is held for one drag, so
 * endResize() has to come before the next one.
 */
#include "ui/subtitles/preview/SubtitlePreviewBox.h"

#include "app/AppState.h"
#include "ui/playback/FullScreenPreview.h"
#include "workspace/PreviewViewState.h"
#include "ui/playback/PreviewPicture.h"
#include "ui/subtitles/preview/PreviewResizeHandle.h"

#include <cmath>

namespace {

// The corner grip: a 9-point symbol padded 5 on its plate, padded 5 again.
constexpr int cornerSide = 9 + 2 * 5 + 2 * 5;

// Rounds to the nearest whole number, so 300.6 becomes 301 where a plain cast would give 300.
QSize wholeSize(const QSizeF &size) { return QSize(int(std::lround(size.width())), int(std::lround(size.height()))); }

} // namespace

SubtitlePreviewBox::SubtitlePreviewBox(AppState &app, PreviewViewState &state, SubtitleOverlayFactory overlay,
                                       QWidget *parent)
    : PreviewFrame(app, overlay, parent), state_(&state)
{
    setObjectName(QStringLiteral("subtitlePreviewBox"));
    picture()->setRotationDegrees(state.rotationDegrees());
    // The bar's own margin is 12; its duration ends clear of the grip.
    picture()->setControlsTrailingInset(cornerSide - 12);
    picture()->setDoubleClickAction([app = &app, overlay] { FullScreenPreview::open(*app, overlay); });
    widthHandle_ = new PreviewResizeHandle(*this, Edge::width);
    heightHandle_ = new PreviewResizeHandle(*this, Edge::height);
    cornerHandle_ = new PreviewResizeHandle(*this, Edge::corner);
    raiseBorder();
    widthHandle_->raise();
    heightHandle_->raise();
    // Raised last because its 29-point square covers the ends of both 10-point strips, and a press
    // there has to reach the corner.
    cornerHandle_->raise();
    connect(&state, &PreviewViewState::boxSizeChanged, this, &SubtitlePreviewBox::followState);
    connect(&state, &PreviewViewState::rotationDegreesChanged, this,
            [this] { picture()->setRotationDegrees(state_->rotationDegrees()); });
    // The signal only tells of later changes, so the current size is taken here. The handles must
    // exist by now, since placeHandles() uses them unchecked.
    followState();
}

PreviewResizeHandle *SubtitlePreviewBox::handle(Edge edge) const
{
    switch (edge) {
    case Edge::width:
        return widthHandle_;
    case Edge::height:
        return heightHandle_;
    case Edge::corner:
        return cornerHandle_;
    }
    return nullptr;
}

void SubtitlePreviewBox::followState()
{
    if (state_)
        setFixedSize(wholeSize(state_->boxSize()));
}

void SubtitlePreviewBox::dragResize(Edge edge, const QPointF &translation)
{
    if (!state_)
        return;
    // The translation counts from the start of the drag, so it is added to the size held at that
    // moment. From a width of 300, moves reported as 10 and then 15 give 310 and 315; adding to
    // the current width would give 325.
    if (!resizeStart_)
        resizeStart_ = state_->boxSize();
    QSizeF size = *resizeStart_;
    if (edge != Edge::height)
        size.setWidth(size.width() + translation.x());
    if (edge != Edge::width)
        size.setHeight(size.height() + translation.y());
    state_->setBoxSize(size); // clamped to the box's range there
}

void SubtitlePreviewBox::endResize() { resizeStart_.reset(); }

void SubtitlePreviewBox::resizeEvent(QResizeEvent *event)
{
    PreviewFrame::resizeEvent(event);
    placeHandles();
}

void SubtitlePreviewBox::placeHandles()
{
    widthHandle_->setGeometry(width() - handleThickness, 0, handleThickness, height());
    heightHandle_->setGeometry(0, height() - handleThickness, width(), handleThickness);
    cornerHandle_->setGeometry(width() - cornerSide, height() - cornerSide, cornerSide, cornerSide);
}

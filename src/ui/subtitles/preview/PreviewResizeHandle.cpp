/*
 * Lets the user resize the preview box by dragging a child widget on its width edge, height edge
 * or corner. A left press stores the starting point, moves beyond a small threshold pass the
 * distance to the box's dragResize(), and the release calls endResize() if a drag took place. The
 * handle does no sizing itself; pressedAt_ and dragging_ carry the gesture from one event to the
 * next.
 */
#include "ui/subtitles/preview/PreviewResizeHandle.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/SymbolIcon.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The pointer must move this far (screen points) before a drag begins.
constexpr double dragThreshold = 1;

} // namespace

PreviewResizeHandle::PreviewResizeHandle(SubtitlePreviewBox &box, SubtitlePreviewBox::Edge edge)
    : QWidget(&box), box_(box), edge_(edge)
{
    // The edge handles paint nothing, so what lies beneath them has to stay visible.
    setAttribute(Qt::WA_NoSystemBackground);
    switch (edge) {
    case SubtitlePreviewBox::Edge::width:
        setObjectName(QStringLiteral("widthResizeHandle"));
        setToolTip(localized("拖动调整预览框宽度"));
        setCursor(Qt::SizeHorCursor);
        break;
    case SubtitlePreviewBox::Edge::height:
        setObjectName(QStringLiteral("heightResizeHandle"));
        setToolTip(localized("拖动调整预览框高度"));
        setCursor(Qt::SizeVerCursor);
        break;
    case SubtitlePreviewBox::Edge::corner:
        setObjectName(QStringLiteral("cornerResizeHandle"));
        setToolTip(localized("拖动同时调整预览框宽高"));
        break;
    }
}

void PreviewResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Taken in screen coordinates, which do not shift if the resize moves the handle under the
    // pointer.
    pressedAt_ = event->globalPosition();
    dragging_ = false;
    event->accept();
}

void PreviewResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The whole way from the press, not the step since the last move: pressed at x 100, moves to
    // 103 and 110 pass 3 and then 10.
    const QPointF translation = event->globalPosition() - *pressedAt_;
    // A move of (0.6, 0.6) is about 0.85 long and still waits; (1, 0) starts the drag. Once
    // dragging, the test is skipped, so the pointer can return to its start and bring the box back
    // with it.
    if (!dragging_ && std::hypot(translation.x(), translation.y()) < dragThreshold)
        return;
    dragging_ = true;
    box_.dragResize(edge_, translation);
    event->accept();
}

void PreviewResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressedAt_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressedAt_.reset();
    // A click that stayed below the threshold resized nothing, so there is no resize to end.
    if (dragging_)
        box_.endResize();
    dragging_ = false;
    event->accept();
}

void PreviewResizeHandle::paintEvent(QPaintEvent *)
{
    // The edge strips are invisible; the corner shows its grip.
    if (edge_ != SubtitlePreviewBox::Edge::corner)
        return;
    const ThemePalette &palette = ThemePalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette.control;
    // Scales the palette's own alpha instead of replacing it: 1.0 becomes 0.9, and 0.5 becomes
    // 0.45.
    fill.setAlphaF(fill.alphaF() * 0.9);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // Inset by 5 on each side, so a handle of 30 by 30 shows a plate of 20 by 20 while the whole
    // area takes the mouse.
    const QRectF plate = QRectF(rect()).adjusted(5, 5, -5, -5);
    painter.drawRoundedRect(plate, 5, 5);
    const QPixmap grip = SymbolIcon::pixmap(QStringLiteral("arrow.up.left.and.arrow.down.right"), palette.textTertiary,
                                            9, devicePixelRatioF());
    // The pixmap's size is in device pixels; 18 pixels at a ratio of 2 are 9 logical units, the
    // measure needed for centring.
    const QSizeF gripSize = QSizeF(grip.size()) / grip.devicePixelRatio();
    painter.drawPixmap(QPointF(plate.center().x() - gripSize.width() / 2, plate.center().y() - gripSize.height() / 2),
                       grip);
}

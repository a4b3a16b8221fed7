/*
 * Draws the cut as it stands in the panel and turns mouse events into calls on that panel. Each
 * paint and each hit test asks the panel for a fresh FilmStripLayout at the current width, so no
 * geometry is kept between events. The members hold only the press in progress: a press records
 * its position and the handle under it, moves read both, and the release clears them. Times and
 * segments are never changed here directly, except that a double click on a handle merges through
 * the panel's edit state.
 */
#include "ui/cut/CutFilmStrip.h"

#include "app/ThemePalette.h"
#include "services/Localization.h"
#include "ui/widgets/SymbolIcon.h"
#include "ui/widgets/ViewStyle.h"
#include "workspace/EditState.h"
#include "ui/cut/EditPanelView.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace {

// Both axes must stay strictly below this: a release 2 px away still selects, one 3 px away does
// not.
constexpr double clickSlop = 3;

} // namespace

CutFilmStrip::CutFilmStrip(EditPanelView &panel, QWidget *parent) : QWidget(parent), panel_(panel)
{
    setObjectName(QStringLiteral("filmStrip"));
    // Without tracking, Qt sends moves only while a button is down, and the hover line could not
    // follow a free pointer.
    setMouseTracking(true);
    setFixedHeight(stripHeight + topMargin);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CutFilmStrip::sizeHint() const
{
    return {400, stripHeight + topMargin};
}

double CutFilmStrip::stripWidth() const
{
    // Never below 1, so a widget that has no width yet does not ask for a layout of zero width.
    return std::max(1, width());
}

QRectF CutFilmStrip::stripRect() const
{
    return QRectF(0, topMargin, width(), stripHeight);
}

QPoint CutFilmStrip::pointAt(double x) const
{
    // The y is 8 + 62 / 2 = 39, inside the strip and clear of the headroom above it.
    return QPoint(int(std::lround(x)), topMargin + stripHeight / 2);
}

double CutFilmStrip::stripX(const QPointF &position) const
{
    return position.x();
}

void CutFilmStrip::paintEvent(QPaintEvent *)
{
    const ThemePalette &palette = ThemePalette::current();
    const EditState &state = panel_.editState();
    const FilmStripLayout layout = panel_.stripLayout(stripWidth());
    const QRectF strip = stripRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    viewstyle::fillRounded(painter, strip, 6, Qt::black);

    QPainterPath clip;
    clip.addRoundedRect(strip, 6, 6);
    painter.save();
    painter.setClipPath(clip);
    const QList<EditSegment> &segments = state.segments();
    // Blocks and segments are paired by index; the second bound keeps the loop inside the shorter
    // list.
    for (qsizetype i = 0; i < segments.size() && i < layout.blocks().size(); ++i) {
        const EditSegment &segment = segments[i];
        const FilmStripLayout::Block &block = layout.blocks()[i];
        const QRectF rect(strip.x() + block.x, strip.y(), block.width, strip.height());
        const bool selected = state.selectedSegmentID() == segment.id;
        if (segment.isKept) {
            painter.fillRect(rect, QColor(42, 58, 82));
        } else {
            painter.fillRect(rect, QColor(36, 36, 38, 128));
            if (!selected) {
                const QPixmap icon = SymbolIcon::pixmap(QStringLiteral("eye.slash"), palette.textQuaternary, 11,
                                                        devicePixelRatioF());
                const QSizeF size = icon.deviceIndependentSize();
                painter.drawPixmap(QPointF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2),
                                   icon);
            }
        }
        if (selected) {
            painter.save();
            // Intersecting keeps the rounded outline in force and cuts the badge off at the edges
            // of a block narrower than its text.
            painter.setClipRect(rect, Qt::IntersectClip);
            const QString badge = localized("已选 · Backspace 删除");
            const QFont font = viewstyle::systemFont(10);
            const QFontMetricsF metrics(font);
            const QSizeF badgeSize(metrics.horizontalAdvance(badge) + 16, metrics.height() + 4);
            const QRectF badgeRect(rect.center().x() - badgeSize.width() / 2, rect.center().y() - badgeSize.height() / 2,
                                   badgeSize.width(), badgeSize.height());
            viewstyle::fillRounded(painter, badgeRect, 4, viewstyle::withAlpha(palette.accent, 0.9));
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(badgeRect, Qt::AlignCenter, badge);
            painter.setPen(QPen(palette.accent, 2));
            painter.setBrush(Qt::NoBrush);
            // A 2 px pen is centred on the line it draws, so the inset of 1 px keeps the whole
            // frame inside the block's clip.
            painter.drawRect(rect.adjusted(1, 1, -1, -1));
            painter.restore();
        }
    }
    // A handle sits between two neighbouring blocks, so n blocks have n - 1 handles and a single
    // block has none.
    for (int i = 0; i + 1 < layout.blocks().size(); ++i) {
        const double x = strip.x() + layout.handleX(i);
        painter.fillRect(QRectF(x, strip.y(), FilmStripLayout::handleWidth, strip.height()), Qt::white);
        viewstyle::fillRounded(painter, QRectF(x + 1 - 5, strip.y() - 5, 10, 10), 2, Qt::white);
    }
    // The clip has to end here: the playhead's triangle lies above the strip and would be cut
    // away.
    painter.restore();

    if (const std::optional<double> &hover = panel_.hoverSeconds()) {
        const double x = strip.x() + layout.xForTime(*hover);
        painter.fillRect(QRectF(x, strip.y(), 1, strip.height()), QColor(255, 255, 255, 153));
    }

    // The line is 2 px wide and centred on the playhead's x. The triangle is 8 px high, exactly
    // the headroom of topMargin, so its base touches the widget's top edge.
    const double playheadX = strip.x() + layout.xForTime(panel_.playheadSeconds());
    painter.fillRect(QRectF(playheadX - 1, strip.y(), 2, strip.height()), palette.accentBright);
    // A triangle pointing down, its apex on the strip's top edge.
    QPainterPath triangle;
    triangle.moveTo(playheadX, strip.y());
    triangle.lineTo(playheadX - 5, strip.y() - 8);
    triangle.lineTo(playheadX + 5, strip.y() - 8);
    triangle.closeSubpath();
    painter.fillPath(triangle, palette.accentBright);
}

bool CutFilmStrip::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (panel_.stripLayout(stripWidth()).handleAt(stripX(help->pos())))
            QToolTip::showText(help->globalPos(), localized("拖动移动分割点 · 双击删除分割点"), this);
        else
            QToolTip::hideText();
        // Tooltip events count as handled even away from the handles, where any text still showing
        // is hidden.
        return true;
    }
    return QWidget::event(event);
}

void CutFilmStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const double x = stripX(event->position());
    // Clears a flag left by a double click whose release never arrived; otherwise this press would
    // lose its own release.
    swallowRelease_ = false;
    pressPosition_ = event->position();
    draggedHandle_ = panel_.stripLayout(stripWidth()).handleAt(x);
    // A handle's drag takes precedence: dragging a split point never scrubs.
    if (!draggedHandle_)
        panel_.scrub(x, stripWidth());
}

void CutFilmStrip::mouseMoveEvent(QMouseEvent *event)
{
    const double x = stripX(event->position());
    // The hover is updated before the button check, so it also follows the pointer during a drag.
    panel_.updateHover(x, stripWidth());
    if (!pressPosition_ || !(event->buttons() & Qt::LeftButton))
        return;
    // The handle gets the whole distance since the press, not the step since the last move;
    // dragBoundary() adds it to the time at which the drag began.
    if (draggedHandle_)
        panel_.dragBoundary(*draggedHandle_, x - pressPosition_->x(), stripWidth());
    else
        panel_.scrub(x, stripWidth());
}

void CutFilmStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressPosition_)
        return;
    // Copied before the reset, because the rest of the method still needs both after the press is
    // over.
    const QPointF press = *pressPosition_;
    const std::optional<int> handle = draggedHandle_;
    pressPosition_.reset();
    draggedHandle_.reset();
    if (swallowRelease_) {
        swallowRelease_ = false;
        return;
    }
    if (handle) {
        panel_.endBoundaryDrag();
        return;
    }
    const QPointF moved = event->position() - press;
    if (std::abs(moved.x()) < clickSlop && std::abs(moved.y()) < clickSlop)
        panel_.selectSegment(stripX(event->position()), stripWidth());
}

void CutFilmStrip::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends press, release, double click, release. The last release belongs to the merge, so it
    // is marked to be swallowed and neither ends a drag nor selects a segment.
    if (const std::optional<int> handle = panel_.stripLayout(stripWidth()).handleAt(stripX(event->position()))) {
        panel_.endBoundaryDrag();
        panel_.editState().mergeAtBoundary(*handle);
        pressPosition_ = event->position();
        swallowRelease_ = true;
        return;
    }
    // Qt delivers the double click in place of a second press, so away from the handles it has to
    // start a press itself.
    mousePressEvent(event);
}

void CutFilmStrip::leaveEvent(QEvent *)
{
    // With no hover time left, a split falls back to the playhead.
    panel_.updateHover(std::nullopt, stripWidth());
}

/*
 * Computes window positions by way of the frame: the content size is grown by the title bar and
 * borders, the frame is moved inside the available area, and the margins are added back to find
 * the content. It only returns geometry and leaves applying it to the caller.
 */
#include "ui/shell/WindowPlacement.h"

#include <algorithm>

namespace windowplacement {
namespace {

QSize grown(const QSize &size, const QMargins &frame)
{
    return {size.width() + frame.left() + frame.right(), size.height() + frame.top() + frame.bottom()};
}

// The frame's top-left corner moved inside the area; when the frame is
// larger than the area, its top-left corner is the area's.
QPoint inside(QPoint topLeft, const QSize &frameSize, const QRect &available)
{
    // With an area from 0 to 1000, a frame 300 wide at 800 moves to 700. One 1200 wide gives -200,
    // which the outer max raises to 0.
    topLeft.setX(std::max(available.left(), std::min(topLeft.x(), available.x() + available.width() - frameSize.width())));
    topLeft.setY(std::max(available.top(), std::min(topLeft.y(), available.y() + available.height() - frameSize.height())));
    return topLeft;
}

} // namespace

QRect place(const Request &request)
{
    QSize size = request.size;
    if (request.resizable) {
        const QSize room(request.available.width() - request.frame.left() - request.frame.right(),
                         request.available.height() - request.frame.top() - request.frame.bottom());
        // The minimum comes last and so wins: 900 wanted, room for 700 and a minimum of 800 give
        // 800.
        size = size.boundedTo(room).expandedTo(request.minimum);
    }
    const QSize frameSize = grown(size, request.frame);
    const QPoint centre = request.over ? request.over->center() : request.available.center();
    const QPoint wanted(centre.x() - frameSize.width() / 2, centre.y() - frameSize.height() / 2);
    const QPoint frameTopLeft = inside(wanted, frameSize, request.available);
    return {frameTopLeft + QPoint(request.frame.left(), request.frame.top()), size};
}

QRect keep(const QRect &contentArea, const QSize &newSize, const QMargins &frame, const QRect &available)
{
    const QPoint frameTopLeft(contentArea.x() - frame.left(), contentArea.y() - frame.top());
    const QPoint kept = inside(frameTopLeft, grown(newSize, frame), available);
    return {kept + QPoint(frame.left(), frame.top()), newSize};
}

} // namespace windowplacement

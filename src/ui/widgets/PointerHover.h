#pragma once

#include <QEvent>

namespace pointerhover {

// Follows the pointer from a widget's own enter and leave events, which Qt
// delivers to disabled widgets as well. True when the flag changed.
inline bool follow(const QEvent &event, bool &isHovering)
{
    const bool now = event.type() == QEvent::Enter ? true : event.type() == QEvent::Leave ? false : isHovering;
    if (now == isHovering)
        return false;
    isHovering = now;
    return true;
}

} // namespace pointerhover

/*
 * Follows the member pointer into whichever palette is current at the call.
 */
#include "convert/ColorRole.h"

namespace colorrole {

QColor color(ColorRole role)
{
    return ThemePalette::current().*role;
}

} // namespace colorrole

#include "convert/ColorRole.h"

namespace convertui {

QColor color(ColorRole role)
{
    return ThemePalette::current().*role;
}

} // namespace convertui

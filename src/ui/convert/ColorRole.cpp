/*
 * Reads theme colours through member pointers at call time and wraps them as style text.
 */
#include "ui/convert/ColorRole.h"

namespace convertui {

QColor color(ColorRole role)
{
    return ThemePalette::current().*role;
}

QString textColorStyle(ColorRole role)
{
    return QStringLiteral("color: ") + rgbaText(color(role)) + QStringLiteral(";");
}

} // namespace convertui

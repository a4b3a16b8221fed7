#pragma once

#include "app/ThemePalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QString>

namespace viewstyle {

// "color: rgba(…);" of a theme palette colour (`&ThemePalette::accent`) in
// the palette in force, for a widget's own style sheet, which the
// application style sheet cannot override.
inline QString textColorStyle(QColor ThemePalette::*role)
{
    return QStringLiteral("color: ") + rgbaText(ThemePalette::current().*role) + QStringLiteral(";");
}

} // namespace viewstyle

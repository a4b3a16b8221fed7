#pragma once

#include "app/ThemePalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QColor>
#include <QString>

namespace convertui {

// A colour of the theme palette, named by its field
// (`&ThemePalette::accent`), so it follows the palette in force.
using ColorRole = QColor ThemePalette::*;

// The role's colour in the palette in force.
QColor color(ColorRole role);
// "color: rgba(…)" for a widget's own style sheet (which the application
// style sheet cannot override).
QString textColorStyle(ColorRole role);
using viewstyle::rgbaText;

} // namespace convertui

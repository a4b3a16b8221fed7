#pragma once

#include "app/ThemePalette.h"

#include <QColor>

// A colour of the theme palette, named by its field
// (`&ThemePalette::accent`), so it follows the palette in force.
using ColorRole = QColor ThemePalette::*;

namespace colorrole {

// The role's colour in the palette in force.
QColor color(ColorRole role);

} // namespace colorrole

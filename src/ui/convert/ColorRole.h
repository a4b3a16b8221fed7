#pragma once

#include <QColor>
#include <QString>

namespace convertui {

// The roles of the current theme palette the convert views colour with.
enum class ColorRole {
    textPrimary,
    textSecondary,
    textTertiary,
    textQuaternary,
    accent,
    success,
    warning,
    danger,
    panel,
    separator,
    control,
};

// The role's colour in the palette in force.
QColor color(ColorRole role);
// "color: rgba(…)" for a widget's own style sheet (which the application
// style sheet cannot override).
QString textColorStyle(ColorRole role);
QString rgbaText(const QColor &color);

} // namespace convertui

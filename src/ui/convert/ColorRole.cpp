#include "ui/convert/ColorRole.h"

#include "app/ThemePalette.h"

namespace convertui {

QColor color(ColorRole role)
{
    const ThemePalette &palette = ThemePalette::current();
    switch (role) {
    case ColorRole::textPrimary:
        return palette.textPrimary;
    case ColorRole::textSecondary:
        return palette.textSecondary;
    case ColorRole::textTertiary:
        return palette.textTertiary;
    case ColorRole::textQuaternary:
        return palette.textQuaternary;
    case ColorRole::accent:
        return palette.accent;
    case ColorRole::success:
        return palette.success;
    case ColorRole::warning:
        return palette.warning;
    case ColorRole::danger:
        return palette.danger;
    case ColorRole::panel:
        return palette.panel;
    case ColorRole::separator:
        return palette.separator;
    case ColorRole::control:
        return palette.control;
    }
    return palette.textPrimary;
}

QString rgbaText(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QString textColorStyle(ColorRole role)
{
    return QStringLiteral("color: ") + rgbaText(color(role)) + QStringLiteral(";");
}

} // namespace convertui

#pragma once

#include "convert/ColorRole.h"

#include <QString>

#include <optional>

// One tinted verdict line of the convert panel: a symbol, its colour role
// and the text, with an optional quieter note under it.
struct ConvertStatus {
    QString symbol; // "checkmark.circle.fill", "info.circle.fill", "exclamationmark.triangle.fill", "clock", …
    ColorRole tint = &ThemePalette::success;
    QString text;
    std::optional<QString> note;

    bool operator==(const ConvertStatus &) const = default;
};

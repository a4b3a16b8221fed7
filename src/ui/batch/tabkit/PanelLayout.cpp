/*
 * Turns a layout into its stored text and back, with guided as the fallback.
 */
#include "ui/batch/tabkit/PanelLayout.h"

QString PanelLayout::rawValue(Value layout)
{
    return layout == classic ? QStringLiteral("classic") : QStringLiteral("guided");
}

PanelLayout::Value PanelLayout::fromStored(const std::optional<QString> &stored)
{
    return stored && *stored == rawValue(classic) ? classic : guided;
}

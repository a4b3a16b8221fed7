#pragma once

#include <algorithm>

// How the convert page arranges its preview and settings for a width.
struct ConvertPanelLayout {
    double contentWidth = 0;  // the measured width minus 18 of padding on each side
    bool isTwoColumn = false; // preview and settings side by side
    double settingsWidth = 280;

    static ConvertPanelLayout forWidth(double measuredWidth)
    {
        ConvertPanelLayout layout;
        layout.contentWidth = measuredWidth - 36;
        layout.isTwoColumn = layout.contentWidth >= 700;
        layout.settingsWidth = std::min(std::max(0.4 * layout.contentWidth, 280.0), 340.0);
        return layout;
    }

    bool operator==(const ConvertPanelLayout &) const = default;
};

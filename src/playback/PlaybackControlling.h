#pragma once

#include "media/MediaItem.h"

#include <optional>

// What the application model needs of the main window's player controller:
// show the focused item (none empties the player) and leave a composition
// preview.
class PlaybackControlling {
public:
    virtual ~PlaybackControlling() = default;
    // Loading the file that is already current leaves the player as it is,
    // apart from starting a preview proxy that newly known metadata calls for.
    virtual void load(const std::optional<MediaItem> &item) = 0;
    virtual void endCompositionPreview() = 0;
};

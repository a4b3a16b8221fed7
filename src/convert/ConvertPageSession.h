#pragma once

#include "media/MediaInfoBar.h"
#include "convert/ConvertSettingsModel.h"

#include <memory>

// What the convert page is apart from its widgets: the settings model with
// every choice made on it (mode, containers, tracks, trim, target) and how
// much the page's two media-info bars show. A page built again over the
// same session shows the same choices.
struct ConvertPageSession {
    std::unique_ptr<ConvertSettingsModel> model;
    MediaInfoBar::DisplayState sourceDetail = MediaInfoBar::DisplayState::simple;
    MediaInfoBar::DisplayState reencodeDetail = MediaInfoBar::DisplayState::simple;
};

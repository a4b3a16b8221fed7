#pragma once

#include "media/MediaItem.h"

#include <QSize>
#include <functional>

class AppState;
class QWidget;

// Makes the live subtitle overlay for an item's picture, or nothing when the
// item's document holds no cue (or no subtitle panel is part of the
// application yet). `adjustable`: the subtitle may be dragged to a new place.
using SubtitleOverlayFactory = std::function<QWidget *(AppState &app, const MediaItem &item, bool adjustable)>;

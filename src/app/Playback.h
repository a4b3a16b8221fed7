#pragma once

// The application model reaches the player through this interface; the
// playback area provides the real controller.
#include "playback/PlaybackControlling.h"

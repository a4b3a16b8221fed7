#pragma once

#include "media/MediaItem.h"

#include <QSize>
#include <QString>
#include <functional>

class AppState;
class QWidget;

// Makes the live subtitle overlay for an item's picture, or nothing when the
// item has no document or its document holds no cue. The subtitle views
// make it and the application hands it down, so the pictures show cues
// without the playback views linking the subtitle views; an empty factory
// draws none. `adjustable`: the subtitle may be dragged to a new place.
using SubtitleOverlayFactory = std::function<QWidget *(AppState &app, const MediaItem &item, bool adjustable)>;

class QObject;

// Part of a host's identity of what it shows: whether the item's document
// holds cues, so the overlay comes and goes with them. `changed` runs
// (once per host and document) whenever the document's cue list is
// replaced. Empty without a factory or without documents.
QString subtitleOverlayKey(const SubtitleOverlayFactory &factory, AppState &app, const MediaItem &item,
                           QObject *host, const std::function<void()> &changed);

#pragma once

#include <QtGlobal>

// The per-file subtitle document the application model keeps by item id.
// The subtitle area provides the real model; this interface holds the place
// of its type until then. (The cut of each file is the workspace area's
// EditState.)

// One subtitle document with its own translator, translation cache and
// credential store.
class SubtitleStateModel {
public:
    virtual ~SubtitleStateModel() = default;
};

class PlaceholderSubtitleState final : public SubtitleStateModel {
};

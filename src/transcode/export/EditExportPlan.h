#pragma once

#include "subtitles/text/SubtitleBurnPlan.h"

#include <QList>

#include <optional>

// The plan of a cut export: the kept stretches of the source's timeline in
// order, the volume (1.0 = unchanged), mute, and optionally subtitles to
// burn into the picture.
struct EditExportPlan {
    struct Range {
        double start = 0;
        double end = 0;
        bool operator==(const Range &) const = default;
    };

    QList<Range> keptRanges;
    double volume = 1.0;
    bool isMuted = false;
    std::optional<SubtitleBurnPlan> subtitleBurn;

    bool operator==(const EditExportPlan &) const = default;
};

#pragma once

#include "transcode/export/SourceTracks.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The kept ranges of a cut laid end to end: what one export run decodes,
// in what order, and what it does to the sound. Times are whole ticks of
// 1/600 s, so every boundary sits on the same grid whatever the source's
// own time base. A plain value.
struct EditComposition {
    static constexpr qint64 timescale = 600;

    // One stretch of the source, [start, end) in source ticks.
    struct Segment {
        qint64 startTicks = 0;
        qint64 endTicks = 0;

        double start() const { return double(startTicks) / timescale; }
        double end() const { return double(endTicks) / timescale; }
        double duration() const { return double(endTicks - startTicks) / timescale; }
        bool operator==(const Segment &) const = default;
    };

    QString sourcePath; // absolute
    // Only the source's first picture and first sound stream take part;
    // further tracks (a second audio language) are left out.
    std::optional<SourceVideoTrack> video;
    std::optional<SourceAudioTrack> audio;
    double sourceDuration = 0;
    // The source's demuxer names, as SourceTracks has them.
    QString sourceFormat;
    // In timeline order; none is empty.
    QList<Segment> segments;
    // The audio mix: a volume applied from the start (0 when muted).
    // Nothing when the sound passes unchanged or there is no sound.
    std::optional<double> audioVolume;

    // Seconds of the laid-out timeline.
    double duration() const;
};

#pragma once

#include "subtitles/text/SubtitleEmphasisStyle.h"
#include "transcode/common/FrameRate.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// How a cut's picture is rendered with burned-in subtitles: the output size
// and frame rate, and one layer per cue shown over the picture for its time.
// Layers keep their text rather than their bitmap; `layerImage` draws one
// when it is needed, so a long subtitle list does not hold every bitmap at
// once. A plain value (QFont and QString are copied per thread).
struct SubtitleVideoComposition {
    struct CueLayer {
        QString text;
        // Where the cue's bitmap sits in the frame, y pointing down.
        QRect frame;
        // Seconds on the composition's timeline: shown from `start`
        // (inclusive) until `end`.
        double start = 0;
        double end = 0;
    };

    QSize renderSize;
    FrameRate frameRate;
    QList<CueLayer> layers;

    // What every layer is drawn with.
    QFont font;
    SubtitleEmphasisStyle emphasis = SubtitleEmphasisStyle::whiteShadow;
    double textWidth = 0;
    double margin = 0;

    // The bitmap of one layer: `frame.size()` pixels, transparent around the text.
    QImage layerImage(qsizetype index) const;
};

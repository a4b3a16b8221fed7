#pragma once

#include "batch/style/BatchStylePreview.h"

#include <QImage>
#include <QString>

#include <optional>

// The picture of the batch tab's live style preview: one cue drawn over a
// video frame, or over a neutral board when no frame is at hand, by the
// burn's own renderer at the frame's full size, so the preview shows what
// the burned video will. Main thread only (the boards are kept per process).
namespace BatchLivePreviewPicture {

using Source = BatchStylePreview::LivePreviewSource;

// What the picture is drawn from.
struct Inputs {
    std::optional<Source> source; // nothing while the list has nothing ready
    BatchSubtitleLayout layout;   // only the size and the bottom distance are read
    SubtitleFontChoice fontChoice = SubtitleFontChoice::bundled;
    SubtitleEmphasisStyle emphasis = SubtitleEmphasisStyle::whiteShadow;
};

// Changes exactly when the picture would: orientation, source name, cue
// text, the frame (whether there is one, and which image it is: two videos
// of one name with the same first cue still differ), the size to 0.1, the
// bottom distance to 0.0001, font and emphasis. Split tier, length cap and
// whether the text is a sample are not in it.
QString renderKey(const Inputs &inputs);

// The frame (or board) with the cue drawn in; null without a source or a
// board. A picture without pixels comes back as it is.
QImage render(const Inputs &inputs);

// The neutral board of an orientation (854×480 or 270×480): made on first
// use and kept; null when it cannot be made (then tried again next time).
QImage placeholderBoard(VideoOrientation orientation);

} // namespace BatchLivePreviewPicture

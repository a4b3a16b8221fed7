#pragma once

#include "media/ConvertTimeRange.h"
#include "subtitles/text/SubtitleSoftPlan.h"
#include "transcode/common/AudioExportFormat.h"
#include "transcode/export/EditExportPlan.h"
#include "transcode/engine/VideoEncoder.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// What one job does, with every parameter of it. Only the soft-subtitle
// mux reads `container`; the other operations take the container from the
// destination's extension.
struct TranscodeOperation {
    struct Remux {
        QString container;
        QList<int> streamIndices; // input streams to keep, in output order; empty keeps all
        std::optional<ConvertTimeRange> timeRange;
        bool operator==(const Remux &) const = default;
    };
    struct Compress {
        QString container;
        int videoBitrateKbps = 0;
        std::optional<int> targetHeight;
        VideoEncoder videoEncoder = VideoEncoder::h264;
        // The most the output may hold; nothing: it must come out smaller
        // than the source. A file already within a size cap is re-encoded
        // into the chosen codec up to the cap, not below its own size.
        std::optional<qint64> largestOutputBytes;
        bool operator==(const Compress &) const = default;
    };
    struct AudioExtract {
        int audioStreamIndex = 0;
        AudioExportFormat format;
        bool operator==(const AudioExtract &) const = default;
    };
    struct Edit {
        EditExportPlan plan;
        QString container;
        bool operator==(const Edit &) const = default;
    };
    struct Subtitle {
        SubtitleSoftPlan plan;
        QString container;
        bool operator==(const Subtitle &) const = default;
    };

    std::variant<Remux, Compress, AudioExtract, Edit, Subtitle> value;

    static TranscodeOperation remux(QString container, QList<int> streamIndices,
                                    std::optional<ConvertTimeRange> timeRange = std::nullopt);
    static TranscodeOperation compress(QString container, int videoBitrateKbps, std::optional<int> targetHeight,
                                       VideoEncoder videoEncoder,
                                       std::optional<qint64> largestOutputBytes = std::nullopt);
    static TranscodeOperation audioExtract(int audioStreamIndex, AudioExportFormat format);
    static TranscodeOperation edit(EditExportPlan plan, QString container);
    static TranscodeOperation subtitle(SubtitleSoftPlan plan, QString container);

    template <typename Case>
    const Case *as() const { return std::get_if<Case>(&value); }

    // "remux(container: mp4, streamIndices: [0, 1], timeRange: nil)": the
    // case name and its payload, for log lines only.
    QString logText() const;
};

#pragma once

#include "subtitles/text/SubtitleExportBitrateOption.h"
#include "transcode/export/EditComposition.h"
#include "transcode/export/EditExportEnvironment.h"
#include "transcode/burn/SubtitleVideoComposition.h"

#include <QUrl>

#include <optional>

// Writes a cut with burned-in subtitles: one ffmpeg run decodes the kept
// ranges, scales the picture to the rendering's size, overlays the cue
// images at their times, and encodes H.264 and AAC at the bitrates of the
// burn plan.
namespace CompositionReaderWriterExporter {

enum class MediaType { video, audio };

// Bits per second for a bitrate option, from the source's first track of
// the type for `original`; nothing means the encoder's own choice (video)
// or 192000 (audio). Limits: audio 64000 to 320000, video at least 200000.
std::optional<qint64> resolveBitrate(const SubtitleExportBitrateOption &option, const EditComposition &source,
                                     MediaType mediaType);

struct AudioFormat {
    int channels = 2;
    int sampleRate = 44100;
    bool operator==(const AudioFormat &) const = default;
};
// The source track's channels (2 when unknown) and sample rate (44100 when
// unknown; a rate AAC cannot carry becomes 48000).
AudioFormat audioFormat(const SourceAudioTrack &track);

// The arguments that select and configure the encoders: picture through
// `videoEncoder` at `frameRate` (at the rate the pictures arrive with when
// nothing), sound as AAC.
QStringList codecArguments(const EditComposition &composition, const VideoEncoderProfile &videoEncoder,
                           std::optional<qint64> videoBitrate, const std::optional<FrameRate> &frameRate,
                           std::optional<qint64> audioBitrate);

// The output rate a composition is encoded at: nothing for one that keeps
// the whole source (its pictures keep their own timing), `frameRate` for a
// cut, whose joined ranges are laid on one steady rate.
std::optional<FrameRate> outputFrameRate(const EditComposition &composition, const FrameRate &frameRate);

// The whole run (blocking: worker threads only). `onHandle` gets the
// export's handle before any of its work starts. Throws
// TranscodeError::exportFailed (see CompositionExportRun) or
// TranscodeError::binaryMissing; a partial file never stays at the
// destination.
void exportComposition(const QUrl &sourceURL, const QUrl &destinationURL, const QString &muxer,
                       const EditComposition &composition, const SubtitleVideoComposition &videoComposition,
                       const SubtitleExportBitrateOption &videoBitrate,
                       const SubtitleExportBitrateOption &audioBitrate, bool optimizeForStreaming,
                       const EditExportHandleCallback &onHandle, const EditExportProgressCallback &onProgress,
                       const EditExportEnvironment &environment);

} // namespace CompositionReaderWriterExporter

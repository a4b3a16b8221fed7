#pragma once

#include "media/ConvertTimeRange.h"
#include "services/TranscodeControlHandle.h"
#include "transcode/common/AudioExportFormat.h"
#include "media/RemuxCapability.h"
#include "transcode/common/TranscodeResult.h"
#include "transcode/engine/VideoEncoder.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// The engine the conversion queue, the automation actions and the watch
// folders run conversions through.
//
// The running operations return at once with a future; the work happens on
// the engine's worker threads. `onHandle` receives the control handle of the
// running child as soon as it has started, `onProgress` the seconds of output
// written and the speed factor after every progress block; both are called
// on background threads (hop to the main thread yourself). The future's
// result says how it ended; to act on it on the main thread use
// `future.then(contextObject, ...)` or a QFutureWatcher. A cancelled run ends
// as a failure: the caller knows it cancelled.
class TranscodeEngine {
public:
    using HandleCallback = std::function<void(std::shared_ptr<TranscodeControlHandle>)>;
    using ProgressCallback = std::function<void(double seconds, std::optional<double> speedFactor)>;

    virtual ~TranscodeEngine() = default;

    // Lower-case extensions the engine accepts as input.
    virtual const QSet<QString> &readableExtensions() const = 0;

    // Whether the streams can be copied into the container as they are.
    virtual RemuxCapability remuxCapability(const std::optional<QString> &videoCodec,
                                            const QStringList &audioCodecs,
                                            const QString &container) const = 0;
    virtual bool supportsSubtitleCodec(const QString &codec, const QString &container) const = 0;

    // Copies the streams (all when `streamIndices` is empty) into the
    // container the destination's extension names, trimmed to `timeRange`.
    virtual QFuture<TranscodeResult> remux(const QUrl &source, const QUrl &destination,
                                           const QList<int> &streamIndices,
                                           const std::optional<ConvertTimeRange> &timeRange,
                                           bool optimizeForStreaming, HandleCallback onHandle,
                                           ProgressCallback onProgress) = 0;

    // Re-encodes the first video stream at the bitrate, scaled to the height
    // when one is given, with AAC audio. The output must come out smaller
    // than the source, or, with `largestOutputBytes`, hold no more than that.
    virtual QFuture<TranscodeResult> compress(const QUrl &source, const QUrl &destination,
                                              int videoBitrateKbps, std::optional<int> targetHeight,
                                              VideoEncoder encoder, bool optimizeForStreaming,
                                              HandleCallback onHandle, ProgressCallback onProgress,
                                              std::optional<qint64> largestOutputBytes = std::nullopt) = 0;

    // Writes one audio stream (its index among all streams) in the format.
    virtual QFuture<TranscodeResult> extractAudio(const QUrl &source, const QUrl &destination,
                                                  int audioStreamIndex, const AudioExportFormat &format,
                                                  HandleCallback onHandle, ProgressCallback onProgress) = 0;

    // True when the location's extension, lower-cased, is readable.
    bool canRead(const QUrl &location) const;
};

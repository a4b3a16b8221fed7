#pragma once

#include "app/AutomationOutputStore.h"
#include "media/MediaMetadata.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class TranscodeEngine;

// The two automation actions other programs call on the running
// application: copy a video's streams into another container, or re-encode
// it to a share of its size. Each writes into a run folder of its own and
// hands back the output file's path. Callable from any thread; the blocking
// forms run child processes, so keep them off the main thread.
namespace AutomationActions {

enum class ContainerFormat { mp4, mov, mkv };

QList<ContainerFormat> allContainerFormats();
QString rawValue(ContainerFormat format);
// "MP4", "MOV", "MKV".
QString displayName(ContainerFormat format);
// Exactly "mp4", "mov" or "mkv"; anything else gives nothing.
std::optional<ContainerFormat> containerFromRawValue(const QString &raw);

inline constexpr int minimumPercent = 10;
inline constexpr int maximumPercent = 90;
inline constexpr int defaultPercent = 50;

// Why an action failed, with the text its caller shows.
struct AutomationActionError {
    enum class Kind { incompatible, probeFailed, engineFailed, outputUnavailable, fileNotAccessible, unreadableFormat };

    Kind kind = Kind::engineFailed;
    QString message; // the payload of incompatible, probeFailed, engineFailed, outputUnavailable

    QString localizedDescription() const;
    // The case name ("incompatible", ...).
    QString name() const;
    bool operator==(const AutomationActionError &) const = default;
};

struct Outcome {
    std::optional<QString> outputPath;
    std::optional<AutomationActionError> error;
    bool succeeded() const { return outputPath.has_value(); }
};

// What the actions are built over; tests swap in their own.
struct Environment {
    std::shared_ptr<TranscodeEngine> engine;
    // Each throws on failure. The second runs only when the first failed.
    std::function<MediaMetadata(const QUrl &)> probe;
    std::function<MediaMetadata(const QUrl &)> probeFallback;
    const AutomationOutputStore *store = nullptr;
    std::function<bool()> optimizeForStreaming;

    // `engine`, the media probe, the standard store and the stored
    // streaming setting.
    static Environment standard(std::shared_ptr<TranscodeEngine> engine);
};

// Output names: "<name without extension>-tessel.<container>" and
// "<name without extension>-compressed.mp4", the name part shortened by
// whole characters where the whole would pass the file-name limit.
QString remuxOutputName(const QUrl &source, ContainerFormat container);
QString compressOutputName(const QUrl &source);

// The streams a remux of this file copies, by index in the file: the
// video, every audio and every subtitle stream the probe listed. Empty
// (copy every stream) when the probe listed none.
QList<int> remuxStreamIndices(const MediaMetadata &metadata);

// `file` is nothing when the caller could not name a local file.
Outcome remux(const Environment &environment, const std::optional<QUrl> &file, ContainerFormat container);
Outcome compress(const Environment &environment, const std::optional<QUrl> &file, int percent);

// The same on a worker thread.
QFuture<Outcome> remuxAsync(Environment environment, std::optional<QUrl> file, ContainerFormat container);
QFuture<Outcome> compressAsync(Environment environment, std::optional<QUrl> file, int percent);

} // namespace AutomationActions

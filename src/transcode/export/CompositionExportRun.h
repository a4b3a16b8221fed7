#pragma once

#include "transcode/export/CompositionFilterGraph.h"
#include "services/DeferredControlHandle.h"
#include "transcode/export/EditExportEnvironment.h"
#include "transcode/engine/OutputCheck.h"

#include "services/LocalizedMessage.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The one ffmpeg run of a cut export, shared by both routes: it writes a
// hidden partial file beside the destination and moves it into place only
// when ffmpeg succeeded and no cancel was given, so a failed or cancelled
// export never replaces or deletes a file already at the destination; what
// it leaves is deleted. Blocking: worker threads only.
namespace CompositionExportRun {

// Work that runs beside one ffmpeg run and feeds it (the cue images
// through a pipe): made just before ffmpeg starts, finished once it has
// ended, for every run (a retry gets a new one).
class RunFeeder {
public:
    virtual ~RunFeeder() = default;
    // Stops the work and waits for it.
    virtual void finish() = 0;
    // Whether the work failed in a way that spoils the output.
    virtual bool failed() const = 0;
};
using FeederFactory = std::function<std::unique_ptr<RunFeeder>()>;

struct Request {
    QString ffmpeg;
    // Everything but the output: inputs, graph, codecs, options.
    QStringList arguments;
    QString destinationPath; // absolute
    QString muxer;           // "mp4" or "mov"
    // Seconds of the timeline written; progress never goes beyond it.
    double duration = 0;
    std::shared_ptr<DeferredControlHandle> handle;
    EditExportProgressCallback onProgress;
    // The message of a failed run whose error output is empty.
    LocalizedMessage failureFallback;
    // What the output must hold to count as done: these streams, and this
    // length (`duration` when nothing).
    bool expectsVideo = false;
    bool expectsAudio = false;
    std::optional<double> expectedDuration;
    // How far after the first sound the first picture must start;
    // nothing leaves it unchecked.
    std::optional<double> expectedPictureStartAfterSound;
    // The same export reading every input from its start instead of
    // seeking: used when the seeked run wrote no picture (the seek landed
    // past the only keyframe, as in a transport stream with one).
    QStringList argumentsDecodingFromStart;
    // What feeds each run, when anything does.
    FeederFactory feeder;
    // Where the run leaves what it noted of its result, when anywhere.
    std::shared_ptr<LocalizedMessage> notice;
};

// Throws TranscodeError::exportFailed: "导出已取消" after a cancel (also
// one given before the run, which then never starts), the last line of
// ffmpeg's error output (or `failureFallback`) when it fails, or the
// system's reason when the finished file cannot be moved into place.
void run(const Request &request);

// The export of `composition`: the arguments `argumentsFor` gives for
// `options`, and, when they seek, the same export decoding from the start
// as the fallback; the output must hold the composition's streams and
// length. Throws as run() does.
using ArgumentsForGraph = std::function<QStringList(const CompositionFilterGraph::Options &)>;
void runComposition(const QString &ffmpeg, const QString &destinationPath, const QString &muxer,
                    const EditComposition &composition, const CompositionFilterGraph::Options &options,
                    const ArgumentsForGraph &argumentsFor, std::shared_ptr<DeferredControlHandle> handle,
                    EditExportProgressCallback onProgress, const LocalizedMessage &failureFallback,
                    FeederFactory feeder = {}, std::shared_ptr<LocalizedMessage> notice = {});

// The seconds a cut of this source can fill: each kept range whole, up to
// where the last of the kept streams ends.
double heldLength(const EditComposition &composition, const std::optional<OutputCheck::Shape> &source);

// "-y" "-nostdin": how every export run begins.
QStringList openingArguments();
// Machine-readable progress four times a second.
QStringList progressArguments();
// Everything before the codec options: the opening, the encoder's input
// options, the graph's inputs, progress, the filter graph (when there is
// one) and the maps.
QStringList graphArguments(const VideoEncoderProfile &encoder, const CompositionFilterGraph::Graph &graph);
// The output arguments for the partial file at `path`.
QStringList outputArguments(const QString &muxer, const QString &path);

// The muxer ffmpeg picks for the destination's extension ("matroska" for
// ".mkv", "mov" for ".mov"), "mp4" for a name it does not know.
QString muxerForDestination(const QString &destinationPath);

} // namespace CompositionExportRun

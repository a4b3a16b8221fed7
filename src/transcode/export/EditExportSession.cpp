/*
 * Turns an edit plan into a finished media file, either blocking or on a dedicated worker pool.
 * The blocking path first rejects an output equal to the source and missing tools, then probes the
 * source and builds one composition, on which both export routes work. A plan without subtitles
 * becomes a plain re-encode whose arguments are assembled here; a plan with subtitles hands its
 * composition and rendered cues to the reader/writer exporter. The asynchronous forms wrap that
 * same blocking call and differ in how errors and notes reach the caller. Failures travel as
 * exceptions until a wrapper or the message lookup turns them into a result or text.
 */
#include "transcode/export/EditExportSession.h"

#include "services/Localization.h"
#include "transcode/export/CompositionBuildError.h"
#include "transcode/export/CompositionBuilder.h"
#include "transcode/export/CompositionExportRun.h"
#include "transcode/export/CompositionFilterGraph.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/export/ReaderWriterExporter.h"
#include "transcode/burn/SubtitleBurnError.h"
#include "transcode/burn/SubtitleBurnRenderer.h"
#include "media/TranscodeError.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

// Fills the members in declaration order and leaves notice null, so a caller that wants the run's
// notes has to set it afterwards.
EditExportEnvironment EditExportEnvironment::application()
{
    // The shared engine's encoder choice, so the hardware probe runs once.
    return {FFmpegTranscodeEngine::Tools::application(), FFmpegTranscodeEngine::sharedInstance().encoderSelector()};
}

namespace EditExportSession {

namespace {

QThreadPool &exportPool()
{
    // Initialised once even when several threads arrive together. The pool is never deleted,
    // because a QThreadPool destructor waits for its running jobs and would hold up process exit
    // until an export ended.
    static auto *const pool = [] {
        auto *created = new QThreadPool;
        created->setObjectName(QStringLiteral("EditExportSession"));
        return created;
    }();
    return *pool;
}

// The plain cut: the composition re-encoded as it plays, at the source's
// own bitrates so nothing is lost to a lower setting.
void exportPlainCut(const QString &ffmpeg, const QString &destinationPath, const QString &muxer,
                    const EditComposition &composition, bool optimizeForStreaming,
                    const EditExportHandleCallback &onHandle, const EditExportProgressCallback &onProgress,
                    const EditExportEnvironment &environment)
{
    // Handed out before the run starts, so the caller already holds a control when encoding
    // begins; the same handle goes into the run below.
    auto handle = std::make_shared<DeferredControlHandle>();
    if (onHandle)
        onHandle(handle);

    // Needs environment.encoders to be set, which a default-constructed environment does not do.
    // The upload filter and the codec arguments must come from this one profile to match each
    // other.
    const VideoEncoderProfile encoder = environment.encoders->profile(VideoEncoder::h264);
    CompositionFilterGraph::Options options;
    FrameRate frameRate{30, 1};
    if (composition.video) {
        const QSize display = composition.video->displaySize();
        const QSize encodable = CompositionFilterGraph::encodableSize(display);
        // Scaling is requested only for an odd side: 1921x1080 becomes 1920x1080, while 1920x1080
        // leaves scaledSize empty.
        if (encodable != display)
            options.scaledSize = encodable;
        // The pixel format comes before the upload, since a software format conversion cannot work
        // on frames already in hardware memory.
        options.finalVideoFilters << QStringLiteral("format=yuv420p");
        if (!encoder.uploadFilter.isEmpty())
            options.finalVideoFilters << encoder.uploadFilter;
        // 30/1 remains only when the source reports no frame rate.
        frameRate = composition.video->frameRate.value_or(frameRate);
    }
    using CompositionReaderWriterExporter::MediaType;
    const SubtitleExportBitrateOption original = SubtitleExportBitrateOption::original();
    // Takes the graph options as a parameter instead of capturing them, so arguments can be built
    // for options other than those above. It captures locals by reference and must not outlive
    // this call.
    const auto argumentsFor = [&](const CompositionFilterGraph::Options &graphOptions) {
        const CompositionFilterGraph::Graph graph = CompositionFilterGraph::build(composition, graphOptions);
        QStringList arguments = CompositionExportRun::graphArguments(encoder, graph);
        arguments += CompositionReaderWriterExporter::codecArguments(
            composition, encoder,
            CompositionReaderWriterExporter::resolveBitrate(original, composition, MediaType::video),
            CompositionReaderWriterExporter::outputFrameRate(composition, frameRate),
            CompositionReaderWriterExporter::resolveBitrate(original, composition, MediaType::audio));
        if (FFmpegTranscodeEngine::wantsFastStart(optimizeForStreaming, destinationPath))
            arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
        return arguments;
    };

    CompositionExportRun::runComposition(ffmpeg, destinationPath, muxer, composition, options, argumentsFor, handle,
                                         onProgress, localizedMessage("导出失败"), {}, environment.notice);
}

} // namespace

void runExportEditPlan(const QUrl &sourceURL, const QUrl &destinationURL, const EditExportPlan &plan,
                       bool optimizeForStreaming, const EditExportHandleCallback &onHandle,
                       const EditExportProgressCallback &onProgress, const EditExportEnvironment &environment)
{
    if (OutputLocations::refersToSameFile(sourceURL, destinationURL))
        throw TranscodeError::unsupported(localizedMessage("输出路径不能和源文件相同，请选择另一个位置或文件名"));
    // An unset lookup function counts the same as a tool that was not found.
    const std::optional<QString> ffmpeg = environment.tools.ffmpeg ? environment.tools.ffmpeg() : std::nullopt;
    const std::optional<QString> ffprobe = environment.tools.ffprobe ? environment.tools.ffprobe() : std::nullopt;
    if (!ffmpeg || !ffprobe)
        throw TranscodeError::binaryMissing();

    const EditComposition composition = CompositionBuilder::buildComposition(
        sourceURL, plan.keptRanges, plan.isMuted, plan.volume,
        [&](const QString &path) { return SourceTracks::loadWithStartTimes(*ffprobe, path); });
    const QString destinationPath = OutputLocations::standardizedPath(destinationURL);
    const QString muxer = CompositionExportRun::muxerForDestination(destinationPath);

    if (!plan.subtitleBurn) {
        exportPlainCut(*ffmpeg, destinationPath, muxer, composition, optimizeForStreaming, onHandle, onProgress,
                       environment);
        return;
    }
    const SubtitleBurnPlan &burn = *plan.subtitleBurn;
    // Uses the same kept ranges the composition was built from, so cues and picture follow one
    // cut.
    const TimedTexts cues = SubtitleBurnRenderer::remapCues(burn.cues, plan.keptRanges);
    const SubtitleVideoComposition videoComposition = SubtitleBurnRenderer::makeVideoComposition(
        composition, cues, burn.targetHeight, burn.fontChoice, burn.emphasis, burn.fontSize, burn.verticalPosition);
    CompositionReaderWriterExporter::exportComposition(sourceURL, destinationURL, muxer, composition, videoComposition,
                                                       burn.videoBitrate, burn.audioBitrate, optimizeForStreaming,
                                                       onHandle, onProgress, environment);
}

QFuture<void> exportEditPlan(const QUrl &sourceURL, const QUrl &destinationURL, const EditExportPlan &plan,
                             bool optimizeForStreaming, EditExportHandleCallback onHandle,
                             EditExportProgressCallback onProgress, EditExportEnvironment environment)
{
    // Captures everything by value, because the caller's references may be gone before a pool
    // thread picks the job up.
    return QtConcurrent::run(&exportPool(), [=] {
        runExportEditPlan(sourceURL, destinationURL, plan, optimizeForStreaming, onHandle, onProgress, environment);
    });
}

QFuture<TranscodeResult> exportEditPlanForQueue(const MediaCompatibility::Source &source, const QUrl &destination,
                                                const EditExportPlan &plan, bool optimizeForStreaming,
                                                EditExportHandleCallback onHandle,
                                                EditExportProgressCallback onProgress)
{
    EditExportEnvironment environment = EditExportEnvironment::application();
    // What the run notes of its result goes to the job's row.
    environment.notice = std::make_shared<LocalizedMessage>();
    // The captured environment is a copy, but its notice pointer is shared, so what the run writes
    // there can be read back below.
    return QtConcurrent::run(&exportPool(), [=]() -> TranscodeResult {
        try {
            runExportEditPlan(source.url, destination, plan, optimizeForStreaming, onHandle, onProgress, environment);
        } catch (const TranscodeError &error) {
            return TranscodeResult::failed(TranscodeFailure::transcode(error));
        }
        TranscodeResult succeeded = TranscodeResult::success();
        // Read only after the run has returned; if nothing was noted, this is the
        // default-constructed message.
        succeeded.notice = *environment.notice;
        return succeeded;
    });
}

// Rethrows the stored exception to recover its type, then takes that type's own description; an
// unrecognised type gets the general failure text. The pointer must hold an exception, as
// rethrowing a null one is undefined.
LocalizedMessage errorMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TranscodeError &e) {
        return e.description();
    } catch (const CompositionBuildError &e) {
        return e.description();
    } catch (const SubtitleBurnError &e) {
        return e.description();
    } catch (...) {
    }
    return localizedMessage("导出失败");
}

} // namespace EditExportSession

/*
 * Exports a composition with burned-in subtitles as one blocking ffmpeg run. exportComposition
 * settles the encoder and bitrates, plans the cue overlay and passes CompositionExportRun a
 * callback that turns graph options into a full argument list, with codecArguments supplying the
 * encoder part. When there are cues, their images travel through a named pipe, which has to exist
 * before the run starts and whose folder has to outlive it. The other functions are pure
 * calculations on the composition and the chosen options, and no state is kept between exports.
 */
#include "transcode/export/ReaderWriterExporter.h"

#include "services/Localization.h"
#include "transcode/export/CompositionExportRun.h"
#include "transcode/export/CompositionFilterGraph.h"
#include "transcode/burn/CueImageStream.h"
#include "transcode/burn/CueOverlaySequence.h"
#include "transcode/burn/CueStreamFeeder.h"
#include "services/DeferredControlHandle.h"
#include "transcode/common/OutputLocations.h"
#include "services/PrivateTemporaryFolder.h"
#include "media/TranscodeError.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace CompositionReaderWriterExporter {

namespace {

// Clamps a rate to the range of its media type. The option class holds the limits in kbps, hence
// the factor 1000. The result is never empty; the optional type matches what resolveBitrate
// returns.
std::optional<qint64> limited(qint64 bitsPerSecond, MediaType mediaType)
{
    using Option = SubtitleExportBitrateOption;
    if (mediaType == MediaType::audio)
        return std::clamp<qint64>(bitsPerSecond, Option::lowestAudioKbps * 1000, Option::highestAudioKbps * 1000);
    return std::clamp<qint64>(bitsPerSecond, Option::lowestVideoKbps * 1000, Option::highestVideoKbps * 1000);
}

} // namespace

std::optional<qint64> resolveBitrate(const SubtitleExportBitrateOption &option, const EditComposition &source,
                                     MediaType mediaType)
{
    switch (option.kind()) {
    case SubtitleExportBitrateOption::Kind::custom:
        // Zero or a negative number counts as no choice and leaves the rate open, rather than
        // being raised to the lower limit.
        if (option.kbps() < 1)
            return std::nullopt;
        // A huge custom value must not wrap around into a small one.
        return limited(std::min(option.kbps(), std::numeric_limits<qint64>::max() / 1000) * 1000, mediaType);
    case SubtitleExportBitrateOption::Kind::encoderDefault:
        return std::nullopt;
    case SubtitleExportBitrateOption::Kind::original: {
        const std::optional<double> rate = mediaType == MediaType::video
                                               ? (source.video ? source.video->estimatedDataRate : std::nullopt)
                                               : (source.audio ? source.audio->estimatedDataRate : std::nullopt);
        // The negated comparison also refuses NaN, which a plain "*rate <= 0" would let through to
        // the integer conversion below.
        if (!rate || !(*rate > 0))
            return std::nullopt;
        // 2^63 and beyond do not fit a count of bits.
        if (*rate >= 9223372036854775808.0)
            return limited(std::numeric_limits<qint64>::max(), mediaType);
        // The range check above makes this conversion well defined. A source audio rate of 48000.7
        // is cut to 48000 and then raised to the lower limit of 64000.
        return limited(qint64(std::trunc(*rate)), mediaType);
    }
    }
    return std::nullopt;
}

AudioFormat audioFormat(const SourceAudioTrack &track)
{
    static const QList<int> aacRates{96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                     22050, 16000, 12000, 11025, 8000,  7350};
    AudioFormat format;
    format.channels = track.channels > 0 ? track.channels : 2;
    format.sampleRate = track.sampleRate > 0 ? track.sampleRate : 44100;
    // Runs after the default is filled in; 44100 is in the list, so an unknown rate stays 44100,
    // while a known 192000 becomes 48000.
    if (!aacRates.contains(format.sampleRate))
        format.sampleRate = 48000;
    return format;
}

QStringList codecArguments(const EditComposition &composition, const VideoEncoderProfile &videoEncoder,
                           std::optional<qint64> videoBitrate, const std::optional<FrameRate> &frameRate,
                           std::optional<qint64> audioBitrate)
{
    QStringList arguments;
    // A composition without a picture or without sound gets no codec arguments for that kind.
    if (composition.video) {
        arguments << QStringLiteral("-c:v") << videoEncoder.encoderName;
        arguments += videoEncoder.encoderOptions;
        // With no bitrate, -b:v is left out and the profile's own encoder options decide the rate.
        if (videoBitrate)
            arguments << QStringLiteral("-b:v") << QString::number(*videoBitrate);
        if (frameRate)
            arguments << QStringLiteral("-r") << frameRate->text();
    }
    if (composition.audio) {
        const AudioFormat format = audioFormat(*composition.audio);
        arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
                  << QString::number(audioBitrate.value_or(192'000)) << QStringLiteral("-ar")
                  << QString::number(format.sampleRate) << QStringLiteral("-ac") << QString::number(format.channels);
    }
    // Chapters of the source would point at material that was cut away.
    arguments << QStringLiteral("-map_chapters") << QStringLiteral("-1");
    return arguments;
}

std::optional<FrameRate> outputFrameRate(const EditComposition &composition, const FrameRate &frameRate)
{
    // An empty result makes codecArguments leave out -r, so ffmpeg is not told to drop or repeat
    // pictures to reach a fixed rate.
    if (CompositionFilterGraph::keepsWholeSource(composition))
        return std::nullopt;
    return frameRate;
}

void exportComposition(const QUrl &sourceURL, const QUrl &destinationURL, const QString &muxer,
                       const EditComposition &composition, const SubtitleVideoComposition &videoComposition,
                       const SubtitleExportBitrateOption &videoBitrate,
                       const SubtitleExportBitrateOption &audioBitrate, bool optimizeForStreaming,
                       const EditExportHandleCallback &onHandle, const EditExportProgressCallback &onProgress,
                       const EditExportEnvironment &environment)
{
    Q_UNUSED(sourceURL); // the composition already carries what was read of the source
    // The lookup function may be unset; that and a lookup that finds nothing both end as
    // binaryMissing.
    const std::optional<QString> ffmpeg = environment.tools.ffmpeg ? environment.tools.ffmpeg() : std::nullopt;
    if (!ffmpeg)
        throw TranscodeError::binaryMissing();
    const QString destinationPath = OutputLocations::standardizedPath(destinationURL);

    // The same handle goes to the caller now and to the run at the end, so the caller already
    // holds it while the overlay and pipe are prepared.
    auto handle = std::make_shared<DeferredControlHandle>();
    if (onHandle)
        onHandle(handle);

    const VideoEncoderProfile encoder = environment.encoders->profile(VideoEncoder::h264);
    const std::optional<qint64> videoBits = resolveBitrate(videoBitrate, composition, MediaType::video);
    const std::optional<qint64> audioBits = resolveBitrate(audioBitrate, composition, MediaType::audio);

    CompositionFilterGraph::Options options;
    const QSize displaySize = composition.video ? composition.video->displaySize() : QSize();
    // Compared with the size after rotation: a 1920x1080 picture turned by 90 degrees is shown at
    // 1080x1920, so a rendering of 1080x1920 needs no scaling.
    if (composition.video && videoComposition.renderSize != displaySize)
        options.scaledSize = videoComposition.renderSize;
    CueOverlaySequence sequence = CueOverlaySequence::plan(videoComposition, composition.duration());
    // The cue images reach ffmpeg through a named pipe in a folder of this
    // export's own inside the process's private temporary folder, removed
    // when the export ends; they are drawn while ffmpeg runs.
    std::unique_ptr<QTemporaryDir> workFolder;
    // Stays empty when there are no cues; the overlay options are then left unset as well.
    CompositionExportRun::FeederFactory feeder;
    if (!sequence.isEmpty()) {
        const std::optional<QString> privateFolder = PrivateTemporaryFolder::path();
        // Without a private folder the path below stays empty and the export fails; it does not
        // fall back to a shared temporary folder.
        if (privateFolder)
            workFolder = std::make_unique<QTemporaryDir>(*privateFolder + QStringLiteral("/burn-XXXXXX"));
        const QString pipePath = workFolder && workFolder->isValid() ? workFolder->filePath(QStringLiteral("cues.nut"))
                                                                      : QString();
        // The empty path is tested first, so mkfifo only runs on a path inside a valid folder.
        // Mode 0600 keeps the pipe to the current user.
        if (pipePath.isEmpty() || ::mkfifo(QFile::encodeName(pipePath).constData(), 0600) != 0)
            throw TranscodeError::exportFailed(localizedMessage("无法写入字幕图像的临时文件"));
        options.overlayStreamPath = pipePath;
        // The band has to be read before the next line moves the sequence away.
        options.overlayBand = sequence.band();
        auto stream = std::make_shared<const CueImageStream>(videoComposition, std::move(sequence));
        // The factory holds the stream and path by value, so it does not depend on this block's
        // locals. Each call makes a new feeder on the same shared, constant stream.
        feeder = [stream, pipePath] { return std::make_unique<CueStreamFeeder>(stream, pipePath); };
    }
    if (composition.video) {
        options.finalVideoFilters << QStringLiteral("format=yuv420p");
        // Filters run in list order, so the upload step has to follow the conversion to yuv420p.
        if (!encoder.uploadFilter.isEmpty())
            options.finalVideoFilters << encoder.uploadFilter;
    }
    // Takes the graph options as a parameter instead of using the local ones, so the run can ask
    // for arguments with options of its own. It captures by reference and must not be kept beyond
    // this call.
    const auto argumentsFor = [&](const CompositionFilterGraph::Options &graphOptions) {
        const CompositionFilterGraph::Graph graph = CompositionFilterGraph::build(composition, graphOptions);
        QStringList arguments = CompositionExportRun::graphArguments(encoder, graph);
        arguments += codecArguments(composition, encoder, videoBits,
                                    outputFrameRate(composition, videoComposition.frameRate), audioBits);
        if (FFmpegTranscodeEngine::wantsFastStart(optimizeForStreaming, destinationPath))
            arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
        return arguments;
    };

    // workFolder is still in scope here, so the pipe exists for the whole run; its destructor
    // removes the folder both on return and when an exception passes through.
    CompositionExportRun::runComposition(*ffmpeg, destinationPath, muxer, composition, options, argumentsFor, handle,
                                         onProgress, localizedMessage("写入导出文件失败"), feeder, environment.notice);
}

} // namespace CompositionReaderWriterExporter

/*
 * Remuxes or compresses a single file from start to finish and returns either the output's path or
 * an error. Both actions clear expired outputs, probe the source, refuse what cannot work, reserve
 * an output path and then block until the engine is done. The refusals come before the
 * reservation, so a rejected file takes no output path. The async variants run the same functions
 * on a pool thread, and everything they depend on comes in through Environment.
 */
#include "app/AutomationActions.h"

#include "transcode/common/StreamingSetting.h"
#include "media/MediaProbe.h"
#include "media/ProbeErrorText.h"
#include "services/Localization.h"
#include "services/ProcessRunner.h"
#include "transcode/engine/CompressionEstimator.h"
#include "transcode/common/OutputLocations.h"
#include "transcode/engine/StreamCopyCheck.h"
#include "transcode/engine/TranscodeEngine.h"
#include "media/TranscodeError.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include <cmath>
#include <exception>

namespace AutomationActions {

namespace {

// The message may stay empty for the kinds whose text is fixed in localizedDescription.
AutomationActionError failure(AutomationActionError::Kind kind, const QString &message = {})
{
    return {kind, message};
}

Outcome failed(AutomationActionError error)
{
    return {std::nullopt, std::move(error)};
}

// The name without its last extension ("Holiday.final.MOV" → "Holiday.final").
QString baseName(const QUrl &source)
{
    const QString name = source.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The test is for more than 0, so a name whose only dot comes first, such as ".mov", stays
    // whole, as does one without a dot (-1). For "clip.mov" the dot is at 4 and "clip" is left.
    return dot > 0 ? name.left(dot) : name;
}

// openSource fills one of the two; callers must test error before they dereference metadata.
struct Probed {
    std::optional<MediaMetadata> metadata;
    std::optional<AutomationActionError> error;
};

// The steps both actions share: a local file, an extension the engine
// reads, then the probe with its fallback.
Probed openSource(const Environment &environment, const std::optional<QUrl> &file)
{
    // A relative path is refused because it would be resolved against this process's working
    // directory, not the caller's. No file at all gives the same error.
    if (!file || !file->isLocalFile() || !QFileInfo(file->toLocalFile()).isAbsolute())
        return {std::nullopt, failure(AutomationActionError::Kind::fileNotAccessible)};
    if (!environment.engine->canRead(*file))
        return {std::nullopt, failure(AutomationActionError::Kind::unreadableFormat)};
    // Holds the first exception beyond its catch block, so that the decision about the fallback
    // can be made outside the handler.
    std::exception_ptr first;
    try {
        return {environment.probe(*file), std::nullopt};
    } catch (...) {
        // The first probe's reason is shown only when no fallback may
        // follow it; otherwise the fallback decides.
        first = std::current_exception();
    }
    if (!MediaProbe::fallbackMayFollow(first))
        return {std::nullopt, failure(AutomationActionError::Kind::probeFailed, probeErrorMessage(first).text())};
    // From here the first reason is dropped: if the fallback throws too, its own error is the one
    // reported.
    try {
        return {environment.probeFallback(*file), std::nullopt};
    } catch (...) {
        return {std::nullopt, failure(AutomationActionError::Kind::probeFailed,
                                               probeErrorMessage(std::current_exception()).text())};
    }
}

// Every stream the remux copies must fit the container, subtitles included.
RemuxCapability remuxCheck(const TranscodeEngine &engine, const MediaMetadata &metadata, ContainerFormat container)
{
    return streamCopyCapability(engine, metadata, rawValue(container));
}

// Blocks the calling thread until the engine's future is done, so remux and compress must not be
// called on a thread that has to stay responsive.
template <typename Result>
Result waitFor(QFuture<Result> future)
{
    future.waitForFinished();
    return future.result();
}

} // namespace

// containerFromRawValue searches this list, so a format left out of it cannot be found by name.
QList<ContainerFormat> allContainerFormats()
{
    return {ContainerFormat::mp4, ContainerFormat::mov, ContainerFormat::mkv};
}

// The string serves as the output's file extension, as the container name in the stream check and
// as the key for parsing, so a change here reaches all three. The switch has no default, which
// lets the compiler warn about a format that is not handled.
QString rawValue(ContainerFormat format)
{
    switch (format) {
    case ContainerFormat::mp4:
        return QStringLiteral("mp4");
    case ContainerFormat::mov:
        return QStringLiteral("mov");
    case ContainerFormat::mkv:
        break;
    }
    return QStringLiteral("mkv");
}

QString displayName(ContainerFormat format)
{
    return rawValue(format).toUpper();
}

std::optional<ContainerFormat> containerFromRawValue(const QString &raw)
{
    for (ContainerFormat format : allContainerFormats()) {
        // The match is case-sensitive: "mp4" is found, while the "MP4" that displayName shows is
        // not.
        if (rawValue(format) == raw)
            return format;
    }
    return std::nullopt;
}

// Two kinds show their message as it is, two put a translated lead-in before it, and the last two
// ignore it.
QString AutomationActionError::localizedDescription() const
{
    switch (kind) {
    case Kind::incompatible:
    case Kind::outputUnavailable:
        return message;
    case Kind::probeFailed:
        return localized("读取媒体信息失败：") + message;
    case Kind::engineFailed:
        return localized("转换失败：") + message;
    case Kind::fileNotAccessible:
        return localized("无法访问选中的文件");
    case Kind::unreadableFormat:
        break;
    }
    return localized("Klemvo 不支持读取这个文件格式");
}

// Not translated, so the name of an error is the same in every language.
QString AutomationActionError::name() const
{
    switch (kind) {
    case Kind::incompatible:
        return QStringLiteral("incompatible");
    case Kind::probeFailed:
        return QStringLiteral("probeFailed");
    case Kind::engineFailed:
        return QStringLiteral("engineFailed");
    case Kind::outputUnavailable:
        return QStringLiteral("outputUnavailable");
    case Kind::fileNotAccessible:
        return QStringLiteral("fileNotAccessible");
    case Kind::unreadableFormat:
        break;
    }
    return QStringLiteral("unreadableFormat");
}

Environment Environment::standard(std::shared_ptr<TranscodeEngine> engine)
{
    Environment environment;
    environment.engine = std::move(engine);
    environment.probe = [](const QUrl &url) { return MediaProbe::probe(url); };
    environment.probeFallback = [](const QUrl &url) { return MediaProbe::probeWithLibav(url); };
    // The environment only points at the store and does not own it; copies of the environment
    // share the same one, which has to outlive them.
    environment.store = &AutomationOutputStore::standard();
    // The setting is read when an action calls this, not when the environment is built, so a later
    // change still counts.
    environment.optimizeForStreaming = [] { return optimizeForStreamingSetting(); };
    return environment;
}

namespace {

// A source name near the limit gives up characters for the suffix.
QString outputName(const QUrl &source, const QString &tail)
{
    // When no fitting name can be made, the full name is used unshortened.
    return OutputLocations::fittedFileName(baseName(source), tail).value_or(baseName(source) + tail);
}

} // namespace

QString remuxOutputName(const QUrl &source, ContainerFormat container)
{
    // "clip.mov" remuxed to mkv becomes "clip-tessel.mkv".
    return outputName(source, QStringLiteral("-tessel.") + rawValue(container));
}

QString compressOutputName(const QUrl &source)
{
    return outputName(source, QStringLiteral("-compressed.mp4"));
}

QList<int> remuxStreamIndices(const MediaMetadata &metadata)
{
    QList<int> indices;
    if (metadata.videoStreamIndex)
        indices.append(static_cast<int>(*metadata.videoStreamIndex));
    for (const AudioTrackInfo &track : metadata.audioTracks)
        indices.append(static_cast<int>(track.id));
    for (const SubtitleTrackInfo &track : metadata.subtitleTracks)
        indices.append(static_cast<int>(track.id));
    // std::unique only drops neighbours that are equal, so the sort must come first. Video 0,
    // audio 2 and 1 and subtitle 3 give 0, 1, 2, 3.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

Outcome remux(const Environment &environment, const std::optional<QUrl> &file, ContainerFormat container)
{
    environment.store->purgeExpired();
    const Probed source = openSource(environment, file);
    if (source.error)
        return failed(*source.error);

    const RemuxCapability capability = remuxCheck(*environment.engine, *source.metadata, container);
    if (!capability.isCompatible())
        return failed(failure(AutomationActionError::Kind::incompatible, capability.reason.text()));

    std::optional<AutomationOutputStore::StoreError> storeError;
    // storeError is dereferenced only when no path came back, which relies on makeOutputURL
    // setting it in each such case.
    const auto run = environment.store->makeOutputURL(remuxOutputName(*file, container), &storeError);
    if (!run)
        return failed(failure(AutomationActionError::Kind::outputUnavailable, storeError->description()));

    // Exactly the streams checked above are copied: streams the probe does
    // not list (timecode and other data tracks, attachments) would make
    // most containers refuse the whole remux.
    const TranscodeResult result = waitFor(environment.engine->remux(
        *file, QUrl::fromLocalFile(run->filePath()), remuxStreamIndices(*source.metadata), std::nullopt,
        environment.optimizeForStreaming(), [](auto) {}, [](double, std::optional<double>) {}));
    if (!result.succeeded())
        return failed(failure(AutomationActionError::Kind::engineFailed, result.failure->localizedDescription()));
    return {run->filePath(), std::nullopt};
}

// percent is the share of the source's size to aim for. It is checked before the file is opened,
// so a value out of range is refused without a probe.
Outcome compress(const Environment &environment, const std::optional<QUrl> &file, int percent)
{
    environment.store->purgeExpired();
    // The action's parameter only takes 10 to 90; callers on the bus are
    // held to the same range.
    if (percent < minimumPercent || percent > maximumPercent) {
        return failed(failure(AutomationActionError::Kind::incompatible,
                              localizedFormat("压缩比例需要在 %1$@%% 到 %2$@%% 之间",
                                              {QString::number(minimumPercent), QString::number(maximumPercent)})));
    }

    const Probed source = openSource(environment, file);
    if (source.error)
        return failed(*source.error);
    const MediaMetadata &metadata = *source.metadata;

    // A share of the size needs the length to become a bitrate; without it
    // the estimate is 0 kbps and the output would be no smaller at all.
    if (!(metadata.duration > 0) || !std::isfinite(metadata.duration)) {
        // The negated comparison above also catches NaN, which compares false with everything;
        // infinity passes it and needs the isfinite test.
        return failed(failure(AutomationActionError::Kind::incompatible,
                              localized("无法读取这个文件的时长，不能按原始体积的百分比压缩")));
    }

    const CompressionEstimator::Estimate estimate = CompressionEstimator::estimate(
        metadata.fileSize, CompressionEstimator::Target::ratio(percent), std::nullopt,
        static_cast<int>(metadata.height), metadata.duration, int(metadata.audioTracks.size()));

    std::optional<AutomationOutputStore::StoreError> storeError;
    const auto run = environment.store->makeOutputURL(compressOutputName(*file), &storeError);
    if (!run)
        return failed(failure(AutomationActionError::Kind::outputUnavailable, storeError->description()));

    // Only the video bitrate is taken from the estimate. The encoder is fixed to H.264, and the
    // output name always ends in .mp4 whatever the source was.
    const TranscodeResult result = waitFor(environment.engine->compress(
        *file, QUrl::fromLocalFile(run->filePath()), estimate.targetVideoBitrateKbps, std::nullopt,
        VideoEncoder::h264, environment.optimizeForStreaming(), [](auto) {}, [](double, std::optional<double>) {}));
    if (!result.succeeded())
        return failed(failure(AutomationActionError::Kind::engineFailed, result.failure->localizedDescription()));
    // The engine drops an output that grew. One far above the share asked
    // for is no answer to that ask either, and a caller on the bus gets a
    // file or an error, never a file with a caveat: the output is ours to
    // drop.
    if (!result.notice.isEmpty()) {
        // The path is not returned on this branch, so no caller could find the file to delete it.
        QFile::remove(run->filePath());
        return failed(failure(AutomationActionError::Kind::engineFailed, result.notice.text()));
    }
    return {run->filePath(), std::nullopt};
}

QFuture<Outcome> remuxAsync(Environment environment, std::optional<QUrl> file, ContainerFormat container)
{
    // The arguments are moved into the task because the caller's own objects may be gone by the
    // time a pool thread runs it.
    return QtConcurrent::run([environment = std::move(environment), file = std::move(file), container] {
        return remux(environment, file, container);
    });
}

QFuture<Outcome> compressAsync(Environment environment, std::optional<QUrl> file, int percent)
{
    // The range check also happens inside the task, so a bad percent comes back through the future
    // like any other failure. The pool thread stays occupied until the engine has finished.
    return QtConcurrent::run([environment = std::move(environment), file = std::move(file), percent] {
        return compress(environment, file, percent);
    });
}

} // namespace AutomationActions

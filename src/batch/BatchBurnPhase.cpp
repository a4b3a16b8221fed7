/*
 * Burns the subtitles of translated items into new videos, one item at a time, in coroutines that
 * suspend while a probe, a proxy or an export runs elsewhere. runBurnPhase walks the selection and
 * hands each item to burnItem, which reads the subtitle file, builds an edit plan, picks a source
 * the exporter can decode, exports to a partial file and moves that to its final name. A failure
 * is recorded as the item's stage on the shared list rather than thrown. Folder identities are
 * checked again after the long waits, because a path may lead elsewhere by then.
 */
#include "batch/BatchRunControl.h"

#include "batch/BatchOutputFiles.h"
#include "batch/BatchOutputNaming.h"
#include "batch/BatchSubtitleFiles.h"
#include "media/MediaCompatibility.h"
#include "media/ProbeErrorText.h"
#include "media/TranscodeError.h"
#include "playback/PreviewProxyCache.h"
#include "services/FileSystemReason.h"
#include "services/Localization.h"
#include "services/OutputCommit.h"
#include "subtitles/SRTCodec.h"
#include "subtitles/SRTParseError.h"
#include "transcode/export/EditExportSession.h"
#include "transcode/queue/ExportProxyProviding.h"
#include "transcode/common/PinnedOutputFolders.h"
#include "transcode/common/StreamingSetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>

#include <algorithm>
#include <variant>

namespace {

using ProbeOutcome = std::variant<MediaMetadata, QString>;

// The probe and the URL are copied into the worker, so it does not depend on the caller's
// references staying valid. An exception becomes text inside the worker; the future then holds
// either metadata or a readable reason, and callers test the variant instead of catching.
QFuture<ProbeOutcome> probeOffMainThread(const std::function<MediaMetadata(const QUrl &)> &probe, const QUrl &url)
{
    return QtConcurrent::run([probe, url]() -> ProbeOutcome {
        try {
            return probe(url);
        } catch (...) {
            return probeErrorDescription(std::current_exception());
        }
    });
}

// An exception that is neither a TranscodeError nor a std::exception falls out of the try block
// and gets the generic export message.
QString proxyErrorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TranscodeError &failure) {
        return failure.errorDescription();
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return localized("导出失败");
}

LocalizedMessage burnFailure(const LocalizedMessage &description)
{
    return localizedMessageFormat("生成视频失败：%1$@", {description});
}

// A reason made elsewhere as finished text.
LocalizedMessage burnFailure(const QString &description)
{
    return burnFailure(verbatimMessage(description));
}

// Extensions the exporter reads without asking the probe first.
const QSet<QString> &directExtensions()
{
    // Entries are lower case and have no dot, so a suffix has to be lowered before the lookup.
    static const QSet<QString> extensions{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                          QStringLiteral("m4a"), QStringLiteral("mp3"), QStringLiteral("wav"),
                                          QStringLiteral("aac"), QStringLiteral("aif"), QStringLiteral("aiff")};
    return extensions;
}

} // namespace

// Returns the video choice first and the audio choice second. Only the small quality looks at the
// height: 720 gives 1200, 1080 gives 2500, 1440 gives 5000 and 2160 gives 8000, each with 128 for
// audio. A height of 0 or less counts as unknown and keeps 2500.
std::pair<SubtitleExportBitrateOption, SubtitleExportBitrateOption>
BatchRunControl::burnBitrates(BatchVideoQuality quality, qint64 pixelHeight)
{
    switch (quality) {
    case BatchVideoQuality::high:
        return {SubtitleExportBitrateOption::original(), SubtitleExportBitrateOption::original()};
    case BatchVideoQuality::balanced:
        return {SubtitleExportBitrateOption::encoderDefault(), SubtitleExportBitrateOption::encoderDefault()};
    case BatchVideoQuality::small:
        break;
    }
    qint64 video = 2500;
    if (pixelHeight > 0) {
        if (pixelHeight <= 720)
            video = 1200;
        else if (pixelHeight <= 1080)
            video = 2500;
        else if (pixelHeight <= 1440)
            video = 5000;
        else
            video = 8000;
    }
    return {SubtitleExportBitrateOption::custom(video), SubtitleExportBitrateOption::custom(128)};
}

// The parameters are taken by value because a coroutine keeps its own copies in its frame, while
// references could dangle after the first suspension.
BatchTask BatchRunControl::runBurnPhase(QSet<QString> members, RunStop stop)
{
    // Mode and streaming are read once, so one phase uses the same values for its whole selection.
    // The other style values are read from the list again for each item.
    const BilingualDisplayMode mode = list_.style().effectiveSubtitleMode();
    const bool optimizeForStreaming = optimizeForStreamingSetting(*services_.defaults);
    const QList<BatchSubtitleItem> selection = phaseItems(members, BatchSubtitleStage::Kind::translated);

    for (const BatchSubtitleItem &item : std::as_const(selection)) {
        // The gate comes before the cancel check, so a cancel that arrives during the wait is seen
        // before the next item starts.
        co_await waitAtGate(stop);
        if (stop->isCancelled())
            co_return;
        co_await burnItem(item, mode, optimizeForStreaming);
    }
    setActiveProgress(std::nullopt);
}

// Takes one item from the folder check to the finished video. Each early return comes after the
// outcome has been put on the list or the replaced-folder check has stopped the item, so the
// caller needs no result.
BatchTask BatchRunControl::burnItem(BatchSubtitleItem item, BilingualDisplayMode mode, bool optimizeForStreaming)
{
    const QString relativePath = item.relativePath;
    // The reference to relativePath stays valid across the suspensions, since that string lives in
    // this coroutine's frame.
    const auto fail = [this, &relativePath](const LocalizedMessage &message) {
        list_.setStage(BatchSubtitleStage::failed(message), relativePath);
    };
    const BatchSubtitleLayout layout = list_.style().layout(item);
    // Kept as a lambda because it reads the style at each call: once for the early folder check
    // and again for the path that is really written.
    const auto finalVideoURL = [this, &item, mode] {
        return outputs_.outputURL(
            item, BatchOutputNaming::videoSuffix(mode, list_.style().namingStyle, outputs_.languageTag()),
            BatchOutputNaming::outputExtension(item.relativePath, list_.style().outputContainer));
    };

    const QString checkedFolder = QFileInfo(finalVideoURL().toLocalFile()).absolutePath();
    if (stopForReplacedFolder(relativePath, checkedFolder))
        co_return;
    // A value returned here is an error, so this branch is the one without a usable folder. It
    // runs before the stage turns to burning.
    if (BatchOutputFiles::ensureWritableFolder(QUrl::fromLocalFile(checkedFolder), fileSystem())) {
        list_.updateItem(relativePath, [](BatchSubtitleItem &changed) { changed.markNoPlaceForVideo(); });
        co_return;
    }
    list_.setStage(BatchSubtitleStage::Kind::burning, relativePath);

    // The subtitle file the prepare phase wrote for this mode.
    const QString subtitlePath =
        outputs_
            .outputURL(item, QString(),
                       BatchOutputNaming::srtFileName(mode, layout.splitTier, layout.maxCharsPerCue,
                                                      list_.style().splitTiming))
            .toLocalFile();
    if (stopForReplacedFolder(relativePath, QFileInfo(subtitlePath).absolutePath()))
        co_return;
    TimedTexts cues;
    const BatchSubtitleFiles::TextRead read = BatchSubtitleFiles::readText(subtitlePath);
    if (!read.text) {
        fail(burnFailure(read.error));
        co_return;
    }
    try {
        cues = SRTCodec::parse(*read.text);
    } catch (const SRTParseError &error) {
        fail(burnFailure(error.localizedDescription()));
        co_return;
    }

    // A stored duration of 0 or less means it is not known yet, and the file is probed for it.
    double duration = item.durationSeconds;
    if (duration <= 0) {
        const QFuture<ProbeOutcome> probed =
            co_await BatchAwaiting::finished(probeOffMainThread(services_.probeMedia, item.url));
        const ProbeOutcome outcome = probed.result();
        if (const auto *metadata = std::get_if<MediaMetadata>(&outcome))
            duration = metadata->duration;
        // Written as a negation so that NaN fails as well. A failed probe leaves the old value of
        // 0 or less and ends here too. Past this point the duration is positive, which the
        // progress division relies on.
        if (!(duration > 0)) {
            fail(localizedMessage("无法获取视频时长"));
            co_return;
        }
    }

    EditExportPlan plan;
    // A single range from 0 to the duration keeps the whole video; nothing is cut.
    plan.keptRanges = {EditExportPlan::Range{0, duration}};
    SubtitleBurnPlan burn;
    burn.cues = cues;
    burn.fontSize = layout.fontSize;
    burn.verticalPosition = layout.verticalPosition;
    std::tie(burn.videoBitrate, burn.audioBitrate) = burnBitrates(list_.style().videoQuality, item.pixelHeight);
    burn.fontChoice = list_.style().fontChoice;
    burn.emphasis = list_.style().emphasis;
    plan.subtitleBurn = burn;

    // The style may have changed while the subtitle was read.
    const QString finalPath = finalVideoURL().toLocalFile();
    const QString partialPath = BatchOutputNaming::partialURL(QUrl::fromLocalFile(finalPath)).toLocalFile();
    if (const std::optional<QString> error = fileSystem().makeFolder(QFileInfo(finalPath).absolutePath())) {
        fail(burnFailure(*error));
        co_return;
    }
    if (QFileInfo::exists(partialPath))
        QFile::remove(partialPath);

    if (QFileInfo(item.url.toLocalFile()).absoluteFilePath() == QFileInfo(partialPath).absoluteFilePath()) {
        fail(burnFailure(localizedMessage("输出路径不能和源文件相同，请选择另一个位置或文件名")));
        co_return;
    }

    const std::weak_ptr<char> alive = alive_;
    // The second field says whether the source is a proxy, which decides later whether it has to
    // be released.
    MediaCompatibility::Source source{item.url, false};
    const QString extension = QFileInfo(item.url.toLocalFile()).suffix().toLower();
    // A name such as clip.MOV is lowered to mov and goes straight to the export, while clip.mkv is
    // probed first.
    if (!directExtensions().contains(extension)) {
        const QFuture<ProbeOutcome> probed =
            co_await BatchAwaiting::finished(probeOffMainThread(services_.probeMedia, item.url));
        const ProbeOutcome outcome = probed.result();
        // Here the probe's own reason is shown, unlike the duration probe above, which replaces it
        // with a fixed message.
        if (const auto *reason = std::get_if<QString>(&outcome)) {
            fail(burnFailure(*reason));
            co_return;
        }
        const MediaMetadata metadata = std::get<MediaMetadata>(outcome);
        // Direct access keeps the original file, unsupported ends the item with the codec named,
        // and remux swaps the source for a proxy.
        switch (MediaCompatibility::access(metadata)) {
        case MediaCompatibility::DecoderAccess::direct:
            break;
        case MediaCompatibility::DecoderAccess::unsupported:
            fail(burnFailure(MediaCompatibility::CompatibilityError::unsupported(metadata.videoCodec).errorDescription()));
            co_return;
        case MediaCompatibility::DecoderAccess::remux: {
            // No fraction is given while the proxy is being made, only the text.
            setActiveProgress(ActiveProgress{relativePath, localized("准备视频中"), std::nullopt});
            const QFuture<QUrl> proxied = co_await BatchAwaiting::finished(
                proxies().proxyForExport(item.url, metadata, [](std::shared_ptr<TranscodeControlHandle>) {}));
            // Awaiting the future does not throw; result() rethrows what the proxy work stored.
            // The source is replaced only after that succeeds, so a failed proxy is never marked
            // for release.
            try {
                source = MediaCompatibility::Source{proxied.result(), true};
            } catch (...) {
                fail(burnFailure(proxyErrorText(std::current_exception())));
                co_return;
            }
            break;
        }
        }
    }

    // The update is queued to the application object's thread, and the weak pointer is tested
    // there, just before this is used, because the controller may be gone when the queued call
    // runs.
    const auto onProgress = [alive, relativePath, duration, this](double seconds, std::optional<double>) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, relativePath, duration, seconds, this] {
                if (alive.expired())
                    return;
                // 30 seconds of a 120 second video gives 0.25. The clamp holds a report slightly
                // past the end at 1.0.
                setActiveProgress(
                    ActiveProgress{relativePath, localized("生成视频中"), std::clamp(seconds / duration, 0.0, 1.0)});
            },
            Qt::QueuedConnection);
    };
    // Probing and preparing took a while. The export itself writes only into
    // the folder the run found, however its path leads by then.
    const QString outputFolder = QFileInfo(partialPath).absolutePath();
    if (stopForReplacedFolder(relativePath, outputFolder)) {
        // The release after the export is not reached on this exit, so a proxy has to be handed
        // back here.
        if (source.isProxy)
            proxies().releaseExport(source.url);
        co_return;
    }
    // The pin is keyed by the partial path and must be in place before the export starts. A folder
    // without a recorded identity is not pinned.
    if (const std::optional<PinnedOutputFolders::Identity> found = runFolders_.identity(outputFolder))
        PinnedOutputFolders::pin(partialPath, *found);
    QFuture<void> exported = co_await BatchAwaiting::finished(services_.exportEditPlan(
        source.url, QUrl::fromLocalFile(partialPath), plan, optimizeForStreaming,
        [](std::shared_ptr<TranscodeControlHandle>) {}, onProgress));
    // Unpinning and releasing the proxy come before the outcome is examined, so a failed export
    // goes through them too.
    PinnedOutputFolders::unpin(partialPath);
    if (source.isProxy)
        proxies().releaseExport(source.url);
    try {
        // The future has already finished, so this does not block; it rethrows an exception the
        // export stored.
        exported.waitForFinished();
    } catch (...) {
        fail(burnFailure(EditExportSession::errorDescription(std::current_exception())));
        co_return;
    }

    // The burn took a while: nothing is put in place through a folder
    // swapped meanwhile.
    if (stopForReplacedFolder(relativePath, QFileInfo(finalPath).absolutePath()))
        co_return;
    // The earlier video is moved away only after the new one has been exported, so a failed export
    // leaves it where it was.
    if (!BatchSubtitleFiles::trashIfPresent(finalPath)) {
        fail(localizedMessageFormat("旧的成品视频删不掉，新文件无法就位：%1$@",
                                    {verbatimMessage(QFileInfo(finalPath).fileName())}));
        co_return;
    }
    // The earlier output went to the Trash; what stands at the name now
    // appeared meanwhile and is nobody's to replace. The finished partial
    // goes then: it is no leftover of an interrupted burn.
    if (const int error = OutputCommit::moveIntoPlace(partialPath, finalPath); error != 0) {
        if (error == EEXIST) {
            QFile::remove(partialPath);
            fail(burnFailure(OutputCommit::refusal(finalPath)));
        } else {
            fail(burnFailure(fileSystemErrorReason(error)));
        }
        co_return;
    }
    countWritten(finalPath, true);
    // The stage and the container note change in one update.
    list_.updateItem(relativePath, [this](BatchSubtitleItem &changed) {
        changed.stage = BatchSubtitleStage::Kind::done;
        changed.containerNote = outputs_.containerNote(changed, true);
    });
}

ExportProxyProviding &BatchRunControl::proxies()
{
    // Used when no provider was supplied. The raw pointer is stored in the services, so later
    // calls skip this block, and the static shared pointer keeps the cache alive behind it.
    if (!services_.proxies) {
        // Kept for the process's life, like the cache itself.
        static const std::shared_ptr<PreviewProxyCache> cache = PreviewProxyCache::shared();
        services_.proxies = cache.get();
    }
    return *services_.proxies;
}

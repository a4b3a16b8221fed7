// The burn phase: a translated video burned with its subtitle, at the
// bitrates its quality setting gives, through the exporter's proxies.

#include "batch/run/BatchBurnPhase.h"

#include "batch/outputs/BatchOutputFiles.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/common/BatchSubtitleFiles.h"
#include "batch/run/BatchRunRecord.h"
#include "media/MediaCompatibility.h"
#include "media/ProbeErrorText.h"
#include "media/TranscodeError.h"
#include "playback/PreviewProxyCache.h"
#include "playback/PreviewProxyError.h"
#include "services/FileSystemReason.h"
#include "services/Localization.h"
#include "services/OutputCommit.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/SRTParseError.h"
#include "transcode/export/EditExportSession.h"
#include "transcode/queue/ExportProxyProviding.h"
#include "transcode/common/PinnedOutputFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>

#include <algorithm>
#include <variant>

namespace {

using ProbeOutcome = std::variant<MediaMetadata, LocalizedMessage>;

QFuture<ProbeOutcome> probeOffMainThread(const std::function<MediaMetadata(const QUrl &)> &probe, const QUrl &url)
{
    return QtConcurrent::run([probe, url]() -> ProbeOutcome {
        try {
            return probe(url);
        } catch (...) {
            return probeErrorMessage(std::current_exception());
        }
    });
}

LocalizedMessage proxyErrorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PreviewProxyError &failure) {
        return failure.description();
    } catch (const TranscodeError &failure) {
        return failure.description();
    } catch (const std::exception &failure) {
        return verbatimMessage(QString::fromUtf8(failure.what()));
    } catch (...) {
    }
    return localizedMessage("导出失败");
}

LocalizedMessage burnFailure(const LocalizedMessage &description)
{
    return localizedMessageFormat("生成视频失败：%1$@", {description});
}

// Extensions the exporter reads without asking the probe first.
const QSet<QString> &directExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                          QStringLiteral("m4a"), QStringLiteral("mp3"), QStringLiteral("wav"),
                                          QStringLiteral("aac"), QStringLiteral("aif"), QStringLiteral("aiff")};
    return extensions;
}

} // namespace

std::pair<SubtitleExportBitrateOption, SubtitleExportBitrateOption>
BatchBurnPhase::burnBitrates(BatchVideoQuality quality, qint64 pixelHeight)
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

BatchBurnPhase::BatchBurnPhase(const BatchRunServices &services, BatchRunList &list, BatchOutputs &outputs,
                               BatchRunRecord &record, Run &run)
    : services_(services), list_(list), outputs_(outputs), record_(record), run_(run)
{
}

BatchTask BatchBurnPhase::burnItem(BatchSubtitleItem item, BatchOutputSnapshot snapshot, bool optimizeForStreaming)
{
    const QString relativePath = item.relativePath;
    const auto fail = [this, &relativePath](const LocalizedMessage &message,
                                            const std::optional<BatchTakenName> &taken = std::nullopt) {
        list_.setStage(BatchSubtitleStage::failed(message, taken), relativePath);
    };
    // Everything this video is burned with is what its subtitles were made
    // with: the style controls stay live during a run, and a change reaches
    // the videos not prepared yet, never half of this one.
    const BatchSubtitleStyle &style = snapshot.style;
    const BilingualDisplayMode mode = snapshot.mode;
    const BatchSubtitleLayout layout = style.layout(item);
    const QString finalPath =
        outputs_
            .outputURL(item,
                       BatchOutputNaming::videoSuffix(mode, style.namingStyle,
                                                      BatchOutputNaming::languageTag(style.targetLanguageName)),
                       BatchOutputNaming::outputExtension(item.relativePath, style.outputContainer),
                       style.outputLocation)
            .toLocalFile();
    const QString outputFolder = QFileInfo(finalPath).absolutePath();
    const QFileInfo video(item.url.toLocalFile());
    const QString videoFolder = video.absolutePath();

    if (run_.stopForReplacedFolder(relativePath, outputFolder, BatchRunFolders::Role::output))
        co_return;
    if (BatchOutputFiles::ensureWritableFolder(QUrl::fromLocalFile(outputFolder), fileSystem())) {
        list_.updateItem(relativePath, [](BatchSubtitleItem &changed) { changed.markNoPlaceForVideo(); });
        co_return;
    }
    // A file the batch did not write holds the name: no burn is spent on a
    // video that could not take it.
    if (const std::optional<BatchTakenName> taken = BatchSubtitleFiles::takenByAnother(finalPath)) {
        fail(BatchItemMessages::outputNameTaken(QFileInfo(finalPath).fileName()), taken);
        co_return;
    }
    list_.setStage(BatchSubtitleStage::Kind::burning, relativePath);
    // A note of an earlier burn speaks of a video this burn replaces.
    list_.updateItem(relativePath, [](BatchSubtitleItem &changed) { changed.burnNote.reset(); });

    // The very file the prepare wrote; for a video prepared before this run,
    // the one its stage was found by when the run started.
    const QFileInfo subtitle(
        !snapshot.subtitlePath.isEmpty()
            ? snapshot.subtitlePath
            : outputs_
                  .outputURL(item, QString(),
                             BatchOutputNaming::srtFileName(mode, layout.splitTier, layout.maxCharsPerCue,
                                                            style.splitTiming),
                             style.outputLocation)
                  .toLocalFile());
    TimedTexts cues;
    {
        const std::optional<BatchPinnedFolder> subtitleFolder =
            run_.pinnedForReading(relativePath, subtitle.absolutePath(), BatchRunFolders::Role::output);
        if (!subtitleFolder)
            co_return;
        const BatchSubtitleFiles::TextRead read =
            BatchSubtitleFiles::readText(subtitleFolder->filePath(subtitle.fileName()));
        if (!read.text) {
            // Which file: a run that burns several forms of the subtitles
            // would otherwise leave the user guessing.
            fail(burnFailure(localizedMessageFormat("读不了字幕文件「%1$@」：%2$@",
                                                    {verbatimMessage(subtitle.fileName()), read.error})));
            co_return;
        }
        try {
            SRTCodec::Reading reading = SRTCodec::read(*read.text);
            // Usually the file the prepare phase wrote, but it may be one the
            // user put or edited there.
            run_.noteUnreadBlocks(relativePath, verbatimMessage(subtitle.fileName()), reading.skippedBlocks,
                                  reading.endsBeforeStart, true);
            cues = std::move(reading.cues);
            // Counted above; drawn, it would show for no frame.
            cues.removeIf([](const TimedText &cue) { return cue.end < cue.start; });
        } catch (const SRTParseError &error) {
            fail(burnFailure(error.description()));
            co_return;
        }
    }

    EditExportPlan plan;
    SubtitleBurnPlan burn;
    burn.cues = cues;
    burn.fontSize = layout.fontSize;
    burn.verticalPosition = layout.verticalPosition;
    std::tie(burn.videoBitrate, burn.audioBitrate) = burnBitrates(style.videoQuality, item.pixelHeight);
    burn.fontChoice = style.fontChoice;
    burn.emphasis = style.emphasis;
    plan.subtitleBurn = burn;

    double duration = item.durationSeconds;
    if (duration <= 0) {
        const std::optional<BatchPinnedFolder> source =
            run_.pinnedForReading(relativePath, videoFolder, BatchRunFolders::Role::source);
        if (!source)
            co_return;
        const QFuture<ProbeOutcome> probed = co_await BatchAwaiting::finished(
            probeOffMainThread(services_.probeMedia, source->fileURL(video.fileName())));
        const ProbeOutcome outcome = probed.result();
        if (const auto *metadata = std::get_if<MediaMetadata>(&outcome))
            duration = metadata->duration;
        if (!(duration > 0)) {
            fail(localizedMessage("无法获取视频时长"));
            co_return;
        }
    }
    plan.keptRanges = {EditExportPlan::Range{0, duration}};

    const QString partialPath = BatchOutputNaming::partialURL(QUrl::fromLocalFile(finalPath)).toLocalFile();
    // The probe took a while; making the folder and clearing a stale partial
    // write into it.
    if (video.absoluteFilePath() == QFileInfo(partialPath).absoluteFilePath()) {
        fail(burnFailure(localizedMessage("输出路径不能和源文件相同，请选择另一个位置或文件名")));
        co_return;
    }
    if (run_.stopForReplacedFolder(relativePath, outputFolder, BatchRunFolders::Role::output))
        co_return;
    if (const std::optional<QString> error = fileSystem().makeFolder(outputFolder)) {
        fail(burnFailure(verbatimMessage(*error)));
        co_return;
    }
    if (QFileInfo::exists(partialPath))
        QFile::remove(partialPath);

    // The video is read through its folder as the run found it, from the
    // probe to the end of the export.
    std::optional<BatchPinnedFolder> source =
        run_.pinnedForReading(relativePath, videoFolder, BatchRunFolders::Role::source);
    if (!source)
        co_return;
    const QUrl sourceURL = source->fileURL(video.fileName());
    const std::weak_ptr<char> alive = alive_;
    MediaCompatibility::Source exported{sourceURL, false};
    if (!directExtensions().contains(video.suffix().toLower())) {
        const QFuture<ProbeOutcome> probed =
            co_await BatchAwaiting::finished(probeOffMainThread(services_.probeMedia, sourceURL));
        const ProbeOutcome outcome = probed.result();
        if (const auto *reason = std::get_if<LocalizedMessage>(&outcome)) {
            fail(burnFailure(*reason));
            co_return;
        }
        const MediaMetadata metadata = std::get<MediaMetadata>(outcome);
        switch (MediaCompatibility::access(metadata)) {
        case MediaCompatibility::DecoderAccess::direct:
            break;
        case MediaCompatibility::DecoderAccess::unsupported:
            fail(burnFailure(MediaCompatibility::CompatibilityError::unsupported(metadata.videoCodec).description()));
            co_return;
        case MediaCompatibility::DecoderAccess::remux: {
            if (run_.stopForReplacedFolder(relativePath, videoFolder, BatchRunFolders::Role::source))
                co_return;
            record_.setActiveProgress(BatchActiveProgress{relativePath, localizedMessage("准备视频中"), std::nullopt});
            const QFuture<QUrl> proxied = co_await BatchAwaiting::finished(
                proxies().proxyForExport(sourceURL, metadata, [](std::shared_ptr<TranscodeControlHandle>) {}));
            try {
                exported = MediaCompatibility::Source{proxied.result(), true};
            } catch (...) {
                fail(burnFailure(proxyErrorText(std::current_exception())));
                co_return;
            }
            break;
        }
        }
    }

    const auto onProgress = [alive, relativePath, duration, this](double seconds, std::optional<double>) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, relativePath, duration, seconds, this] {
                if (alive.expired())
                    return;
                record_.setActiveProgress(BatchActiveProgress{relativePath, localizedMessage("生成视频中"),
                                                              std::clamp(seconds / duration, 0.0, 1.0)});
            },
            Qt::QueuedConnection);
    };
    // Probing and preparing took a while. The export itself writes only into
    // the folder the run found, however its path leads by then.
    const bool replaced = (!exported.isProxy
                           && run_.stopForReplacedFolder(relativePath, videoFolder, BatchRunFolders::Role::source))
                          || run_.stopForReplacedFolder(relativePath, outputFolder, BatchRunFolders::Role::output);
    if (replaced) {
        if (exported.isProxy)
            proxies().releaseExport(exported.url);
        co_return;
    }
    if (const std::optional<PinnedOutputFolders::Identity> found = run_.folderIdentity(outputFolder))
        PinnedOutputFolders::pin(partialPath, *found);
    QFuture<LocalizedMessage> finished = co_await BatchAwaiting::finished(services_.exportEditPlan(
        exported.url, QUrl::fromLocalFile(partialPath), plan, optimizeForStreaming,
        [](std::shared_ptr<TranscodeControlHandle>) {}, onProgress));
    PinnedOutputFolders::unpin(partialPath);
    source.reset();
    if (exported.isProxy)
        proxies().releaseExport(exported.url);
    LocalizedMessage noted;
    try {
        noted = finished.result();
    } catch (...) {
        fail(burnFailure(EditExportSession::errorMessage(std::current_exception())));
        co_return;
    }

    // The burn took a while: nothing is put in place through a folder
    // swapped meanwhile.
    if (run_.stopForReplacedFolder(relativePath, outputFolder, BatchRunFolders::Role::output))
        co_return;
    // An earlier output of the batch goes to the Trash; any other file at
    // the name, there from the start or appeared meanwhile, stays. The
    // finished partial goes then: it is no leftover of an interrupted burn.
    const BatchSubtitleFiles::Replacement placed = BatchSubtitleFiles::placeOutput(partialPath, finalPath);
    switch (placed.kind) {
    case BatchSubtitleFiles::Replacement::Kind::placed:
        break;
    case BatchSubtitleFiles::Replacement::Kind::oldFileStuck:
        fail(localizedMessageFormat("旧的成品视频删不掉，新文件无法就位：%1$@",
                                    {verbatimMessage(QFileInfo(finalPath).fileName())}));
        co_return;
    case BatchSubtitleFiles::Replacement::Kind::refused:
        fail(BatchItemMessages::outputNameTaken(QFileInfo(finalPath).fileName()), placed.taken);
        co_return;
    case BatchSubtitleFiles::Replacement::Kind::writeFailed:
    case BatchSubtitleFiles::Replacement::Kind::renameFailed:
        fail(burnFailure(placed.error));
        co_return;
    }
    run_.countWritten(finalPath, true);
    std::optional<BatchContainerNote> burnNote;
    if (!noted.isEmpty()) {
        burnNote = BatchContainerNote{localizedMessage("请自行检查"), noted};
        record_.tally().notedBurns.insert(relativePath);
    }
    list_.updateItem(relativePath, [this, &burnNote](BatchSubtitleItem &changed) {
        changed.stage = BatchSubtitleStage::Kind::done;
        changed.containerNote = outputs_.containerNote(changed, true);
        changed.burnNote = burnNote;
    });
}

ExportProxyProviding &BatchBurnPhase::proxies()
{
    if (!proxies_) {
        // Kept for the process's life, like the cache itself.
        static const std::shared_ptr<PreviewProxyCache> cache = PreviewProxyCache::shared();
        proxies_ = services_.proxies ? services_.proxies : cache.get();
    }
    return *proxies_;
}

// The recognise phase: a video's subtitle recognised and placed, or the one
// the sibling application wrote beside it taken over.

#include "batch/run/BatchRecognizePhase.h"

#include "batch/common/BatchSubtitleFiles.h"
#include "batch/intake/BatchVideoCandidate.h"
#include "batch/readiness/BatchReadiness.h"
#include "batch/run/BatchDocumentSplit.h"
#include "batch/run/BatchRunRecord.h"
#include "recognition/TranscribeOptions.h"
#include "services/Localization.h"
#include "services/MarkdownText.h"
#include "services/OutputCommit.h"
#include "subtitles/text/RecognitionSanityCheck.h"
#include "subtitles/text/RecognitionSegmentation.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"

#include <QFileInfo>
#include <QTimer>

// Binding the references is all that happens here. The readiness and the services are consulted
// later, as each video runs, so what they answer at that moment is what counts.
BatchRecognizePhase::BatchRecognizePhase(const BatchRunServices &services, BatchRunList &list, BatchOutputs &outputs,
                                         const BatchReadiness &readiness, BatchRunRecord &record, Run &run)
    : services_(services), list_(list), outputs_(outputs), readiness_(readiness), record_(record), run_(run)
{
}

// The cheap ways out come first, in this order: the folder was swapped, a subtitle is already
// there, no place to write, the name is taken. Only a video that passes all four costs a
// recognition. `*endsPhase` is only ever set to true here, so the caller has to start it as false.
BatchTask BatchRecognizePhase::runItem(BatchSubtitleItem item, bool *endsPhase)
{
    // The look for a subtitle beside the video and the recognition both
    // read the video's folder; the recogniser reads through it.
    std::optional<BatchPinnedFolder> videoFolder =
        run_.pinnedForReading(item.relativePath, QFileInfo(item.url.toLocalFile()).absolutePath(),
                              BatchRunFolders::Role::source);
    // The run has already failed the item by the time nothing comes back, so no stage is set here;
    // the caller only needs to learn that the walk is over.
    if (!videoFolder) {
        *endsPhase = true;
        co_return;
    }
    // This look comes before the destination is asked for, so a video with nowhere to write still
    // gets its subtitle when one already lies beside it.
    if (const std::optional<QUrl> sibling = list_.siblingSubtitleURL(item)) {
        adoptSiblingSubtitle(*sibling, item.relativePath, false);
        co_return;
    }
    // The destination is settled once, before recognising, and handed on. Its `inOutputFolder`
    // later decides the folder role checked, whether an old file may be replaced, and which
    // failure or note the row shows.
    const std::optional<BatchOutputs::SubtitleDestination> destination = outputs_.originalSubtitleDestination(item);
    if (!destination) {
        list_.failForMissingOutputLocation(item.relativePath);
        co_return;
    }
    // A file beside the video that holds the subtitle's name but cannot
    // be read as it is never written over: no recognition is spent on it.
    if (!destination->inOutputFolder && fileSystem().exists(destination->url.toLocalFile())) {
        // The look above accepted no sibling, so a file found here is one it turned down; it is
        // examined to tell the user why. In the output folder an existing file is no obstacle, as
        // it is replaced later.
        const QString taken = destination->url.toLocalFile();
        list_.setStage(BatchSubtitleStage::failed(BatchItemMessages::subtitleNameTaken(
                           QFileInfo(taken).fileName(),
                           BatchVideoCandidate::subtitleProblem(
                               BatchVideoCandidate::examineSubtitle(taken, fileSystem())))),
                       item.relativePath);
        co_return;
    }
    // From here the row counts as being worked on, so each way out of `recognizeItem` has to move
    // it to another stage, or leave that to the run when a folder was swapped.
    list_.setStage(BatchSubtitleStage::Kind::generatingSRT, item.relativePath);
    // The opened folder moves into the called coroutine and stays held until that one ends; it
    // must not be used here afterwards.
    co_await recognizeItem(item, *destination, std::move(*videoFolder));
}

// The parameters are taken by value so that they live in the coroutine's own frame across both
// waits, the one for the recogniser and the one for the split.
BatchTask BatchRecognizePhase::recognizeItem(BatchSubtitleItem item, BatchOutputs::SubtitleDestination destination,
                                         BatchPinnedFolder videoFolder)
{
    const BatchReadiness &readiness = readiness_;
    const bool sibling = readiness.usesSiblingBackend();
    std::unique_ptr<BatchRecognizer> recognizer = services_.makeRecognizer(sibling);
    std::optional<TranscribeChoice> choice;
    const std::optional<TranscribeOptions> &options = readiness.transcribeOptions();
    if (sibling) {
        // Without known options the sibling backend is started with an empty choice. The local
        // backend below gets a value in all cases.
        if (options)
            choice = readiness.transcribeChoice();
    } else {
        // The user's choice wins; failing that, an initial one is made from the known options, or
        // from the local options when none are known.
        choice = readiness.transcribeChoice()
                     ? *readiness.transcribeChoice()
                     : TranscribeChoice::initial(options ? *options : readiness.localTranscribeOptions());
    }

    // The row follows the recogniser's step every 300 ms.
    BatchRecognizer *watched = recognizer.get();
    const QString relativePath = item.relativePath;
    // Declared after the recogniser, the timer is destroyed before it, so the raw pointer held by
    // `look` cannot outlive its target.
    QTimer watcher;
    // When the recogniser has no label to give, the progress last shown stays on the row.
    const auto look = [this, watched, relativePath] {
        if (const auto label = watched->progressLabel())
            record_.setActiveProgress(BatchActiveProgress{relativePath, label->label, label->fraction});
    };
    QObject::connect(&watcher, &QTimer::timeout, &watcher, look);
    watcher.start(300);
    // Looked at once by hand, since the timer first fires only after 300 ms.
    look();

    // A stop waits for the video in hand, as in every phase: the user
    // asked for no more videos, not for this one's work to be thrown away.
    co_await BatchAwait<bool>([&](BatchAwait<bool>::Deliver deliver) {
        // The file is named through the held folder, not by the item's own path. The callback only
        // reports the end; the result is read from `outcome()` afterwards.
        recognizer->start(videoFolder.fileURL(QFileInfo(item.url.toLocalFile()).fileName()), choice,
                          [deliver] { deliver(true); });
    });
    // Stopped before the next wait, or a late tick could put recognition progress back on a row
    // that has moved on.
    watcher.stop();

    const BatchRecognizer::Outcome outcome = recognizer->outcome();
    switch (outcome.kind) {
    case BatchRecognizer::Outcome::Kind::failed:
        list_.setStage(BatchSubtitleStage::failed(outcome.message), relativePath);
        co_return;
    case BatchRecognizer::Outcome::Kind::cancelled:
        // Someone ended the job on purpose; a cancel is no failure, and
        // the video waits for its subtitle as before.
        list_.setStage(BatchSubtitleStage::Kind::pendingSRT, relativePath);
        co_return;
    case BatchRecognizer::Outcome::Kind::noResult:
        list_.setStage(BatchSubtitleStage::failed(sibling ? localizedMessage("TesselWhisper 未返回结果")
                                                          : localizedMessage("识别没有返回结果")),
                       relativePath);
        co_return;
    case BatchRecognizer::Outcome::Kind::succeeded:
        break;
    }

    // The same segments are kept in two shapes, one for the sanity check and one for the document;
    // a message from the check means the result is rejected and nothing is written.
    QList<RecognitionSanityCheck::Segment> checked;
    TimedTexts segments;
    for (const TesselWhisperContract::Segment &segment : outcome.segments) {
        checked << RecognitionSanityCheck::Segment{segment.start, segment.end, segment.text};
        segments << TimedText{segment.start, segment.end, segment.text};
    }
    if (const std::optional<LocalizedMessage> message = RecognitionSanityCheck::check(checked)) {
        list_.setStage(BatchSubtitleStage::failed(*message), relativePath);
        co_return;
    }

    const QString videoName = QFileInfo(item.url.toLocalFile()).fileName();
    const std::unique_ptr<SubtitleState> document = run_.makeDocument();
    document->loadRawSegments(segments, videoName, storedRecognitionSegmentation(*services_.defaults));
    // The cues have to exist before they are exported, and a large split may still be running on
    // the worker.
    co_await BatchDocumentSplit::cuesMade(document->split());
    const QString text = SRTCodec::serialize(document->burnStyle().exportCueTuples(BilingualDisplayMode::originalOnly),
                                             document->markedCueIndices());

    // A subtitle put beside the video meanwhile wins: nothing beside a
    // video is ever overwritten. Recognising took a while: the folders are
    // looked at again before the look and the write.
    if (run_.stopForReplacedFolder(relativePath, QFileInfo(item.url.toLocalFile()).absolutePath(),
                              BatchRunFolders::Role::source))
        co_return;
    // This look applies even when the destination is the output folder: a subtitle beside the
    // video takes precedence and the recognised text is dropped.
    if (const std::optional<QUrl> appeared = list_.siblingSubtitleURL(item)) {
        adoptSiblingSubtitle(*appeared, relativePath, true);
        co_return;
    }
    const QString path = destination.url.toLocalFile();
    // The first check covered the video's folder; this one covers the folder written to, which may
    // be a different one with its own role.
    if (run_.stopForReplacedFolder(relativePath, QFileInfo(path).absolutePath(),
                              destination.inOutputFolder ? BatchRunFolders::Role::output : BatchRunFolders::Role::source))
        co_return;
    // Beside the video nothing is moved away or written over; in the output
    // folder an earlier run's subtitle of that name goes to the Trash first.
    const BatchSubtitleFiles::Replacement placed = destination.inOutputFolder
                                                       ? BatchSubtitleFiles::replaceText(path, text)
                                                       : BatchSubtitleFiles::placeText(path, text);
    // Only `placed` goes on to the counting below; the other outcomes set the row's failure and
    // return, so a file that did not land is not tallied.
    switch (placed.kind) {
    case BatchSubtitleFiles::Replacement::Kind::placed:
        break;
    case BatchSubtitleFiles::Replacement::Kind::refused:
        list_.setStage(destination.inOutputFolder
                           ? BatchSubtitleStage::failed(BatchItemMessages::outputNameTaken(QFileInfo(path).fileName()),
                                                        placed.taken)
                           : BatchSubtitleStage::failed(BatchItemMessages::subtitleNameTaken(
                                 QFileInfo(path).fileName(),
                                 BatchVideoCandidate::subtitleProblem(
                                     BatchVideoCandidate::examineSubtitle(path, fileSystem())))),
                       relativePath);
        co_return;
    case BatchSubtitleFiles::Replacement::Kind::oldFileStuck:
        list_.setStage(
            BatchSubtitleStage::failed(localizedMessageFormat("旧的成品字幕删不掉，新文件无法就位：%1$@",
                                                              {verbatimMessage(QFileInfo(path).fileName())})),
            relativePath);
        co_return;
    case BatchSubtitleFiles::Replacement::Kind::writeFailed:
    case BatchSubtitleFiles::Replacement::Kind::renameFailed:
        list_.updateItem(relativePath,
                         [&placed](BatchSubtitleItem &changed) { changed.markSubtitleWriteFailed(placed.error); });
        co_return;
    }
    run_.countWritten(path, false);
    ++record_.tally().subtitled;
    // The map is fetched, changed and set back whole; inserting replaces an earlier entry for the
    // same video.
    QMap<QString, QUrl> urls = list_.originalSRTURLs();
    urls.insert(relativePath, destination.url);
    list_.setOriginalSRTURLs(urls);
    // `srtReady` is the stage the prepare phase takes, so it is set last, once the file is in
    // place and its address recorded. A subtitle beside the video leaves the note as it was.
    list_.updateItem(relativePath, [&destination, &path](BatchSubtitleItem &changed) {
        changed.stage = BatchSubtitleStage::Kind::srtReady;
        if (destination.inOutputFolder) {
            changed.originalSRTNote = BatchContainerNote{
                localizedMessage("字幕改存到输出目录"),
                localizedMessageFormat("源视频所在目录没有写权限，原文字幕改存到输出目录：%1$@",
                                       {verbatimMessage(escapedMarkdown(path))})};
        }
    });
}

// Nothing is written here, so the video counts as subtitled but no file is counted as written: one
// adopted subtitle adds 1 to `subtitled` and makes no `countWritten` call.
void BatchRecognizePhase::adoptSiblingSubtitle(const QUrl &subtitle, const QString &relativePath, bool resultDiscarded)
{
    ++record_.tally().subtitled;
    QMap<QString, QUrl> urls = list_.originalSRTURLs();
    urls.insert(relativePath, subtitle);
    list_.setOriginalSRTURLs(urls);
    const QString name = QFileInfo(subtitle.toLocalFile()).fileName();
    // The detail carries Markdown emphasis, so the file name is escaped; otherwise a name like
    // `a*b*.srt` could be read as markup.
    const LocalizedMessage detail = joinedMessage(
        localizedMessageFormat("源视频旁边已经有「%1$@」，直接采用它作为原文字幕。", {verbatimMessage(escapedMarkdown(name))}),
        resultDiscarded ? localizedMessage("本次的识别结果**没有写入**——源视频所在目录里的文件一律不覆盖。"
                                           "要改用识别结果，把已有的那份挪走或改名后重新扫描。")
                        : localizedMessage("本次跳过语音识别。"));
    list_.updateItem(relativePath, [&](BatchSubtitleItem &changed) {
        changed.stage = BatchSubtitleStage::Kind::srtReady;
        changed.originalSRTNote = BatchContainerNote{localizedMessage("已有同名字幕"), detail};
    });
}

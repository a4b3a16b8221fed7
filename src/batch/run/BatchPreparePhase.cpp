// The prepare phase: a video's original subtitle read, translated where the
// style asks for it, and its subtitle files written.

#include "batch/run/BatchPreparePhase.h"

#include "batch/common/BatchSubtitleFiles.h"
#include "batch/outputs/BatchOutputFiles.h"
#include "batch/outputs/BatchOutputNaming.h"
#include "batch/outputs/BatchOutputs.h"
#include "batch/run/BatchDocumentSplit.h"
#include "batch/run/BatchRunRecord.h"
#include "services/Localization.h"
#include "services/MarkdownText.h"
#include "services/OutputCommit.h"
#include "subtitles/text/SRTCodec.h"
#include "subtitles/text/SRTParseError.h"
#include "subtitles/document/SubtitleBurnStyle.h"
#include "subtitles/document/SubtitleSplit.h"
#include "subtitles/document/SubtitleState.h"
#include "subtitles/document/SubtitleTranslationRun.h"
#include "subtitles/text/TextUnits.h"
#include "translation/SubtitleGrouping.h"
#include "translation/TranslationLanguage.h"
#include "translation/TranslationProviderInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {

// Deletes the file an embedded track was extracted to. For a subtitle that was found as a file the
// optional is empty, so that file stays. Nothing does this on destruction: each exit after the
// extraction has to call it, directly or through failWith.
void removeTemporarySubtitle(const std::optional<QString> &path)
{
    if (path)
        QFile::remove(*path);
}

// Decides whether a cue without a translation counts as missing. "♪" or "..." holds no letter or
// digit and may stay untranslated; "Hi" or "3" may not.
bool needsTranslation(const QString &text)
{
    // Looks at single UTF-16 units first, which settles most text without a copy. Half of a
    // surrogate pair is no letter by itself, so a cue made only of rare ideographs is recognised
    // by the second loop.
    for (const QChar character : text) {
        if (character.isLetterOrNumber())
            return true;
    }
    // Characters outside the basic plane.
    for (const char32_t codePoint : text.toUcs4()) {
        if (QChar::isLetterOrNumber(codePoint))
            return true;
    }
    return false;
}

// Words the row's note on a script conversion done on this machine. With `fallback` a second
// paragraph follows, naming the chosen engine and saying why the characters were converted
// although idiomatic wording was asked for.
LocalizedMessage conversionDetail(ChineseScriptConversion::Direction direction, const BatchSubtitleStyle &style,
                                  bool fallback)
{
    const LocalizedMessage detail = localizedMessageFormat(
        "%1$@：原文与目标语言只差简繁，已在本机直接转换，没有调用翻译服务、不消耗任何额度。注意只转字形、不换用词——"
        "「檔案」会变成「档案」而不是「文件」，「隨身碟」会变成「随身碟」而不是「U盘」。",
        {ChineseScriptConversion::titleMessage(direction)});
    if (!fallback)
        return detail;
    return joinedMessage(
        detail,
        localizedMessageFormat(
            "\n\n你选的是「地道用词」，但「%1$@」对中文→中文基本原样返回，改写不了用词——真去调它只会花钱拿回原文，"
            "所以这里退回了字形转换。想要「文件」→「檔案」这种用词本地化，请把翻译引擎换成 Hy-MT2。",
            {TranslationProviderInfo::nameMessage(style.translationProviderID)}));
}

} // namespace

std::optional<BatchRecognizer::ProgressLabel> BatchPreparePhase::translationProgressLabel(const SubtitleState &document)
{
    const auto &progress = document.translationRun().translationProgress();
    if (!progress)
        return std::nullopt;
    // Until the first cue is done the label carries the total but no fraction. The same test keeps
    // a total of zero out of the division below, where 30 of 120 gives 0.25.
    if (progress->done < 1 || progress->total < 1) {
        return BatchRecognizer::ProgressLabel{
            localizedMessageFormat("翻译中 · 共 %1$@ 条，整批送出，引擎不报中途进度",
                                   {verbatimMessage(QString::number(progress->total))}),
            std::nullopt};
    }
    return BatchRecognizer::ProgressLabel{
        localizedMessageFormat("翻译中 %1$@/%2$@", {verbatimMessage(QString::number(progress->done)),
                                                    verbatimMessage(QString::number(progress->total))}),
        double(progress->done) / double(progress->total)};
}

BatchPreparePhase::BatchPreparePhase(const BatchRunServices &services, BatchRunList &list, BatchOutputs &outputs,
                                     BatchRunRecord &record, Run &run)
    : services_(services), list_(list), outputs_(outputs), record_(record), run_(run)
{
}

// Takes one video from its source subtitle to its written files, suspending for extraction,
// splitting and translation. The item and the stop are taken by value because the coroutine
// outlives the call. `stoppedInQuotaWait` is written only when a stop ends a quota pause, so the
// caller sets it to false beforehand and keeps it alive until the task ends.
BatchTask BatchPreparePhase::prepareItem(BatchSubtitleItem item, BatchRunStop stop, bool *stoppedInQuotaWait)
{
    const QString relativePath = item.relativePath;
    // Everything this video's outputs are made with, as it stands when its
    // turn starts: the settings stay live during a run, and a change
    // reaches the next video, never half of this one. Its burn takes the
    // same snapshot.
    const BatchOutputSnapshot snapshot = BatchOutputSnapshot::of(list_.style());
    run_.keepOutputSnapshot(relativePath, snapshot);
    const BatchSubtitleStyle style = snapshot.style;
    const BilingualDisplayMode workingMode = snapshot.mode;
    const BatchSubtitleLayout layout = style.layout(item);
    const QString videoName = QFileInfo(item.url.toLocalFile()).fileName();
    // In original-only mode nothing is translated, so a failure there must not be reported as a
    // failed translation.
    const LocalizedMessage failurePrefix = workingMode == BilingualDisplayMode::originalOnly
                                               ? localizedMessage("生成字幕失败")
                                               : localizedMessage("翻译失败");
    // Filled only when a track is extracted from the video; from then on this coroutine owns that
    // file and removes it on every way out.
    std::optional<QString> temporarySubtitle;

    // Ends the item by the reading / writing failure rule.
    const auto failWith = [&](const LocalizedMessage &description) {
        // Covers a text that does not parse and a main file that cannot be written or renamed. It
        // also clears the temporary file, so the caller only has to return.
        list_.updateItem(relativePath,
                         [&](BatchSubtitleItem &changed) { changed.markFailed(failurePrefix, description); });
        removeTemporarySubtitle(temporarySubtitle);
    };

    const QString outputFolder = outputs_.outputFolderPath(item, style.outputLocation);
    // A true result means the run has already failed the item, so there is no stage to set here.
    // The check stands before markTranslating so that the failed item is not marked as busy again.
    if (run_.stopForReplacedFolder(relativePath, outputFolder, BatchRunFolders::Role::output))
        co_return;
    list_.markTranslating(relativePath);

    QString subtitlePath;
    // What the row calls the subtitle when some of it cannot be read.
    LocalizedMessage subtitleName;
    // A subtitle file found for the video wins over an embedded track, which also saves the
    // extraction. With neither, the item is marked as lacking its original subtitle and ends here.
    if (const auto found = list_.originalSRTURLs().constFind(relativePath); found != list_.originalSRTURLs().cend()) {
        subtitlePath = found->toLocalFile();
        subtitleName = verbatimMessage(QFileInfo(subtitlePath).fileName());
    } else if (const auto track = list_.embeddedSubtitleTracks().constFind(relativePath);
               track != list_.embeddedSubtitleTracks().cend()) {
        // Copied out before the suspension below: the iterator points into the list's own map and
        // should not be relied on once other code has run.
        const qint64 stream = track->id;
        const QFileInfo video(item.url.toLocalFile());
        // Has to live until the extraction is finished, because the URL handed over runs through
        // its descriptor and leads nowhere once that is closed.
        const std::optional<BatchPinnedFolder> videoFolder =
            run_.pinnedForReading(relativePath, video.absolutePath(), BatchRunFolders::Role::source);
        if (!videoFolder)
            co_return;
        record_.setActiveProgress(BatchActiveProgress{relativePath, localizedMessage("正在提取内嵌字幕…"), std::nullopt});
        const QFuture<EmbeddedSubtitleExtraction> extraction = co_await BatchAwaiting::finished(
            services_.extractSubtitle(videoFolder->fileURL(video.fileName()), stream));
        EmbeddedSubtitleExtraction outcome;
        // An exception thrown by the extraction is rethrown by result(). Turning it into a failure
        // here sends it down the same path as a reported one, instead of out of the coroutine.
        try {
            outcome = extraction.result();
        } catch (const std::exception &error) {
            outcome.failure = TranscodeFailure::fileSystem(verbatimMessage(QString::fromUtf8(error.what())));
        }
        // A result with neither a failure nor a path counts as failed too, with an empty
        // description, so the path can be dereferenced below.
        if (outcome.failure || !outcome.srtPath) {
            const LocalizedMessage description =
                outcome.failure ? outcome.failure->description() : LocalizedMessage();
            list_.updateItem(relativePath, [&](BatchSubtitleItem &changed) { changed.markFailed(description); });
            co_return;
        }
        temporarySubtitle = outcome.srtPath;
        subtitlePath = *outcome.srtPath;
        subtitleName = localizedMessage("视频内嵌的字幕轨");
    } else {
        list_.markOriginalSubtitleMissing(relativePath);
        co_return;
    }

    const QFileInfo subtitle(subtitlePath);
    // An extracted file goes through the same folder check as a found one, with the directory it
    // was extracted to. The pin is held while the text is read, so the read cannot end up in a
    // folder put in its place.
    const std::optional<BatchPinnedFolder> subtitleFolder =
        run_.pinnedForReading(relativePath, subtitle.absolutePath(), BatchRunFolders::Role::subtitle);
    if (!subtitleFolder) {
        removeTemporarySubtitle(temporarySubtitle);
        co_return;
    }
    const BatchSubtitleFiles::TextRead read = BatchSubtitleFiles::readText(subtitleFolder->filePath(subtitle.fileName()));
    if (!read.text) {
        // Nothing was made yet: the row names the file it could not read.
        list_.updateItem(relativePath, [&](BatchSubtitleItem &changed) {
            changed.markFailed(localizedMessageFormat("读不到原文字幕「%1$@」", {subtitleName}), read.error);
        });
        removeTemporarySubtitle(temporarySubtitle);
        co_return;
    }

    std::unique_ptr<SubtitleState> document = run_.makeDocument();
    // Cutting before translation needs the limit in place before the text is loaded. With the
    // other timing this document keeps its cues as loaded, and the limit goes to the second
    // document made after translation.
    if (style.splitTiming == BatchSplitTiming::beforeTranslation)
        document->split().setMaxCharsPerCue(layout.maxCharsPerCue);
    try {
        qsizetype endsBeforeStart = 0;
        const qsizetype unread = document->loadSRTText(*read.text, videoName, &endsBeforeStart);
        run_.noteUnreadBlocks(relativePath, subtitleName, unread, endsBeforeStart, false);
    } catch (const SRTParseError &error) {
        failWith(error.description());
        co_return;
    }
    // Loading can return while the worker is still making cues. The tier is changed only when they
    // are complete, and the split it starts is awaited as well, since everything further down
    // reads the cue list.
    co_await BatchDocumentSplit::cuesMade(document->split());
    if (style.splitTiming == BatchSplitTiming::beforeTranslation
        && layout.splitTier != SentenceSplitter::Tier::original) {
        document->split().setSplitTier(layout.splitTier);
        co_await BatchDocumentSplit::cuesMade(document->split());
    }
    BatchDocumentSplit::dropEndsBeforeStart(*document);

    // The name follows the mode the settings ask for and is not changed later: when the language
    // check below reduces the content to the original text, the file still carries this name.
    const QString mainName =
        BatchOutputNaming::srtFileName(workingMode, layout.splitTier, layout.maxCharsPerCue, style.splitTiming);
    const QUrl mainURL = outputs_.outputURL(item, QString(), mainName, style.outputLocation);
    const QString mainPath = mainURL.toLocalFile();
    // The write probe writes into the folder too.
    if (run_.stopForReplacedFolder(relativePath, QFileInfo(mainPath).absolutePath(), BatchRunFolders::Role::output)) {
        removeTemporarySubtitle(temporarySubtitle);
        co_return;
    }
    // Tried before any translation, so that no quota is spent on a subtitle that could not be
    // saved. This failure has its own mark on the item, with the error as its detail.
    if (const std::optional<QString> error = BatchOutputFiles::ensureWritableFolder(
            QUrl::fromLocalFile(QFileInfo(mainPath).absolutePath()), fileSystem())) {
        list_.updateItem(relativePath,
                         [&](BatchSubtitleItem &changed) {
                             changed.markTranslationOutputUnwritable(verbatimMessage(*error));
                         });
        removeTemporarySubtitle(temporarySubtitle);
        co_return;
    }
    // A file the batch did not write holds the name: no translation is
    // spent on a subtitle that could not take it.
    if (const std::optional<BatchTakenName> taken = BatchSubtitleFiles::takenByAnother(mainPath)) {
        list_.setStage(BatchSubtitleStage::failed(BatchItemMessages::outputNameTaken(QFileInfo(mainPath).fileName()), taken),
                       relativePath);
        removeTemporarySubtitle(temporarySubtitle);
        co_return;
    }

    // What the main file will hold. It starts as the requested mode and drops to the original text
    // when the cues are already in the target language.
    BilingualDisplayMode exportMode = workingMode;
    bool skippedByLanguage = false;
    if (workingMode == BilingualDisplayMode::originalOnly) {
        exportMode = BilingualDisplayMode::originalOnly;
    } else {
        QStringList texts;
        for (const SubtitleCue &cue : document->cues())
            texts << cue.text;
        // A note means the subtitle is already in the target language. That is no failure: the row
        // gets the note, the tally counts the skip, and the original text is still written as the
        // main file.
        if (const std::optional<LocalizedMessage> note =
                SubtitleGrouping::sameLanguageNote(texts, style.targetLanguageName)) {
            // A name that is not in the language table is shown as the settings give it.
            const std::optional<TranslationLanguage> language = TranslationLanguage::find(style.targetLanguageName);
            const LocalizedMessage languageName =
                TranslationLanguage::shownNameMessage(language ? language->displayName : style.targetLanguageName);
            list_.updateItem(relativePath,
                             [&](BatchSubtitleItem &changed) { changed.setLanguageSkip(note, languageName); });
            ++record_.tally().skippedByLanguage;
            exportMode = BilingualDisplayMode::originalOnly;
            skippedByLanguage = true;
        } else {
            // The provider, language and script mode come from the snapshot, so a setting changed
            // during an earlier wait does not reach this video.
            document->translationRun().setSelectedProvider(style.translationProviderID);
            document->translationRun().setTargetLanguageName(style.targetLanguageName);
            document->translationRun().setChineseScriptMode(style.chineseScriptMode);
            // Counted once before the loop, however many rounds a quota pause adds. Cues of 10, 12
            // and 8 characters add 30 to the run's total, and the same 30 are taken off below if a
            // local conversion did the work.
            int characters = 0;
            for (const SubtitleCue &cue : document->cues())
                characters += int(TextUnits::characterCount(cue.text));
            record_.setRunTranslatedCharacters(record_.runTranslatedCharacters() + characters);

            // The timer and the await below use this plain pointer. It stays valid because the
            // document lives in the coroutine's frame, and the timer is destroyed at the end of
            // this block, before the document.
            SubtitleState *translating = document.get();
            QTimer watcher;
            QObject::connect(&watcher, &QTimer::timeout, &watcher, [this, translating, relativePath] {
                if (const auto label = translationProgressLabel(*translating))
                    record_.setActiveProgress(BatchActiveProgress{relativePath, label->label, label->fraction});
            });
            // Runs translate() at most 21 times. A quota or rate limit error in rounds 0 to 19
            // pauses the run and leads to another round; in round 20 it ends the loop, and the
            // check further down fails the item. Success or any other error leaves at once.
            for (int pauses = 0;; ++pauses) {
                watcher.start(300);
                co_await BatchAwait<bool>([translating](BatchAwait<bool>::Deliver deliver) {
                    translating->translationRun().translate([deliver] { deliver(true); });
                });
                // No progress is reported between rounds, so a tick cannot put a translating label
                // on the row while the run is paused.
                watcher.stop();
                const std::optional<TranslationError> error = document->translationRun().lastTranslationError();
                if (!error || !error->isQuotaOrRateLimit() || pauses == 20)
                    break;
                const LocalizedMessage description = error->description();
                run_.pauseForTranslationQuota(videoName, description.isEmpty() ? localizedMessage("翻译额度或限流")
                                                                          : description);
                // Looks every 200 ms whether the run was resumed or stopped. The stop is tested
                // again after the loop because either of the two can have ended it.
                while (run_.isPaused() && !stop->isCancelled())
                    co_await BatchAwaiting::delay(200);
                if (stop->isCancelled()) {
                    // Leaving the item half-way would keep the list busy
                    // until a rescan: it goes back to waiting for
                    // translation, and what was translated is on no disk.
                    removeTemporarySubtitle(temporarySubtitle);
                    list_.setStage(BatchSubtitleStage::Kind::srtReady, relativePath);
                    *stoppedInQuotaWait = true;
                    co_return;
                }
                record_.setQuotaNote(std::nullopt);
                // The check after the loop takes any error message as a failed translation, so one
                // left over from the paused round must not remain when the next round succeeds.
                document->translationRun().setTranslationErrorMessage(std::nullopt);
                document->translationRun().setLastTranslationError(std::nullopt);
            }

            if (const auto direction = document->translationRun().usedScriptConversion()) {
                // A script conversion happens on this machine and calls no service, so the
                // characters added before the loop do not belong in the run's total.
                record_.setRunTranslatedCharacters(record_.runTranslatedCharacters() - characters);
                // True only when idiomatic wording was asked for and the engine is one of these
                // four. Idiomatic mode with DeepL gives the fallback note; the same engine in
                // another script mode gives the plain one.
                const bool fallback = style.chineseScriptMode == ChineseScriptConversion::Mode::idiomatic
                    && (style.translationProviderID == TranslationProviderID::deepL
                        || style.translationProviderID == TranslationProviderID::aliyun
                        || style.translationProviderID == TranslationProviderID::tencent
                        || style.translationProviderID == TranslationProviderID::youdao);
                // One cue that really changed is enough: "檔案" turned into "档案" counts, while "你好"
                // returned as "你好" does not.
                const bool convertedAny = std::any_of(
                    document->cues().cbegin(), document->cues().cend(),
                    [](const SubtitleCue &cue) { return cue.translatedText && *cue.translatedText != cue.text; });
                const std::optional<LocalizedMessage> &left = document->translationRun().translationNotice();
                // A document with nothing to convert is told so, not that
                // its script was changed.
                LocalizedMessage detail = !convertedAny && left ? *left : conversionDetail(*direction, style, fallback);
                // What the conversion left as it was, as the run said it.
                if (convertedAny && left)
                    detail = joinedMessage(detail, joinedMessage(verbatimMessage(QStringLiteral("\n\n")), *left));
                const BatchContainerNote note{fallback ? localizedMessage("简繁转换（已退回字形）")
                                                       : localizedMessage("简繁转换"),
                                              detail};
                list_.updateItem(relativePath, [&note](BatchSubtitleItem &changed) { changed.conversionNote = note; });
            }

            // With 100 cues of which two came back empty, one of them "♪♪", this ends at 1. A
            // single missing cue fails the whole item, so no partly translated file is written.
            int missing = 0;
            for (const SubtitleCue &cue : document->cues()) {
                if (!cue.translatedText && needsTranslation(cue.text))
                    ++missing;
            }
            if (document->translationRun().translationErrorMessage() || missing > 0) {
                const std::optional<LocalizedMessage> &reported = document->translationRun().translationErrorMessage();
                // The message of the translation run takes precedence; the count is shown only
                // when cues are missing and no error was reported.
                list_.setStage(reported ? BatchSubtitleStage::failed(*reported)
                                        : BatchSubtitleStage::failed(localizedMessageFormat(
                                            "%1$@ 条字幕没有拿到译文", {verbatimMessage(QString::number(missing))})),
                               relativePath);
                removeTemporarySubtitle(temporarySubtitle);
                co_return;
            }
        }
    }

    QString mainText =
        SRTCodec::serialize(document->burnStyle().exportCueTuples(exportMode), document->markedCueIndices());
    // Cuts the finished text instead of the source. When the tier is the original one and no limit
    // is set there is nothing to cut, and the text stays as serialized above.
    if (style.splitTiming == BatchSplitTiming::afterTranslation
        && (layout.splitTier != SentenceSplitter::Tier::original || layout.maxCharsPerCue)) {
        // A second document is used so that the first keeps its cues with their translations,
        // which the additional files below are made from.
        std::unique_ptr<SubtitleState> resplit = run_.makeDocument();
        resplit->split().setMaxCharsPerCue(layout.maxCharsPerCue);
        bool loaded = true;
        try {
            // The text this run just wrote: every block of it reads.
            static_cast<void>(resplit->loadSRTText(mainText, videoName));
        } catch (const SRTParseError &) {
            // The text as translated stays.
            loaded = false;
        }
        if (loaded) {
            co_await BatchDocumentSplit::cuesMade(resplit->split());
            if (layout.splitTier != SentenceSplitter::Tier::original) {
                resplit->split().setSplitTier(layout.splitTier);
                co_await BatchDocumentSplit::cuesMade(resplit->split());
            }
            // In this document the finished text, translations included, was loaded as the
            // original, so the original-only mode exports all of it.
            mainText = SRTCodec::serialize(resplit->burnStyle().exportCueTuples(BilingualDisplayMode::originalOnly),
                                           resplit->markedCueIndices());
        }
    }

    // Translating takes a while: the folder is looked at again before writing.
    if (run_.stopForReplacedFolder(relativePath, QFileInfo(mainPath).absolutePath(), BatchRunFolders::Role::output)) {
        removeTemporarySubtitle(temporarySubtitle);
        co_return;
    }
    const BatchSubtitleFiles::Replacement placed = BatchSubtitleFiles::replaceText(mainPath, mainText);
    // The main file decides the item: anything but placed fails it and ends the prepare, whereas a
    // failed additional file is only noted on the row. The name was free before translation but
    // can have been taken since, hence the refused case here.
    switch (placed.kind) {
    case BatchSubtitleFiles::Replacement::Kind::placed:
        run_.countWritten(mainPath, false);
        // Recorded only once the file is in place, so the run never holds the path of a subtitle
        // that was not written.
        run_.notePreparedSubtitle(relativePath, mainPath);
        break;
    case BatchSubtitleFiles::Replacement::Kind::oldFileStuck:
        list_.setStage(
            BatchSubtitleStage::failed(localizedMessageFormat("旧的成品字幕删不掉，新文件无法就位：%1$@",
                                                              {verbatimMessage(QFileInfo(mainPath).fileName())})),
            relativePath);
        removeTemporarySubtitle(temporarySubtitle);
        co_return;
    case BatchSubtitleFiles::Replacement::Kind::refused:
        list_.setStage(
            BatchSubtitleStage::failed(BatchItemMessages::outputNameTaken(QFileInfo(mainPath).fileName()), placed.taken),
            relativePath);
        removeTemporarySubtitle(temporarySubtitle);
        co_return;
    case BatchSubtitleFiles::Replacement::Kind::writeFailed:
    case BatchSubtitleFiles::Replacement::Kind::renameFailed:
        failWith(placed.error);
        co_return;
    }

    QList<LocalizedMessage> exportFailures;
    QList<BatchRefusedExport> refusedExports;
    // An item skipped for its language has no translations to export, so it gets the main file
    // alone.
    if (!skippedByLanguage) {
        const std::set<BilingualDisplayMode> chosen = style.effectiveAdditionalSRTModes();
        QList<BilingualDisplayMode> modes(chosen.cbegin(), chosen.cend());
        // Sorted by raw value, so that files are written and failures listed in the same order for
        // the same choice of modes.
        std::sort(modes.begin(), modes.end(),
                  [](BilingualDisplayMode left, BilingualDisplayMode right) { return rawValue(left) < rawValue(right); });
        for (const BilingualDisplayMode mode : std::as_const(modes)) {
            const QString name =
                BatchOutputNaming::srtFileName(mode, layout.splitTier, layout.maxCharsPerCue, style.splitTiming);
            const QString path = outputs_.outputURL(item, QString(), name, style.outputLocation).toLocalFile();
            const QString fileName = QFileInfo(path).fileName();
            const QString text =
                SRTCodec::serialize(document->burnStyle().exportCueTuples(mode), document->markedCueIndices());
            const BatchSubtitleFiles::Replacement extra = BatchSubtitleFiles::replaceText(path, text);
            // None of these outcomes ends the loop: one file that cannot be placed leaves the
            // others and the main file as they are. Names are escaped because the messages are
            // shown as Markdown, where characters such as * would change the formatting.
            if (extra.kind == BatchSubtitleFiles::Replacement::Kind::placed)
                run_.countWritten(path, false);
            else if (extra.kind == BatchSubtitleFiles::Replacement::Kind::oldFileStuck)
                exportFailures << localizedMessageFormat("%1$@（旧文件删不掉）",
                                                         {verbatimMessage(escapedMarkdown(fileName))});
            else if (extra.kind == BatchSubtitleFiles::Replacement::Kind::refused) {
                exportFailures << localizedMessageFormat("%1$@（已经有同名文件，没有覆盖它）",
                                                         {verbatimMessage(escapedMarkdown(fileName))});
                // Takes the message just appended, so it has to follow that line. The text is kept
                // with it, as the document it came from is gone when the prepare ends.
                if (extra.taken)
                    refusedExports << BatchRefusedExport{exportFailures.last(), *extra.taken, text};
            }
            else if (extra.kind != BatchSubtitleFiles::Replacement::Kind::placed)
                exportFailures << localizedMessageFormat("%1$@（%2$@）", {verbatimMessage(escapedMarkdown(fileName)),
                                                                         markdownEscaped(extra.error)});
        }
    }
    // A run that burns nothing has made everything it set out to make.
    const bool finished = !record_.tally().burns;
    // The stage is set after markTranslated so that done has the last word in a run without
    // burning. With burning, the item keeps the stage markTranslated leaves it in.
    list_.updateItem(relativePath, [&exportFailures, &refusedExports, finished](BatchSubtitleItem &changed) {
        changed.markTranslated(exportFailures, refusedExports);
        if (finished)
            changed.stage = BatchSubtitleStage::Kind::done;
    });
    removeTemporarySubtitle(temporarySubtitle);
}

/*
 * Drives batch runs over the video list: an entry point picks the videos and steps, startRun()
 * launches the performRun() coroutine, and that walks recognising, preparing and burning one after
 * another. Each phase selects its videos by their stage in the list, so the stage is what carries
 * a video from one phase to the next. A shared stop token and a pause gate are looked at between
 * videos. Per-run state (tally, pinned folders, style snapshots) is reset when a run starts,
 * summed up at its end and followed by endRun(), which returns the control to idle.
 */
#include "batch/run/BatchRunControl.h"

#include "batch/common/BatchOptions.h"
#include "batch/common/BatchSourcePins.h"
#include "batch/run/BatchDocumentSplit.h"
#include "batch/stages/BatchDiskStages.h"
#include "media/MediaProbe.h"
#include "services/Localization.h"
#include "services/ObservedField.h"
#include "services/SettingsStore.h"
#include "subtitles/document/SubtitleState.h"
#include "transcode/common/StreamingSetting.h"
#include "transcode/export/EditExportSession.h"
#include "translation/BatchingSubtitleTranslator.h"
#include "translation/DeepLDocumentService.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace {

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// An absent value prints as nil without quotes, so the log tells it apart from an empty string,
// which prints as "".
QString optionalText(const std::optional<QString> &text)
{
    return text ? quoted(*text) : QStringLiteral("nil");
}

// A QSet has no stable order, so the ids are sorted to make log lines of two runs comparable: the
// set {b, a} prints as ["a", "b"].
QString idsText(const QSet<QString> &ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    for (QString &id : sorted)
        id = quoted(id);
    return QLatin1Char('[') + sorted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The switch has no default, so a compiler that checks enum switches can point out a phase added
// later. A value outside the enum gives an empty string.
QString phaseName(BatchRunPhase phase)
{
    switch (phase) {
    case BatchRunPhase::recognize:
        return QStringLiteral("recognize");
    case BatchRunPhase::prepare:
        return QStringLiteral("prepare");
    case BatchRunPhase::burn:
        return QStringLiteral("burn");
    }
    return {};
}

QString describe(const BatchRunPlan &plan)
{
    QStringList phases;
    for (const BatchRunPlan::Phase &phase : plan.phases) {
        // Both values go in through one arg() call, which replaces in a single pass: a file name
        // that itself contains "%2" is not taken for a placeholder.
        phases << QStringLiteral("Phase(phase: %1, members: %2)").arg(phaseName(phase.phase), idsText(phase.members));
    }
    return QStringLiteral("BatchRunPlan(phases: [%1], translates: %2)")
        .arg(phases.join(QStringLiteral(", ")), plan.translates ? QStringLiteral("true") : QStringLiteral("false"));
}

QString describe(const BatchSubtitleLayout &layout)
{
    return QStringLiteral("BatchSubtitleLayout(fontSize: %1, verticalPosition: %2, splitTier: %3, maxCharsPerCue: %4)")
        .arg(QString::number(layout.fontSize), QString::number(layout.verticalPosition),
             quoted(SentenceSplitter::rawValue(layout.splitTier)),
             layout.maxCharsPerCue ? QString::number(*layout.maxCharsPerCue) : QStringLiteral("nil"));
}

// Writes out the whole style for the log line at the start of a run. The fields are listed by
// hand, so a field added to the style shows up there only once it is added here too.
QString describe(const BatchSubtitleStyle &style)
{
    QStringList additional;
    for (BilingualDisplayMode mode : style.additionalSRTModes)
        additional << quoted(rawValue(mode));
    QStringList fields{
        QStringLiteral("landscape: ") + describe(style.landscape),
        QStringLiteral("portrait: ") + describe(style.portrait),
        QStringLiteral("subtitleSource: ") + quoted(rawValue(style.subtitleSource)),
        QStringLiteral("processingOrder: ") + quoted(rawValue(style.processingOrder)),
        QStringLiteral("minimumDurationSeconds: ")
            + (style.minimumDurationSeconds ? QString::number(*style.minimumDurationSeconds) : QStringLiteral("nil")),
        QStringLiteral("translationProviderID: ") + quoted(rawValue(style.translationProviderID)),
        QStringLiteral("targetLanguageName: ") + quoted(style.targetLanguageName),
        QStringLiteral("chineseScriptMode: ") + quoted(ChineseScriptConversion::rawValue(style.chineseScriptMode)),
        QStringLiteral("subtitleMode: ") + quoted(rawValue(style.subtitleMode)),
        QStringLiteral("splitTiming: ") + quoted(rawValue(style.splitTiming)),
        QStringLiteral("outputContainer: ") + quoted(rawValue(style.outputContainer)),
        QStringLiteral("namingStyle: ") + quoted(rawValue(style.namingStyle)),
        QStringLiteral("outputLocation: ") + quoted(rawValue(style.outputLocation)),
        QStringLiteral("fontChoice: ") + quoted(rawValue(style.fontChoice)),
        QStringLiteral("emphasis: ") + quoted(rawValue(style.emphasis)),
        QStringLiteral("videoQuality: ") + quoted(rawValue(style.videoQuality)),
        QStringLiteral("additionalSRTModes: [") + additional.join(QStringLiteral(", ")) + QLatin1Char(']'),
    };
    return QStringLiteral("BatchSubtitleStyle(") + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Formats the summary for the log line at the end of a run. Seconds get three decimals, so 2.5 is
// written as 2.500.
QString describe(const BatchRunSummary &summary)
{
    QStringList placeTexts;
    for (const LocalizedMessage &place : summary.outputPlaces)
        placeTexts << place.text();
    const QStringList fields{
        QStringLiteral("finished: ") + QString::number(summary.finished),
        QStringLiteral("failed: ") + QString::number(summary.failed),
        QStringLiteral("skippedByLanguage: ") + QString::number(summary.skippedByLanguage),
        QStringLiteral("translatedCharacters: ") + QString::number(summary.translatedCharacters),
        QStringLiteral("elapsedSeconds: ") + QString::number(summary.elapsedSeconds, 'f', 3),
        QStringLiteral("wasStopped: ") + (summary.wasStopped ? QStringLiteral("true") : QStringLiteral("false")),
        QStringLiteral("outputFolderName: ") + optionalText(summary.outputFolderName),
        QStringLiteral("subtitleFilesWritten: ") + QString::number(summary.subtitleFilesWritten),
        QStringLiteral("videosWritten: ") + QString::number(summary.videosWritten),
        QStringLiteral("outputPlaces: [") + placeTexts.join(QStringLiteral(", ")) + QLatin1Char(']'),
        QStringLiteral("unreadBlocks: ") + QString::number(summary.unreadBlocks),
        QStringLiteral("videosWithUnreadBlocks: ") + QString::number(summary.videosWithUnreadBlocks),
        QStringLiteral("endsBeforeStart: ") + QString::number(summary.endsBeforeStart),
        QStringLiteral("videosToCheck: ") + QString::number(summary.videosToCheck),
    };
    return QStringLiteral("BatchRunSummary(") + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// cleanPath drops a trailing slash first; without that, fileName() of "/a/out/" would be empty
// instead of "out". An unset folder gives nothing.
std::optional<QString> lastComponent(const QUrl &folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    return QFileInfo(QDir::cleanPath(folder.toLocalFile())).fileName();
}

} // namespace

// Keeps references to the list, outputs, stages, readiness and record, so those must outlive this
// object. Only the services are owned, and the ones left unset are filled in before the
// constructor returns, so the later code calls them without checking.
BatchRunControl::BatchRunControl(Services services, ListAccess &list, BatchOutputs &outputs, BatchDiskStages &stages,
                                 const BatchReadiness &readiness, BatchRunRecord &record, QObject *parent)
    : QObject(parent),
      list_(list),
      outputs_(outputs),
      stages_(stages),
      readiness_(readiness),
      record_(record),
      services_(std::move(services))
{
    completeServices(readiness);
}

BatchRunControl::~BatchRunControl()
{
    // Frames of runs go first: nothing delivered later for them reaches the
    // list. Exports' ffmpeg children end with the application's quit like
    // every child process.
    tasks_.clear();
}

void BatchRunControl::log(KlemvoLogger::Level level, const QString &message) const
{
    services_.log(level, message);
}

// Fills in only the services the caller left unset; whatever was passed in stays, so a caller can
// replace single ones. It works on services_, not on the constructor's argument, which has been
// moved from by then.
void BatchRunControl::completeServices(const BatchReadiness &readiness)
{
    Services &services = services_;
    if (!services.makeRecognizer) {
        services.makeRecognizer = [](bool sibling) {
            return sibling ? BatchRecognizers::sibling() : BatchRecognizers::local();
        };
    }
    if (!services.makeDocument) {
        // The credential store outlives every document (readiness owns or
        // borrows it for the list's life); the documents only borrow it.
        services.makeDocument = [adapters = readiness.translationAdapters(), credentials = &readiness.credentials()] {
            // Each call builds a new document with its own translator and document service. The
            // credential store is wrapped in a shared pointer with an empty deleter: the document
            // can hold it like an owned one, yet nothing is deleted when the last copy goes.
            return std::make_unique<SubtitleState>(
                std::make_shared<BatchingSubtitleTranslator>(adapters, BatchingSubtitleTranslator::defaultMaxAttempts,
                                                             BatchingSubtitleTranslator::timerSleep()),
                std::make_shared<DeepLDocumentService>(),
                std::shared_ptr<TranslationCredentialStoring>(credentials, [](TranslationCredentialStoring *) {}));
        };
    }
    if (!services.extractSubtitle)
        services.extractSubtitle = [](const QUrl &video, qint64 stream) { return extractEmbeddedSubtitle(video, stream); };
    if (!services.exportEditPlan) {
        services.exportEditPlan = [](const QUrl &source, const QUrl &destination, const EditExportPlan &plan,
                                     bool optimizeForStreaming, EditExportHandleCallback onHandle,
                                     EditExportProgressCallback onProgress) {
            // What the export notes of its output comes back with the
            // result, for the item's row and the run's summary.
            EditExportEnvironment environment = EditExportEnvironment::application();
            // Created before the export starts and shared with the continuation below, which reads
            // it after the export has ended. The captured pointer keeps the message alive until
            // then, though the environment here is a local variable.
            environment.notice = std::make_shared<LocalizedMessage>();
            return EditExportSession::exportEditPlan(source, destination, plan, optimizeForStreaming,
                                                     std::move(onHandle), std::move(onProgress), environment)
                .then([notice = environment.notice] { return *notice; });
        };
    }
    if (!services.probeMedia) {
        // Any exception from the first probe leads to a second try through libav. If that one
        // throws as well, its exception reaches the caller.
        services.probeMedia = [](const QUrl &url) {
            try {
                return MediaProbe::probe(url);
            } catch (...) {
                return MediaProbe::probeWithLibav(url);
            }
        };
    }
    if (!services.sleepInhibitor)
        services.sleepInhibitor = &SleepInhibitor::shared();
    if (!services.appIsActive) {
        // The cast comes first because applicationState() belongs to QGuiApplication: in a process
        // that runs only a QCoreApplication, or has no application object, the answer is simply
        // false.
        services.appIsActive = [] {
            return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                && QGuiApplication::applicationState() == Qt::ApplicationActive;
        };
    }
}

// tasks_ owns the coroutine frames of runs under way; dropping an unfinished task would end its
// run in the middle. A task that already ran to its end needs no keeping, and its frame goes when
// this returns.
void BatchRunControl::keepTask(BatchTask task)
{
    if (task.isDone())
        return;
    tasks_.push_back(std::move(task));
}

void BatchRunControl::dropFinishedTasksLater()
{
    // A task that calls this is done once it returns; its frame goes on
    // the next turn of the event loop.
    QTimer::singleShot(0, this, [this] { tasks_.remove_if([](const BatchTask &task) { return task.isDone(); }); });
}

// --- entry points -------------------------------------------------------------

BatchRunControl::RunStop BatchRunControl::recognizeSubtitles()
{
    // Comes before startRun(), because performRun() notes the output folders as they are when it
    // begins. The other entry points that start a run keep the same order.
    outputs_.ensureOutputFolder();
    const BatchRunPlan plan = makeRunPlan(list_.selectedIDs(), {BatchRunPhase::recognize});
    return startRun(localized("批量字幕：识别字幕"), plan, {RunStep{BatchRunPhase::recognize, std::nullopt, false, false}});
}

BatchRunControl::RunStop BatchRunControl::generateSubtitles()
{
    outputs_.ensureOutputFolder();
    // Remembered beyond this run: retryFailed() reads it to decide whether a retry goes on to
    // burning.
    record_.setLastRunIncludedBurn(false);
    const BatchRunPlan plan = makeRunPlan(list_.selectedIDs(), {BatchRunPhase::recognize, BatchRunPhase::prepare});
    return startRun(localized("批量字幕：生成字幕"), plan,
                    {RunStep{BatchRunPhase::recognize, std::nullopt, false, false},
                     RunStep{BatchRunPhase::prepare, std::nullopt, false, true}});
}

BatchRunControl::RunStop BatchRunControl::generateAndBurn()
{
    outputs_.ensureOutputFolder();
    // From here on a retry of failed videos includes the burn step as well.
    record_.setLastRunIncludedBurn(true);
    const BatchRunPlan plan =
        makeRunPlan(list_.selectedIDs(), {BatchRunPhase::recognize, BatchRunPhase::prepare, BatchRunPhase::burn});
    return startRun(localized("批量字幕：生成字幕并压制视频"), plan,
                    {RunStep{BatchRunPhase::recognize, std::nullopt, false, false},
                     RunStep{BatchRunPhase::prepare, std::nullopt, false, true},
                     RunStep{BatchRunPhase::burn, std::nullopt, true, false}});
}

// Retries the given videos that are in a failed stage; ids of others are left as they are. Each
// gets the stage its files on disk show, and since every phase takes only videos at its own stage,
// a video picks up at that point instead of starting over. Returns null for an empty set, with no
// run started.
BatchRunControl::RunStop BatchRunControl::retryFailed(const QSet<QString> &ids)
{
    if (ids.isEmpty())
        return nullptr;
    outputs_.ensureOutputFolder();
    // A copy, because updateItem() changes the list while this loop walks it.
    const QList<BatchSubtitleItem> snapshot = list_.items();
    for (const BatchSubtitleItem &candidate : snapshot) {
        if (!ids.contains(candidate.relativePath) || !candidate.stage.isFailed())
            continue;
        const BatchSubtitleStage stage = stages_.stageFromDisk(candidate);
        list_.updateItem(candidate.relativePath, [&stage](BatchSubtitleItem &item) { item.stage = stage; });
    }
    QList<BatchRunPhase> phases{BatchRunPhase::recognize, BatchRunPhase::prepare};
    QList<RunStep> steps{RunStep{BatchRunPhase::recognize, ids, false, false},
                         RunStep{BatchRunPhase::prepare, ids, false, false}};
    // The steps and the planned phases must grow together: the plan is what the record shows of
    // the run, the steps are what is carried out.
    if (record_.lastRunIncludedBurn()) {
        phases << BatchRunPhase::burn;
        steps << RunStep{BatchRunPhase::burn, ids, false, false};
    }
    return startRun(localized("批量字幕：重试失败项"), makeRunPlan(ids, phases), steps);
}

// Collects the ids first and leaves the rest to retryFailed(), so with no failed video it returns
// null too.
BatchRunControl::RunStop BatchRunControl::retryAllFailed()
{
    QSet<QString> ids;
    for (const BatchSubtitleItem &failed : list_.failedItems())
        ids.insert(failed.relativePath);
    return retryFailed(ids);
}

// Burns the selected videos that are already done once more, without recognising or preparing them
// again. With no such video in the selection nothing is started and null is returned.
BatchRunControl::RunStop BatchRunControl::reburnSelected()
{
    outputs_.ensureOutputFolder();
    record_.setLastRunIncludedBurn(true);
    QSet<QString> ids;
    for (const BatchSubtitleItem &selected : list_.selectedItems()) {
        if (selected.stage.kind == BatchSubtitleStage::Kind::done)
            ids.insert(selected.relativePath);
    }
    if (ids.isEmpty())
        return nullptr;
    // The burn phase selects by stage and would pass over a done video, so these step back to
    // translated. It has to happen before startRun(), which counts the done videos as its
    // baseline: with 5 done and 2 of them burned again, the baseline is 3, and when both finish
    // the summary says 5 - 3 = 2.
    for (const BatchSubtitleItem &selected : list_.selectedItems()) {
        if (ids.contains(selected.relativePath))
            list_.setStage(BatchSubtitleStage::Kind::translated, selected.relativePath);
    }
    return startRun(localized("批量字幕：重新压制"), makeRunPlan(ids, {BatchRunPhase::burn}),
                    {RunStep{BatchRunPhase::burn, ids, false, false}});
}

// Processes finished work again from the start. Two sets are kept apart: with A done, B translated
// and C at another stage selected, all is {A, B} and done is {A}. Both go through recognising and
// preparing, but only A is burned again, as B had no finished video before; C is not touched.
BatchRunControl::RunStop BatchRunControl::forceReprocessSelected()
{
    QSet<QString> done;
    QSet<QString> all;
    for (const BatchSubtitleItem &selected : list_.selectedItems()) {
        if (selected.stage.kind == BatchSubtitleStage::Kind::done)
            done.insert(selected.relativePath);
        if (selected.stage.kind == BatchSubtitleStage::Kind::done
            || selected.stage.kind == BatchSubtitleStage::Kind::translated)
            all.insert(selected.relativePath);
    }
    if (all.isEmpty())
        return nullptr;
    outputs_.ensureOutputFolder();
    // Only a run that really burns something switches retries over to burning; otherwise the
    // earlier value stays.
    if (!done.isEmpty())
        record_.setLastRunIncludedBurn(true);
    // Before startRun(), so that the baselines are counted and the phases select with the stages
    // already reset.
    resetStagesForReprocess(all);
    const BatchRunPlan plan =
        makeRunPlan(all, {BatchRunPhase::recognize, BatchRunPhase::prepare, BatchRunPhase::burn}, done);
    return startRun(localized("批量字幕：强制重新处理"), plan,
                    {RunStep{BatchRunPhase::recognize, all, false, false},
                     RunStep{BatchRunPhase::prepare, all, false, true},
                     RunStep{BatchRunPhase::burn, done, false, true}});
}

// Walks a copy, since resetStage() changes the list. The list is told for each video whether it
// has an original subtitle, as that bears on the stage it goes back to.
void BatchRunControl::resetStagesForReprocess(const QSet<QString> &ids)
{
    const QList<BatchSubtitleItem> snapshot = list_.items();
    for (const BatchSubtitleItem &candidate : snapshot) {
        if (ids.contains(candidate.relativePath))
            list_.resetStage(candidate.relativePath, list_.hasOriginalSubtitle(candidate.relativePath));
    }
}

// A translation service refused for quota or rate limit: the record's note
// says why and what the user can do next, and the run waits at the gate.
void BatchRunControl::pauseForTranslationQuota(const QString &itemName, const LocalizedMessage &reason)
{
    // The note is set before the pause is announced, so whoever reacts to pauseChanged finds the
    // reason already there.
    record_.noteTranslationQuota(itemName, reason);
    setPaused(true);
}

// Resuming works whenever the gate is closed, and it clears the quota note, which would otherwise
// go on explaining a pause that is over. Pausing is accepted only while a run is active and not
// already being stopped.
void BatchRunControl::togglePause()
{
    if (pauseGate_.isPaused) {
        record_.setQuotaNote(std::nullopt);
        setPaused(false);
    } else if (record_.isRunning() && !isStopping()) {
        setPaused(true);
    }
}

// Only raises the flag; the run notices it at its next check and still goes through its summary
// and endRun(). A second call does nothing, so isStoppingChanged goes out once for a stop.
void BatchRunControl::stopCurrentRun()
{
    if (!activeRun_ || activeRun_->isCancelled())
        return;
    activeRun_->cancel();
    Q_EMIT isStoppingChanged();
}

// The one place that changes the gate, so pauseChanged is emitted for real changes only.
void BatchRunControl::setPaused(bool paused)
{
    if (pauseGate_.isPaused == paused)
        return;
    pauseGate_.isPaused = paused;
    Q_EMIT pauseChanged();
}

// --- the run body -----------------------------------------------------------------

BatchRunControl::RunStop BatchRunControl::startRun(const QString &reason, const BatchRunPlan &plan,
                                                   const QList<RunStep> &steps)
{
    // The token is shared by the caller, the coroutine and activeRun_: the caller can keep it to
    // learn when the run is over, even after endRun() has let go of it here.
    auto stop = std::make_shared<BatchRunCancellation>();
    keepTask(performRun(reason, plan, steps, stop));
    return stop;
}

// The parameters are taken by value on purpose: the coroutine outlives the call that started it,
// and references to the caller's plan or steps would dangle after the first suspension.
BatchTask BatchRunControl::performRun(QString reason, BatchRunPlan plan, QList<RunStep> steps, RunStop stop)
{
    // Held in a member until endRun() resets it, so it spans each wait of the run, pauses
    // included.
    sleepHold_ = services_.sleepInhibitor->begin(reason);
    log(KlemvoLogger::Level::note,
        QStringLiteral("开始跑批「") + reason + QStringLiteral("」：计划 ") + describe(plan)
            + QStringLiteral("\n设置：") + describe(list_.style()) + QStringLiteral("\n输出目录：")
            + (outputs_.outputFolderURL().isEmpty() ? QStringLiteral("未定")
                                                    : outputs_.outputFolderURL().toLocalFile()));
    record_.setIsPreventingSleep(true);
    record_.setIsRunning(true);
    activeRun_ = stop;
    record_.setRunPlan(plan);
    // The list may hold done and failed videos from earlier runs. The summary reports only the
    // growth over these two counts, so they are read before the first step can change a stage.
    const int baselineDone = list_.doneCount();
    const int baselineFailed = list_.failedCount();
    QElapsedTimer clock;
    clock.start();
    record_.setRunTranslatedCharacters(0);
    record_.setLastRunSummary(std::nullopt);
    record_.tally() = BatchRunRecord::Tally{};
    // The folders the run reads from and writes to, as they are now: the
    // videos' own folders, those of the subtitles it reads and the output
    // folders. It reads and writes only in these very directories.
    runFolders_.clear();
    // The fallback style for videos that get no snapshot of their own in this run; see
    // outputSnapshot(). Snapshots of the previous run are dropped with it.
    runStartStyle_ = list_.style();
    outputSnapshots_.clear();
    // The videos' folders are the ones the list took, not whatever their
    // paths lead to by now.
    for (const BatchSubtitleItem &listed : std::as_const(list_.items())) {
        if (listed.folderIdentity)
            runFolders_.pin(QFileInfo(listed.url.toLocalFile()).absolutePath(), *listed.folderIdentity);
        if (listed.subtitleFolderPin)
            runFolders_.pin(listed.subtitleFolderPin->path, listed.subtitleFolderPin->identity);
    }
    // A second walk after the pins: it adds the output folders and also covers videos that were
    // listed without a folder identity.
    for (const BatchSubtitleItem &listed : std::as_const(list_.items())) {
        runFolders_.note(outputs_.outputFolderPath(listed));
        runFolders_.note(QFileInfo(listed.url.toLocalFile()).absolutePath());
    }
    for (const QUrl &subtitle : std::as_const(list_.originalSRTURLs()))
        runFolders_.note(QFileInfo(subtitle.toLocalFile()).absolutePath());
    // Needs both the list's burn setting and a burn step in this run, so a run that only
    // recognises counts as not burning whatever the setting says.
    record_.tally().burns = list_.includesBurn() && std::any_of(steps.cbegin(), steps.cend(), [](const RunStep &step) {
                          return step.phase == BatchRunPhase::burn;
                      });
    // Decides what the summary counts as finished: videos that got a subtitle, or videos that
    // became done.
    const bool endsWithRecognition = !steps.isEmpty() && steps.last().phase == BatchRunPhase::recognize;

    QSet<QString> previous;
    for (const RunStep &step : std::as_const(steps)) {
        // A step without this flag is still entered after a stop, but its phase checks the token
        // before its first video and returns.
        if (step.stopIfCancelled && stop->isCancelled())
            break;
        // A step's videos are those of the step before, its own fixed set, or the selection at
        // this moment, in that order of preference. If the run began with {A, B} selected and C is
        // selected meanwhile, a step with samePrevious still gets {A, B}, while one with neither
        // gets {A, B, C}.
        QSet<QString> ids = step.samePrevious ? previous : step.ids.value_or(list_.selectedIDs());
        previous = ids;
        switch (step.phase) {
        case BatchRunPhase::recognize:
            co_await runRecognizePhase(ids, stop);
            break;
        case BatchRunPhase::prepare:
            co_await runPreparePhase(ids, stop);
            break;
        case BatchRunPhase::burn:
            co_await runBurnPhase(ids, stop);
            break;
        }
    }

    // Every run that ends says how it ended, also one that finished no
    // video (subtitle files only, a stop before the first was done): the
    // card shows what was written and where, and the notice goes out as
    // the user's switch says.
    BatchRunSummary summary = makeRunSummary(baselineDone, baselineFailed, endsWithRecognition, stop->isCancelled());
    // Awaited before endRun(), so the run still counts as running until the notice is dealt with.
    co_await notifyRunFinished(summary);
    // Set last, so it covers the whole run including pauses and the notice: 2,500,000,000 ns
    // become 2.5 seconds.
    summary.elapsedSeconds = double(clock.nsecsElapsed()) / 1e9;
    record_.setLastRunSummary(summary);
    log(KlemvoLogger::Level::note,
        QStringLiteral("跑批「") + reason + QStringLiteral("」结束：") + describe(summary));
    // The state is cleared before the token is marked finished, so whoever waits on the token
    // finds the control idle and can start the next run.
    endRun();
    stop->markFinished();
    dropFinishedTasksLater();
}

// Replaces the video's whole entry, the subtitle path included, so within a run it has to come
// before notePreparedSubtitle().
void BatchRunControl::keepOutputSnapshot(const QString &relativePath, const BatchOutputSnapshot &snapshot)
{
    outputSnapshots_.insert(relativePath, snapshot);
}

void BatchRunControl::notePreparedSubtitle(const QString &relativePath, const QString &path)
{
    // operator[] creates an empty entry if the video has none yet, and outputSnapshot() would then
    // return that instead of the run's start style. Hence the snapshot is kept first.
    outputSnapshots_[relativePath].subtitlePath = path;
}

// What a video is burned with: the snapshot kept for it in this run, so that a style changed
// meanwhile does not split subtitle and video. A video with none, such as one whose subtitle comes
// from an earlier run, gets the style the run started with.
BatchOutputSnapshot BatchRunControl::outputSnapshot(const QString &relativePath) const
{
    const auto prepared = outputSnapshots_.constFind(relativePath);
    return prepared != outputSnapshots_.cend() ? *prepared : BatchOutputSnapshot::of(runStartStyle_);
}

BatchRunSummary BatchRunControl::makeRunSummary(int baselineDone, int baselineFailed, bool endsWithRecognition,
                                                bool wasStopped) const
{
    BatchRunSummary summary;
    // A run that only recognises finishes a video by giving it its
    // subtitle; the others by bringing it to done.
    summary.finished = endsWithRecognition ? record_.tally().subtitled : std::max(0, list_.doneCount() - baselineDone);
    // Counted as growth and never below zero: 3 failed before and 5 now gives 2, while 3 before
    // and 1 now gives 0.
    summary.failed = std::max(0, list_.failedCount() - baselineFailed);
    summary.skippedByLanguage = record_.tally().skippedByLanguage;
    summary.translatedCharacters = record_.runTranslatedCharacters();
    summary.wasStopped = wasStopped;
    summary.outputFolderName = lastComponent(outputs_.outputFolderURL());
    summary.subtitleFilesWritten = record_.tally().subtitleFiles;
    summary.videosWritten = record_.tally().videos;
    // Cleaned so that it compares equal to the folders in the tally, which come without a trailing
    // slash.
    const QString outputFolder =
        outputs_.outputFolderURL().isEmpty() ? QString() : QDir::cleanPath(outputs_.outputFolderURL().toLocalFile());
    bool inOutputFolder = false;
    bool besideSources = false;
    for (const QString &folder : record_.tally().folders) {
        // The slash in the prefix matters: with "/out" as output folder, "/out/a" lies inside it
        // but "/out2" does not. Without an output folder everything counts as written beside the
        // sources.
        if (!outputFolder.isEmpty()
            && (folder == outputFolder || folder.startsWith(outputFolder + QLatin1Char('/'))))
            inOutputFolder = true;
        else
            besideSources = true;
    }
    // However many folders were written to, at most two places are named: the output folder and
    // the general title for the source folders.
    if (inOutputFolder)
        summary.outputPlaces << verbatimMessage(QDir::toNativeSeparators(outputFolder));
    if (besideSources)
        summary.outputPlaces << batchOptionTitleMessage(BatchOutputLocation::sourceFolder);
    // As the items say now: an item read twice in a run counts once.
    for (const BatchSubtitleItem &item : list_.items()) {
        // The tally narrows this to notes made in this run; a note left on the row by an earlier
        // one is not counted.
        if (item.burnNote && record_.tally().notedBurns.contains(item.relativePath))
            ++summary.videosToCheck;
        if (!record_.tally().unreadItems.contains(item.relativePath))
            continue;
        // Unread blocks of both readings are added up, unlike the reversed cues below: 2 in the
        // original and 1 in the burned subtitle make 3, whereas 2 reversed cues seen in both stay
        // 2.
        const qsizetype blocks = (item.unreadOriginalBlocks ? item.unreadOriginalBlocks->count : 0)
                                 + (item.unreadBurnedBlocks ? item.unreadBurnedBlocks->count : 0);
        if (blocks > 0) {
            summary.unreadBlocks += int(blocks);
            ++summary.videosWithUnreadBlocks;
        }
        // The burn reads what the preparing wrote, which holds none of the
        // original's: a cue is counted once, where it was found.
        const qsizetype reversed = std::max(item.unreadOriginalBlocks ? item.unreadOriginalBlocks->endsBeforeStart : 0,
                                            item.unreadBurnedBlocks ? item.unreadBurnedBlocks->endsBeforeStart : 0);
        if (reversed > 0) {
            summary.endsBeforeStart += int(reversed);
            ++summary.videosWithEndsBeforeStart;
        }
    }
    return summary;
}

void BatchRunControl::noteUnreadBlocks(const QString &relativePath, const LocalizedMessage &source, qsizetype count,
                                       qsizetype endsBeforeStart, bool burned)
{
    // A reading without trouble stores nothing, which also wipes what an earlier reading of the
    // same subtitle left on the row. The tally keeps the id even so, which is why makeRunSummary()
    // takes the numbers from the items.
    const std::optional<BatchUnreadBlocks> unread =
        count > 0 || endsBeforeStart > 0
            ? std::optional<BatchUnreadBlocks>(BatchUnreadBlocks{source, count, endsBeforeStart})
            : std::nullopt;
    list_.updateItem(relativePath, [&](BatchSubtitleItem &changed) {
        (burned ? changed.unreadBurnedBlocks : changed.unreadOriginalBlocks) = unread;
    });
    if (unread)
        record_.tally().unreadItems.insert(relativePath);
    if (count > 0)
        log(KlemvoLogger::Level::warn,
            relativePath + QStringLiteral("：字幕「") + source.text() + QStringLiteral("」里有 ")
                + QString::number(count) + QStringLiteral(" 段读不成字幕，已略过"));
    if (endsBeforeStart > 0)
        log(KlemvoLogger::Level::warn,
            relativePath + QStringLiteral("：字幕「") + source.text() + QStringLiteral("」里有 ")
                + QString::number(endsBeforeStart) + QStringLiteral(" 条字幕的结束时间早于开始时间，已略去"));
}

// Fails the video in hand with the message for the folder's role, then the others whose source was
// replaced, and stops the whole run. The videos that remain are not started.
void BatchRunControl::failForReplacedFolder(const QString &relativePath, const QString &folder,
                                            BatchRunFolders::Role role)
{
    switch (role) {
    case BatchRunFolders::Role::source:
        log(KlemvoLogger::Level::error, QStringLiteral("视频所在的文件夹在跑批期间被移走或替换，停止跑批：") + folder);
        list_.setStage(BatchSubtitleStage::failed(BatchItemMessages::sourceFolderReplaced()), relativePath);
        break;
    case BatchRunFolders::Role::subtitle:
        log(KlemvoLogger::Level::error, QStringLiteral("字幕文件所在的文件夹在跑批期间被移走或替换，停止跑批：") + folder);
        list_.setStage(BatchSubtitleStage::failed(BatchItemMessages::subtitleFolderReplaced()), relativePath);
        break;
    case BatchRunFolders::Role::output:
        log(KlemvoLogger::Level::error, QStringLiteral("输出目录在跑批期间被移走或替换，停止跑批：") + folder);
        list_.setStage(BatchSubtitleStage::failed(BatchItemMessages::outputFolderReplaced()), relativePath);
        break;
    }
    // The other videos from a swapped folder are stale as well.
    stages_.failReplacedSources();
    stopCurrentRun();
}

// Looks the video up in the list as it is now, not in the copy a phase works on. A video no longer
// listed gives false. True means that the failure is already recorded and the run is stopping, so
// the caller only has to return.
bool BatchRunControl::stopForReplacedSource(const QString &relativePath)
{
    const auto listed = std::find_if(list_.items().cbegin(), list_.items().cend(),
                                     [&](const BatchSubtitleItem &item) { return item.relativePath == relativePath; });
    if (listed == list_.items().cend())
        return false;
    // The first match decides the message, so a replaced video folder is reported ahead of a
    // subtitle or output folder replaced along with it.
    if (BatchSourcePins::videoReplacement(*listed))
        failForReplacedFolder(relativePath, QFileInfo(listed->url.toLocalFile()).absolutePath(),
                              BatchRunFolders::Role::source);
    else if (BatchSourcePins::subtitleFolderReplaced(*listed))
        failForReplacedFolder(relativePath, listed->subtitleFolderPin->path, BatchRunFolders::Role::subtitle);
    else if (outputs_.chosenFolderReplacement(*listed))
        failForReplacedFolder(relativePath, outputs_.customOutputFolderURL().toLocalFile(), BatchRunFolders::Role::output);
    else
        return false;
    return true;
}

// For a folder about to be used for the video. As with stopForReplacedSource(), true means that
// the failure has been handled and the caller must leave the folder alone.
bool BatchRunControl::stopForReplacedFolder(const QString &relativePath, const QString &folder,
                                            BatchRunFolders::Role role)
{
    // Whatever the item reads or writes, its own video's folder is looked
    // at too: an output folder inside a swapped one is the other's.
    if (stopForReplacedSource(relativePath))
        return true;
    if (!runFolders_.isReplaced(folder))
        return false;
    failForReplacedFolder(relativePath, folder, role);
    return true;
}

// Returns the opened folder, so the caller reads through it and not through a path that could lead
// elsewhere a moment later. Nothing means the video has been failed and the run stopped already;
// the caller must not report it again.
std::optional<BatchPinnedFolder> BatchRunControl::pinnedForReading(const QString &relativePath, const QString &folder,
                                                                   BatchRunFolders::Role role)
{
    if (stopForReplacedSource(relativePath))
        return std::nullopt;
    std::optional<BatchPinnedFolder> pinned = runFolders_.openForReading(folder);
    if (!pinned)
        failForReplacedFolder(relativePath, folder, role);
    return pinned;
}

std::optional<PinnedOutputFolders::Identity> BatchRunControl::folderIdentity(const QString &folder) const
{
    return runFolders_.identity(folder);
}

// To be called once for each file written. The folder is kept in a set, so ten files in one folder
// add ten to the count but a single place to look at.
void BatchRunControl::countWritten(const QString &path, bool isVideo)
{
    if (isVideo)
        ++record_.tally().videos;
    else
        ++record_.tally().subtitleFiles;
    record_.tally().folders.insert(QFileInfo(path).absolutePath());
}

void BatchRunControl::endRun()
{
    // A stop ends the phases before they clear the item in hand; once the
    // run is over nothing is being worked on, so no row or queue line may
    // go on showing its progress.
    record_.setActiveProgress(std::nullopt);
    // Releasing the hold ends the sleep prevention begun in performRun().
    sleepHold_.reset();
    record_.setIsPreventingSleep(false);
    record_.setIsRunning(false);
    record_.setRunPlan(std::nullopt);
    record_.setQuotaNote(std::nullopt);
    // Opens the gate, or the next run would start out waiting at it.
    setPaused(false);
    // Read before activeRun_ is let go, since afterwards the state can no longer be told. The
    // signal follows the reset, so listeners already see the new value.
    const bool wasStopping = isStopping();
    activeRun_.reset();
    if (wasStopping)
        Q_EMIT isStoppingChanged();
}

// Does nothing when no notice service was given. Whether the application is active is asked at
// this moment, at the end of the run, and handed on with the counts.
BatchTask BatchRunControl::notifyRunFinished(BatchRunSummary summary)
{
    if (!services_.runNotices)
        co_return;
    co_await BatchAwaiting::finished(services_.runNotices->runFinished(
        summary.finished, summary.failed, summary.outputFolderName, summary.wasStopped, services_.appIsActive()));
}

// The videos a phase will work on, copied from the list when the phase begins. Only those exactly
// at the phase's stage are taken, so a video that failed or was skipped in one phase drops out of
// the next by itself. They keep the list's order unless the style asks for shortest first.
QList<BatchSubtitleItem> BatchRunControl::phaseItems(const QSet<QString> &members, BatchSubtitleStage::Kind stage) const
{
    QList<BatchSubtitleItem> selection;
    for (const BatchSubtitleItem &candidate : list_.items()) {
        if (members.contains(candidate.relativePath) && candidate.stage.kind == stage)
            selection << candidate;
    }
    if (list_.style().processingOrder == BatchProcessingOrder::durationAscending)
        sortByProcessingOrder(selection);
    return selection;
}

BatchTask BatchRunControl::waitAtGate(RunStop stop)
{
    // Looks again every 200 ms, so a resumed run goes on within about that time. The stop flag is
    // part of the condition, as a stop must also get a paused run to end.
    while (pauseGate_.isPaused && !stop->isCancelled()) {
        // The video before the gate is finished and the next waits: while
        // paused nothing is in hand, so no row, header or queue line may
        // go on showing the last one's progress (a late tick of it
        // included).
        record_.setActiveProgress(std::nullopt);
        co_await BatchAwaiting::delay(200);
    }
}

// Documents are to be made through here and not through the service directly, which would leave
// the splitting without its worker.
std::unique_ptr<SubtitleState> BatchRunControl::makeDocument() const
{
    std::unique_ptr<SubtitleState> document = services_.makeDocument();
    // A long subtitle is cut into cues without holding up the window.
    BatchDocumentSplit::useWorker(document->split());
    return document;
}

// --- the walks ------------------------------------------------------------------

BatchTask BatchRunControl::runRecognizePhase(QSet<QString> members, RunStop stop)
{
    // The selection lives in the coroutine's frame, so the item reference in the loop stays valid
    // across each co_await even if the list changes in the meantime.
    const QList<BatchSubtitleItem> selection = phaseItems(members, BatchRecognizePhase::takes);

    for (const BatchSubtitleItem &item : std::as_const(selection)) {
        co_await waitAtGate(stop);
        // Checked after the gate, because a stop is one of the two things that lead out of it.
        if (stop->isCancelled())
            co_return;
        // The video's task reports through this pointer. When it is set, the remaining videos are
        // left and the progress is cleared later, by endRun().
        bool endsPhase = false;
        co_await recognizePhase_.runItem(item, &endsPhase);
        if (endsPhase)
            co_return;
    }
    record_.setActiveProgress(std::nullopt);
}

BatchTask BatchRunControl::runPreparePhase(QSet<QString> members, RunStop stop)
{
    // Selected only now, so videos that the recognising phase has just brought to this stage are
    // included.
    const QList<BatchSubtitleItem> selection = phaseItems(members, BatchPreparePhase::takes);

    for (const BatchSubtitleItem &item : std::as_const(selection)) {
        co_await waitAtGate(stop);
        if (stop->isCancelled())
            co_return;
        // Set when the stop came during a quota wait. The token goes along to prepareItem(), so
        // that wait can be broken off inside a video, not just between two.
        bool stoppedInQuotaWait = false;
        co_await preparePhase_.prepareItem(item, stop, &stoppedInQuotaWait);
        if (stoppedInQuotaWait)
            co_return;
    }
    record_.setActiveProgress(std::nullopt);
}

BatchTask BatchRunControl::runBurnPhase(QSet<QString> members, RunStop stop)
{
    // Read once for the phase, so a setting changed halfway does not give the videos of one run
    // different layouts. The settings service has no default in completeServices() and must have
    // been supplied.
    const bool optimizeForStreaming = optimizeForStreamingSetting(*services_.defaults);
    const QList<BatchSubtitleItem> selection = phaseItems(members, BatchBurnPhase::takes);

    for (const BatchSubtitleItem &item : std::as_const(selection)) {
        co_await waitAtGate(stop);
        if (stop->isCancelled())
            co_return;
        // The snapshot is looked up per video right before its burn, so it is the one kept when
        // that video was prepared.
        co_await burnPhase_.burnItem(item, outputSnapshot(item.relativePath), optimizeForStreaming);
    }
    // Reached when the walk is complete; a stopped phase leaves earlier and relies on endRun() for
    // the same clearing.
    record_.setActiveProgress(std::nullopt);
}

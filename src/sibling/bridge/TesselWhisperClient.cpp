/*
 * Runs sibling jobs on a worker thread and publishes their state on the thread this object lives
 * in. Both kinds of job go through start(), which keeps one worker at a time, and report back
 * through post(), which keeps their changes in order. A transcription makes a folder, extracts the
 * audio, writes the request, wakes the sibling, polls for the answer and removes the folder. A
 * capability check follows the same path without audio and with a simpler polling loop.
 */
#include "sibling/bridge/TesselWhisperClient.h"

#include "services/Localization.h"
#include "services/ProcessRunner.h"
#include "sibling/contract/SegmentsWithinMedia.h"
#include "sibling/bridge/SiblingClock.h"
#include "sibling/bridge/SiblingJobPoll.h"
#include "sibling/bridge/SiblingLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

// Works on a copy and keeps whatever the caller set. The client stores the completed copy, so jobs
// use the clock, launcher and install check without testing them for null.
SiblingEnvironment SiblingEnvironment::completed() const
{
    SiblingEnvironment filled = *this;
    if (!filled.clock)
        filled.clock = SiblingClock::system();
    if (!filled.launcher)
        filled.launcher = SiblingLauncher::desktop();
    if (!filled.installStatus)
        filled.installStatus = &TesselWhisperDetector::installStatus;
    return filled;
}

namespace SiblingAudio {

// Success is told by `durationSeconds` being set, even to 0; on failure it is empty and `error`
// holds the reason. An existing destination is overwritten because of -y.
Prepared prepare(const QString &source, const QString &destination)
{
    const auto ffmpeg = ProcessRunner::ffmpegPath();
    if (!ffmpeg)
        return {std::nullopt, localizedMessage("这台电脑没有安装 ffmpeg")};
    ProcessResult run;
    try {
        run = ProcessRunner::run(*ffmpeg, {QStringLiteral("-y"), QStringLiteral("-i"), source, QStringLiteral("-vn"),
                                           QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
                                           QStringLiteral("16000"), QStringLiteral("-acodec"),
                                           QStringLiteral("pcm_s16le"), destination});
    } catch (const ProcessLaunchError &error) {
        return {std::nullopt, verbatimMessage(QString::fromUtf8(error.what()))};
    }
    // The exit code alone is not enough: a run ended by a signal or one that left no file also
    // counts as failed.
    if (run.exitCode != 0 || run.endedBySignal || !QFileInfo::exists(destination)) {
        QString text = QString::fromUtf8(run.standardError);
        // Bytes that are not valid UTF-8 decode to replacement characters; such text is dropped
        // and the message stays empty.
        return {std::nullopt, verbatimMessage(text.contains(QChar::ReplacementCharacter) ? QString() : text)};
    }
    try {
        // A missing ffprobe gives a duration of 0 and still succeeds, but an ffprobe that is found
        // and cannot be started throws and fails the preparation.
        return {probeDuration(destination), {}};
    } catch (const ProcessLaunchError &error) {
        return {std::nullopt, verbatimMessage(QString::fromUtf8(error.what()))};
    }
}

double probeDuration(const QString &file)
{
    const auto ffprobe = ProcessRunner::ffprobePath();
    if (!ffprobe)
        return 0;
    // These options make ffprobe print the bare number of seconds, so "12.480000" becomes 12.48.
    // Output that is not a number, such as "N/A", gives 0.
    const ProcessResult run = ProcessRunner::run(*ffprobe, {QStringLiteral("-v"), QStringLiteral("error"),
                                                            QStringLiteral("-show_entries"),
                                                            QStringLiteral("format=duration"), QStringLiteral("-of"),
                                                            QStringLiteral("csv=p=0"), file});
    bool ok = false;
    const double seconds = QString::fromUtf8(run.standardOutput).trimmed().toDouble(&ok);
    return ok ? seconds : 0;
}

} // namespace SiblingAudio

TesselWhisperClient::TesselWhisperClient(SiblingEnvironment environment, QObject *parent)
    : QObject(parent), environment_(environment.completed())
{
}

TesselWhisperClient::~TesselWhisperClient()
{
    // Set before the join so that a polling transcription returns at its next pass instead of
    // running to its time limits. The join is required: destroying a joinable std::thread ends the
    // program.
    abandoned_ = true;
    if (worker_.joinable())
        worker_.join();
}

// Joins the previous worker first, since assigning over a joinable std::thread ends the program.
// The flag is cleared only after that join, so an abandoned earlier job cannot miss it.
void TesselWhisperClient::start(std::function<void()> work)
{
    if (worker_.joinable())
        worker_.join();
    abandoned_ = false;
    worker_ = std::thread(std::move(work));
}

// Queued delivery runs the change in this object's thread, in the order posted. The worker
// therefore changes no published field directly, and Qt drops changes still pending when the
// object is destroyed.
void TesselWhisperClient::post(std::function<void()> change)
{
    QMetaObject::invokeMethod(this, std::move(change), Qt::QueuedConnection);
}

// Signals only a real change, and only after the field is set, so a slot that reads phase() sees
// the new value.
void TesselWhisperClient::setPhase(const TesselWhisperPhase &phase)
{
    if (phase_ == phase)
        return;
    phase_ = phase;
    Q_EMIT phaseChanged();
}

void TesselWhisperClient::setJobDir(const std::optional<QString> &jobDir)
{
    if (jobDir_ == jobDir)
        return;
    jobDir_ = jobDir;
    Q_EMIT jobDirChanged();
}

void TesselWhisperClient::setTranscribeOptions(const std::optional<TranscribeOptions> &options)
{
    if (transcribeOptions_ == options)
        return;
    transcribeOptions_ = options;
    Q_EMIT transcribeOptionsChanged();
}

// Runs in the object's thread, from a posted change. A result without segments counts as an empty
// list, and segmentsChanged is sent even when the list is the same as before.
void TesselWhisperClient::takeSuccess(const TesselWhisperContract::Result &result, double mediaSeconds)
{
    segments_ = SegmentsWithinMedia::clamped(result.segments.value_or(QList<TesselWhisperContract::Segment>{}),
                                             mediaSeconds);
    Q_EMIT segmentsChanged();
    // Sets one optional text and sends its signal only if it differs; the signal is passed as a
    // member pointer so that three fields share the code.
    const auto assign = [this](std::optional<QString> &field, const std::optional<QString> &value,
                               void (TesselWhisperClient::*changed)()) {
        if (field == value)
            return;
        field = value;
        Q_EMIT(this->*changed)();
    };
    assign(usedEngine_, result.engine, &TesselWhisperClient::usedEngineChanged);
    assign(usedModel_, result.model, &TesselWhisperClient::usedModelChanged);
    assign(detectedLanguage_, result.language, &TesselWhisperClient::detectedLanguageChanged);
    // Last, so whoever reacts to the phase finds the transcript in place.
    setPhase(TesselWhisperPhase::of(TesselWhisperPhase::Kind::succeeded));
}

void TesselWhisperClient::checkCapability()
{
    start([this] {
        // runCapability() posts the options before it returns, so they are already set when
        // capabilityChecked arrives.
        const CapabilityOutcome outcome = runCapability();
        post([this, outcome] { Q_EMIT capabilityChecked(outcome); });
    });
}

TesselWhisperClient::CapabilityOutcome TesselWhisperClient::runCapability()
{
    switch (environment_.installStatus()) {
    case TesselWhisperDetector::InstallStatus::notInstalled:
        return CapabilityOutcome::notInstalled;
    case TesselWhisperDetector::InstallStatus::installed:
        break;
    }
    post([this] { setPhase(TesselWhisperPhase::of(TesselWhisperPhase::Kind::checkingCapability)); });
    const auto dir = TesselWhisperDetector::makeJobDirectory();
    if (!dir)
        return CapabilityOutcome::unreachable;
    TesselWhisperContract::Request request;
    request.jobID = TesselWhisperDetector::newJobID();
    request.kind = QStringLiteral("capability");
    request.clientVersion = TesselWhisperDetector::clientVersion();
    // The request is written before the launch, so it is in place when the sibling is woken.
    if (!TesselWhisperDetector::writeRequest(request, *dir)
        || !TesselWhisperDetector::launch(*environment_.launcher, *dir, request.jobID)) {
        TesselWhisperDetector::removeJobDirectory(*dir);
        return CapabilityOutcome::unreachable;
    }
    SiblingClock &clock = *environment_.clock;
    const double startTime = clock.now();
    std::optional<TesselWhisperContract::Result> result;
    // Asking the sibling is short; it is not abandoned, only bounded.
    while (clock.now() - startTime < launchTimeout) {
        // Looks only for a result and ignores progress records. With a 20 s limit and 0.4 s pauses
        // this makes about 50 looks at most.
        SiblingJobPoll::ResultLook look = SiblingJobPoll::readResult(*dir, request.jobID);
        result = std::move(look.result);
        if (result || look.unreadable)
            break;
        clock.sleep(pollInterval);
    }
    TesselWhisperDetector::removeJobDirectory(*dir);
    // An answer with any status other than "succeeded" is reported the same way as no answer.
    if (!result || result->status != u"succeeded")
        return CapabilityOutcome::unreachable;
    post([this, options = TranscribeOptions::fromResult(*result)] { setTranscribeOptions(options); });
    return CapabilityOutcome::ok;
}

void TesselWhisperClient::transcribe(const QString &mediaPath, const std::optional<TranscribeChoice> &choice)
{
    // Set directly because the caller is on the object's thread; later phases come from the worker
    // through post().
    setPhase(TesselWhisperPhase::of(TesselWhisperPhase::Kind::extractingAudio));
    start([this, mediaPath, choice] {
        runTranscription(mediaPath, choice);
        // Posted after everything runTranscription() posted, so phase and job folder are settled
        // when the signal is sent.
        post([this] { Q_EMIT transcriptionEnded(); });
    });
}

// Runs on the worker. Once the folder exists, each exit removes it except the abandoned one, and
// all state changes go through post().
void TesselWhisperClient::runTranscription(const QString &mediaPath, const std::optional<TranscribeChoice> &choice)
{
    const auto dir = TesselWhisperDetector::makeJobDirectory();
    if (!dir) {
        post([this] { setPhase(TesselWhisperPhase::failed(localizedMessage("无法创建任务目录"))); });
        return;
    }
    // Removes the folder at once on the worker, then posts the failed phase and the cleared folder
    // as one change. Capturing `dir` by reference works because fail() is called only while this
    // function runs.
    const auto fail = [this, &dir](const LocalizedMessage &message) {
        TesselWhisperDetector::removeJobDirectory(*dir);
        post([this, message] {
            setPhase(TesselWhisperPhase::failed(message));
            setJobDir(std::nullopt);
        });
    };
    // Published before the audio is extracted, so cancel() has a folder for its marker during that
    // step too.
    post([this, dir] { setJobDir(dir); });
    const QString audioPath = QDir(*dir).filePath(QStringLiteral("audio.wav"));
    const SiblingAudio::Prepared audio = SiblingAudio::prepare(mediaPath, audioPath);
    // Tests for a missing value, not for zero: a duration of 0 means it could not be measured, and
    // the job goes on.
    if (!audio.durationSeconds) {
        fail(localizedMessageFormat("音频抽取失败：%1$@", {audio.error}));
        return;
    }

    TesselWhisperContract::Request request;
    request.jobID = TesselWhisperDetector::newJobID();
    request.kind = QStringLiteral("transcribe");
    request.audioPath = audioPath;
    request.audioDurationSeconds = *audio.durationSeconds;
    request.wantWordTimestamps = true;
    if (choice) {
        request.languageHint = choice->language;
        request.engine = choice->engine;
        request.model = choice->model;
    }
    request.clientVersion = TesselWhisperDetector::clientVersion();
    if (!TesselWhisperDetector::writeRequest(request, *dir)) {
        fail(localizedMessage("无法写入任务请求"));
        return;
    }
    // Posted before the launch, so it is queued ahead of any running phase.
    post([this] { setPhase(TesselWhisperPhase::of(TesselWhisperPhase::Kind::waitingForLaunch)); });
    if (!TesselWhisperDetector::launch(*environment_.launcher, *dir, request.jobID)) {
        fail(localizedMessage("无法唤起 TesselWhisper"));
        return;
    }

    std::optional<TesselWhisperPhase> lastRunning;
    // wait() passes on the record at every look, so an unchanged one would arrive about every 0.4
    // s. Comparing with the last phase posts only real changes. The captured local stays valid
    // because wait() calls this on the same thread before it returns.
    const auto onProgress = [this, &lastRunning](const TesselWhisperContract::Progress &progress) {
        const TesselWhisperPhase running{
            TesselWhisperPhase::Kind::running, progress.phase, progress.fraction,
            progress.message ? std::optional<LocalizedMessage>(verbatimMessage(*progress.message)) : std::nullopt};
        if (lastRunning == running)
            return;
        lastRunning = running;
        post([this, running] { setPhase(running); });
    };
    // The braces fill Limits in its declared order: launch, stall, interval. The callback reports
    // abandonWait() and destruction; cancel() does not set this flag.
    const SiblingJobPoll::Outcome outcome = SiblingJobPoll::wait(
        *dir, request.jobID, *environment_.clock, {launchTimeout, stallTimeout, pollInterval},
        [this] { return abandoned_.load(); }, onProgress);
    switch (outcome.ending) {
    // Skips fail(), so `jobDir_` also keeps its value.
    case SiblingJobPoll::Ending::cancelled:
        return;
    case SiblingJobPoll::Ending::stalled:
        fail(localizedMessage("TesselWhisper 长时间无响应，可能已卡死"));
        return;
    case SiblingJobPoll::Ending::launchTimedOut:
        fail(localizedMessage("唤起超时，TesselWhisper 没有响应"));
        return;
    case SiblingJobPoll::Ending::unreadableResult:
        fail(localizedMessage("TesselWhisper 写回的结果文件无法读取，这次生成已中止"));
        return;
    case SiblingJobPoll::Ending::result:
        break;
    }
    // The result is already in memory, so the folder can go before the outcome is posted.
    TesselWhisperDetector::removeJobDirectory(*dir);
    // `outcome.result` is set here, since wait() returns Ending::result only together with a
    // result. It is copied because the change runs after this function may have returned.
    post([this, result = *outcome.result, mediaSeconds = *audio.durationSeconds] {
        if (result.status == u"succeeded")
            takeSuccess(result, mediaSeconds);
        else if (result.status == u"cancelled")
            setPhase(TesselWhisperPhase::of(TesselWhisperPhase::Kind::cancelled));
        else
            setPhase(TesselWhisperPhase::failed(result.failureMessage()));
        setJobDir(std::nullopt);
    });
}

// Leaves an empty file whose presence is the message, and does not touch the worker or the phase.
// Does nothing before a folder is published or after the job has cleared it.
void TesselWhisperClient::cancel()
{
    if (!jobDir_)
        return;
    QFile marker(QDir(*jobDir_).filePath(QString::fromLatin1(TesselWhisperDetector::cancelFileName)));
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.close();
}

// Only sets the flag. Audio extraction does not look at it, so an abandon during that step takes
// effect in the first polling pass that finds no result.
void TesselWhisperClient::abandonWait()
{
    abandoned_ = true;
}

// Needs both engine and model; the language is added after " · " unless it is missing or "auto".
// The values stay from the last success, as a failed or cancelled job does not clear them.
std::optional<QString> TesselWhisperClient::resultSummary() const
{
    if (!usedEngine_ || !usedModel_)
        return std::nullopt;
    QStringList parts{TranscribeOptions::displayName(*usedEngine_, *usedModel_)};
    if (detectedLanguage_ && *detectedLanguage_ != u"auto")
        parts << localizedFormat("语言：%1$@", {TranscribeOptions::languageName(*detectedLanguage_)});
    return parts.join(QStringLiteral(" · "));
}

/*
 * Runs translation batches and availability checks in the sibling application by way of job
 * folders. Both jobs take the same path: complete the environment, check the install status, make
 * a folder, write the request, launch the sibling, poll for its result, remove the folder. The job
 * ID made with the request ties these steps together, and no state is kept between calls. Failures
 * on the way, and those the sibling reports, come back as values of the returned variant, which
 * the adapter route then converts for its own caller.
 */
#include "sibling/bridge/TesselWhisperTranslator.h"

#include "services/KlemvoLogger.h"
#include "services/Localization.h"
#include "sibling/bridge/SiblingJobPoll.h"

#include <QDir>
#include <QFile>

namespace TesselWhisperTranslator {

namespace {

// Errors made here all carry the code -1, so only their message tells them apart. Busy and a
// missing translations list do not come through here and keep error kinds of their own.
TranslationError failure(const LocalizedMessage &message)
{
    return TranslationError::server(-1, message);
}

// Each call takes a new job ID, so launching and polling must use the ID of this same request.
// Optional fields not set by the caller are left out of the encoded file.
TesselWhisperContract::Request request(const QString &kind)
{
    TesselWhisperContract::Request request;
    request.jobID = TesselWhisperDetector::newJobID();
    request.kind = kind;
    request.clientVersion = TesselWhisperDetector::clientVersion();
    return request;
}

// Takes every result whose status is neither succeeded nor cancelled, so an unknown status ends
// here too. A code without a case of its own falls back to the sibling's message, and an empty
// message to a general text.
TranslationError translateFailure(const TesselWhisperContract::Result &result)
{
    const QString code = result.errorCode.value_or(QString());
    const QString message = result.errorMessage.value_or(QString());
    if (code == u"badRequest") {
        // badRequest covers other refusals as well, so an unsupported job kind is recognised by
        // the wording of the message. Any other wording gets the general refusal text below, which
        // quotes it.
        if (message.contains(QStringLiteral("unknown kind")))
            return failure(localizedMessage("当前 TesselWhisper 版本不支持离线翻译，请升级到 10.7 及以上"));
        return failure(localizedMessageFormat("TesselWhisper 拒绝了翻译请求：%1$@", {verbatimMessage(message)}));
    }
    if (code == u"modelUnavailable")
        return failure(localizedMessage("TesselWhisper 里还没有下载 Hy-MT2 模型（约 1.13 GB），请在它的「模型管理」页下载后再试"));
    if (code == u"busy")
        return TranslationError::rateLimited();
    return failure(message.isEmpty() ? localizedMessage("Hy-MT2 翻译失败") : verbatimMessage(message));
}

} // namespace

TranslateOutcome translate(const QStringList &texts, const QString &targetLanguage,
                           const TranslationCancellationToken &cancellation, SiblingEnvironment environment)
{
    // Must come before the first use: the launcher and the clock are dereferenced further down
    // without a check of their own.
    environment = environment.completed();
    switch (environment.installStatus()) {
    case TesselWhisperDetector::InstallStatus::notInstalled:
        return failure(localizedMessage("没有检测到 TesselWhisper，Hy-MT2 离线翻译需要它才能工作"));
    case TesselWhisperDetector::InstallStatus::installed:
        break;
    }
    const auto dir = TesselWhisperDetector::makeJobDirectory();
    if (!dir)
        return failure(localizedMessage("无法创建任务目录"));
    TesselWhisperContract::Request job = request(QStringLiteral("translate"));
    job.texts = texts;
    job.targetLanguage = targetLanguage;
    job.translationEngine = QStringLiteral("hymt2");
    // The error exits between making the folder and the end of the wait go through this, so that
    // none of them leaves the folder behind.
    const auto fail = [&dir](const TranslationError &error) -> TranslateOutcome {
        TesselWhisperDetector::removeJobDirectory(*dir);
        return error;
    };
    if (!TesselWhisperDetector::writeRequest(job, *dir))
        return fail(failure(localizedMessage("无法写入翻译请求")));
    if (!TesselWhisperDetector::launch(*environment.launcher, *dir, job.jobID))
        return fail(failure(localizedMessage("无法唤起 TesselWhisper")));
    KlemvoLogger::hymt2().log(KlemvoLogger::Level::note, QStringLiteral("Hy-MT2 job %1：%2 条 → %3")
                                                             .arg(job.jobID)
                                                             .arg(texts.size())
                                                             .arg(targetLanguage));

    // A token that is not set counts as never cancelled.
    const auto runCancelled = [&cancellation] { return cancellation && cancellation->isCancelled(); };
    const SiblingJobPoll::Outcome outcome =
        SiblingJobPoll::wait(*dir, job.jobID, *environment.clock, {launchLimit, translateStallLimit, 0.4},
                             runCancelled);
    if (outcome.ending == SiblingJobPoll::Ending::cancelled) {
        // The run this batch belonged to has ended (cancelled, or its
        // document replaced or closed): the sibling is told to stop, so it
        // works on nothing nobody waits for and is free for the next job,
        // and is given a moment to say so before its folder goes.
        QFile marker(QDir(*dir).filePath(QString::fromLatin1(TesselWhisperDetector::cancelFileName)));
        // Opening the file creates it, and nothing is written into it. If it cannot be opened, the
        // wait and the removal below still follow.
        if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
            marker.close();
        // The outcome is ignored: the batch ends as cancelled even if a finished translation
        // arrives now. No cancel check is passed, because the token is already cancelled and would
        // cut this wait short.
        SiblingJobPoll::wait(*dir, job.jobID, *environment.clock, {cancelGrace, cancelGrace, 0.4}, {});
        TesselWhisperDetector::removeJobDirectory(*dir);
        return Cancelled{};
    }
    if (outcome.ending == SiblingJobPoll::Ending::unreadableResult)
        return fail(failure(localizedMessage("TesselWhisper 写回的翻译结果无法读取，Hy-MT2 翻译已放弃这一批")));
    // Past this test the poll has ended with a result, which is what allows outcome.result to be
    // dereferenced below.
    if (outcome.ending != SiblingJobPoll::Ending::result)
        return fail(failure(localizedMessage("TesselWhisper 长时间无响应，Hy-MT2 翻译已放弃这一批")));
    // The folder can go before the result is looked at, since the code below reads only the
    // decoded outcome.
    TesselWhisperDetector::removeJobDirectory(*dir);
    const TesselWhisperContract::Result &result = *outcome.result;
    if (result.status == u"succeeded") {
        // Only a missing list is refused here. An empty list, or one of another length than the
        // batch, is passed on.
        if (!result.translations)
            return TranslationError::invalidResponse();
        return *result.translations;
    }
    if (result.status == u"cancelled") {
        // Only the user's own cancellation ends a run quietly; a sibling that
        // dropped the batch by itself is a failure the user must hear of.
        if (runCancelled())
            return Cancelled{};
        return failure(localizedMessage("TesselWhisper 取消了这批翻译"));
    }
    return translateFailure(result);
}

// The route owns its environment and copies it into each call, so completing it inside one batch
// does not alter what the next batch starts from.
HyMT2TranslationAdapter::SiblingRoute adapterRoute(SiblingEnvironment environment)
{
    return [environment = std::move(environment)](const QStringList &texts, const QString &targetCode,
                                                  const TranslationCancellationToken &cancellation)
               -> HyMT2TranslationAdapter::SiblingOutcome {
        const TranslateOutcome outcome = translate(texts, targetCode, cancellation, environment);
        // The two outcome types are separate variants, so each alternative is carried over by
        // hand. What is neither a list nor an error is the cancellation.
        if (const auto *translations = std::get_if<Translations>(&outcome))
            return *translations;
        if (const auto *error = std::get_if<TranslationError>(&outcome))
            return *error;
        return HyMT2TranslationAdapter::SiblingCancelled{};
    };
}

// Takes no cancellation token, so a silent sibling holds the calling thread until the poll's
// limits run out.
Availability checkAvailability(SiblingEnvironment environment)
{
    environment = environment.completed();
    switch (environment.installStatus()) {
    case TesselWhisperDetector::InstallStatus::notInstalled:
        return failure(localizedMessage("没有检测到 TesselWhisper"));
    case TesselWhisperDetector::InstallStatus::installed:
        break;
    }
    const auto dir = TesselWhisperDetector::makeJobDirectory();
    if (!dir)
        return failure(localizedMessage("无法创建任务目录"));
    const TesselWhisperContract::Request job = request(QStringLiteral("capability"));
    // The order matters: the launch is skipped when the request could not be written, so the
    // sibling is not started for a folder without a job.
    if (!TesselWhisperDetector::writeRequest(job, *dir)
        || !TesselWhisperDetector::launch(*environment.launcher, *dir, job.jobID)) {
        TesselWhisperDetector::removeJobDirectory(*dir);
        return failure(localizedMessage("无法唤起 TesselWhisper"));
    }
    const SiblingJobPoll::Outcome outcome =
        SiblingJobPoll::wait(*dir, job.jobID, *environment.clock, {launchLimit, capabilityStallLimit, 0.4}, {});
    TesselWhisperDetector::removeJobDirectory(*dir);
    const LocalizedMessage silent = localizedMessage("TesselWhisper 没有响应能力查询");
    // The ending is tested first because the result may be dereferenced only when there is one.
    // Every other ending, and every status but succeeded, gives the same message.
    if (outcome.ending != SiblingJobPoll::Ending::result || outcome.result->status != u"succeeded")
        return failure(silent);
    const TesselWhisperContract::Result &result = *outcome.result;
    const QString version = result.appVersion.value_or(QString());
    // A missing flag counts as false, so a sibling that does not send the key is reported as too
    // old. This comes before the model check, since downloading the model would not help a version
    // that cannot translate.
    if (!result.supportsTranslateJob.value_or(false))
        return failure(localizedMessageFormat("TesselWhisper %1$@ 太旧，不支持离线翻译（需要 10.7 及以上）", {verbatimMessage(version)}));
    if (!result.hymt2Ready.value_or(false))
        return failure(localizedMessage("TesselWhisper 里还没有下载 Hy-MT2 模型（约 1.13 GB），请在它的「模型管理」页下载后再试"));
    return localizedMessageFormat("可用（TesselWhisper %1$@ 的 Hy-MT2 离线引擎）", {verbatimMessage(version)});
}

} // namespace TesselWhisperTranslator

/*
 * Gives each stage of quitting a default action and runs the stages in a fixed order. The stages
 * are replaceable functions, and run() skips an empty one.
 */
#include "app/QuitSequence.h"

#include "media/ProbeHelperPool.h"
#include "services/DiagnosticLog.h"
#include "services/DiagnosticSession.h"
#include "services/KlemvoLogger.h"
#include "services/ProcessRunner.h"
#include "watch/OutputReservations.h"

QuitSequence::QuitSequence()
    : logSynchronously([](const QString &category, const QString &message) {
        DiagnosticLog::shared().appendSynchronously(KlemvoLogger::Level::note, category, message);
    })
    , endSession([] { DiagnosticSession::endSession(); })
    , stopRunningWork([] {
        ProcessRunner::cancelAll();
        // There may be no shared pool, in which case no probes need stopping.
        if (ProbeHelperPool *probes = ProbeHelperPool::shared())
            probes->stopAll();
        // The wait is bounded: after five seconds a warning is logged and quitting goes on.
        if (!ProcessRunner::waitForAll(std::chrono::seconds(5)))
            KlemvoLogger::app().log(KlemvoLogger::Level::warn, QStringLiteral("退出时仍有子进程没有结束"));
    })
    , removeEmptyReservations([] { OutputReservations::removeEveryUntouched(); })
{
}

QString QuitSequence::lastLineText()
{
    return QStringLiteral("开始退出，释放内置转写 / 翻译模型");
}

void QuitSequence::addRelease(const QString &name, std::function<void()> run)
{
    releases_.append({name, std::move(run)});
}

void QuitSequence::run()
{
    if (hasRun_)
        return;
    // Set before the first stage, so a call made from inside a stage returns at once.
    hasRun_ = true;
    if (logSynchronously)
        logSynchronously(lastLineCategory, lastLineText());
    if (stopRunningWork)
        stopRunningWork();
    if (removeEmptyReservations)
        removeEmptyReservations();
    // Releases run in the order they were added.
    for (const Release &release : std::as_const(releases_)) {
        if (release.run)
            release.run();
    }
    if (endSession)
        endSession();
}
